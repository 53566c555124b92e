/*
 * Keeps a 128-bit value as two 64-bit halves, so that the full product of two 64-bit integers can
 * be measured, shifted and compared without losing a bit.
 */
#pragma once

#include <cstdint>

namespace zorta
{

/** An unsigned integer of 128 bits: just what exact fourth powers need. */
class Unsigned128
{
public:
    std::uint64_t high = 0, low = 0;

    static Unsigned128 product (std::uint64_t a, std::uint64_t b) noexcept
    {
        auto a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
        auto p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // Three terms below 2^32 each, so the sum cannot wrap; its upper half is the carry into
        // high.
        auto middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);

        Unsigned128 w;
        w.low = (middle << 32) | (p00 & 0xffffffffu);
        w.high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
        return w;
    }

    int bitLength() const noexcept
    {
        int n = 0;

        // Zero gives 0; high = 1 gives 1 + 64 = 65, whatever low holds.
        for (auto part = high != 0 ? high : low; part != 0; part >>= 1)
            ++n;

        return high != 0 ? n + 64 : n;
    }

    /** this / 2^s, rounded down (s < 128). */
    Unsigned128 shiftedDown (int s) const noexcept
    {
        // Returned early because the last line would shift high by 64, which is undefined for a
        // 64-bit value.
        if (s == 0)   return *this;
        if (s >= 64)  return { 0, high >> (s - 64) };
        return { high >> s, (low >> s) | (high << (64 - s)) };
    }

    /** this * 2^s, for a result below 2^128. */
    Unsigned128 shiftedUp (int s) const noexcept
    {
        if (s == 0)   return *this;
        // A result below 2^128 means high is zero here, so low alone supplies it.
        if (s >= 64)  return { low << (s - 64), 0 };
        return { (high << s) | (low >> (64 - s)), low << s };
    }

    bool operator< (const Unsigned128& other) const noexcept   { return high != other.high ? high < other.high : low < other.low; }
    bool operator== (const Unsigned128& other) const noexcept  { return high == other.high && low == other.low; }
};

} // namespace zorta
