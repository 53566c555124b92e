/*
 * Checks that a ConvertedPreset's text is, character for character, what juce::XmlElement writes
 * for the same content. Each case puts the same parameters into a preset and into an element built
 * by hand. The header, line ends and wrapping therefore count as much as the numbers.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (PresetText, IsWhatTheFrameworkWritesForTheSameElement)
{
    // The layout every converted preset is written in: default header, CRLF line ends.
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    // An attribute counts with its leading space, name, equals sign and quotes: an id of 54
    // letters takes 60 characters and stays within the limit, one of 55 takes 61 and passes it.
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";

    const struct { const char* what; std::vector<std::pair<juce::String, double>> params; } cases[] = {
        { "no PARAM",                   {} },
        { "the fixed levels",           { { "Gain", 0.0 }, { "DryWet", 33.0 } } },
        { "every kind of number",       { { "ERDiff", -0.0 }, { "HBFreq", (double) 12345.678f }, { "RT60", 1.0e7 },
                                          { "Mod", (double) 0.6f }, { "PreDel", std::numeric_limits<double>::infinity() } } },
        // Past the wrap length, the writer starts a new line before the second attribute.
        { "an id at the wrap length",   { { juce::String::repeatedString ("a", 54), 1.5 }, { juce::String::repeatedString ("b", 55), -2.25 } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ConvertedPreset preset;
        juce::XmlElement element ("VelmontReverbParams");
        element.setAttribute ("presetName", juce::String());

        for (auto& [id, value] : c.params)
        {
            // Both sides get the parameters in the same order, since the order shows in the text.
            preset.appendParam (id, value);

            auto* param = element.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }

        juce::MemoryOutputStream expected;
        element.writeTo (expected, format);
        EXPECT_EQ (preset.getText().toString(), expected.toString());
    }
}
