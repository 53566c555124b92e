#pragma once

#include "ConvertCommand.h"

#include <juce_core/juce_core.h>

#include <sstream>
#include <string>
#include <vector>

namespace zorta::test
{

/** What a run of the command line gave: its exit status and the lines it wrote. */
struct CommandRun
{
    int status;
    juce::StringArray out, err;
};

inline CommandRun runRaw (std::vector<std::string> args)
{
    std::ostringstream out, err;
    auto status = runConvertCommand (args, out, err);
    return { status, juce::StringArray::fromLines (juce::String (out.str()).trimEnd()),
                     juce::StringArray::fromLines (juce::String (err.str()).trimEnd()) };
}

inline CommandRun run (const juce::StringArray& args)
{
    std::vector<std::string> raw;
    for (auto& a : args)
        raw.push_back (a.toStdString());
    return runRaw (raw);
}

inline juce::String path (const juce::File& f)    { return f.getFullPathName(); }

/** Every file below a folder, as relative paths, sorted. */
inline juce::StringArray treeOf (const juce::File& folder)
{
    juce::StringArray names;
    for (auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        names.add (f.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

} // namespace zorta::test
