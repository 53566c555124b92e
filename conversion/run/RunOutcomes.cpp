// What became of each input's presets, told once the last of them is written or failed.

#include "run/RunOutcomes.h"

#include "system/FileNameOrder.h"

namespace zorta
{

namespace
{
    juce::String describeFailures (const std::vector<FailedPreset>& failures,
                                   size_t numPrograms,
                                   const juce::File& outputFolder)
    {
        // Long banks can fail by the thousand (a full disk): name the first few only.
        constexpr size_t maxNamed = 10;

        juce::StringArray named;

        // A system's reason may end in a line end (Windows' do): a message is one line.
        for (size_t i = 0; i < juce::jmin (maxNamed, failures.size()); ++i)
            named.add ("\"" + failures[i].fileName + "\" ("
                         + failures[i].reason.replaceCharacters ("\r\n", "  ").trim() + ")");

        auto list = named.joinIntoString (", ");

        if (failures.size() > maxNamed)
            list << " and " << (int) (failures.size() - maxNamed) << " more";

        return juce::String ((int) failures.size()) + " of " + juce::String ((int) numPrograms)
                 + (numPrograms == 1 ? " preset" : " presets")
                 + " could not be written to the folder \"" + outputFolder.getFullPathName()
                 + "\": " + list;
    }
}

RunOutcomes::RunOutcomes (const RunInputs& i)
    : inputs (i), mayBeSpelledOtherwise (FileNameOrder::same ("a", "A"))
{
}

void RunOutcomes::prepare (size_t numInputs)
{
    pending.resize (numInputs);
}

PendingFile& RunOutcomes::start (size_t index, size_t numPrograms)
{
    pending[index] = std::make_unique<PendingFile>();
    pending[index]->numPrograms = numPrograms;
    return *pending[index];
}

void RunOutcomes::allAdded (size_t index)
{
    auto& file = *pending[index];
    file.allAdded = true;

    if (file.outstanding == 0)
        finish (index);
}

void RunOutcomes::note (size_t index, const juce::File& preset, const juce::Result& result, bool spelledOtherwise)
{
    auto& file = *pending[index];

    if (file.outstanding > 0)
        --file.outstanding;

    // A preset that replaced one of this run's spelled otherwise (where the system takes
    // names equal but for letter case for one) is listed once, as its file is spelled.
    // Where the system tells every spelling apart, no preset is spelled otherwise, and no
    // path is kept: memory follows the largest file, not the library.
    bool firstListing = result.wasOk() && mayBeSpelledOtherwise && listedPresets.insert (preset.getFullPathName()).second;

    if (result.failed())
        file.failures.push_back ({ preset.getFileName(), result.getErrorMessage() });
    else if (onPresetWritten != nullptr && (firstListing || ! spelledOtherwise))
        onPresetWritten (preset);

    if (file.allAdded && file.outstanding == 0)
        finish (index);
}

void RunOutcomes::finish (size_t index)
{
    auto file = std::move (pending[index]);

    if (file->failures.size() < file->numPrograms || file->numPrograms == 0)
        ++numFilesConverted;

    if (! file->failures.empty())
        onFileFailed (inputs.inputFile (index).getFullPathName().toStdString(),
                      juce::Result::fail (describeFailures (file->failures, file->numPrograms, inputs.outputFolderOf (index))));
}

} // namespace zorta
