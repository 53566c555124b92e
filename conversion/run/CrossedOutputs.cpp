// The refusal of a run whose presets of one folder would go into another folder it reads.

#include "run/CrossedOutputs.h"

#include <map>

namespace zorta
{

bool CrossedOutputs::findAny (const RunInputs& inputs, const std::function<void (const std::string&, const juce::Result&)>& refuse)
{
    auto& folders = inputs.getFolders();
    std::map<FileIdentity, juce::uint32> read;

    for (juce::uint32 i = 0; i < folders.size(); ++i)
        if (folders[i].identity.known)
            read.emplace (folders[i].identity, i);

    bool refused = false;

    for (juce::uint32 i = 0; i < folders.size(); ++i)
    {
        if (folders[i].parent == RunInputs::noParent || ! folders[i].hasInputs)
            continue;

        // An output folder made by another converter after this look is not read by
        // this run (everything is listed), only by a later one.
        auto output = inputs.pathOf (i, true);
        auto into = read.find (FileIdentity::of (output));

        if (into != read.end() && into->first != folders[i].identity)
        {
            refuse (inputs.pathOf (i, false).getFullPathName().toStdString(),
                    juce::Result::fail ("its presets would go into \"" + output.getFullPathName()
                                          + "\", a folder this run reads, and a second run would take them for inputs: nothing converted"));
            refused = true;
        }
    }

    return refused;
}

} // namespace zorta
