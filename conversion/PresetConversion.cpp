#include "PresetConversion.h"

#include "ConvertedPreset.h"
#include "ParameterDispatch.h"
#include "PresetFolderWriter.h"
#include "SourcePresetReader.h"

namespace zorta
{

namespace
{
    struct FailedPreset
    {
        juce::String fileName, reason;
    };

    juce::String describeFailures (const juce::Array<FailedPreset>& failures,
                                   int numPrograms,
                                   const juce::File& outputFolder)
    {
        // Long banks can fail by the thousand (a full disk): name the first few only.
        constexpr int maxNamed = 10;

        juce::StringArray named;

        // A system's reason may end in a line end (Windows' do): a message is one line.
        for (int i = 0; i < juce::jmin (maxNamed, failures.size()); ++i)
            named.add ("\"" + failures[i].fileName + "\" ("
                         + failures[i].reason.replaceCharacters ("\r\n", "  ").trim() + ")");

        auto list = named.joinIntoString (", ");

        if (failures.size() > maxNamed)
            list << " and " << (failures.size() - maxNamed) << " more";

        return juce::String (failures.size()) + " of " + juce::String (numPrograms)
                 + (numPrograms == 1 ? " preset" : " presets")
                 + " could not be written to the folder \"" + outputFolder.getFullPathName()
                 + "\": " + list;
    }
}

bool convertFile (const juce::File& sourceFile,
                  juce::String& title,
                  juce::String& message,
                  const ConversionOptions& options)
{
    auto root = loadSourcePreset (sourceFile, title, message);

    if (root == nullptr)
        return false;

    juce::Array<FailedPreset> failures;
    int numPrograms = 0;

    // Made on the first preset: a file without programs creates no folder.
    std::unique_ptr<PresetFolderWriter> writer;

    auto makeWriter = [&]
    {
        writer = std::make_unique<PresetFolderWriter> (options.outputFolder);
        writer->onWritten = options.onPresetWritten;
        writer->onFailed = [&] (const juce::String& fileName, const juce::String& reason)
        {
            failures.add ({ fileName, reason });
        };
    };

    if (auto* programs = root->getChildByName ("programs"))
    {
        for (auto* program : programs->getChildIterator())
        {
            // Text between programs is kept by the parser as text elements: no programs.
            if (program->isTextElement())
                continue;

            ++numPrograms;

            auto preset = startPreset();
            bool complete = true;

            if (auto* parameters = findParameters (*program))
                complete = dispatchParameters (*parameters, *preset);

            appendParam (*preset, "Gain", 0.0);
            appendParam (*preset, "DryWet", 33.0);

            auto target = getPresetFile (options.outputFolder, getProgramName (*program));

            if (! complete)
            {
                failures.add ({ target.getFileName(), "more than " + juce::String (maxParamsPerPreset) + " parameters" });
                continue;
            }

            if (options.refuseTarget != nullptr)
            {
                auto reason = options.refuseTarget (target);

                if (reason.isNotEmpty())
                {
                    failures.add ({ target.getFileName(), reason });
                    continue;
                }
            }

            auto text = presetText (*preset);

            if (options.dryRun)
            {
                if (options.onPresetWritten != nullptr)
                    options.onPresetWritten (target);

                continue;
            }

            if (writer == nullptr)
                makeWriter();

            writer->add (target.getFileName(), text.getData(), text.getSize());
        }
    }

    if (writer != nullptr)
        writer->flush();

    if (failures.isEmpty())
        return true;

    title = "Presets not written";
    message = describeFailures (failures, numPrograms, options.outputFolder);
    return false;
}

bool convertFile (const juce::File& sourceFile,
                  juce::String& title,
                  juce::String& message,
                  const juce::File& outputFolder,
                  juce::Array<juce::File>* writtenPresets)
{
    ConversionOptions options;
    options.outputFolder = outputFolder;

    if (writtenPresets != nullptr)
        options.onPresetWritten = [writtenPresets] (const juce::File& f) { writtenPresets->add (f); };

    return convertFile (sourceFile, title, message, options);
}

} // namespace zorta
