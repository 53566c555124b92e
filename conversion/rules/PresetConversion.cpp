#include "rules/PresetConversion.h"

#include "presets/ConvertedPreset.h"
#include "rules/ParameterDispatch.h"
#include "presets/PresetFileName.h"
#include "reading/SourcePreset.h"

#include <future>
#include <system_error>

namespace zorta
{

namespace
{
    using Programs = std::vector<std::unique_ptr<ProgramTree>>;

    void convertRange (const Programs& programs, size_t begin, size_t end, ConvertedProgram* results)
    {
        for (auto i = begin; i < end; ++i)
        {
            if (programs[i] != nullptr)
            {
                results[i] = convertProgram (*programs[i]);
            }
            else
            {
                // The whole document was checked and parsed: each of its programs parses.
                jassertfalse;
                results[i].result = juce::Result::fail ("the program could not be read");
            }
        }
    }
}

ConvertedProgram convertProgram (const ProgramTree& program)
{
    ConvertedProgram converted;
    ConvertedPreset preset;
    bool complete = true;

    if (auto* parameters = findParameters (program))
        complete = dispatchParameters (program, *parameters, preset);

    preset.appendParam ("Gain", 0.0);
    preset.appendParam ("DryWet", 33.0);

    converted.programName = getProgramName (program);
    converted.fileName = presetFileName (converted.programName);

    if (complete)
        converted.text = preset.getText();
    else
        converted.result = juce::Result::fail ("more than " + juce::String (maxParamsPerPreset) + " parameters");

    return converted;
}

std::vector<std::unique_ptr<ProgramTree>> parsePrograms (const SourcePreset& source, size_t begin, size_t end)
{
    Programs programs;
    programs.reserve (end - begin);

    for (auto i = begin; i < end; ++i)
        programs.push_back (source.parseProgram (i));

    return programs;
}

std::vector<ConvertedProgram> convertPrograms (const SourcePreset& source, size_t begin, size_t end)
{
    // Read on this thread: a program the framework's parser reads takes its lock for
    // every name, and two threads parsing at once spend more time waiting than parsing.
    auto programs = parsePrograms (source, begin, end);

    std::vector<ConvertedProgram> results (programs.size());

    // A second thread costs more than a few programs take to convert.
    constexpr size_t minProgramsToShare = 64;

    if (programs.size() < minProgramsToShare || std::thread::hardware_concurrency() < 2)
    {
        convertRange (programs, 0, programs.size(), results.data());
        return results;
    }

    // The programs are only read; each preset is built apart.
    auto middle = programs.size() / 2;
    std::future<void> second;

    try
    {
        second = std::async (std::launch::async, convertRange, std::cref (programs), middle, programs.size(), results.data());
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the same work, on this one.
        middle = programs.size();
    }

    convertRange (programs, 0, middle, results.data());

    if (second.valid())
        second.get();

    return results;
}

} // namespace zorta
