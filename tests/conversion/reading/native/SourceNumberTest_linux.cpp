#include "reading/SourceNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zorta;

namespace
{
    double numberIn (const juce::String& text)    { return readSourceNumber ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }); }
}

// Every number with at most 17 significant digits reads as the framework reads it. Only
// here: with MinGW, the framework's own reading is the inexact one.
TEST (SourceValue, NumbersReadAsTheFrameworkReadsThem)
{
    juce::Random random (42);

    for (int n = 0; n < 20000; ++n)
    {
        auto value = random.nextDouble() * std::pow (10.0, random.nextInt ({ -8, 8 }));
        auto text = juce::String (value, random.nextInt ({ 1, 17 }));
        EXPECT_EQ (numberIn (text), text.getDoubleValue()) << text;
    }
}
