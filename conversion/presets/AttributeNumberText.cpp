#include "presets/AttributeNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zorta
{

namespace
{
    /** Drops the zeros that end the digits after the point, keeping one digit there, as
        the framework shortens the text of a double. Returns the new end.
    */
    char* trimFractionZeros (char* point, char* end) noexcept
    {
        while (end > point + 2 && end[-1] == '0')
            --end;

        return end;
    }

    /** The framework's shortening of a number in scientific notation: zeros that end the
        mantissa's fraction go (one digit stays after the point), the exponent loses its
        "+" and its leading zeros, and an exponent of zero goes together with its "e".
    */
    size_t shortenScientific (char* text, char* end) noexcept
    {
        auto* e = std::find (text, end, 'e');
        auto* mantissaEnd = trimFractionZeros (std::find (text, e, '.'), e);

        auto* exponent = e + 1;
        bool negative = (*exponent == '-');
        exponent += (*exponent == '-' || *exponent == '+') ? 1 : 0;

        while (exponent < end && *exponent == '0')
            ++exponent;

        auto* out = mantissaEnd;

        if (exponent < end)
        {
            *out++ = 'e';

            if (negative)
                *out++ = '-';

            out = std::copy (exponent, end, out);
        }

        return (size_t) (out - text);
    }

    /** The digits after the point the framework writes for a magnitude in
        (0.00001, 1000000): fifteen after the first significant digit, so one more for
        each power of ten the magnitude lies below 1 and one fewer for each it reaches
        above 1, never fewer than 10 nor more than 20.
    */
    int decimalPlacesFor (double magnitude) noexcept
    {
        // Literals rather than a running product, which would drift off the exact powers.
        static constexpr double powersOfTen[] = { 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0,
                                                  1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5 };
        int places = 20;

        for (auto power : powersOfTen)
            if (magnitude >= power)
                --places;

        return places;
    }
}

size_t writeAttributeNumberText (double value, char* out) noexcept
{
    // The same text the framework gives a double in XmlElement::setAttribute, made with
    // std::to_chars rather than the framework's stream: it is many times faster, and
    // its digits are correctly rounded by the same code in every build, where a stream
    // formats with the system's C library.
    auto copy = [out] (const char* text)
    {
        auto length = std::strlen (text);
        std::memcpy (out, text, length);
        return length;
    };

    // The framework's own double-to-text conversion has no defined result for
    // infinities and not-a-number; these texts read back as the same values.
    if (std::isnan (value))
        return copy ("nan");

    if (std::isinf (value))
        return copy (value < 0 ? "-inf" : "inf");

    auto* end = out + maxAttributeNumberTextBytes;
    auto magnitude = std::abs (value);

    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        return shortenScientific (out, std::to_chars (out, end, value, std::chars_format::scientific, 15).ptr);

    if ((double) (int) value == value)
        return (size_t) (std::to_chars (out, end, value, std::chars_format::fixed, 1).ptr - out);

    auto* textEnd = std::to_chars (out, end, value, std::chars_format::fixed, decimalPlacesFor (magnitude)).ptr;
    return (size_t) (trimFractionZeros (std::find (out, textEnd, '.'), textEnd) - out);
}

} // namespace zorta
