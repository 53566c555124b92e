#include "SourcePresetReader.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>
#include <vector>

#if ! JUCE_WINDOWS
 #include <locale.h>
#endif

namespace zorta
{

namespace
{
    // Far beyond the largest preset bank anyone keeps, small enough to hold in memory.
    constexpr juce::int64 maxSourceFileSize = 256 * 1024 * 1024;

    const juce::String invalidFileTitle ("Invalid file");
    const juce::String notXmlMessage ("This is not an Kavrel preset file! Please verify that you supplied the correct file");
    const juce::String wrongCreatorMessage ("This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");

    bool startsWithIgnoringCase (std::string_view text, size_t pos, std::string_view prefix)
    {
        if (text.size() - pos < prefix.size())
            return false;

        for (size_t i = 0; i < prefix.size(); ++i)
            if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) text[pos + i])
                  != (juce::juce_wchar) prefix[i])
                return false;

        return true;
    }

    bool containsIgnoringCase (std::string_view text, std::string_view upperCaseWord)
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (startsWithIgnoringCase (text, i, upperCaseWord))
                return true;

        return false;
    }

    bool isXmlSpace (char c)    { return juce::CharacterFunctions::isWhitespace (c); }

    /** A DOCTYPE is harmless only while it declares no entities and names no external DTD. */
    bool isHarmlessDoctype (std::string_view body)
    {
        if (containsIgnoringCase (body, "<!ENTITY"))
            return false;

        size_t i = 0;

        while (i < body.size())
        {
            while (i < body.size() && isXmlSpace (body[i]))
                ++i;

            auto start = i;

            while (i < body.size() && ! isXmlSpace (body[i]))
                ++i;

            auto token = body.substr (start, i - start);

            if (token.size() == 6 && (startsWithIgnoringCase (token, 0, "SYSTEM")
                                       || startsWithIgnoringCase (token, 0, "PUBLIC")))
                return false;
        }

        return true;
    }
}

namespace
{
    /** Decodes UTF-8 strictly: only the shortest form of each character, no surrogates,
        nothing above U+10FFFF, no sequence cut short. Returns false for anything else.
    */
    bool isStrictUtf8 (const juce::uint8* data, size_t size)
    {
        for (size_t i = 0; i < size;)
        {
            auto b = data[i];

            if (b < 0x80)
            {
                ++i;
                continue;
            }

            size_t length;
            juce::uint32 c, minimum;

            if      ((b & 0xe0) == 0xc0)  { length = 2; c = b & 0x1fu; minimum = 0x80; }
            else if ((b & 0xf0) == 0xe0)  { length = 3; c = b & 0x0fu; minimum = 0x800; }
            else if ((b & 0xf8) == 0xf0)  { length = 4; c = b & 0x07u; minimum = 0x10000; }
            else                          return false;

            if (size - i < length)
                return false;

            for (size_t k = 1; k < length; ++k)
            {
                if ((data[i + k] & 0xc0) != 0x80)
                    return false;

                c = (c << 6) | (data[i + k] & 0x3fu);
            }

            if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
                return false;

            i += length;
        }

        return true;
    }

    juce::String fromCodePoints (const std::vector<juce::juce_wchar>& codePoints)
    {
        return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
    }

    /** UTF-16 after its byte-order mark, surrogate pairs joined; a lone surrogate reads
        as U+FFFD, and an odd last byte is ignored.
    */
    juce::String decodeUtf16 (const juce::uint8* data, size_t size, bool bigEndian)
    {
        std::vector<juce::juce_wchar> codePoints;
        codePoints.reserve (size / 2 + 1);

        auto unit = [&] (size_t i) -> juce::uint32
        {
            return bigEndian ? (juce::uint32) ((data[i] << 8) | data[i + 1])
                             : (juce::uint32) ((data[i + 1] << 8) | data[i]);
        };

        for (size_t i = 0; i + 1 < size; i += 2)
        {
            auto u = unit (i);

            if (u >= 0xd800 && u <= 0xdbff && i + 3 < size)
            {
                auto low = unit (i + 2);

                if (low >= 0xdc00 && low <= 0xdfff)
                {
                    codePoints.push_back ((juce::juce_wchar) (0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00)));
                    i += 2;
                    continue;
                }
            }

            codePoints.push_back ((juce::juce_wchar) (u >= 0xd800 && u <= 0xdfff ? 0xfffd : u));
        }

        codePoints.push_back (0);
        return fromCodePoints (codePoints);
    }
}

juce::String decodeSourceText (const void* bytes, size_t size)
{
    auto* data = static_cast<const juce::uint8*> (bytes);

    if (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff)))
        return decodeUtf16 (data + 2, size - 2, data[0] == 0xfe);

    if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    // The framework's String (start, end) reads the first byte even when the range is
    // empty: a file of nothing but a byte-order mark would be read past its end.
    if (size == 0)
        return {};

    if (isStrictUtf8 (data, size))
        return juce::String (juce::CharPointer_UTF8 ((const char*) data), juce::CharPointer_UTF8 ((const char*) data + size));

    // Not UTF-8: read byte by byte as the Windows code page, as the framework does, so
    // that no byte of a broken sequence can ever be read as markup.
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size + 1);

    for (size_t i = 0; i < size; ++i)
        codePoints.push_back (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (data[i]));

    codePoints.push_back (0);
    return fromCodePoints (codePoints);
}

juce::String readSourceText (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    juce::MemoryBlock data;

    // Reading one byte past the limit tells a file at the limit from a larger one,
    // and keeps an endless device or pipe from being read forever.
    if ((juce::int64) in.readIntoMemoryBlock (data, (ssize_t) maxSourceFileSize + 1) > maxSourceFileSize)
        return {};

    return decodeSourceText (data.getData(), data.getSize());
}

namespace
{
    /** A strict, linear reading of the document's markup.

        The framework's parser is lenient, and some of what it tolerates makes it loop
        forever (a processing instruction followed by text inside an element) or
        recurse without bound. Rather than second-guess where its lenient reading would
        go, this accepts only plainly well-formed markup, where every '<' outside
        comments and CDATA starts a tag both readings agree on, so that the depth
        counted here is never less than the depth the parser reaches.

        It reads the very characters the parser reads: the string's own UTF-8, which
        is always well-formed (decodeSourceText never keeps a broken sequence), up to
        its first null character, and tells name characters with the parser's own test.
    */
    class MarkupCheck
    {
    public:
        explicit MarkupCheck (std::string_view text) : xml (text) {}

        bool isSafe()
        {
            if (! skipProlog())
                return false;

            bool startOfContent = false;

            while (i < xml.size())
            {
                // Where the parser begins reading an element's next child, it skips white
                // space, comments and processing instructions; when one of the latter is
                // followed by text, it rolls back to before it and skips it again, forever.
                if (startOfContent)
                {
                    startOfContent = false;
                    bool skippedInstruction = false;

                    if (! skipSpaceAndComments (skippedInstruction))
                        return false;

                    if (skippedInstruction && (i >= xml.size() || xml[i] != '<'))
                        return false;

                    continue;
                }

                if (xml[i] != '<')
                {
                    if (depth == 0 || ! skipText())
                        return false;
                }
                else if (has ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (has ("<?"))
                {
                    if (depth == 0)
                        return false;

                    startOfContent = true;
                }
                else if (has ("<![CDATA["))
                {
                    if (depth == 0 || ! skipPast (9, "]]>"))
                        return false;

                    startOfContent = true;
                }
                else if (has ("</"))
                {
                    if (depth == 0 || ! skipPast (2, ">"))
                        return false;

                    if (--depth == 0)
                        return true;    // the parser reads nothing after the root element

                    startOfContent = true;
                }
                else
                {
                    bool selfClosing = false;

                    if (! readStartTag (selfClosing))
                        return false;

                    if (selfClosing)
                    {
                        if (depth == 0)
                            return true;
                    }
                    else if (++depth > maxElementDepth)
                    {
                        return false;
                    }

                    startOfContent = true;
                }
            }

            return true;    // unclosed: the parser rejects it by itself
        }

    private:
        /** The character at position p, and in length the bytes it takes. */
        juce::juce_wchar charAt (size_t p, size_t& length) const
        {
            juce::CharPointer_UTF8 c (xml.data() + p);
            auto next = c;
            auto result = next.getAndAdvance();
            length = (size_t) (next.getAddress() - c.getAddress());
            return result;
        }

        /** The parser's test for a character of a tag or attribute name. */
        static bool isNameChar (juce::juce_wchar c)
        {
            if (c < 128)
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                         || c == '_' || c == '-' || c == ':' || c == '.';

            return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
        }

        bool skipName()
        {
            auto start = i;

            for (size_t length; i < xml.size() && isNameChar (charAt (i, length));)
                i += length;

            return i > start;
        }

        bool has (std::string_view s) const    { return xml.compare (i, s.size(), s) == 0; }

        /** Only ASCII white space: the parser also skips what the C library calls white
            space beyond ASCII, which differs between systems (Windows counts a no-break
            space, Linux does not). Refusing those where markup expects white space keeps
            the acceptance the same everywhere.
        */
        void skipSpace()
        {
            while (i < xml.size() && isXmlSpace (xml[i]))
                ++i;
        }

        bool skipPast (size_t start, std::string_view terminator)
        {
            auto end = xml.find (terminator, i + start);

            if (end == std::string_view::npos)
                return false;

            i = end + terminator.size();
            return true;
        }

        /** White space, comments and processing instructions, as the parser skips them. */
        bool skipSpaceAndComments (bool& skippedInstruction)
        {
            for (;;)
            {
                skipSpace();

                if (has ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (has ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return false;

                    skippedInstruction = true;
                }
                else
                {
                    return true;
                }
            }
        }

        /** White space, the XML declaration, comments, processing instructions and a
            harmless DOCTYPE, up to the root element's start tag.
        */
        bool skipProlog()
        {
            for (;;)
            {
                bool skippedInstruction = false;

                if (! skipSpaceAndComments (skippedInstruction))
                    return false;

                if (startsWithIgnoringCase (xml, i, "<!DOCTYPE"))
                {
                    // Delimited the way the parser delimits it: by balancing angle brackets.
                    auto start = i + 9;
                    i = start;

                    for (int open = 1; open > 0; ++i)
                    {
                        if (i >= xml.size())
                            return false;

                        if (xml[i] == '<')       ++open;
                        else if (xml[i] == '>')  --open;
                    }

                    if (! isHarmlessDoctype (xml.substr (start, i - 1 - start)))
                        return false;
                }
                else
                {
                    size_t length;
                    return i + 1 < xml.size() && xml[i] == '<' && isNameChar (charAt (i + 1, length));
                }
            }
        }

        /** Character data up to the next '<'. */
        bool skipText()
        {
            while (i < xml.size() && xml[i] != '<')
            {
                if (xml[i] == '&')
                {
                    if (! skipReference())
                        return false;
                }
                else
                {
                    ++i;
                }
            }

            return true;
        }

        /** Only the predefined entities and character references: the parser expands
            other names from a DTD, reads them from files, or loops over its tokens.
        */
        bool skipReference()
        {
            ++i;

            // Compared ignoring case, as the parser does.
            for (std::string_view predefined : { "AMP;", "LT;", "GT;", "QUOT;", "APOS;" })
            {
                if (startsWithIgnoringCase (xml, i, predefined))
                {
                    i += predefined.size();
                    return true;
                }
            }

            if (! has ("#"))
                return false;

            ++i;
            bool hex = has ("x") || has ("X");
            i += hex ? 1 : 0;

            // The parser reads at most 8 hexadecimal or 12 decimal digits (leading zeros
            // included) and misreads longer references.
            const size_t maxDigits = hex ? 8 : 12;
            juce::int64 value = 0;
            size_t digits = 0;

            for (; i < xml.size() && xml[i] != ';'; ++i, ++digits)
            {
                auto d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[i])
                             : (std::isdigit ((unsigned char) xml[i]) ? xml[i] - '0' : -1);

                if (d < 0 || digits >= maxDigits)
                    return false;

                value = value * (hex ? 16 : 10) + d;
            }

            if (i >= xml.size() || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return false;

            ++i;
            return true;
        }

        /** <name (attribute="value")* > or />, with no '<' anywhere inside. */
        bool readStartTag (bool& selfClosing)
        {
            ++i;

            if (! skipName())
                return false;

            for (;;)
            {
                skipSpace();

                if (has ("/>"))
                {
                    i += 2;
                    selfClosing = true;
                    return true;
                }

                if (has (">"))
                {
                    ++i;
                    return true;
                }

                if (! skipName())
                    return false;

                skipSpace();

                if (! has ("="))
                    return false;

                ++i;
                skipSpace();

                if (! has ("\"") && ! has ("'"))
                    return false;

                auto quote = xml[i++];

                while (i < xml.size() && xml[i] != quote)
                {
                    if (xml[i] == '<')
                        return false;

                    if (xml[i] == '&')
                    {
                        if (! skipReference())
                            return false;
                    }
                    else
                    {
                        ++i;
                    }
                }

                if (i >= xml.size())
                    return false;

                ++i;
            }
        }

        std::string_view xml;
        size_t i = 0;
        int depth = 0;
    };

    /** The parser tells letters in names with the C library's character classes, which
        know only ASCII in the "C" locale the program runs in: names such as "général"
        would be refused here and read on Windows. While a document is checked and
        parsed, this thread uses Unicode character classes; nothing else changes (not
        how numbers are read or written, nor the letter case of the tag lookups made
        afterwards).
    */
    class ScopedUnicodeCharacterClasses
    {
    public:
       #if JUCE_WINDOWS
        ScopedUnicodeCharacterClasses() {}
       #else
        ScopedUnicodeCharacterClasses()
        {
            static const locale_t unicode = []
            {
                auto l = newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t) nullptr);
                return l != (locale_t) nullptr ? l : newlocale (LC_CTYPE_MASK, "C.utf8", (locale_t) nullptr);
            }();

            if (unicode != (locale_t) nullptr)
                previous = uselocale (unicode);
        }

        ~ScopedUnicodeCharacterClasses()
        {
            if (previous != (locale_t) nullptr)
                uselocale (previous);
        }

    private:
        locale_t previous = (locale_t) nullptr;
       #endif

        JUCE_DECLARE_NON_COPYABLE (ScopedUnicodeCharacterClasses)
    };
}

bool isSafeToParse (const juce::String& text)
{
    ScopedUnicodeCharacterClasses characterClasses;

    // Up to the first null character, where the parser stops too.
    return MarkupCheck (std::string_view (text.toRawUTF8())).isSafe();
}

std::unique_ptr<juce::XmlElement> parseSourceText (const juce::String& text)
{
    if (text.isEmpty() || ! isSafeToParse (text))
        return {};

    // Parsing from text, the document has no input source: nothing else is ever read.
    ScopedUnicodeCharacterClasses characterClasses;
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> loadSourcePreset (const juce::File& file,
                                                    juce::String& title,
                                                    juce::String& message)
{
    auto root = parseSourceText (readSourceText (file));

    if (root == nullptr)
    {
        title = invalidFileTitle;
        message = notXmlMessage;
        return {};
    }

    auto* info = root->getChildByName ("info");

    if (info == nullptr || info->getStringAttribute ("creator") != "Velmont Reverb")
    {
        title = invalidFileTitle;
        message = wrongCreatorMessage;
        return {};
    }

    return root;
}

const juce::XmlElement* findParameters (const juce::XmlElement& program)
{
    if (auto* modules = program.getChildByName ("modules"))
        if (auto* module = modules->getChildByName ("module"))
            return module->getChildByName ("parameters");

    return nullptr;
}

juce::String getProgramName (const juce::XmlElement& program)
{
    if (auto* name = program.getChildByName ("name"))
        return name->getAttributeValue (0);

    return {};
}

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
}

double readSourceNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    auto startsWithWord = [&p] (const char* word)
    {
        auto q = p;

        for (; *word != 0; ++word)
            if (juce::CharacterFunctions::toLowerCase (q.getAndAdvance()) != (juce::juce_wchar) *word)
                return false;

        return true;
    };

    if (startsWithWord ("nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithWord ("inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // Digits, a point and digits, then an exponent when digits follow its sign: only
    // ASCII, so the UTF-8 bytes are the characters.
    auto* start = p.getAddress();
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
        ++c;

        if (*c == '-' || *c == '+')
            ++c;

        if (digitsAt())
            end = c;
    }

    // The C library's conversion, correctly rounded and independent of the locale.
    double value = 0.0;

    if (std::from_chars (start, end, value, std::chars_format::general).ec == std::errc::result_out_of_range)
        value = isBeyondOne (start, integerEnd, mantissaEnd, end) ? std::numeric_limits<double>::infinity() : 0.0;

    return negative ? -value : value;
}

float readSourceValue (const juce::XmlElement& element)
{
    return (float) readSourceNumber (element.getAttributeValue (0));
}

} // namespace zorta
