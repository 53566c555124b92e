#include "reading/SourceNumber.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace zorta
{

namespace
{
    /** For a number too large or too small for a double: whether it is at least 1, from
        the position of its first significant digit and its exponent (saturated), so
        that neither many digits nor a huge exponent is misjudged.
    */
    bool isBeyondOne (const char* start, const char* integerEnd, const char* mantissaEnd, const char* end)
    {
        juce::int64 order = 0;
        auto* first = start;

        while (first < mantissaEnd && (*first == '0' || *first == '.'))
            ++first;

        if (first < integerEnd)
            order = integerEnd - first - 1;                          // digits before the point
        else
            order = -(juce::int64) (first - integerEnd);             // zeros after the point

        if (mantissaEnd < end)
        {
            auto* e = mantissaEnd + 1;
            bool negativeExponent = (*e == '-');
            e += (*e == '-' || *e == '+') ? 1 : 0;

            juce::int64 exponent = 0;

            for (; e < end && exponent < 1000000000; ++e)
                exponent = exponent * 10 + (*e - '0');

            order += negativeExponent ? -exponent : exponent;
        }

        return order >= 0;
    }

    /** The characters at p (before end) are the word, in any letter case. */
    bool startsWithWord (const char* p, const char* end, const char* lowerCaseWord)
    {
        for (; *lowerCaseWord != 0; ++lowerCaseWord)
        {
            if (p >= end)
                return false;

            // Decoded from a copy that a null byte ends: a character cut short by the end
            // of the text reads as it would at the end of a string, and no byte past the
            // end is read.
            char bytes[5] = {};
            std::memcpy (bytes, p, (size_t) juce::jmin<std::ptrdiff_t> (4, end - p));
            juce::CharPointer_UTF8 c (bytes);

            if (juce::CharacterFunctions::toLowerCase (c.getAndAdvance()) != (juce::juce_wchar) *lowerCaseWord)
                return false;

            p += c.getAddress() - bytes;
        }

        return true;
    }

    /** Digits, a point and digits, then an exponent when digits follow its sign, from
        start up to textEnd (ASCII only, so the UTF-8 bytes are the characters); 0 when no
        digit comes.
    */
    double readDigits (const char* start, const char* textEnd)
    {
        auto* c = start;

        auto digitsAt = [&c, textEnd]
        {
            auto* from = c;
            while (c < textEnd && *c >= '0' && *c <= '9')
                ++c;
            return c > from;
        };

        auto at = [&c, textEnd] (size_t k) { return c + k < textEnd ? c[k] : '\0'; };

        auto* integerEnd = (digitsAt(), c);
        bool hasDigits = integerEnd > start;

        if (at (0) == '.')
        {
            ++c;
            hasDigits = digitsAt() || hasDigits;
        }

        if (! hasDigits)
            return 0.0;

        auto* mantissaEnd = c;
        auto* end = c;

        if (at (0) == 'e' || at (0) == 'E')
        {
            c += (at (1) == '-' || at (1) == '+') ? 2 : 1;

            if (digitsAt())
                end = c;
        }

        // The C library's conversion, correctly rounded and independent of the locale.
        double value = 0.0;

        if (std::from_chars (start, end, value, std::chars_format::general).ec == std::errc::result_out_of_range)
            value = isBeyondOne (start, integerEnd, mantissaEnd, end) ? std::numeric_limits<double>::infinity() : 0.0;

        return value;
    }
}

double readSourceNumber (std::string_view text)
{
    auto* p = text.data();
    auto* end = p + text.size();

    // Space and signs are ASCII: their bytes are the characters.
    while (p < end && isSourceSpace ((unsigned char) *p))
        ++p;

    bool negative = false;

    if (p < end && (*p == '-' || *p == '+'))
        negative = (*p++ == '-');

    if (startsWithWord (p, end, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    double value = startsWithWord (p, end, "inf") ? std::numeric_limits<double>::infinity()
                                                  : readDigits (p, end);

    return negative ? -value : value;
}

float readSourceValue (const ProgramTree& tree, const ProgramTree::Element& element)
{
    return (float) readSourceNumber (tree.getFirstValue (element));
}

} // namespace zorta
