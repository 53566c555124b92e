// The names of a run's presets: which of them meet in one output folder, and the next
// free name for a preset whose name another file's preset took.

#include "run/PresetNames.h"

#include "presets/PresetFileName.h"

#include <algorithm>

namespace zorta
{

void PresetNames::prepare (const RunInputs& inputs)
{
    // Folders whose presets go into one output folder (two libraries' "Halls" into
    // out/Halls, the files of two folders into out) are one: each output folder is its
    // parent's output folder and its name, or its full path, as the system compares
    // names. One entry per folder of the run, each with its own name only.
    struct Key
    {
        juce::uint32 parent;
        juce::String name;

        bool operator< (const Key& other) const
        {
            return parent != other.parent ? parent < other.parent : FileNameOrder() (name, other.name);
        }
    };

    std::map<Key, juce::uint32> outputs;
    std::vector<juce::uint32> outputOfFolder;
    auto& runFolders = inputs.getFolders();
    outputOfFolder.reserve (runFolders.size());

    // A folder comes after its parent.
    for (auto& f : runFolders)
    {
        Key key { f.parent == RunInputs::noParent ? RunInputs::noParent : outputOfFolder[f.parent], f.outputName };
        outputOfFolder.push_back (outputs.emplace (key, (juce::uint32) outputs.size()).first->second);
    }

    // A renamed preset must not take the name of a subfolder the run writes beside it
    // ("Hall (2).xml/" of a library converted with -r), where it could not be written.
    subfoldersOfOutput.clear();

    for (size_t f = 0; f < runFolders.size(); ++f)
        if (runFolders[f].parent != RunInputs::noParent && runFolders[f].outputName.isNotEmpty())
            subfoldersOfOutput.push_back ({ outputOfFolder[runFolders[f].parent], runFolders[f].outputName });

    std::stable_sort (subfoldersOfOutput.begin(), subfoldersOfOutput.end(),
                      [] (auto& a, auto& b) { return a.first < b.first; });

    lastInput.assign (outputs.size(), 0);
    folders.clear();
    folders.resize (outputs.size());
    outputOfInput.clear();
    outputOfInput.reserve (inputs.size());

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        outputOfInput.push_back (outputOfFolder[inputs.getInputs()[i].folder]);
        lastInput[outputOfInput.back()] = i;
    }
}

juce::String PresetNames::nameFor (size_t input, const juce::String& programName, const juce::String& fileName,
                                   std::optional<Renamed>& renamed)
{
    renamed.reset();

    // An earlier program of the same file had this name: the later one replaces it,
    // under the name it got, spelled as the later program is (on Windows, where "HALL"
    // meets "Hall", the writer keeps the spelling on disk and lists the preset once).
    if (auto same = given.find (fileName); same != given.end())
    {
        ++same->second.count;
        return same->second.number == 0 ? fileName : numberedPresetFileName (programName, same->second.number);
    }

    auto output = outputOfInput[input];
    auto& folder = folders[output];

    if (folder == nullptr)
    {
        folder = std::make_unique<Folder>();
        auto first = std::lower_bound (subfoldersOfOutput.begin(), subfoldersOfOutput.end(), output,
                                       [] (auto& s, juce::uint32 o) { return s.first < o; });

        for (auto s = first; s != subfoldersOfOutput.end() && s->first == output; ++s)
            folder->taken.insert (s->second);

        // Nor the name of an input there ("Hall (2).xml" of a library converted into
        // itself), which the writer would refuse to replace.
        if (inputNamesBeside != nullptr)
            for (auto& inputName : inputNamesBeside (input))
                folder->taken.insert (inputName);
    }

    auto name = fileName;
    int number = 0;

    if (auto holder = folder->owners.find (fileName); holder != folder->owners.end())
    {
        // Each name's search goes on where it stopped, so that 200 files with an "Init"
        // cost 200 steps, not 200 * 200 / 2.
        auto& next = folder->nextNumber.emplace (fileName, 2).first->second;

        do
            name = numberedPresetFileName (programName, number = next++);
        while (folder->owners.count (name) != 0 || folder->taken.count (name) != 0);

        renamed = Renamed { name, holder->first, holder->second };
    }

    folder->owners.emplace (name, input);
    given.emplace (fileName, Given { programName, number, 1, given.size() });
    return name;
}

std::vector<PresetNames::SharedName> PresetNames::finish (size_t input)
{
    std::vector<std::pair<size_t, SharedName>> shared;

    for (auto& [fileName, g] : given)
        if (g.count > 1)
            shared.push_back ({ g.order, { g.programName, g.count } });

    std::sort (shared.begin(), shared.end(), [] (auto& a, auto& b) { return a.first < b.first; });
    given.clear();

    if (endsFolder (input))
        folders[outputOfInput[input]].reset();

    std::vector<SharedName> names;

    for (auto& s : shared)
        names.push_back (s.second);

    return names;
}

bool PresetNames::endsFolder (size_t input) const noexcept
{
    return input < outputOfInput.size() && lastInput[outputOfInput[input]] == input;
}

size_t PresetNames::getNumNamesHeld() const noexcept
{
    size_t held = 0;

    for (auto& f : folders)
        if (f != nullptr)
            held += f->owners.size();

    return held;
}

} // namespace zorta
