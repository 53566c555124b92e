#include "reading/MarkupCheck.h"
#include "reading/ScopedUnicodeCharacterClasses.h"
#include "reading/TagNameCharacters.h"

#include "reading/SourceNumber.h"

#include <cctype>
#include <string_view>
#include <unordered_set>

namespace zorta
{

const char* const notPresetFileMessage = "This is not an Kavrel preset file! Please verify that you supplied the correct file";

namespace
{
    bool startsWithIgnoringCase (std::string_view text, size_t pos, std::string_view upperCasePrefix)
    {
        if (text.size() - pos < upperCasePrefix.size())
            return false;

        for (size_t i = 0; i < upperCasePrefix.size(); ++i)
            if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) text[pos + i])
                  != (juce::juce_wchar) upperCasePrefix[i])
                return false;

        return true;
    }

    bool containsIgnoringCase (std::string_view text, std::string_view upperCaseWord)
    {
        // The first character rules out nearly every position at once: linear in practice,
        // and the word is short.
        for (size_t i = 0; i < text.size(); ++i)
            if (startsWithIgnoringCase (text, i, upperCaseWord))
                return true;

        return false;
    }

    /** A DOCTYPE is harmless only while it declares no entities and names no external DTD. */
    bool isHarmlessDoctype (std::string_view body)
    {
        if (containsIgnoringCase (body, "<!ENTITY"))
            return false;

        for (size_t i = 0; i < body.size();)
        {
            while (i < body.size() && isSourceSpace (body[i]))
                ++i;

            auto start = i;

            while (i < body.size() && ! isSourceSpace (body[i]))
                ++i;

            auto token = body.substr (start, i - start);

            if (token.size() == 6 && (startsWithIgnoringCase (token, 0, "SYSTEM")
                                       || startsWithIgnoringCase (token, 0, "PUBLIC")))
                return false;
        }

        return true;
    }

    /** A character of a tag or attribute name. Beyond ASCII the project's own table
        decides, so that every system accepts the same names; the parser tells them with
        the system's C library, so a character that library would not read as a letter
        is refused too, never read differently from the parser.
    */
    bool isNameChar (juce::juce_wchar c)
    {
        if (c < 128)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                     || c == '_' || c == '-' || c == ':' || c == '.';

        return isTagNameLetterOrDigit (c) && juce::CharacterFunctions::isLetterOrDigit (c);
    }

    /** A strict, linear reading of the document's markup.

        The framework's parser is lenient, and some of what it tolerates makes it loop
        forever (a processing instruction followed by text inside an element) or
        recurse without bound. Rather than second-guess where its lenient reading would
        go, this accepts only plainly well-formed markup, where every '<' outside
        comments and CDATA starts a tag both readings agree on, so that the depth,
        names and references counted here are those the parser meets.

        It reads the very characters the parser reads: the string's own UTF-8, which
        is always well-formed (decodeSourceText never keeps a broken sequence), up to
        its first null character, and tells name characters with the parser's own test.
    */
    class MarkupCheck
    {
    public:
        MarkupCheck (std::string_view text, MarkupOutline* outlineToFill) : xml (text), outline (outlineToFill) {}

        juce::Result run()
        {
            if (! skipProlog())
                return juce::Result::fail (notPresetFileMessage);

            for (;;)
            {
                auto step = readContent();

                if (step == Step::next)
                    continue;

                if (step == Step::refused)
                    return juce::Result::fail (limitMessage.isNotEmpty() ? limitMessage : juce::String (notPresetFileMessage));

                // Unclosed documents end here too: the parser rejects them by itself.
                if (outline != nullptr)
                    outline->complete = (depth == 0);

                return juce::Result::ok();
            }
        }

    private:
        enum class Step { next, refused, done };

        /** Reads the next piece of content: text, a comment, a CDATA section, a
            processing instruction, an end tag or a start tag.
        */
        Step readContent()
        {
            // Where the parser begins reading an element's next child, it skips white
            // space, comments and processing instructions; when one of the latter is
            // followed by text, it rolls back to before it and skips it again, forever.
            if (startOfContent)
            {
                startOfContent = false;
                bool skippedInstruction = false;

                if (! skipSpaceAndComments (skippedInstruction))
                    return Step::refused;

                return skippedInstruction && (i >= xml.size() || xml[i] != '<') ? Step::refused : Step::next;
            }

            if (i >= xml.size())
                return Step::done;

            if (xml[i] != '<')
                return depth > 0 && skipText() ? Step::next : Step::refused;

            if (has ("<!--"))
                return skipPast (4, "-->") ? Step::next : Step::refused;

            startOfContent = true;

            if (has ("<?"))
                return depth > 0 ? Step::next : Step::refused;

            if (has ("<![CDATA["))
                return depth > 0 && skipPast (9, "]]>") ? Step::next : Step::refused;

            if (has ("</"))
            {
                if (depth == 0 || ! skipPast (2, ">"))
                    return Step::refused;

                if (--depth == 2 && outline != nullptr)
                {
                    openGrandchild.end = i;
                    outline->grandchildren.push_back (openGrandchild);
                }

                return depth == 0 ? Step::done : Step::next;   // nothing after the root is read
            }

            return readElement();
        }

        Step readElement()
        {
            bool selfClosing = false;
            MarkupOutline::Element element { 0, i, 0, 0 };

            if (! readStartTag (selfClosing, element.nameEnd))
                return Step::refused;

            if (outline != nullptr)
                noteElement (element, selfClosing);

            if (selfClosing)
                return depth == 0 ? Step::done : Step::next;

            return ++depth > maxElementDepth ? Step::refused : Step::next;
        }

        void noteElement (MarkupOutline::Element element, bool selfClosing)
        {
            if (depth == 1)
                ++outline->numChildren;

            if (depth != 2)
                return;

            element.parent = outline->numChildren - 1;

            if (! selfClosing)
            {
                openGrandchild = element;
                return;
            }

            element.end = i;
            outline->grandchildren.push_back (element);
        }

        /** The character at position p, and in length the bytes it takes. */
        juce::juce_wchar charAt (size_t p, size_t& length) const
        {
            juce::CharPointer_UTF8 c (xml.data() + p);
            auto next = c;
            auto result = next.getAndAdvance();
            length = (size_t) (next.getAddress() - c.getAddress());
            return result;
        }

        /** A tag or attribute name, counted among the document's distinct names. */
        bool readName()
        {
            auto start = i;

            for (size_t length; i < xml.size() && isNameChar (charAt (i, length));)
                i += length;

            if (i == start)
                return false;

            names.insert (xml.substr (start, i - start));

            if (names.size() <= (size_t) maxDistinctNames)
                return true;

            limitMessage = "This file uses more than " + juce::String (maxDistinctNames)
                             + " different element and attribute names, far more than any preset file";
            return false;
        }

        bool has (std::string_view s) const    { return xml.compare (i, s.size(), s) == 0; }

        /** Only ASCII white space: the parser also skips what the C library calls white
            space beyond ASCII, which differs between systems. Refusing those where
            markup expects white space keeps the acceptance the same everywhere.
        */
        void skipSpace()
        {
            while (i < xml.size() && isSourceSpace (xml[i]))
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

                if (! startsWithIgnoringCase (xml, i, "<!DOCTYPE"))
                {
                    size_t length;
                    return i + 1 < xml.size() && xml[i] == '<' && isNameChar (charAt (i + 1, length));
                }

                if (! skipDoctype())
                    return false;
            }
        }

        /** Delimited the way the parser delimits it: by balancing angle brackets. */
        bool skipDoctype()
        {
            auto start = i + 9;
            i = start;

            for (int open = 1; open > 0; ++i)
            {
                if (i >= xml.size())
                    return false;

                if (xml[i] == '<')       ++open;
                else if (xml[i] == '>')  --open;
            }

            return isHarmlessDoctype (xml.substr (start, i - 1 - start));
        }

        /** Character data up to the next '<'. */
        bool skipText()
        {
            while (i < xml.size() && xml[i] != '<')
            {
                if (xml[i] != '&')
                    ++i;
                else if (! skipReference())
                    return false;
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
            return skipCharacterReference();
        }

        /** The digits of a character reference and its ';'. */
        bool skipCharacterReference()
        {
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
        bool readStartTag (bool& selfClosing, size_t& nameEnd)
        {
            ++i;

            if (! readName())
                return false;

            nameEnd = i;

            for (;;)
            {
                skipSpace();

                if (has ("/>") || has (">"))
                {
                    selfClosing = has ("/>");
                    i += selfClosing ? 2 : 1;
                    return true;
                }

                if (! readName())
                    return false;

                skipSpace();

                if (! has ("="))
                    return false;

                ++i;
                skipSpace();

                if (! skipQuotedValue())
                    return false;
            }
        }

        /** "value" or 'value', with no '<' and few enough references. */
        bool skipQuotedValue()
        {
            if (! has ("\"") && ! has ("'"))
                return false;

            auto quote = xml[i++];
            int references = 0;

            while (i < xml.size() && xml[i] != quote)
            {
                if (xml[i] == '<')
                    return false;

                if (xml[i] != '&')
                {
                    ++i;
                    continue;
                }

                if (++references > maxReferencesPerValue)
                {
                    limitMessage = "This file has an attribute value with more than " + juce::String (maxReferencesPerValue)
                                     + " references such as &amp;, far more than any preset file";
                    return false;
                }

                if (! skipReference())
                    return false;
            }

            return i++ < xml.size();
        }

        std::string_view xml;
        MarkupOutline* outline;
        MarkupOutline::Element openGrandchild {};
        size_t i = 0;
        int depth = 0;
        bool startOfContent = false;
        std::unordered_set<std::string_view> names;
        juce::String limitMessage;
    };
}

juce::Result checkMarkup (const juce::String& text)
{
    ScopedUnicodeCharacterClasses characterClasses;

    // Up to the first null character, where the parser stops too.
    return MarkupCheck (std::string_view (text.toRawUTF8()), nullptr).run();
}

juce::Result checkMarkup (const juce::String& text, MarkupOutline& outline)
{
    ScopedUnicodeCharacterClasses characterClasses;
    outline = {};
    auto result = MarkupCheck (std::string_view (text.toRawUTF8()), &outline).run();

    if (result.failed())
        outline = {};

    return result;
}

bool isSafeToParse (const juce::String& text)
{
    return checkMarkup (text).wasOk();
}

} // namespace zorta
