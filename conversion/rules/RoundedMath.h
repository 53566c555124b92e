#pragma once

#include <cstddef>
#include <cstdint>

namespace zorta
{

/** Single-precision log2, exp2, fourth power and fourth root, each correctly rounded
    (the float nearest the exact value, ties to even) for every float, so that every
    build computes the same bits. RoundedMath.cpp says how, and how it was checked.
*/
float log2Rounded (float x) noexcept;
float exp2Rounded (float x) noexcept;
float fourthPowerRounded (float x) noexcept;
float fourthRootRounded (float x) noexcept;

/** What the exhaustive check (tests/math/RoundedMathCheck.cpp) looks into. */
namespace roundedMathInternals
{
    /** The double-precision values log2Rounded and exp2Rounded round, for finite x in
        their working range (x > 0; -150 < x < 128), and the bound of their relative error
        that the functions use to decide whether the rounding is certain.
    */
    double log2Approximation (float x) noexcept;
    double exp2Approximation (float x) noexcept;
    constexpr double approximationBound = 0x1p-50;

    /** True where the bound cannot decide the rounding, so that the result is taken
        from the table of hard cases.
    */
    bool log2IsUndecided (float x) noexcept;
    bool exp2IsUndecided (float x) noexcept;

    /** x^(1/4) for a positive finite x, decided by comparing x with the fourth power of
        the midpoint next to sqrt (sqrt (x)), as fourthRootRounded does where its double
        result leaves the rounding open. The full check found no float where it does, so
        the check tries this on every input it compares.
    */
    float fourthRootSettled (float x) noexcept;

    struct HardCase { std::uint32_t input, result; };    // the floats' bits
    const HardCase* log2HardCases (std::size_t& count) noexcept;
    const HardCase* exp2HardCases (std::size_t& count) noexcept;
}

} // namespace zorta
