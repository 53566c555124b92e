// Compares log2Rounded, exp2Rounded, fourthPowerRounded and fourthRootRounded with MPFR.
//
//   rounded_math_check --all [threads]   every one of the 2^32 floats; also writes the
//                                        hard-case tables and the inputs whose fourth
//                                        root needs settling in integers (none)
//   rounded_math_check --sample          a fixed sample, every hard case and the edges
//   rounded_math_check --rules           reads lines "ID INPUT OUTPUT" (a source value's
//                                        text and the text the converter wrote for it) and
//                                        checks each frequency and decay rule's output
//                                        against the rule computed with MPFR's functions
//   rounded_math_check --digests         prints the digests RoundedMathTest expects, made
//                                        from MPFR's results alone
//
// The right result comes from the system's double-precision function wherever that is
// at least 2^-40 (relative) away from every rounding midpoint, since the system's error
// is below 2^-51; elsewhere from MPFR, rounded to 24 bits with the float's exponent range
// and subnormals. C's special cases are written out here.
#include "rules/RoundedMath.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace zorta;

    // Results are compared by their bits because == treats 0.0f and -0.0f as equal. NaNs have many
    // patterns and are compared separately in check().
    std::uint32_t bitsOf (float f)  { std::uint32_t u; std::memcpy (&u, &f, sizeof (u)); return u; }
    float floatOf (std::uint32_t u) { float f; std::memcpy (&f, &u, sizeof (f)); return f; }

    // MPFR keeps its exponent range and flags in state that is separate for each thread only in
    // some builds. With the lock, the workers of --all may call mpfrRounded under either kind.
    std::mutex mpfrLock;

    using MpfrOperation = int (*) (mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

    // Computes the operation on x, rounded once to the nearest float with ties to even. The input
    // converts exactly, since 24 bits hold the significand of any float and the exponent range set
    // first covers the subnormals.
    float mpfrRounded (MpfrOperation operation, float x)
    {
        std::lock_guard<std::mutex> lock (mpfrLock);
        mpfr_set_emin (-148);      // the least subnormal, 2^-149, is 0.1b * 2^-148
        // MPFR's significands lie in [0.5, 1), so 128 admits the largest finite float, just below
        // 2^128, and anything that rounds beyond it becomes infinite.
        mpfr_set_emax (128);
        mpfr_t in, out;
        mpfr_init2 (in, 24);
        mpfr_init2 (out, 24);
        mpfr_set_flt (in, x, MPFR_RNDN);
        // The return value tells on which side of the exact result the rounded one lies.
        // mpfr_subnormalize needs it: a subnormal has fewer than 24 bits and is rounded a second
        // time, and without the direction of the first rounding an apparent tie could go the wrong
        // way.
        auto inexact = operation (out, in, MPFR_RNDN);
        mpfr_subnormalize (out, inexact, MPFR_RNDN);
        auto result = mpfr_get_flt (out, MPFR_RNDN);
        mpfr_clear (in);
        mpfr_clear (out);
        return result;
    }

    /** Each function, its special cases by C's rules, and its references. */
    struct Function
    {
        const char* name;
        float (*ours) (float);
        // Returns true after setting expected when C's rules fix the result; otherwise expected is
        // left unset and the references decide.
        bool (*special) (float x, float& expected);
        double (*system) (double);
        MpfrOperation mpfr;
        double (*approximation) (float);    // the internal double result, where there is one
        // True where the internal double result lies too near a midpoint to settle the float by
        // itself. Each such input must be in the table that hardCases returns.
        bool (*undecided) (float);
        const roundedMathInternals::HardCase* (*hardCases) (std::size_t&);
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // A row's position here is also the index of its tally in main() and report(). The last three
    // members are either all set or all null; check() tests undecided and then relies on hardCases
    // being there.
    const Function functions[] = {
        { "log2", log2Rounded,
          [] (float x, float& expected)
          {
              // Negative zero is not less than zero, so it passes this line and gives -inf on the
              // next one.
              if (std::isnan (x) || x < 0)  { expected = nan;  return true; }
              if (x == 0)                   { expected = -inf; return true; }
              if (std::isinf (x))           { expected = inf;  return true; }
              return false;
          },
          [] (double x) { return std::log2 (x); }, mpfr_log2,
          roundedMathInternals::log2Approximation, roundedMathInternals::log2IsUndecided, roundedMathInternals::log2HardCases },

        { "exp2", exp2Rounded,
          [] (float x, float& expected)
          {
              if (std::isnan (x))  { expected = nan; return true; }
              if (std::isinf (x))  { expected = x > 0 ? inf : 0.0f; return true; }
              return false;
          },
          [] (double x) { return std::exp2 (x); }, mpfr_exp2,
          [] (float x) { return x > -150.0f && x < 128.0f ? roundedMathInternals::exp2Approximation (x) : std::exp2 ((double) x); },
          [] (float x) { return x > -150.0f && x < 128.0f && roundedMathInternals::exp2IsUndecided (x); },
          roundedMathInternals::exp2HardCases },

        { "x^4", fourthPowerRounded,
          [] (float x, float& expected)
          {
              // An even power loses the sign, so -inf gives inf and -0.0f gives 0.0f.
              if (std::isnan (x))  { expected = nan; return true; }
              if (std::isinf (x))  { expected = inf; return true; }
              if (x == 0)          { expected = 0.0f; return true; }
              return false;
          },
          [] (double x) { return std::pow (x, 4.0); },
          [] (mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t m) { return mpfr_pow_ui (r, a, 4, m); },
          nullptr, nullptr, nullptr },

        { "x^(1/4)", fourthRootRounded,
          [] (float x, float& expected)
          {
              if (std::isnan (x))  { expected = nan; return true; }
              // This must come before the test for negative values: C defines pow (-inf, 0.25) as
              // +inf, whereas a finite negative input gives NaN.
              if (std::isinf (x))  { expected = inf; return true; }
              // Covers -0.0f as well, for which pow gives +0 while MPFR's root would keep the
              // sign.
              if (x == 0)          { expected = 0.0f; return true; }
              if (x < 0)           { expected = nan; return true; }
              return false;
          },
          [] (double x) { return std::pow (x, 0.25); },
          [] (mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t m) { return mpfr_rootn_ui (r, a, 4, m); },
          nullptr, nullptr, nullptr },
    };

    constexpr int numFunctions = sizeof (functions) / sizeof (functions[0]);

    // The counts for one function. Under --all each worker fills its own set, so check() needs no
    // lock, and the sets are added up at the end.
    struct Tally
    {
        std::uint64_t inputs = 0, differences = 0, mpfrCalls = 0, undecided = 0, missingFromTable = 0;
        double largestApproximationError = 0;
        std::vector<std::string> firstDifferences;
        std::vector<roundedMathInternals::HardCase> hardCases;

        // At most ten messages survive the merge. Under --all, which ones they are depends on the
        // order in which the workers finish.
        void add (const Tally& other)
        {
            inputs += other.inputs;
            differences += other.differences;
            mpfrCalls += other.mpfrCalls;
            undecided += other.undecided;
            missingFromTable += other.missingFromTable;
            largestApproximationError = std::max (largestApproximationError, other.largestApproximationError);

            for (auto& d : other.firstDifferences)
                if (firstDifferences.size() < 10)
                    firstDifferences.push_back (d);

            hardCases.insert (hardCases.end(), other.hardCases.begin(), other.hardCases.end());
        }
    };

    // Call this only for a function that has a table. hardCases sets count, so it has to run
    // before the range is formed. The linear search is affordable because only undecided inputs
    // reach it.
    bool inTable (const Function& f, float x)
    {
        std::size_t count;
        auto* table = f.hardCases (count);
        return std::any_of (table, table + count, [x] (auto& c) { return c.input == bitsOf (x); });
    }

    // Finds the expected float from C's rules, the system's function or MPFR, in that order, and
    // records in the tally how the function under test compares with it.
    void check (const Function& f, float x, Tally& tally)
    {
        ++tally.inputs;
        auto ours = f.ours (x);
        float expected;

        if (! f.special (x, expected))
        {
            auto reference = f.system ((double) x);
            // Rounding to float never reverses the order of two values, so if both ends of this
            // interval give the same float, the exact result between them gives it too. For a
            // negative reference the ends swap, which changes nothing.
            auto low = (float) (reference * (1.0 - 0x1p-40));
            auto high = (float) (reference * (1.0 + 0x1p-40));
            bool decided = bitsOf (low) == bitsOf (high);

            if (decided)
            {
                expected = low;
            }
            else
            {
                // An exact tie always ends up here. For example 65^4 = 17850625 lies midway
                // between the floats 17850624 and 17850626, so the two ends differ, and MPFR picks
                // 17850624, whose significand is even.
                expected = mpfrRounded (f.mpfr, x);
                ++tally.mpfrCalls;
            }

            // The error is relative, so a zero reference such as log2 (1) must be left out. An
            // infinite one, such as exp2 (2000) in double, would turn the difference into NaN.
            if (f.approximation != nullptr && reference != 0 && std::isfinite (reference))
            {
                auto error = std::abs (f.approximation (x) - reference) / std::abs (reference);
                tally.largestApproximationError = std::max (tally.largestApproximationError, error);
            }

            if (f.undecided != nullptr && f.undecided (x))
            {
                ++tally.undecided;
                // The stored result is the reference's and not that of the function under test, so
                // a table printed from these pairs does not repeat its errors.
                tally.hardCases.push_back ({ bitsOf (x), bitsOf (expected) });

                if (! inTable (f, x))
                    ++tally.missingFromTable;
            }
        }

        // Any NaN is accepted for a NaN; everything else must match in every bit, including the
        // sign of zero.
        bool same = std::isnan (expected) ? std::isnan (ours) : bitsOf (ours) == bitsOf (expected);

        // The exact settling of a fourth root, which no float needs, tried on every one.
        if (f.ours == fourthRootRounded && x > 0 && x < inf && bitsOf (roundedMathInternals::fourthRootSettled (x)) != bitsOf (expected))
        {
            same = false;
            // Replaced so that the message below shows the value that failed. An input counts as
            // one difference even if both ways of computing the root are wrong.
            ours = roundedMathInternals::fourthRootSettled (x);
        }

        if (! same)
        {
            ++tally.differences;

            if (tally.firstDifferences.size() < 10)
            {
                // %a prints a float exactly, so a reported input can be tried again without loss.
                char text[200];
                std::snprintf (text, sizeof (text), "%s (%a): %a, expected %a", f.name, (double) x, (double) ours, (double) expected);
                tally.firstDifferences.push_back (text);
            }
        }
    }

    /** Inputs worth checking on every run, beside a regular sample and the tables. */
    std::vector<float> edgeInputs()
    {
        // The bit patterns include the least and greatest subnormals, the least normal and the
        // greatest finite float. 0x42ffffff lies just below 128, where exp2 overflows; 0xc315ffff
        // and 0xc3160001 lie on either side of -150, where the result is half the least subnormal.
        // Among the fourth powers, 0x1p32f gives 2^128 and overflows, 0x1p-37f gives the subnormal
        // 2^-148, and 0x1.6a09e6p-38f comes close to 2^-150, the midpoint between zero and the
        // least subnormal.
        std::vector<float> inputs = {
            0.0f, -0.0f, inf, -inf, nan, -nan, floatOf (0x7f800001u), floatOf (0xffc00001u),
            floatOf (1), floatOf (2), floatOf (0x7fffff), floatOf (0x800000), floatOf (0x7f7fffff),
            1.0f, -1.0f, 2.0f, 0.5f, 20.0f, 20000.0f, 0.01f, 100.0f,
            128.0f, floatOf (0x42ffffffu), -126.0f, -149.0f, -150.0f, floatOf (0xc315ffffu), floatOf (0xc3160001u),
            std::nextafter (1.0f, 0.0f), std::nextafter (1.0f, 2.0f),
            0x1p32f, std::nextafter (0x1p32f, 0.0f), 0x1p-37f, 0x1p-38f,
            // fourth powers near the overflow and underflow thresholds
            0x1p31f, 0x1.fffffep31f, 0x1.6a09e6p-38f, 0x1p-37f, 0x1p-38f, 0x1.8p-38f,
        };

        // Odd m from 65 to 75 have fourth powers of 25 bits: ties, at several scales.
        for (int m = 65; m <= 75; m += 2)
            for (float scale : { 1.0f, -1.0f, 0x1p-20f, 0x1p-36f, 0x1p25f, 0x1p-30f })
                inputs.push_back ((float) m * scale);

        return inputs;
    }

    /** The frequency rules and the decay rule in their order of operations, each
        function call replaced by MPFR's correctly rounded result.
    */
    float quarticRootReference (float position)
    {
        auto root = [] (mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t m) { return mpfr_rootn_ui (r, a, 4, m); };
        auto power = [] (mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t m) { return mpfr_pow_ui (r, a, 4, m); };
        // Every intermediate is a float, because each rounding can change the last bits of the
        // result. An algebraically equal form, such as blending the two roots by position, would
        // not reproduce them. Position 0 leads back to about 20 and position 1 to about 20000.
        float e = mpfrRounded (root, 20000.0f);
        float s = mpfrRounded (root, 20.0f);
        float d = e - s;
        d = d * position;
        float x = d + mpfrRounded (root, 20.0f);
        return mpfrRounded (power, x);
    }

    float logarithmicReference (float position)
    {
        float e = mpfrRounded (mpfr_log2, 100.0f);
        float s = mpfrRounded (mpfr_log2, 0.01f);
        // The range runs from 0.01 to 100, whose logarithms are about -6.64 and 6.64. Position 0.5
        // therefore gives x near 0 and a result near 1.
        float d = (e - s) * position;
        float x = d + mpfrRounded (mpfr_log2, 0.01f);
        return mpfrRounded (mpfr_exp2, x);
    }

    int checkRules()
    {
        std::uint64_t checked = 0, differences = 0;
        char id[64], input[128], output[128];

        while (std::scanf ("%63s %127s %127s", id, input, output) == 3)
        {
            std::string rule = id;
            bool quartic = (rule == "HBFreq" || rule == "LBFreq" || rule == "HDFreq" || rule == "LDFreq");

            if (! quartic && rule != "RT60")
                continue;

            // As the rules read a source value: parsed as a double, correctly rounded, then
            // narrowed. Straight into a float (strtof) a text just above a halfway point
            // between two floats would round up where the double, the halfway point
            // itself, narrows to the even neighbour.
            auto position = (float) std::strtod (input, nullptr);
            auto expected = quartic ? quarticRootReference (position) : logarithmicReference (position);
            auto written = (float) std::strtod (output, nullptr);    // the text keeps every bit of the float
            ++checked;

            if (std::isnan (expected) ? ! std::isnan (written) : bitsOf (written) != bitsOf (expected))
                if (++differences <= 10)
                    std::printf ("%s for %s: written %s, expected %.9g\n", id, input, output, (double) expected);
        }

        std::printf ("%llu rule outputs checked, %llu differ from the reference\n",
                     (unsigned long long) checked, (unsigned long long) differences);
        return checked > 0 && differences == 0 ? 0 : 1;
    }

    /** The digest of RoundedMathTest over MPFR's results (C's special cases apart), so
        that what the test expects is never what the functions under test produced.
    */
    int printDigests()
    {
        const char* names[numFunctions] = { "log2Rounded", "exp2Rounded", "fourthPowerRounded", "fourthRootRounded" };

        for (int i = 0; i < numFunctions; ++i)
        {
            std::uint64_t hash = 14695981039346656037ull;

            for (std::uint64_t u = 0; u <= 0xffffffffu; u += 4093)
            {
                auto x = floatOf ((std::uint32_t) u);
                float expected;

                if (! functions[i].special (x, expected))
                    expected = mpfrRounded (functions[i].mpfr, x);

                hash = (hash ^ (std::isnan (expected) ? 0x7fc00000u : bitsOf (expected))) * 1099511628211ull;
            }

            std::printf ("%s %llu\n", names[i], (unsigned long long) hash);
        }

        return 0;
    }

    // Prints one line for each function and returns the exit code. Differences, undecided inputs
    // missing from a table and too large an approximation error make it fail; the number of MPFR
    // calls is only informative.
    int report (const Tally (&tallies)[numFunctions], double seconds, bool writeTables)
    {
        bool failed = false;

        for (int i = 0; i < numFunctions; ++i)
        {
            auto& t = tallies[i];
            std::printf ("%-8s %llu inputs, %llu differences, %llu MPFR calls", functions[i].name,
                         (unsigned long long) t.inputs, (unsigned long long) t.differences, (unsigned long long) t.mpfrCalls);

            if (functions[i].approximation != nullptr)
                std::printf (", approximation within %.3g of the system's (bound %.3g), %llu undecided, %llu missing from the table",
                             t.largestApproximationError, roundedMathInternals::approximationBound,
                             (unsigned long long) t.undecided, (unsigned long long) t.missingFromTable);

            std::printf ("\n");

            for (auto& d : t.firstDifferences)
                std::printf ("    %s\n", d.c_str());

            // The approximations are proven within 4.8 * 2^-53 of the exact values, and
            // the system's double results are within 2^-52.
            failed = failed || t.differences != 0 || t.missingFromTable != 0
                         || t.largestApproximationError > 4.8 * 0x1p-53 + 0x1p-52;

            // Only --all has seen every float, so only its list of hard cases is complete enough
            // to serve as the table.
            if (writeTables && functions[i].undecided != nullptr)
            {
                auto cases = t.hardCases;
                // Workers finish in varying order; sorting by input makes the printed table the
                // same on every run. The lines have the form of C++ initialisers.
                std::sort (cases.begin(), cases.end(), [] (auto& a, auto& b) { return a.input < b.input; });
                std::printf ("hard cases of %s:\n", functions[i].name);

                for (auto& c : cases)
                    std::printf ("        { 0x%08xu, 0x%08xu },    // %a -> %a\n", c.input, c.result,
                                 (double) floatOf (c.input), (double) floatOf (c.result));
            }
        }

        std::printf ("%.1f s, %s\n", seconds, failed ? "FAILED" : "all equal");
        return failed ? 1 : 0;
    }
}

namespace
{
    /** Every one of the 2^32 floats, on the threads given, and the fourth roots whose
        rounding the fast path leaves to integer arithmetic.
    */
    int checkAll (unsigned numThreads)
    {
        auto start = std::chrono::steady_clock::now();
        Tally tallies[numFunctions];
        constexpr std::uint64_t chunk = 1u << 20;
        std::atomic<std::uint64_t> next { 0 };
        std::mutex tallyLock;
        std::vector<std::uint32_t> rootsSettledExactly;

        auto work = [&]
        {
            Tally local[numFunctions];
            std::vector<std::uint32_t> roots;

            for (std::uint64_t first; (first = next.fetch_add (chunk)) < (1ull << 32);)
            {
                for (auto u = first; u < first + chunk; ++u)
                {
                    auto x = floatOf ((std::uint32_t) u);

                    for (int i = 0; i < numFunctions; ++i)
                        check (functions[i], x, local[i]);

                    // The fourth root's own decision (a bound of 2^-51 on sqrt (sqrt (x))).
                    if (x > 0 && x < inf)
                    {
                        auto y = std::sqrt (std::sqrt ((double) x));
                        if ((float) (y - y * 0x1p-51) != (float) (y + y * 0x1p-51))
                            roots.push_back ((std::uint32_t) u);
                    }
                }
            }

            std::lock_guard<std::mutex> lock (tallyLock);

            for (int i = 0; i < numFunctions; ++i)
                tallies[i].add (local[i]);

            rootsSettledExactly.insert (rootsSettledExactly.end(), roots.begin(), roots.end());
        };

        std::vector<std::thread> threads;

        for (unsigned i = 0; i < numThreads; ++i)
            threads.emplace_back (work);

        for (auto& t : threads)
            t.join();

        std::sort (rootsSettledExactly.begin(), rootsSettledExactly.end());
        std::printf ("fourth roots settled in integers: %zu\n", rootsSettledExactly.size());

        for (auto u : rootsSettledExactly)
            std::printf ("    0x%08xu,    // %a\n", u, (double) floatOf (u));

        std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        return report (tallies, seconds.count(), true);
    }

    /** The edge inputs, about two million floats of every range, and each hard case
        with its neighbours.
    */
    int checkSample()
    {
        auto start = std::chrono::steady_clock::now();
        Tally tallies[numFunctions];
        std::vector<float> inputs = edgeInputs();

        for (std::uint64_t u = 0; u < (1ull << 32); u += 2039)
            inputs.push_back (floatOf ((std::uint32_t) u));

        for (auto& f : functions)
        {
            if (f.hardCases == nullptr)
                continue;

            std::size_t count;
            auto* table = f.hardCases (count);

            for (std::size_t i = 0; i < count; ++i)
                for (std::uint32_t u : { table[i].input - 1, table[i].input, table[i].input + 1 })
                    inputs.push_back (floatOf (u));
        }

        for (auto x : inputs)
            for (int i = 0; i < numFunctions; ++i)
                check (functions[i], x, tallies[i]);

        std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        return report (tallies, seconds.count(), false);
    }
}

int main (int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "--sample";

    if (mode == "--all")
        return checkAll (argc > 2 ? (unsigned) std::stoul (argv[2]) : std::max (1u, std::thread::hardware_concurrency()));

    if (mode == "--rules")
        return checkRules();

    if (mode == "--digests")
        return printDigests();

    if (mode == "--sample")
        return checkSample();

    std::fprintf (stderr, "usage: rounded_math_check [--sample | --all [threads] | --rules | --digests]\n");
    return 2;
}
