/*
 * Turns the programs of a parsed preset document into file names and preset texts, writing nothing
 * to disk. findPrograms collects the elements; convertPrograms converts the range from begin up
 * to, not including, end, and splits a large one between two threads that fill separate halves of
 * one vector. A program with too many parameters fails in its own result and the rest go on.
 */
#include "PresetConversion.h"

#include "ConvertedPreset.h"
#include "ParameterDispatch.h"
#include "SourcePresetReader.h"

#include <future>
#include <system_error>

namespace zorta
{

namespace
{
    void convertProgram (const juce::XmlElement& program, ConvertedProgram& converted)
    {
        ConvertedPreset preset;
        bool complete = true;

        // A program without parameters is no failure: its preset holds just the two values
        // appended below.
        if (auto* parameters = findParameters (program))
            complete = dispatchParameters (*parameters, preset);

        appendParam (preset, "Gain", 0.0);
        appendParam (preset, "DryWet", 33.0);

        converted.fileName = presetFileName (getProgramName (program));

        if (complete)
            converted.text = presetText (preset);
        else
            converted.result = juce::Result::fail ("more than " + juce::String (maxParamsPerPreset) + " parameters");
    }

    // programs is indexed from the start of the document, results from begin: with begin 100,
    // program 150 goes to results[50].
    void convertRange (const std::vector<const juce::XmlElement*>& programs, size_t begin, size_t end,
                       ConvertedProgram* results)
    {
        for (auto i = begin; i < end; ++i)
            convertProgram (*programs[i], results[i - begin]);
    }
}

// The pointers lead into root, which must outlive them.
std::vector<const juce::XmlElement*> findPrograms (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> programs;

    if (auto* list = root.getChildByName ("programs"))
        for (auto* program : list->getChildIterator())
            if (! program->isTextElement())     // text between programs: no program
                programs.push_back (program);

    return programs;
}

std::vector<ConvertedProgram> convertPrograms (const std::vector<const juce::XmlElement*>& programs,
                                               size_t begin, size_t end)
{
    std::vector<ConvertedProgram> results (end - begin);

    // A second thread costs more than a few programs take to convert.
    constexpr size_t minProgramsToShare = 64;

    // hardware_concurrency() gives 0 when the count is unknown, which also means one thread.
    if (end - begin < minProgramsToShare || std::thread::hardware_concurrency() < 2)
    {
        convertRange (programs, begin, end, results.data());
        return results;
    }

    // The documents are only read; each preset is built apart.
    auto middle = begin + (end - begin) / 2;
    std::future<void> second;

    try
    {
        // Without std::cref, std::async would copy the whole vector.
        second = std::async (std::launch::async, convertRange, std::cref (programs), middle, end,
                             results.data() + (middle - begin));
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the same work, on this one.
        middle = end;
    }

    convertRange (programs, begin, middle, results.data());

    // Waits for the second half and rethrows what it threw; second is not valid when no thread
    // started.
    if (second.valid())
        second.get();

    return results;
}

} // namespace zorta
