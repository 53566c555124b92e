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

    /** Asked with the folder's identity, a name in it and the identity of the entry
        there: true for a file that must never be replaced nor removed.
    */
    using Protection = std::function<bool (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)>;

    /** Opens and locks the folder; when clearLeftovers is set, removes the temporaries
        and locks of writers that are gone, but never a file that isProtected names.
        kept is called for each leftover that stays, with the reason.
    */
    juce::Result open (const Protection& isProtected, bool clearLeftovers,
                       const std::function<void (const juce::Result&)>& kept);

    /** Every file a writer makes (temporaries and lock) starts with this; users never see it. */
    static constexpr const char* filePrefix = ".zorta-convert-";

    PresetFolder folder;
    FileIdentity identity;      // once opened
    juce::Result opened = juce::Result::fail ("not opened");
    bool triedToOpen = false, renamed = false;
    juce::String token;
    juce::uint64 lastUse = 0;
    size_t inBatch = 0;             // temporaries of the batch being filled
    juce::uint64 lastBatch = 0;     // the number of the last batch that held one of them

private:
    void removeLeftovers (const Protection& isProtected, const std::function<void (const juce::Result&)>& kept);
};

} // namespace zorta
