#pragma once

#include "run/RunInputs.h"
#include "system/FileNameOrder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace zorta
{

/** The names a run gives its presets, so that no preset is lost to another file's of the
    same name. In one output folder, a program whose name the run already gave a preset
    of another file (or another program's renamed preset) gets the next name the run has
    not given there, nor to one of its subfolders, nor to one of its inputs there (the
    output folder may be the library's own): "Hall (2).xml", "Hall (3).xml", made as
    presets are named. Within one file the later of two programs of one name keeps
    it, and so replaces the earlier one.
    Names compare as the system compares them (on Windows, letter case aside), and the
    choice depends only on the inputs in their order, so a second run gives the same
    names. Files of an earlier conversion are no concern here: they are replaced.

    A folder's names are kept from its first input to its last, and then forgotten, so
    that what the run holds is the names of the folders being written.
*/
class PresetNames
{
public:
    /** Before the first input: where each input's presets go. */
    void prepare (const RunInputs&);

    /** The names of the run's inputs in the folder the input's presets go to, asked once
        as that folder's first preset is named. None when not set.
    */
    std::function<std::vector<juce::String> (size_t input)> inputNamesBeside;

    /** A preset given another name than its program's. */
    struct Renamed
    {
        juce::String fileName;      // the name it is given
        juce::String heldName;      // the name it would have had
        size_t holder;              // the input whose preset holds that name
    };

    /** The file name the preset of a program of the input goes under (the input's
        programs in their order), and in renamed, when it is another than fileName, why.
    */
    juce::String nameFor (size_t input, const juce::String& programName, const juce::String& fileName,
                          std::optional<Renamed>& renamed);

    /** A name that more than one program of a file had, and how many had it. */
    struct SharedName
    {
        juce::String programName;   // the first one's
        int count;
    };

    /** Once every program of the input is named: the names its programs shared, in the
        order of their first program. The folder's names are forgotten when this was its
        last input.
    */
    std::vector<SharedName> finish (size_t input);

    /** Whether the input is the last whose presets go into its output folder. */
    bool endsFolder (size_t input) const noexcept;

    /** The names held now, of every folder being written. */
    size_t getNumNamesHeld() const noexcept;

private:
    using Names = std::map<juce::String, size_t, FileNameOrder>;

    struct Folder
    {
        Names owners;                                       // each name given, and its input
        std::set<juce::String, FileNameOrder> taken;        // the run's subfolders and inputs in it, which no renamed preset takes
        std::map<juce::String, int, FileNameOrder> nextNumber;  // where each name's search goes on
    };

    std::vector<juce::uint32> outputOfInput;                // an index into lastInput and folders
    std::vector<std::pair<juce::uint32, juce::String>> subfoldersOfOutput;  // (output, subfolder's name), by output
    std::vector<size_t> lastInput;
    std::vector<std::unique_ptr<Folder>> folders;           // null until written, and once done

    // The input being named: the name each of its file names got, and how many had it.
    struct Given
    {
        juce::String programName;
        int number;                 // 0: its own name
        int count;
        size_t order;
    };
    std::map<juce::String, Given, FileNameOrder> given;
};

} // namespace zorta
