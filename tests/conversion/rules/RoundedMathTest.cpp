// log2, exp2, x^4 and x^(1/4) give the same bits in every build (the Windows build runs
// this under Wine), C's results for the special cases, and ties to even. That each value
// is the correctly rounded one is checked against MPFR by tests/math/RoundedMathCheck.cpp.
#include "rules/RoundedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <juce_core/juce_core.h>
#include <limits>

namespace
{
    using namespace zorta;

    juce::uint32 bitsOf (float f)
    {
        juce::uint32 u;
        std::memcpy (&u, &f, sizeof (u));
        return std::isnan (f) ? 0x7fc00000u : u;    // every NaN is written as "nan"
    }

    float floatOf (juce::uint32 u)
    {
        float f;
        std::memcpy (&f, &u, sizeof (f));
        return f;
    }

    /** A digest of each function's results over about a million floats of every range. */
    juce::uint64 digest (float (*function) (float))
    {
        juce::uint64 hash = 14695981039346656037ull;

        for (juce::uint64 u = 0; u <= 0xffffffffu; u += 4093)
            hash = (hash ^ bitsOf (function (floatOf ((juce::uint32) u)))) * 1099511628211ull;

        return hash;
    }

    const float infinity = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float leastSubnormal = floatOf (1);
}

TEST (RoundedMath, EveryBuildComputesTheSameBits)
{
    // Made from MPFR's results alone (rounded_math_check --digests, which the
    // rounded_math_digests test compares with these), never from these functions.
    EXPECT_EQ (digest (log2Rounded), 11263914857967678745ull);
    EXPECT_EQ (digest (exp2Rounded), 1680941928740334361ull);
    EXPECT_EQ (digest (fourthPowerRounded), 9697399284439723558ull);
    EXPECT_EQ (digest (fourthRootRounded), 18405383477568986020ull);
}

TEST (RoundedMath, SpecialCasesFollowC)
{
    const struct { float (*function) (float); const char* name; float x, expected; } cases[] = {
        { log2Rounded, "log2", 0.0f, -infinity },          { log2Rounded, "log2", -0.0f, -infinity },
        { log2Rounded, "log2", -1.0f, notANumber },          { log2Rounded, "log2", -infinity, notANumber },
        { log2Rounded, "log2", infinity, infinity },            { log2Rounded, "log2", notANumber, notANumber },
        { log2Rounded, "log2", 1.0f, 0.0f },          { log2Rounded, "log2", leastSubnormal, -149.0f },
        { log2Rounded, "log2", 0x1p127f, 127.0f },    { log2Rounded, "log2", std::nextafter (1.0f, 2.0f), 0x1.715474p-23f },
        { exp2Rounded, "exp2", -infinity, 0.0f },          { exp2Rounded, "exp2", infinity, infinity },
        { exp2Rounded, "exp2", notANumber, notANumber },            { exp2Rounded, "exp2", 0.0f, 1.0f },
        { exp2Rounded, "exp2", -0.0f, 1.0f },         { exp2Rounded, "exp2", 127.0f, 0x1p127f },
        { exp2Rounded, "exp2", 128.0f, infinity },         { exp2Rounded, "exp2", std::nextafter (128.0f, 0.0f), 0x1.ffff4ep127f },
        { exp2Rounded, "exp2", -149.0f, leastSubnormal },
        { exp2Rounded, "exp2", -150.0f, 0.0f },       // the tie between 0 and the least subnormal
        { exp2Rounded, "exp2", std::nextafter (-150.0f, 0.0f), leastSubnormal },
        { fourthPowerRounded, "x^4", -0.0f, 0.0f },   { fourthPowerRounded, "x^4", -infinity, infinity },
        { fourthPowerRounded, "x^4", notANumber, notANumber },      { fourthPowerRounded, "x^4", -2.0f, 16.0f },
        { fourthPowerRounded, "x^4", 0x1p32f, infinity },  { fourthPowerRounded, "x^4", 0x1p-38f, 0.0f },
        { fourthPowerRounded, "x^4", 0x1p-37f, 0x1p-148f },
        { fourthPowerRounded, "x^4", std::nextafter (0x1p32f, 0.0f), 0x1.fffff8p127f },
        { fourthRootRounded, "x^(1/4)", -0.0f, 0.0f }, { fourthRootRounded, "x^(1/4)", -1.0f, notANumber },
        { fourthRootRounded, "x^(1/4)", infinity, infinity },    { fourthRootRounded, "x^(1/4)", -infinity, infinity },
        { fourthRootRounded, "x^(1/4)", notANumber, notANumber },    { fourthRootRounded, "x^(1/4)", 16.0f, 2.0f },
        { fourthRootRounded, "x^(1/4)", leastSubnormal, 0x1.ae89fap-38f },
    };

    for (auto& c : cases)
    {
        auto result = c.function (c.x);
        EXPECT_EQ (bitsOf (result), bitsOf (c.expected)) << c.name << " (" << c.x << ") = " << result;
        EXPECT_FALSE (! std::isnan (result) && std::signbit (result) != std::signbit (c.expected)) << c.name << " (" << c.x << ")";
    }
}

TEST (RoundedMath, FourthPowerTiesGoToEven)
{
    // An odd m from 65 to 75 has a fourth power of 25 bits: exactly between two floats.
    for (int m = 65; m <= 75; m += 2)
    {
        auto exact = (double) m * m * m * m;                  // below 2^25: exact
        auto below = (float) (exact - 1), above = (float) (exact + 1);
        auto even = (bitsOf (below) & 1) == 0 ? below : above;

        for (float scale : { 1.0f, -1.0f, 0x1p-20f, 0x1p24f })
            EXPECT_EQ (fourthPowerRounded ((float) m * scale), even * (scale * scale * scale * scale)) << m << " * " << scale;
    }
}
