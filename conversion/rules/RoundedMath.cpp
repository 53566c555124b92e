/*  Correctly rounded single-precision log2, exp2, fourth power and fourth root.

    Guarantee: for every one of the 2^32 floats, each function returns the float nearest
    the exact mathematical value, ties to even, with C's results for the special cases
    (the values only; errno and the floating-point flags are not set):

        log2:        -0, +0 -> -inf; negative -> NaN; +inf -> +inf; log2 (1) = +0
        exp2:        -inf -> +0; +inf -> +inf; overflow -> +inf; underflow -> subnormal or +0
        x^4:         +-0 -> +0; +-inf -> +inf; overflow -> +inf; underflow -> subnormal or +0
        x^(1/4):     +-0 -> +0; +inf and -inf -> +inf (as C's pow); other negatives -> NaN
        NaN gives NaN.

    There is only one right answer, so every build on every system and processor writes
    the same bits. Only exactly rounded IEEE operations are used (+ - * /, sqrt, and
    conversions), in double, one at a time (no long double, no contraction, no fast-math).

    How:
    - x^4: x = m 2^e with m < 2^24, so m^4 < 2^96 is computed exactly in integers and
      rounded once. It is exact, so ties are possible (65^4 = 17850625 has 25 bits) and
      go to even.
    - x^(1/4) = sqrt (sqrt (x)) in double: two correctly rounded square roots give a
      relative error below 1.5 * 2^-53. Where that leaves the rounding open, the midpoint
      M 2^k between the two candidate floats is compared exactly with the root through
      (M 2^k)^4 against x in integers (M < 2^25, so M^4 < 2^100). No root of a float is
      ever a midpoint: M is odd with 25 bits, so M^4 is odd with at least 97 bits, and x's
      odd part has at most 24.
    - exp2: x = k + r with k the nearest integer and |r| <= 1/2 (exact), 2^r by its Taylor
      series to degree 13 (truncation below 2^-57 relative) in Horner's form, times 2^k
      (exact). Each Horner step's rounding reaches the result damped by |r| <= 1/2 per
      level; the last addition and multiplication add u and 0.6u (u = 2^-53), the inner
      levels together less than 1.1u, the rounded coefficients less than 0.5u: the
      relative error is below 3.5u.
    - log2: x = 2^e m with m in [sqrt(1/2), sqrt(2)), log2 (m) = (2 / ln 2) atanh (t) with
      t = (m - 1) / (m + 1) (m - 1 and m + 1 exact, the division rounded once) and
      atanh (t) = t + t^3/3 + ... + t^21/21 (|t| < 0.172, truncation below 2^-55 of t).
      The division, the constant, its product and the series give less than 3.8u; adding
      e (|log2 m| <= 1/2 <= |e + log2 m| when e != 0) at most 1u more: below 4.8u.
      log2 of a power of two comes out exact (t = 0).
    - Both exp2 and log2 round the double y once, where every value within
      approximationBound (2^-50 = 8u, above each bound plus the rounding of the interval's
      ends) of y rounds to the same float. Elsewhere y may lie on the wrong side of a
      midpoint, and the result comes from a table of those inputs, the hard cases. The
      exact value is never a midpoint: 2^x for a float x that is not an integer is
      irrational (2^(p/q) = a/b would give 2^p b^q = a^q, whose powers of two differ unless
      q divides p), so only integers give rational results, powers of two, exact (and
      x <= -150 gives +0, 2^-150 being the tie between 0 and the least subnormal, which
      goes to even); log2 of a float is an integer for powers of two and irrational
      otherwise.

    How it was checked: tests/math/RoundedMathCheck.cpp compares each function with MPFR
    (correctly rounded at 24 bits with the float's exponent range and subnormals) over all
    2^32 inputs. It finds the right rounding from the system's double-precision function
    wherever that is 2^-40 away from every midpoint, and asks MPFR elsewhere. It also
    checks the approximations above against the system's double results over every input
    (they differ by at most 4u for log2 and 2u for exp2, the system's own error included)
    and that every input the bound leaves undecided is in the table, which it writes:
    126 inputs of log2 and 11 of exp2; no fourth root needs the exact settling, which the
    check tries on every input instead. Result of the full run (31 minutes on two shared
    cores): 0 differences for each of the four functions. CI runs it on a fixed sample
    plus every hard case.
*/

#include "rules/RoundedMath.h"
#include "rules/Unsigned128.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <limits>

namespace zorta
{

namespace
{
    std::uint32_t bitsOf (float f) noexcept      { std::uint32_t u; std::memcpy (&u, &f, sizeof (u)); return u; }
    float floatOf (std::uint32_t u) noexcept      { float f; std::memcpy (&f, &u, sizeof (f)); return f; }
    std::uint64_t bitsOf (double d) noexcept     { std::uint64_t u; std::memcpy (&u, &d, sizeof (u)); return u; }
    double doubleOf (std::uint64_t u) noexcept    { double d; std::memcpy (&d, &u, sizeof (d)); return d; }

    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    /** 2^k as a double, for k in the normal range. */
    double powerOfTwo (int k) noexcept   { return doubleOf ((std::uint64_t) (k + 1023) << 52); }

    /** The float x = m 2^e, m < 2^24 an integer (x finite). */
    void split (float x, std::uint64_t& m, int& e) noexcept
    {
        auto u = bitsOf (x) & 0x7fffffffu;
        auto biased = (int) (u >> 23);
        m = u & 0x7fffffu;

        if (biased == 0)
        {
            e = -149;
        }
        else
        {
            m |= 0x800000u;
            e = biased - 150;
        }
    }

    //==============================================================================
    /** n 2^exponent rounded to the nearest float, ties to even. */
    float roundToFloat (Unsigned128 n, int exponent) noexcept
    {
        auto length = n.bitLength();

        if (length == 0)
            return 0.0f;

        auto top = length - 1 + exponent;          // n 2^exponent lies in [2^top, 2^(top + 1))

        if (top > 127)
            return infinity;

        if (top < -151)                            // below half the least subnormal
            return 0.0f;

        auto quantum = std::max (top - 23, -149);  // the exponent of the result's last bit
        auto shift = quantum - exponent;
        std::uint64_t mantissa;

        if (shift <= 0)
        {
            mantissa = n.low << -shift;            // exact: n has at most 24 bits here
        }
        else
        {
            auto withRoundBit = n.shiftedDown (shift - 1).low;
            bool belowRoundBit = ! (n.shiftedDown (shift - 1).shiftedUp (shift - 1) == n);
            mantissa = withRoundBit >> 1;

            if ((withRoundBit & 1) != 0 && (belowRoundBit || (mantissa & 1) != 0))
                ++mantissa;
        }

        // A mantissa carried up to 2^24, or a subnormal to 2^23, moves into the exponent.
        auto bits = ((std::uint64_t) (quantum + 149) << 23) + mantissa;
        return bits >= 0x7f800000u ? infinity : floatOf ((std::uint32_t) bits);
    }

    //==============================================================================
    /** The float y rounds to, in decided, when every value within bound |y| of y rounds
        to that same float (rounding is monotonic: the two ends suffice).
    */
    float roundOnce (double y, double bound, bool& decided) noexcept
    {
        auto spread = y * bound;
        decided = ((float) (y - spread) == (float) (y + spread));
        return (float) y;
    }

    float lookUp (const roundedMathInternals::HardCase* table, std::size_t count, float x, float fallback) noexcept
    {
        auto u = bitsOf (x);
        auto* end = table + count;
        auto* found = std::lower_bound (table, end, u, [] (const auto& c, std::uint32_t v) { return c.input < v; });
        return found != end && found->input == u ? floatOf (found->result) : fallback;
    }

    // The inputs whose double result lies within approximationBound of a midpoint, with
    // their correctly rounded results; written by tests/math/RoundedMathCheck.cpp --hard-cases.
    // Each ends with the bits of a NaN, which is never looked up: no table is empty.
    constexpr roundedMathInternals::HardCase log2Hard[] = {
        { 0x002452a4u, 0xc2ffa268u },    // 0x1.22952p-128 -> -0x1.ff44dp+6
        { 0x0048a548u, 0xc2fda268u },    // 0x1.22952p-127 -> -0x1.fb44dp+6
        { 0x00914a90u, 0xc2fba268u },    // 0x1.22952p-126 -> -0x1.f744dp+6
        { 0x01114a90u, 0xc2f9a268u },    // 0x1.22952p-125 -> -0x1.f344dp+6
        { 0x01914a90u, 0xc2f7a268u },    // 0x1.22952p-124 -> -0x1.ef44dp+6
        { 0x02114a90u, 0xc2f5a268u },    // 0x1.22952p-123 -> -0x1.eb44dp+6
        { 0x02914a90u, 0xc2f3a268u },    // 0x1.22952p-122 -> -0x1.e744dp+6
        { 0x03114a90u, 0xc2f1a268u },    // 0x1.22952p-121 -> -0x1.e344dp+6
        { 0x03914a90u, 0xc2efa268u },    // 0x1.22952p-120 -> -0x1.df44dp+6
        { 0x04114a90u, 0xc2eda268u },    // 0x1.22952p-119 -> -0x1.db44dp+6
        { 0x04914a90u, 0xc2eba268u },    // 0x1.22952p-118 -> -0x1.d744dp+6
        { 0x05114a90u, 0xc2e9a268u },    // 0x1.22952p-117 -> -0x1.d344dp+6
        { 0x05914a90u, 0xc2e7a268u },    // 0x1.22952p-116 -> -0x1.cf44dp+6
        { 0x06114a90u, 0xc2e5a268u },    // 0x1.22952p-115 -> -0x1.cb44dp+6
        { 0x06914a90u, 0xc2e3a268u },    // 0x1.22952p-114 -> -0x1.c744dp+6
        { 0x07114a90u, 0xc2e1a268u },    // 0x1.22952p-113 -> -0x1.c344dp+6
        { 0x07914a90u, 0xc2dfa268u },    // 0x1.22952p-112 -> -0x1.bf44dp+6
        { 0x08114a90u, 0xc2dda268u },    // 0x1.22952p-111 -> -0x1.bb44dp+6
        { 0x08914a90u, 0xc2dba268u },    // 0x1.22952p-110 -> -0x1.b744dp+6
        { 0x09114a90u, 0xc2d9a268u },    // 0x1.22952p-109 -> -0x1.b344dp+6
        { 0x09914a90u, 0xc2d7a268u },    // 0x1.22952p-108 -> -0x1.af44dp+6
        { 0x0a114a90u, 0xc2d5a268u },    // 0x1.22952p-107 -> -0x1.ab44dp+6
        { 0x0a914a90u, 0xc2d3a268u },    // 0x1.22952p-106 -> -0x1.a744dp+6
        { 0x0b114a90u, 0xc2d1a268u },    // 0x1.22952p-105 -> -0x1.a344dp+6
        { 0x0b914a90u, 0xc2cfa268u },    // 0x1.22952p-104 -> -0x1.9f44dp+6
        { 0x0c114a90u, 0xc2cda268u },    // 0x1.22952p-103 -> -0x1.9b44dp+6
        { 0x0c914a90u, 0xc2cba268u },    // 0x1.22952p-102 -> -0x1.9744dp+6
        { 0x0d114a90u, 0xc2c9a268u },    // 0x1.22952p-101 -> -0x1.9344dp+6
        { 0x0d914a90u, 0xc2c7a268u },    // 0x1.22952p-100 -> -0x1.8f44dp+6
        { 0x0e114a90u, 0xc2c5a268u },    // 0x1.22952p-99 -> -0x1.8b44dp+6
        { 0x0e914a90u, 0xc2c3a268u },    // 0x1.22952p-98 -> -0x1.8744dp+6
        { 0x0f114a90u, 0xc2c1a268u },    // 0x1.22952p-97 -> -0x1.8344dp+6
        { 0x0f914a90u, 0xc2bfa268u },    // 0x1.22952p-96 -> -0x1.7f44dp+6
        { 0x10114a90u, 0xc2bda268u },    // 0x1.22952p-95 -> -0x1.7b44dp+6
        { 0x10914a90u, 0xc2bba268u },    // 0x1.22952p-94 -> -0x1.7744dp+6
        { 0x11114a90u, 0xc2b9a268u },    // 0x1.22952p-93 -> -0x1.7344dp+6
        { 0x11914a90u, 0xc2b7a268u },    // 0x1.22952p-92 -> -0x1.6f44dp+6
        { 0x12114a90u, 0xc2b5a268u },    // 0x1.22952p-91 -> -0x1.6b44dp+6
        { 0x12914a90u, 0xc2b3a268u },    // 0x1.22952p-90 -> -0x1.6744dp+6
        { 0x13114a90u, 0xc2b1a268u },    // 0x1.22952p-89 -> -0x1.6344dp+6
        { 0x13914a90u, 0xc2afa268u },    // 0x1.22952p-88 -> -0x1.5f44dp+6
        { 0x14114a90u, 0xc2ada268u },    // 0x1.22952p-87 -> -0x1.5b44dp+6
        { 0x14914a90u, 0xc2aba268u },    // 0x1.22952p-86 -> -0x1.5744dp+6
        { 0x15114a90u, 0xc2a9a268u },    // 0x1.22952p-85 -> -0x1.5344dp+6
        { 0x15914a90u, 0xc2a7a268u },    // 0x1.22952p-84 -> -0x1.4f44dp+6
        { 0x16114a90u, 0xc2a5a268u },    // 0x1.22952p-83 -> -0x1.4b44dp+6
        { 0x16914a90u, 0xc2a3a268u },    // 0x1.22952p-82 -> -0x1.4744dp+6
        { 0x17114a90u, 0xc2a1a268u },    // 0x1.22952p-81 -> -0x1.4344dp+6
        { 0x17914a90u, 0xc29fa268u },    // 0x1.22952p-80 -> -0x1.3f44dp+6
        { 0x18114a90u, 0xc29da268u },    // 0x1.22952p-79 -> -0x1.3b44dp+6
        { 0x18914a90u, 0xc29ba268u },    // 0x1.22952p-78 -> -0x1.3744dp+6
        { 0x19114a90u, 0xc299a268u },    // 0x1.22952p-77 -> -0x1.3344dp+6
        { 0x19914a90u, 0xc297a268u },    // 0x1.22952p-76 -> -0x1.2f44dp+6
        { 0x1a114a90u, 0xc295a268u },    // 0x1.22952p-75 -> -0x1.2b44dp+6
        { 0x1a914a90u, 0xc293a268u },    // 0x1.22952p-74 -> -0x1.2744dp+6
        { 0x1b114a90u, 0xc291a268u },    // 0x1.22952p-73 -> -0x1.2344dp+6
        { 0x2fd54996u, 0xc1fa1b55u },    // 0x1.aa932cp-32 -> -0x1.f436aap+4
        { 0x30554996u, 0xc1f21b55u },    // 0x1.aa932cp-31 -> -0x1.e436aap+4
        { 0x30d54996u, 0xc1ea1b55u },    // 0x1.aa932cp-30 -> -0x1.d436aap+4
        { 0x31554996u, 0xc1e21b55u },    // 0x1.aa932cp-29 -> -0x1.c436aap+4
        { 0x31d54996u, 0xc1da1b55u },    // 0x1.aa932cp-28 -> -0x1.b436aap+4
        { 0x32554996u, 0xc1d21b55u },    // 0x1.aa932cp-27 -> -0x1.a436aap+4
        { 0x3ea07ab9u, 0xbfd63da2u },    // 0x1.40f572p-2 -> -0x1.ac7b44p+0
        { 0x40207ab9u, 0x3fa9c25eu },    // 0x1.40f572p+1 -> 0x1.5384bcp+0
        { 0x4cd54996u, 0x41d5e4abu },    // 0x1.aa932cp+26 -> 0x1.abc956p+4
        { 0x4d554996u, 0x41dde4abu },    // 0x1.aa932cp+27 -> 0x1.bbc956p+4
        { 0x4dd54996u, 0x41e5e4abu },    // 0x1.aa932cp+28 -> 0x1.cbc956p+4
        { 0x4e554996u, 0x41ede4abu },    // 0x1.aa932cp+29 -> 0x1.dbc956p+4
        { 0x4ed54996u, 0x41f5e4abu },    // 0x1.aa932cp+30 -> 0x1.ebc956p+4
        { 0x4f554996u, 0x41fde4abu },    // 0x1.aa932cp+31 -> 0x1.fbc956p+4
        { 0x63914a90u, 0x42905d98u },    // 0x1.22952p+72 -> 0x1.20bb3p+6
        { 0x64114a90u, 0x42925d98u },    // 0x1.22952p+73 -> 0x1.24bb3p+6
        { 0x64914a90u, 0x42945d98u },    // 0x1.22952p+74 -> 0x1.28bb3p+6
        { 0x65114a90u, 0x42965d98u },    // 0x1.22952p+75 -> 0x1.2cbb3p+6
        { 0x65914a90u, 0x42985d98u },    // 0x1.22952p+76 -> 0x1.30bb3p+6
        { 0x66114a90u, 0x429a5d98u },    // 0x1.22952p+77 -> 0x1.34bb3p+6
        { 0x66914a90u, 0x429c5d98u },    // 0x1.22952p+78 -> 0x1.38bb3p+6
        { 0x67114a90u, 0x429e5d98u },    // 0x1.22952p+79 -> 0x1.3cbb3p+6
        { 0x67914a90u, 0x42a05d98u },    // 0x1.22952p+80 -> 0x1.40bb3p+6
        { 0x68114a90u, 0x42a25d98u },    // 0x1.22952p+81 -> 0x1.44bb3p+6
        { 0x68914a90u, 0x42a45d98u },    // 0x1.22952p+82 -> 0x1.48bb3p+6
        { 0x69114a90u, 0x42a65d98u },    // 0x1.22952p+83 -> 0x1.4cbb3p+6
        { 0x69914a90u, 0x42a85d98u },    // 0x1.22952p+84 -> 0x1.50bb3p+6
        { 0x6a114a90u, 0x42aa5d98u },    // 0x1.22952p+85 -> 0x1.54bb3p+6
        { 0x6a914a90u, 0x42ac5d98u },    // 0x1.22952p+86 -> 0x1.58bb3p+6
        { 0x6b114a90u, 0x42ae5d98u },    // 0x1.22952p+87 -> 0x1.5cbb3p+6
        { 0x6b914a90u, 0x42b05d98u },    // 0x1.22952p+88 -> 0x1.60bb3p+6
        { 0x6c114a90u, 0x42b25d98u },    // 0x1.22952p+89 -> 0x1.64bb3p+6
        { 0x6c914a90u, 0x42b45d98u },    // 0x1.22952p+90 -> 0x1.68bb3p+6
        { 0x6d114a90u, 0x42b65d98u },    // 0x1.22952p+91 -> 0x1.6cbb3p+6
        { 0x6d914a90u, 0x42b85d98u },    // 0x1.22952p+92 -> 0x1.70bb3p+6
        { 0x6e114a90u, 0x42ba5d98u },    // 0x1.22952p+93 -> 0x1.74bb3p+6
        { 0x6e914a90u, 0x42bc5d98u },    // 0x1.22952p+94 -> 0x1.78bb3p+6
        { 0x6f114a90u, 0x42be5d98u },    // 0x1.22952p+95 -> 0x1.7cbb3p+6
        { 0x6f914a90u, 0x42c05d98u },    // 0x1.22952p+96 -> 0x1.80bb3p+6
        { 0x70114a90u, 0x42c25d98u },    // 0x1.22952p+97 -> 0x1.84bb3p+6
        { 0x70914a90u, 0x42c45d98u },    // 0x1.22952p+98 -> 0x1.88bb3p+6
        { 0x71114a90u, 0x42c65d98u },    // 0x1.22952p+99 -> 0x1.8cbb3p+6
        { 0x71914a90u, 0x42c85d98u },    // 0x1.22952p+100 -> 0x1.90bb3p+6
        { 0x72114a90u, 0x42ca5d98u },    // 0x1.22952p+101 -> 0x1.94bb3p+6
        { 0x72914a90u, 0x42cc5d98u },    // 0x1.22952p+102 -> 0x1.98bb3p+6
        { 0x73114a90u, 0x42ce5d98u },    // 0x1.22952p+103 -> 0x1.9cbb3p+6
        { 0x73914a90u, 0x42d05d98u },    // 0x1.22952p+104 -> 0x1.a0bb3p+6
        { 0x74114a90u, 0x42d25d98u },    // 0x1.22952p+105 -> 0x1.a4bb3p+6
        { 0x74914a90u, 0x42d45d98u },    // 0x1.22952p+106 -> 0x1.a8bb3p+6
        { 0x75114a90u, 0x42d65d98u },    // 0x1.22952p+107 -> 0x1.acbb3p+6
        { 0x75914a90u, 0x42d85d98u },    // 0x1.22952p+108 -> 0x1.b0bb3p+6
        { 0x76114a90u, 0x42da5d98u },    // 0x1.22952p+109 -> 0x1.b4bb3p+6
        { 0x76914a90u, 0x42dc5d98u },    // 0x1.22952p+110 -> 0x1.b8bb3p+6
        { 0x77114a90u, 0x42de5d98u },    // 0x1.22952p+111 -> 0x1.bcbb3p+6
        { 0x77914a90u, 0x42e05d98u },    // 0x1.22952p+112 -> 0x1.c0bb3p+6
        { 0x78114a90u, 0x42e25d98u },    // 0x1.22952p+113 -> 0x1.c4bb3p+6
        { 0x78914a90u, 0x42e45d98u },    // 0x1.22952p+114 -> 0x1.c8bb3p+6
        { 0x79114a90u, 0x42e65d98u },    // 0x1.22952p+115 -> 0x1.ccbb3p+6
        { 0x79914a90u, 0x42e85d98u },    // 0x1.22952p+116 -> 0x1.d0bb3p+6
        { 0x7a114a90u, 0x42ea5d98u },    // 0x1.22952p+117 -> 0x1.d4bb3p+6
        { 0x7a914a90u, 0x42ec5d98u },    // 0x1.22952p+118 -> 0x1.d8bb3p+6
        { 0x7b114a90u, 0x42ee5d98u },    // 0x1.22952p+119 -> 0x1.dcbb3p+6
        { 0x7b914a90u, 0x42f05d98u },    // 0x1.22952p+120 -> 0x1.e0bb3p+6
        { 0x7c114a90u, 0x42f25d98u },    // 0x1.22952p+121 -> 0x1.e4bb3p+6
        { 0x7c914a90u, 0x42f45d98u },    // 0x1.22952p+122 -> 0x1.e8bb3p+6
        { 0x7d114a90u, 0x42f65d98u },    // 0x1.22952p+123 -> 0x1.ecbb3p+6
        { 0x7d914a90u, 0x42f85d98u },    // 0x1.22952p+124 -> 0x1.f0bb3p+6
        { 0x7e114a90u, 0x42fa5d98u },    // 0x1.22952p+125 -> 0x1.f4bb3p+6
        { 0x7e914a90u, 0x42fc5d98u },    // 0x1.22952p+126 -> 0x1.f8bb3p+6
        { 0x7f114a90u, 0x42fe5d98u },    // 0x1.22952p+127 -> 0x1.fcbb3p+6
        { 0xffffffffu, 0 }
    };

    constexpr roundedMathInternals::HardCase exp2Hard[] = {
        { 0x33b8aa3bu, 0x3f800001u },    // 0x1.715476p-24 -> 0x1.000002p+0
        { 0x36879cf7u, 0x3f800018u },    // 0x1.0f39eep-18 -> 0x1.00003p+0
        { 0x3a07857cu, 0x3f800bbeu },    // 0x1.0f0af8p-11 -> 0x1.00177cp+0
        { 0x3b429d37u, 0x3f804385u },    // 0x1.853a6ep-9 -> 0x1.00870ap+0
        { 0x3c02a9adu, 0x3f80b5a3u },    // 0x1.05535ap-7 -> 0x1.016b46p+0
        { 0xb466d4cbu, 0x3f7ffffeu },    // -0x1.cda996p-23 -> 0x1.fffffcp-1
        { 0xb52d1f9au, 0x3f7ffff8u },    // -0x1.5a3f34p-21 -> 0x1.fffffp-1
        { 0xb8d3d026u, 0x3f7ffb69u },    // -0x1.a7a04cp-14 -> 0x1.fff6d2p-1
        { 0xbaec2b40u, 0x3f7fae34u },    // -0x1.d8568p-10 -> 0x1.ff5c68p-1
        { 0xbcf3a937u, 0x3f7ac6b1u },    // -0x1.e7526ep-6 -> 0x1.f58d62p-1
        { 0xbe1f29deu, 0x3f65da56u },    // -0x1.3e53bcp-3 -> 0x1.cbb4acp-1
        { 0xffffffffu, 0 }
    };

    constexpr std::size_t log2HardCount = sizeof (log2Hard) / sizeof (log2Hard[0]) - 1;
    constexpr std::size_t exp2HardCount = sizeof (exp2Hard) / sizeof (exp2Hard[0]) - 1;
} // namespace

//==============================================================================
namespace roundedMathInternals
{
    double log2Approximation (float x) noexcept
    {
        auto bits = bitsOf ((double) x);
        auto e = (int) (bits >> 52) - 1023;
        auto m = doubleOf ((bits & 0xfffffffffffffull) | (1023ull << 52));    // in [1, 2)

        if (m > 1.4142135623730951)
        {
            m *= 0.5;
            ++e;
        }

        auto t = (m - 1.0) / (m + 1.0);
        auto w = t * t;
        auto series = 1.0 / 21.0;

        for (auto divisor : { 19.0, 17.0, 15.0, 13.0, 11.0, 9.0, 7.0, 5.0, 3.0 })
            series = series * w + 1.0 / divisor;

        auto atanh = t + t * (w * series);
        return (double) e + atanh * 2.8853900817779268147198493620037842748532;     // 2 / ln 2
    }

    double exp2Approximation (float x) noexcept
    {
        // (ln 2)^i / i!, i = 1 .. 13
        static constexpr double coefficients[] = {
            0.6931471805599453094172321214581765680755,
            0.2402265069591007123335512631633324858652,
            0.0555041086648215799531422637686217573593,
            0.0096181291076284771619790715736588654799,
            0.0013333558146428443423412221987996174730,
            0.0001540353039338160995443709733274234796,
            0.0000152527338040598402800254390120096381,
            0.0000013215486790144309488403758228288360,
            0.0000001017808600923969972749000759774462,
            0.0000000070549116208011233298753921815507,
            0.0000000004445538271870811497596408558888,
            0.0000000000256784359934882051419948023918,
            0.0000000000013691488853904128880891953995,
        };

        double d = x;
        auto k = (int) d;         // towards zero, then to the nearest
        auto r = d - k;

        if (r > 0.5)        { ++k; r -= 1.0; }
        else if (r < -0.5)  { --k; r += 1.0; }

        auto p = coefficients[12];

        for (int i = 11; i >= 0; --i)
            p = p * r + coefficients[i];

        return (p * r + 1.0) * powerOfTwo (k);
    }

    bool log2IsUndecided (float x) noexcept
    {
        bool decided;
        roundOnce (log2Approximation (x), approximationBound, decided);
        return ! decided;
    }

    bool exp2IsUndecided (float x) noexcept
    {
        bool decided;
        roundOnce (exp2Approximation (x), approximationBound, decided);
        return ! decided;
    }

    float fourthRootSettled (float x) noexcept
    {
        auto y = std::sqrt (std::sqrt ((double) x));
        auto result = (float) y;

        // The midpoint between the float y rounded to and its neighbour on y's side; the
        // root lies above it exactly when x lies above its fourth power. Roots of floats
        // are normal floats, and never midpoints.
        auto rounded = bitsOf (result);
        auto neighbour = (double) result < y ? rounded + 1 : rounded - 1;
        auto lower = std::min (rounded, neighbour), upper = std::max (rounded, neighbour);
        auto midpoint = ((double) floatOf (lower) + (double) floatOf (upper)) * 0.5;   // exact: 25 bits

        auto midBits = bitsOf (midpoint);
        auto midMantissa = ((midBits & 0xfffffffffffffull) | (1ull << 52)) >> 28;  // < 2^25, the low 28 bits are 0
        auto midExponent = (int) (midBits >> 52) - 1023 - 52 + 28;
        auto midSquare = midMantissa * midMantissa;
        auto midFourth = Unsigned128::product (midSquare, midSquare);          // midpoint^4 = midFourth 2^(4 midExponent)

        std::uint64_t m;
        int e;
        split (x, m, e);
        auto shift = e - 4 * midExponent;                                // x = m 2^(4 midExponent + shift)
        // midFourth has 97 to 100 bits and m at most 24, so shift is positive, and m 2^shift
        // stays below 2^127.
        bool rootAbove = shift > 0 && midFourth < Unsigned128 { 0, m }.shiftedUp (shift);

        return floatOf (rootAbove ? upper : lower);
    }

    const HardCase* log2HardCases (std::size_t& count) noexcept
    {
        count = log2HardCount;
        return log2Hard;
    }

    const HardCase* exp2HardCases (std::size_t& count) noexcept
    {
        count = exp2HardCount;
        return exp2Hard;
    }
} // namespace roundedMathInternals

//==============================================================================
float log2Rounded (float x) noexcept
{
    auto u = bitsOf (x);

    if ((u & 0x7fffffffu) > 0x7f800000u)  return x + x;          // NaN
    if ((u & 0x7fffffffu) == 0)           return -infinity;
    if ((u >> 31) != 0)                   return notANumber;
    if (u == 0x7f800000u)                 return infinity;

    bool decided;
    auto result = roundOnce (roundedMathInternals::log2Approximation (x), roundedMathInternals::approximationBound, decided);
    return decided ? result : lookUp (log2Hard, log2HardCount, x, result);
}

float exp2Rounded (float x) noexcept
{
    if (x != x)          return x + x;
    if (x >= 128.0f)     return infinity;
    if (x <= -150.0f)    return 0.0f;

    bool decided;
    auto result = roundOnce (roundedMathInternals::exp2Approximation (x), roundedMathInternals::approximationBound, decided);
    return decided ? result : lookUp (exp2Hard, exp2HardCount, x, result);
}

float fourthPowerRounded (float x) noexcept
{
    if (x != x)
        return x + x;

    if ((bitsOf (x) & 0x7fffffffu) == 0x7f800000u)
        return infinity;

    std::uint64_t m;
    int e;
    split (x, m, e);
    auto square = m * m;
    return roundToFloat (Unsigned128::product (square, square), 4 * e);
}

float fourthRootRounded (float x) noexcept
{
    auto u = bitsOf (x);

    if ((u & 0x7fffffffu) > 0x7f800000u)  return x + x;          // NaN
    if ((u & 0x7fffffffu) == 0x7f800000u) return infinity;       // C's pow gives +inf for -inf too
    if ((u & 0x7fffffffu) == 0)           return 0.0f;
    if ((u >> 31) != 0)                   return notANumber;

    bool decided;
    auto result = roundOnce (std::sqrt (std::sqrt ((double) x)), 0x1p-51, decided);
    return decided ? result : roundedMathInternals::fourthRootSettled (x);
}

} // namespace zorta
