#pragma once

#include "run/PendingFile.h"
#include "run/RunInputs.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zorta
{

/** The bookkeeping of what became of each input's presets: an input is reported once the
    fate of its last preset is known (which may be after later files were read), with the
    first few presets that failed named; each preset written is given once.
*/
class RunOutcomes
{
public:
    explicit RunOutcomes (const RunInputs&);

    /** Called for every preset written, and with each input whose presets failed. */
    std::function<void (const juce::File& preset)> onPresetWritten;
    std::function<void (const std::string& path, const juce::Result&)> onFileFailed;

    /** Before the first input is read. */
    void prepare (size_t numInputs);

    /** An input read, with its number of programs: its presets follow. */
    PendingFile& start (size_t index, size_t numPrograms);

    /** The input started, until it is finished. */
    PendingFile& pendingOf (size_t index)              { return *pending[index]; }

    /** The input's programs are all converted or failed: once none is outstanding, it
        is finished.
    */
    void allAdded (size_t index);

    /** What became of one preset of the input. */
    void note (size_t index, const juce::File& preset, const juce::Result&, bool spelledOtherwise);

    /** The inputs read whose presets were written: at least one of them, or the file
        held no program.
    */
    size_t getNumFilesConverted() const noexcept       { return numFilesConverted; }

private:
    void finish (size_t index);

    const RunInputs& inputs;
    std::vector<std::unique_ptr<PendingFile>> pending;
    const bool mayBeSpelledOtherwise;       // the system takes names equal but for case for one
    std::set<juce::String> listedPresets;   // the paths given to onPresetWritten, where it does
    size_t numFilesConverted = 0;
};

} // namespace zorta
