#include "reading/SourcePreset.h"
#include "reading/ScopedUnicodeCharacterClasses.h"

#include <cstring>

namespace zorta
{

namespace
{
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

namespace
{
    /** The document with each grandchild of the root (each program) replaced by an empty
        element of the same name: what the structure needs, read the same way.
    */
    juce::String outlineText (const juce::String& text, const MarkupOutline& outline)
    {
        if (outline.grandchildren.empty())
            return text;

        auto* utf8 = text.toRawUTF8();
        juce::MemoryOutputStream out;
        size_t copied = 0;

        for (auto& e : outline.grandchildren)
        {
            out.write (utf8 + copied, e.start - copied);
            out.write (utf8 + e.start, e.nameEnd - e.start);
            out << "/>";
            copied = e.end;
        }

        out.write (utf8 + copied, std::strlen (utf8 + copied));
        return out.toUTF8();
    }

    /** The index of element among its parent's element children (text left out). */
    size_t elementIndexOf (const juce::XmlElement& parent, const juce::XmlElement& element)
    {
        size_t index = 0;

        for (auto* child : parent.getChildIterator())
        {
            if (child == &element)
                break;

            if (! child->isTextElement())
                ++index;
        }

        return index;
    }

    size_t numElementChildren (const juce::XmlElement& element)
    {
        size_t count = 0;

        for (auto* child : element.getChildIterator())
            count += child->isTextElement() ? 0 : 1;

        return count;
    }
}

SourcePreset::Loaded SourcePreset::load (const juce::File& file)
{
    return fromText (readSourceText (file));
}

SourcePreset::Loaded SourcePreset::fromText (SourceText read)
{
    // A file the system does not let us read is no fault of the file: the system's reason
    // says why, under no heading, as for a missing input. Where no file is there at all,
    // nothing is parsed, as for any text that is no preset file.
    const auto identity = read.identity;

    auto reject = [&identity] (const juce::String& message)
    {
        return Loaded { {}, juce::Result::fail (message), FailureHeading::invalidFile, identity };
    };

    if (read.result.failed())
        return { {}, read.result, read.heading, identity };

    std::unique_ptr<SourcePreset> source (new SourcePreset());
    source->text = std::move (read.text);

    MarkupOutline outline;
    auto check = source->text.isNotEmpty() ? checkMarkup (source->text, outline)
                                           : juce::Result::fail (notPresetFileMessage);

    // The parser rejects a document whose root is never closed.
    if (check.wasOk() && ! outline.complete)
        check = juce::Result::fail (notPresetFileMessage);

    auto root = check.wasOk() ? parseSourceText (outlineText (source->text, outline)) : nullptr;

    if (root == nullptr)
        return reject (check.failed() ? check.getErrorMessage() : juce::String (notPresetFileMessage));

    auto* info = root->getChildByName ("info");

    if (info == nullptr || info->getStringAttribute ("creator") != "Velmont Reverb")
        return reject (wrongCreatorMessage);

    if (auto* list = root->getChildByName ("programs"))
    {
        auto index = elementIndexOf (*root, *list);

        for (auto& e : outline.grandchildren)
            if (e.parent == index)
                source->programs.push_back (e);

        // Each element of the structure stands for one range of the text.
        if (index >= outline.numChildren || source->programs.size() != numElementChildren (*list))
        {
            jassertfalse;
            return reject (notPresetFileMessage);
        }
    }

    return { std::move (source), juce::Result::ok(), FailureHeading::none, identity };
}

std::unique_ptr<ProgramTree> SourcePreset::parseProgram (size_t index) const
{
    auto& program = programs[index];
    auto* utf8 = text.toRawUTF8();

    if (auto tree = ProgramTree::read (std::string_view (utf8 + program.start, program.end - program.start)))
        return tree;

    // What the own reading leaves to the framework: its parse of the same text, alone.
    ScopedUnicodeCharacterClasses characterClasses;
    juce::XmlDocument document (juce::String (juce::CharPointer_UTF8 (utf8 + program.start),
                                              juce::CharPointer_UTF8 (utf8 + program.end)));

    if (auto element = document.getDocumentElement())
        return ProgramTree::of (*element);

    return {};
}

const ProgramTree::Element* findParameters (const ProgramTree& program)
{
    if (auto* modules = program.getChildByName (program.getRoot(), "modules"))
        if (auto* module = program.getChildByName (*modules, "module"))
            return program.getChildByName (*module, "parameters");

    return nullptr;
}

juce::String getProgramName (const ProgramTree& program)
{
    if (auto* name = program.getChildByName (program.getRoot(), "name"))
    {
        auto value = program.getFirstValue (*name);
        return juce::String (juce::CharPointer_UTF8 (value.data()), juce::CharPointer_UTF8 (value.data() + value.size()));
    }

    return {};
}

} // namespace zorta
