#include "SourcePresetReader.h"

#include <cctype>
#include <string_view>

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

    bool isXmlSpace (char c)    { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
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
    */
    class MarkupCheck
    {
    public:
        explicit MarkupCheck (std::string_view text) : xml (text) {}

        bool isSafe()
        {
            if (! skipProlog())
                return false;

            while (i < xml.size())
            {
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
                else if (has ("<![CDATA["))
                {
                    if (depth == 0 || ! skipPast (9, "]]>"))
                        return false;
                }
                else if (has ("</"))
                {
                    if (depth == 0 || ! skipPast (2, ">"))
                        return false;

                    if (--depth == 0)
                        return true;    // the parser reads nothing after the root element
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
                }
            }

            return true;    // unclosed: the parser rejects it by itself
        }

    private:
        static bool isNameChar (char c)
        {
            auto b = (unsigned char) c;
            return b >= 0x80 || std::isalnum (b) || c == '_' || c == '-' || c == ':' || c == '.';
        }

        bool has (std::string_view s) const    { return xml.compare (i, s.size(), s) == 0; }

        void skipSpace()                       { while (i < xml.size() && isXmlSpace (xml[i])) ++i; }

        bool skipPast (size_t start, std::string_view terminator)
        {
            auto end = xml.find (terminator, i + start);

            if (end == std::string_view::npos)
                return false;

            i = end + terminator.size();
            return true;
        }

        /** White space, the XML declaration, comments, processing instructions and a
            harmless DOCTYPE, up to the root element's start tag.
        */
        bool skipProlog()
        {
            for (;;)
            {
                skipSpace();

                if (has ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return false;
                }
                else if (has ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWithIgnoringCase (xml, i, "<!DOCTYPE"))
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
                    return i < xml.size() && xml[i] == '<' && i + 1 < xml.size() && isNameChar (xml[i + 1]);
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

            juce::int64 value = 0;
            size_t digits = 0;

            for (; i < xml.size() && xml[i] != ';'; ++i, ++digits)
            {
                auto d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[i])
                             : (std::isdigit ((unsigned char) xml[i]) ? xml[i] - '0' : -1);

                if (d < 0 || digits >= 8)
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

            if (i >= xml.size() || ! isNameChar (xml[i]))
                return false;

            while (i < xml.size() && isNameChar (xml[i]))
                ++i;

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

                if (i >= xml.size() || ! isNameChar (xml[i]))
                    return false;

                while (i < xml.size() && isNameChar (xml[i]))
                    ++i;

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
}

bool isSafeToParse (const juce::String& text)
{
    return MarkupCheck ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }).isSafe();
}

std::unique_ptr<juce::XmlElement> parseSourceText (const juce::String& text)
{
    if (text.isEmpty() || ! isSafeToParse (text))
        return {};

    // Parsing from text, the document has no input source: nothing else is ever read.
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

float readSourceValue (const juce::XmlElement& element)
{
    return (float) element.getAttributeValue (0).getDoubleValue();
}

} // namespace zorta
