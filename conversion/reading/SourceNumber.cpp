#include "reading/SourceNumber.h"

#include <charconv>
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

    bool startsWithWord (juce::String::CharPointerType p, const char* lowerCaseWord)
    {
        for (; *lowerCaseWord != 0; ++lowerCaseWord)
            if (juce::CharacterFunctions::toLowerCase (p.getAndAdvance()) != (juce::juce_wchar) *lowerCaseWord)
                return false;

        return true;
    }

    /** Digits, a point and digits, then an exponent when digits follow its sign, from
        start (ASCII only, so the UTF-8 bytes are the characters); 0 when no digit comes.
    */
    double readDigits (const char* start)
    {
        auto* c = start;

        auto digitsAt = [&c]
        {
            auto* from = c;
            while (*c >= '0' && *c <= '9')
                ++c;
            return c > from;
        };

        auto* integerEnd = (digitsAt(), c);
        bool hasDigits = integerEnd > start;

        if (*c == '.')
        {
            ++c;
            hasDigits = digitsAt() || hasDigits;
        }

        if (! hasDigits)
            return 0.0;

        auto* mantissaEnd = c;
        auto* end = c;

        if (*c == 'e' || *c == 'E')
        {
            c += (c[1] == '-' || c[1] == '+') ? 2 : 1;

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

double readSourceNumber (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (isSourceSpace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    if (startsWithWord (p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    double value = startsWithWord (p, "inf") ? std::numeric_limits<double>::infinity()
                                             : readDigits (p.getAddress());

    return negative ? -value : value;
}

float readSourceValue (const juce::XmlElement& element)
{
    return (float) readSourceNumber (element.getAttributeValue (0));
}

} // namespace zorta
