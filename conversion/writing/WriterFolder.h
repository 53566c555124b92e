#pragma once

#include "writing/PresetFolder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>

namespace zorta
{

/** An output folder as one PresetFolderWriter holds it: opened, locked under the
    writer's own token, cleared of dead writers' leftovers, and what the writer keeps
    track of in it.
*/
struct WriterFolder
{
    explicit WriterFolder (const juce::File&);

    /** Opens and locks the folder; when clearLeftovers is set, removes the temporaries
        and locks of writers that are gone, but never a file in protectedFiles. kept is
        called for each leftover that stays, with the reason.
    */
    juce::Result open (const std::set<FileIdentity>& protectedFiles, bool clearLeftovers,
                       const std::function<void (const juce::Result&)>& kept);

    /** Every file a writer makes (temporaries and lock) starts with this; users never see it. */
    static constexpr const char* filePrefix = ".zorta-convert-";

    PresetFolder folder;
    juce::Result opened = juce::Result::fail ("not opened");
    bool triedToOpen = false, renamed = false;
    juce::String token;
    juce::uint64 lastUse = 0;
    size_t inBatch = 0;     // temporaries of the batch being filled

private:
    void removeLeftovers (const std::set<FileIdentity>& protectedFiles, const std::function<void (const juce::Result&)>& kept);
};

} // namespace zorta
