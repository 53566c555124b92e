/*
 * Checks whether a name from the system is well-formed text, and spells out the offending units of
 * one that is not. For bytes, check and escaping both rest on sequenceLength, so they agree on
 * what is well formed. For UTF-16 both rest on isHigh and isLow, but a NUL fails the check while
 * the escaping copies it unescaped.
 */
#include "system/SystemNames.h"

namespace zorta::SystemNames
{

namespace
{
    /** The length of the well-formed sequence that starts at data[0], or 0. */
    size_t sequenceLength (const unsigned char* data, size_t size)
    {
        auto lead = data[0];

        // NUL is left out here and falls through to the final else, so it counts as malformed.
        if (lead >= 0x01 && lead <= 0x7f)
            return 1;

        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;    // the range of the second byte

        // The narrowed second byte shuts out overlong forms: e0 80 af, a long spelling of "/",
        // fails as 80 is below a0. Leads c0 and c1 could only start such forms and get 0.
        if      (lead >= 0xc2 && lead <= 0xdf)                  length = 2;
        else if (lead == 0xe0)                                  { length = 3; low = 0xa0; }
        else if (lead == 0xed)                                  { length = 3; high = 0x9f; }   // no surrogates
        else if (lead >= 0xe1 && lead <= 0xef)                  length = 3;
        else if (lead == 0xf0)                                  { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)                  length = 4;
        else if (lead == 0xf4)                                  { length = 4; high = 0x8f; }   // up to U+10FFFF
        else                                                    return 0;

        // The size is compared first, so that data[1] is never read past the end.
        if (size < length || data[1] < low || data[1] > high)
            return 0;

        for (size_t i = 2; i < length; ++i)
            if (data[i] < 0x80 || data[i] > 0xbf)
                return 0;

        return length;
    }

    void appendUtf8 (std::string& text, char32_t c)
    {
        if (c < 0x80)
        {
            text += (char) c;
        }
        else if (c < 0x800)
        {
            text += (char) (0xc0 | (c >> 6));
            text += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            text += (char) (0xe0 | (c >> 12));
            text += (char) (0x80 | ((c >> 6) & 0x3f));
            text += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            text += (char) (0xf0 | (c >> 18));
            text += (char) (0x80 | ((c >> 12) & 0x3f));
            text += (char) (0x80 | ((c >> 6) & 0x3f));
            text += (char) (0x80 | (c & 0x3f));
        }
    }

    void appendEscaped (std::string& text, const char* prefix, unsigned value, int digits)
    {
        static const char hex[] = "0123456789ABCDEF";
        text += prefix;

        // Highest digit first: 0xe9 with 2 digits is shifted by 4, then by 0, giving "E9".
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            text += hex[(value >> shift) & 0xf];
    }

    bool isHigh (char16_t u)    { return u >= 0xd800 && u <= 0xdbff; }
    bool isLow (char16_t u)     { return u >= 0xdc00 && u <= 0xdfff; }
}

bool isStrictUtf8 (const char* data, size_t size)
{
    auto* bytes = reinterpret_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size;)
    {
        auto length = sequenceLength (bytes + i, size - i);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}

std::string escapedUtf8 (const std::string& name)
{
    auto* bytes = reinterpret_cast<const unsigned char*> (name.data());
    std::string text;

    for (size_t i = 0; i < name.size();)
    {
        if (auto length = sequenceLength (bytes + i, name.size() - i); length > 0)
        {
            text.append (name, i, length);
            i += length;
        }
        else
        {
            // Only one byte is passed over, so a valid character right after a broken sequence is
            // kept: e2 82 61 becomes \xE2\x82a.
            appendEscaped (text, "\\x", bytes[i++], 2);
        }
    }

    return text;
}

bool isPairedUtf16 (const char16_t* units, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (units[i] == 0 || isLow (units[i]))
            return false;

        // The ++i steps onto the low half, so the loop goes on after the pair; a high half at the
        // very end makes i equal size before anything is read.
        if (isHigh (units[i]) && (++i == size || ! isLow (units[i])))
            return false;
    }

    return true;
}

std::string escapedUtf16 (const char16_t* units, size_t size)
{
    std::string text;

    for (size_t i = 0; i < size; ++i)
    {
        if (isHigh (units[i]) && i + 1 < size && isLow (units[i + 1]))
        {
            // Each half carries 10 bits: d83d de00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600.
            appendUtf8 (text, 0x10000 + (((char32_t) units[i] - 0xd800) << 10) + ((char32_t) units[i + 1] - 0xdc00));
            ++i;
        }
        else if (isHigh (units[i]) || isLow (units[i]))
        {
            appendEscaped (text, "\\u", units[i], 4);
        }
        else
        {
            appendUtf8 (text, units[i]);
        }
    }

    return text;
}

} // namespace zorta::SystemNames
