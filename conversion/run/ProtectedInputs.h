#pragma once

#include "run/RunInputs.h"
#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorta
{

/** What no preset of a run may ever replace: every file the run listed (each once: a
    file named twice is converted once) or read (read ones join while it runs), the links
    that name them, and whatever lies at the name of an input, read or still to be read,
    or at the name a listed link leads to (a typed path is taken where its links lead).

    Asked by the writer's thread too, right before each move, while the run's thread adds
    the files it reads.
*/
class ProtectedInputs
{
public:
    /** Protects a file the run lists; false when it was already protected (named twice). */
    bool add (const FileIdentity&);

    /** Protects a file read, or a link to an input, from any thread. */
    void protect (const FileIdentity&);

    /** Protects a name in a folder: where a listed link leads, whatever file is saved
        there later.
    */
    void protectName (const FileIdentity& folder, const juce::String& name);

    /** Indexes the names of the inputs in each folder: called once every input is listed,
        before any preset is written.
    */
    void indexNames (const RunInputs&);

    /** True when a preset moved to name in the folder would replace an input: entry is
        what lies there now.
    */
    bool isInput (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry);

    /** The names in the folder that isInput protects whatever lies there: the inputs'
        listed in it and the names listed links lead to, in no particular order. Names
        that are not text are left out, as no preset is named so.
    */
    std::vector<juce::String> namesIn (const FileIdentity& folder);

private:
    std::mutex lock;
    std::set<FileIdentity> files;
    std::set<std::pair<FileIdentity, std::string>> names;
    const RunInputs* inputs = nullptr;
    std::multimap<FileIdentity, juce::uint32> foldersByIdentity;
    std::vector<std::vector<juce::uint32>> inputsByFolder;     // sorted by name
};

} // namespace zorta
