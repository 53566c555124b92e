/*
 * Checks which file names count as strict UTF-8 or properly paired UTF-16, and how the refused
 * ones are escaped into readable text. Chosen names come first, each with its verdict and escaped
 * form. For UTF-8 a sweep follows, compared with a reference that looks sequences up in a set of
 * all encoded scalar values, so it shares no decoding rules with the check it judges.
 */
#include "system/SystemNames.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace zorta;

namespace
{
    /** Every well-formed sequence, made by encoding each scalar value: the definition
        the check must agree with, built without it.
    */
    const std::set<std::string>& wellFormedSequences()
    {
        // Built once, at the first call, and kept: it holds 1,112,063 strings, too many to make
        // for each lookup.
        static const auto sequences = []
        {
            std::set<std::string> all;

            // Starting at 1 leaves the NUL byte out, so the reference refuses a name that holds
            // one.
            for (char32_t c = 1; c <= 0x10ffff; ++c)
            {
                // Surrogates are not scalar values; skipping them keeps sequences such as ED A0 80
                // out of the set.
                if (c >= 0xd800 && c <= 0xdfff)
                    continue;

                // Each value gets its shortest form only, so overlong ones are never in the set.
                // For example 0x20AC gives E2 (0xE0 | 2), 82 (0x80 | 0x02) and AC (0x80 | 0x2C).
                std::string s;
                if (c < 0x80)         s = { (char) c };
                else if (c < 0x800)   s = { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
                else if (c < 0x10000) s = { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
                else                  s = { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)),
                                            (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
                all.insert (s);
            }

            return all;
        }();

        return sequences;
    }

    /** Valid when the bytes split into encoded scalar values (UTF-8 is prefix-free). */
    bool referenceIsValid (const std::string& bytes)
    {
        for (size_t i = 0; i < bytes.size();)
        {
            size_t length = 1;

            // No sequence is the start of another, so the first length that matches is the only
            // one that can.
            while (length <= 4 && i + length <= bytes.size() && wellFormedSequences().count (bytes.substr (i, length)) == 0)
                ++length;

            // Either four bytes matched nothing or the string ran out. With "Hall\xe2\x82",
            // lengths 1 and 2 fail at index 4, and length 3 would need a seventh byte.
            if (length > 4 || i + length > bytes.size())
                return false;

            i += length;
        }

        return true;
    }
}

TEST (SystemNames, StrictUtf8RefusesEveryNameThatCouldDecodeAsAnother)
{
    struct Case { const char* what; std::string bytes; bool valid; const char* escaped; };

    // A lax decoder would read C0 AF as (0 << 6) | 0x2F, a slash. F4 90 80 80 would be 0x110000,
    // one past the last scalar value. Escaping touches only the bytes that are wrong: good
    // sequences beside them stay as they are.
    const Case cases[] = {
        { "plain ASCII",                    "bank.xml",                  true,  "bank.xml" },
        { "two, three and four bytes",      "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9", true, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9" },
        { "overlong slash",                 "\xc0\xaf",                  false, "\\xC0\\xAF" },
        { "overlong dot dot",               "\xc0\xae\xc0\xae",          false, "\\xC0\\xAE\\xC0\\xAE" },
        { "overlong three-byte slash",      "\xe0\x80\xaf",              false, "\\xE0\\x80\\xAF" },
        { "encoded surrogate",              "\xed\xa0\x80",              false, "\\xED\\xA0\\x80" },
        { "above U+10FFFF",                 "\xf4\x90\x80\x80",          false, "\\xF4\\x90\\x80\\x80" },
        { "truncated at the end",           "Hall\xe2\x82",              false, "Hall\\xE2\\x82" },
        { "a lone continuation byte",       "a\x80z",                    false, "a\\x80z" },
        { "Latin-1 beside good text",       "Pr\xe9r\xc3\xa9glages",     false, "Pr\\xE9r\xc3\xa9glages" },
        { "a file beside bank.xml",         "\xc0\xaf bank.xml",         false, "\\xC0\\xAF bank.xml" },
        { "a NUL inside",                   std::string ("a\0b", 3),     false, "a\\x00b" },
        { "the empty name",                 "",                          true,  "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SystemNames::isStrictUtf8 (c.bytes), c.valid);
        // Holds the reference to the table too, so a slip in it shows here and not as a puzzling
        // mismatch in the sweep.
        EXPECT_EQ (SystemNames::isStrictUtf8 (c.bytes), referenceIsValid (c.bytes));
        EXPECT_EQ (SystemNames::escapedUtf8 (c.bytes), c.escaped);
    }
}

TEST (SystemNames, StrictUtf8AgreesWithTheEncodingOfEveryScalarValue)
{
    // Every two-byte string, every three-byte string that starts with a lead byte, and
    // random longer ones: the check agrees with the reference, and escaping leaves
    // valid text only.
    std::string s (2, '\0');

    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
        {
            s[0] = (char) a; s[1] = (char) b;
            ASSERT_EQ (SystemNames::isStrictUtf8 (s), referenceIsValid (s)) << a << " " << b;
        }

    s.resize (3);

    // 0x70 to 0xCF covers all continuation bytes (0x80 to 0xBF) and sixteen values on either side,
    // which keeps this to 589,824 strings.
    for (int a = 0xc0; a < 256; ++a)
        for (int b = 0x70; b < 0xd0; ++b)
            for (int c = 0x70; c < 0xd0; ++c)
            {
                s[0] = (char) a; s[1] = (char) b; s[2] = (char) c;
                ASSERT_EQ (SystemNames::isStrictUtf8 (s), referenceIsValid (s)) << a << " " << b << " " << c;
            }

    // The seed is fixed, so a failing string comes up again in the next run.
    std::mt19937 random (20270101);
    // Bytes at the edges of the ranges UTF-8 allows. Evenly random bytes would seldom come near a
    // valid sequence, so about half are drawn from here.
    const unsigned char likely[] = { 0x00, 0x2e, 0x2f, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1,
                                     0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf3, 0xf4, 0xf5, 0xff };

    for (int i = 0; i < 200000; ++i)
    {
        // One to seven bytes, enough for a four-byte sequence with others around it.
        std::string bytes (1 + random() % 7, '\0');

        for (auto& b : bytes)
            b = (char) (random() % 2 == 0 ? likely[random() % sizeof (likely)] : random() % 256);

        ASSERT_EQ (SystemNames::isStrictUtf8 (bytes), referenceIsValid (bytes));
        ASSERT_TRUE (referenceIsValid (SystemNames::escapedUtf8 (bytes)));
    }
}

TEST (SystemNames, Utf16NeedsEverySurrogatePaired)
{
    struct Case { const char* what; std::u16string units; bool valid; const char* escaped; };

    const Case cases[] = {
        { "plain",                  u"Hall.xml",                       true,  "Hall.xml" },
        { "a pair",                 u"\xd83c\xdfb9",                   true,  "\xf0\x9f\x8e\xb9" },
        { "a high one alone",       u"a\xd800z",                       false, "a\\uD800z" },
        { "a high one at the end",  u"a\xdbff",                        false, "a\\uDBFF" },
        { "a low one alone",        u"\xdc00z",                        false, "\\uDC00z" },
        { "reversed",               u"\xdc00\xd800",                   false, "\\uDC00\\uD800" },
        { "beyond ASCII",           u"Pr\x00e9r\x00e9glages",          true,  "Pr\xc3\xa9r\xc3\xa9glages" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SystemNames::isPairedUtf16 (c.units.data(), c.units.size()), c.valid);
        EXPECT_EQ (SystemNames::escapedUtf16 (c.units.data(), c.units.size()), c.escaped);
    }
}
