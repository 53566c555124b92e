#include "reading/SourceNumber.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zorta;

namespace
{
    double numberIn (const juce::String& text)    { return readSourceNumber ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }); }
}
using namespace zorta::test;

TEST (SourceValue, ReadsTheFirstAttributeLikeTheFrameworkDoes)
{
    struct Case { const char* attributes; float expected; };

    const Case cases[] = {
        { "v=\"0.5\"",                0.5f },
        { "anyName=\"0.25\"",         0.25f },
        { "a=\"0.75\" b=\"0.1\"",     0.75f },   // first in document order
        { "",                         0.0f },    // no attribute
        { "v=\"\"",                   0.0f },
        { "v=\"abc\"",                0.0f },
        { "v=\"  \t0.5\"",            0.5f },    // leading white space skipped
        { "v=\"+0.5\"",               0.5f },
        { "v=\"-0.125\"",             -0.125f },
        { "v=\"2.5e-1\"",             0.25f },
        { "v=\"0.5 dB\"",             0.5f },    // trailing text ignored
        { "v=\"0.5.7\"",              0.5f },
        { "v=\"1e39\"",               std::numeric_limits<float>::infinity() },   // beyond single precision
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        auto element = programTree (juce::String ("<p ") + c.attributes + "/>");
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (readSourceValue (*element, element->getRoot()), c.expected);
    }

    for (auto [text, isInfinite] : { std::pair { "<p v=\"-INF\"/>", true }, std::pair { "<p v=\"nan\"/>", false } })
    {
        auto element = programTree (text);
        ASSERT_NE (element, nullptr);
        auto value = readSourceValue (*element, element->getRoot());
        EXPECT_TRUE (isInfinite ? std::isinf (value) : std::isnan (value)) << text;
    }
}

TEST (SourceValue, NumbersAreReadExactly)
{
    const struct { const char* text; double expected; } cases[] = {
        { "0.5",                               0.5 },
        { "0.1",                               0.1 },
        { "0.30000000000000004",               0.30000000000000004 },
        { "0.00000000000000000001e20",         1.0 },          // digits past the 18th count
        { "123456789012345678901234567890",    1.2345678901234568e29 },
        { "1e2147483648",                      std::numeric_limits<double>::infinity() },
        { "1e-2147483649",                     0.0 },
        { "1e99999999999999999999",            std::numeric_limits<double>::infinity() },
        { "-1e400",                            -std::numeric_limits<double>::infinity() },
        { "0.0001e-400",                       0.0 },
        { "12345e-400",                        0.0 },
        { "4.9e-324",                          4.9e-324 },
        { ".5",                                0.5 },
        { "5.",                                5.0 },
        { "1e",                                1.0 },          // an exponent needs digits
        { "1e+",                               1.0 },
        { "2E-1x",                             0.2 },
        { "  \t+7",                            7.0 },
        { ".",                                 0.0 },
        { "-",                                 0.0 },
        { "0x10",                              0.0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (numberIn (c.text), c.expected) << c.text;

    // Only ASCII white space comes before a number, on every system: white space beyond
    // ASCII (which Windows's C library counts and Linux's does not) begins no number.
    EXPECT_EQ (numberIn (" \t\n\v\f\r0.75"), 0.75);

    for (auto space : { 0xa0, 0x1680, 0x2003, 0x2028, 0x202f, 0x3000, 0x85 })
        EXPECT_EQ (numberIn (juce::String::charToString ((juce::juce_wchar) space) + "0.75"), 0.0) << space;

    EXPECT_EQ (convertParameters (juce::String::fromUTF8 ("<EQBass v=\"\xc2\xa0" "0.75\"/>")), juce::StringArray ({ "LBoost=-24.0" }));

    // Out of range by the number of digits rather than by the exponent.
    const auto manyDigits = juce::String ("1") + juce::String::repeatedString ("0", 400);
    EXPECT_EQ (numberIn (manyDigits), std::numeric_limits<double>::infinity());
    EXPECT_EQ (numberIn (manyDigits + "e-5"), std::numeric_limits<double>::infinity());
    EXPECT_EQ (numberIn ("-" + manyDigits + ".5"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (numberIn ("0." + juce::String::repeatedString ("0", 400) + "1"), 0.0);
    EXPECT_EQ (numberIn ("0." + juce::String::repeatedString ("0", 400) + "1e500"), 1e99);

    EXPECT_TRUE (std::signbit (numberIn ("-0")));
    EXPECT_TRUE (std::signbit (numberIn ("-0.0e5")));
    EXPECT_TRUE (std::isnan (numberIn ("-NaN")));
    EXPECT_EQ (numberIn ("-Infinity"), -std::numeric_limits<double>::infinity());

    // A value is read up to its own end, whatever the bytes after it: the markup's quote,
    // or more of the text.
    const struct { const char* text; size_t length; double expected; } cutShort[] = {
        { "1.25",   3,  1.2 },
        { "0.5e7",  4,  0.5 },
        { "2e+5",   3,  2.0 },
        { "nan",    2,  0.0 },
        { "-inf",   3,  0.0 },
        { "7",      0,  0.0 },
    };

    for (auto& c : cutShort)
        EXPECT_EQ (readSourceNumber (std::string_view (c.text, c.length)), c.expected) << c.text << " cut to " << c.length;

    // A text that ends inside a character (its first bytes only): nothing past its end is
    // read, which the sanitizers' run sees, the text held in a block of exactly its size.
    for (std::string_view cut : { "\xc4", "\xe2\x84", "\xf0\x9f\x98", "-\xc4", " +\xf0" })
    {
        auto exact = std::make_unique<char[]> (cut.size());
        std::memcpy (exact.get(), cut.data(), cut.size());
        EXPECT_EQ (readSourceNumber (std::string_view (exact.get(), cut.size())), 0.0) << cut.size();
    }
}
