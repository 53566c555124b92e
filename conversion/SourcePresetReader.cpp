#include "SourcePresetReader.h"

namespace zorta
{

namespace
{
    const juce::String invalidFileTitle ("Invalid file");
    const juce::String wrongCreatorMessage ("This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");

    /** Parses text that checkMarkup accepted. */
    std::unique_ptr<juce::XmlElement> parseCheckedText (const juce::String& text)
    {
        // The parser keeps every name in one pool for the whole program, and each new
        // name costs as much as the names there: the names of earlier documents that
        // nothing holds any more are dropped first, so that only this document's count.
        juce::StringPool::getGlobalPool().garbageCollect();

        // Parsing from text, the document has no input source: nothing else is ever read.
        ScopedUnicodeCharacterClasses characterClasses;
        juce::XmlDocument document (text);
        return document.getDocumentElement();
    }
}

std::unique_ptr<juce::XmlElement> parseSourceText (const juce::String& text)
{
    if (text.isEmpty() || ! isSafeToParse (text))
        return {};

    return parseCheckedText (text);
}

std::unique_ptr<juce::XmlElement> loadSourcePreset (const juce::File& file,
                                                    juce::String& title,
                                                    juce::String& message)
{
    auto text = readSourceText (file);
    auto check = text.isEmpty() ? juce::Result::fail (notPresetFileMessage) : checkMarkup (text);
    auto root = check.wasOk() ? parseCheckedText (text) : nullptr;

    if (root == nullptr)
    {
        title = invalidFileTitle;
        message = check.failed() ? check.getErrorMessage() : juce::String (notPresetFileMessage);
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

} // namespace zorta
