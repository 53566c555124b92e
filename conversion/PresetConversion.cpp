#include "PresetConversion.h"

#include "ConvertedPresetWriter.h"
#include "ParameterDispatch.h"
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

        for (int i = 0; i < juce::jmin (maxNamed, failures.size()); ++i)
            named.add ("\"" + failures[i].fileName + "\" (" + failures[i].reason + ")");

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
                  const juce::File& outputFolder,
                  juce::Array<juce::File>* writtenPresets)
{
    auto root = loadSourcePreset (sourceFile, title, message);

    if (root == nullptr)
        return false;

    juce::Array<FailedPreset> failures;
    int numPrograms = 0;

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

            auto target = getPresetFile (outputFolder, getProgramName (*program));

            if (! complete)
            {
                failures.add ({ target.getFileName(), "more than " + juce::String (maxParamsPerPreset) + " parameters" });
                continue;
            }

            auto written = writePreset (*preset, target);

            if (written.failed())
                failures.add ({ target.getFileName(), written.getErrorMessage() });
            else if (writtenPresets != nullptr)
                writtenPresets->add (target);
        }
    }

    if (failures.isEmpty())
        return true;

    title = "Presets not written";
    message = describeFailures (failures, numPrograms, outputFolder);
    return false;
}

} // namespace zorta
