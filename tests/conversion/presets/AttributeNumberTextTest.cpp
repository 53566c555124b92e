/*
 * Checks the text attributeNumberText gives for a double in two ways. A table of expected texts
 * covers the different forms, and each value also goes through a ConvertedPreset to see the same
 * text come out. Then edge values and random numbers are compared with the text juce::XmlElement
 * gives for the same double.
 */
#include "presets/AttributeNumberText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace zorta;
using namespace zorta::test;

TEST (AttributeNumberText, MatchesTheFileFormat)
{
    // A float widened to double keeps its rounding, and the text shows it: 0.3f * 48.0f - 24.0f
    // gives -9.59999942779541, not -9.6. Comparing texts also tells -0.0 from 0.0 and works for
    // NaN, which equals nothing as a number.
    const struct { double value; const char* text; } cases[] = {
        { 0.0,                      "0.0" },
        { -0.0,                     "-0.0" },
        { 33.0,                     "33.0" },
        { -24.0,                    "-24.0" },
        { 0.5,                      "0.5" },
        { (double) 0.6f,            "0.6000000238418579" },
        { (double) (0.3f * 48.0f - 24.0f), "-9.59999942779541" },
        { 1234.5,                   "1234.5" },
        { 10000000.0,               "1.0e7" },
        { 1234567.0,                "1.234567e6" },
        { 0.00001,                  "1.0e-5" },
        { (double) 0.01f,           "0.009999999776482582" },
        { 150.0,                    "150.0" },
        { std::numeric_limits<double>::infinity(),  "inf" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (attributeNumberText (c.value), c.text) << c.text;

        ConvertedPreset preset;
        preset.appendParam ("X", c.value);
        preset.appendParam ("Gain", 0.0);
        preset.appendParam ("DryWet", 33.0);
        // Gain at 0.0 and DryWet at 33.0 were appended too, but paramsOf is expected to list X
        // alone.
        EXPECT_EQ (paramsOf (preset), juce::StringArray ("X=" + juce::String (c.text))) << c.text;
    }
}

TEST (AttributeNumberText, IsTheTextTheFrameworkGivesADouble)
{
    auto frameworkText = [] (double value)
    {
        juce::XmlElement element ("x");
        element.setAttribute ("v", value);
        return element.getStringAttribute ("v");
    };

    std::vector<double> values;

    // Every place where the form or the number of digits changes, from both sides, and
    // the ends of the range of doubles.
    for (double edge = 1.0e-7; edge < 1.0e9; edge *= 10.0)
        for (auto x : { edge, std::nextafter (edge, 0.0), std::nextafter (edge, 1.0e300), edge * 1.5, edge * 9.999999 })
            values.insert (values.end(), { x, -x });

    for (double x : { 0.0, -0.0, 1.0e-5, 1.0e6, 999999.0, 999999.5, 2147483647.0, 2147483648.0, 0.5e-5,
                      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                      std::numeric_limits<double>::max(), 1.0e-100, 1.0e100, 123456789012345678.0 })
        values.insert (values.end(), { x, -x });

    // What the rules give: single-precision numbers of every magnitude, and doubles.
    juce::Random random (20261215);

    for (int i = 0; i < 100000; ++i)
    {
        // Random bits read as a float spread over all signs and exponents; the infinities and NaNs
        // among them are dropped below.
        auto bits = (juce::uint32) random.nextInt();
        float f;
        std::memcpy (&f, &bits, sizeof (f));

        if (std::isfinite (f))
            values.push_back ((double) f);

        // A number from -1 up to 1, scaled by a power of two from -40 to 39: 0.75 and 50 give 0.5
        // * 2^10 = 512.
        values.push_back (std::ldexp (random.nextDouble() * 2.0 - 1.0, random.nextInt (80) - 40));
    }

    int mismatches = 0;

    // The count goes up only on a mismatch, and just the first ten are printed, so a broad failure
    // stays readable.
    for (auto x : values)
        if (attributeNumberText (x) != frameworkText (x) && ++mismatches <= 10)
            ADD_FAILURE() << juce::String (x, 20, true) << ": " << attributeNumberText (x) << " against " << frameworkText (x);
}
