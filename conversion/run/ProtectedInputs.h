#pragma once

#include "run/RunInputs.h"
#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace zorta
{

/** What no preset of a run may ever replace: every file the run listed (each once: a
    file named twice is converted once) or read (read ones join while it runs), the links
    that name them, and whatever lies at the name of an input, read or still to be read.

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

    /** Indexes the names of the inputs in each folder: called once every input is listed,
        before any preset is written.
    */
    void indexNames (const RunInputs&);

    /** True when a preset moved to name in the folder would replace an input: entry is
        what lies there now.
    */
    bool isInput (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry);

private:
    std::mutex lock;
    std::set<FileIdentity> files;
    const RunInputs* inputs = nullptr;
    std::multimap<FileIdentity, juce::uint32> foldersByIdentity;
    std::vector<std::vector<juce::uint32>> inputsByFolder;     // sorted by name
};

} // namespace zorta
