// The folders and inputs of a run, each named once, and the full paths made from them.

#include "run/RunInputs.h"

#include "presets/PresetFileName.h"

namespace zorta
{

// Only the last folder added is compared, so a top folder named again after any other folder, even
// its own subfolder, gets a second entry.
juce::uint32 RunInputs::addFolderNamed (const juce::File& folder, const juce::File& outputFolder, const FileIdentity& identity)
{
    // Files dropped together share their folder.
    auto name = folder.getFullPathName().toStdString();
    auto outputName = outputFolder.getFullPathName();

    if (! folders.empty() && folders.back().parent == noParent && folders.back().name == name
         && folders.back().outputName == outputName)
        return (juce::uint32) folders.size() - 1;

    folders.push_back ({ noParent, std::move (name), outputName, identity });
    return (juce::uint32) folders.size() - 1;
}

// The parent must already be in the list, so its index is always below the new one's:
// PresetNames::prepare relies on this to resolve each folder in a single pass.
juce::uint32 RunInputs::addSubfolder (juce::uint32 parent, std::string name, const juce::String& outputName, const FileIdentity& identity)
{
    folders.push_back ({ parent, std::move (name), outputName, identity });
    return (juce::uint32) folders.size() - 1;
}

void RunInputs::addInput (Input input)
{
    folders[input.folder].hasInputs = true;
    inputs.push_back (std::move (input));
}

// Climbs from the folder to its top, then joins the names top down: "Big" in "Halls" in "/lib" is
// gathered in that order and gives "/lib/Halls/Big". With output, the output names are joined
// instead.
juce::File RunInputs::pathOf (juce::uint32 folder, bool output) const
{
    std::vector<juce::uint32> chain;

    for (auto f = folder;; f = folders[f].parent)
    {
        chain.push_back (f);

        if (folders[f].parent == noParent)
            break;
    }

    const std::string separator (juce::String (juce::File::getSeparatorString()).toStdString());
    std::string path;

    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        // A top folder that is a root already ends in the separator: "/" and "Halls" give
        // "/Halls", not "//Halls".
        if (! path.empty() && path.compare (path.size() - separator.size(), separator.size(), separator) != 0)
            path += separator;

        path += output ? folders[*it].outputName.toStdString() : folders[*it].name;
    }

    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

juce::File RunInputs::inputFile (size_t index) const
{
    auto& input = inputs[index];
    return childFileOf (pathOf (input.folder, false), juce::String::fromUTF8 (input.name.data(), (int) input.name.size()));
}

// Inputs of one folder share this result, as it depends on the folder alone.
juce::File RunInputs::outputFolderOf (size_t index) const
{
    return pathOf (inputs[index].folder, true);
}

} // namespace zorta
