#include "SourcePresetReader.h"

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

bool isSafeToParse (const juce::String& text)
{
    const std::string_view xml (text.toRawUTF8(), text.getNumBytesAsUTF8());
    int depth = 0;
    size_t i = 0;

    auto skipPast = [&] (std::string_view terminator)
    {
        auto end = xml.find (terminator, i);
        i = (end == std::string_view::npos) ? xml.size() : end + terminator.size();
    };

    while ((i = xml.find ('<', i)) != std::string_view::npos)
    {
        if (xml.compare (i, 4, "<!--") == 0)
        {
            i += 4;
            skipPast ("-->");
        }
        else if (xml.compare (i, 9, "<![CDATA[") == 0)
        {
            i += 9;
            skipPast ("]]>");
        }
        else if (xml.compare (i, 2, "<?") == 0)
        {
            i += 2;
            skipPast ("?>");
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
        else if (xml.compare (i, 2, "</") == 0)
        {
            --depth;
            i += 2;
            skipPast (">");
        }
        else
        {
            // A start tag: find its end outside quoted attribute values.
            char quote = 0;
            ++i;

            for (; i < xml.size(); ++i)
            {
                auto c = xml[i];

                if (quote != 0)          { if (c == quote) quote = 0; }
                else if (c == '"' || c == '\'') quote = c;
                else if (c == '>')       break;
            }

            if (i >= xml.size())
                break;

            if (xml[i - 1] != '/' && ++depth > maxElementDepth)
                return false;

            ++i;
        }
    }

    return true;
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
