// powf, log2f and exp2f give the same bits on every system: those of Debian 12's C
// library on x86-64, which the presets written so far were computed with.
#include "ZortaMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <juce_core/juce_core.h>

namespace
{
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
}

TEST (ZortaMath, EveryBuildComputesTheSameBits)
{
    // Found with this build on Linux, where every result also equals the C library's.
    EXPECT_EQ (digest (zorta_log2f), 66822174321880703ull);
    EXPECT_EQ (digest (zorta_exp2f), 1791672833242686096ull);
    EXPECT_EQ (digest ([] (float x) { return zorta_powf (x, 4.0f); }), 15096372528744406964ull);
    EXPECT_EQ (digest ([] (float x) { return zorta_powf (x, 0.25f); }), 6635623799630167917ull);
}

#if defined (__GLIBC__) && defined (__x86_64__)
TEST (ZortaMath, EqualsTheCLibraryOfThisSystem)
{
    // Through pointers, so that the compiler cannot compute the C library's results itself.
    float (*volatile systemLog2) (float) = log2f;
    float (*volatile systemExp2) (float) = exp2f;
    float (*volatile systemPow) (float, float) = powf;

    for (juce::uint64 u = 0; u <= 0xffffffffu; u += 4093)
    {
        auto x = floatOf ((juce::uint32) u);
        ASSERT_EQ (bitsOf (zorta_log2f (x)), bitsOf (systemLog2 (x))) << x;
        ASSERT_EQ (bitsOf (zorta_exp2f (x)), bitsOf (systemExp2 (x))) << x;
        ASSERT_EQ (bitsOf (zorta_powf (x, 4.0f)), bitsOf (systemPow (x, 4.0f))) << x;
        ASSERT_EQ (bitsOf (zorta_powf (x, 0.25f)), bitsOf (systemPow (x, 0.25f))) << x;
    }
}
#endif
