#pragma once

#include <juce_core/juce_core.h>

#include "run/ConversionRun.h"
#include "presets/ConvertedPreset.h"
#include "rules/ParameterDispatch.h"
#include "rules/PresetConversion.h"
#include "reading/SourcePreset.h"

namespace zorta::test
{

/** The message for a file that is not XML at all. */
inline const juce::String notXml ("This is not an Kavrel preset file! Please verify that you supplied the correct file");

/** A fresh folder under the system's temporary folder, removed with everything in it. */
class ScratchFolder
{
public:
    ScratchFolder()
        // A unique name: tests run in parallel processes, and a name merely not taken
        // yet can be taken by two of them at once.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("zorta-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~ScratchFolder()    { folder.deleteRecursively(); }

    juce::File file (const juce::String& relativePath) const    { return folder.getChildFile (relativePath); }

    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        auto f = file (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }

    juce::File writeBytes (const juce::String& relativePath, const void* data, size_t size) const
    {
        auto f = file (relativePath);
        f.replaceWithData (data, size);
        return f;
    }

    const juce::File folder;
};

/** A converted program as one text: its file name, then its preset text or failure. */
inline juce::String describeConverted (const ConvertedProgram& p)
{
    return p.fileName + "\n" + (p.result.wasOk() ? p.text.toString() : "failed: " + p.result.getErrorMessage());
}

/** Every program of a file as the converter reads it (checked as a whole, each program
    parsed alone), described, or "rejected: " and the message.
*/
inline juce::StringArray programsReadAlone (const juce::File& file)
{
    auto loaded = SourcePreset::load (file);
    auto& source = loaded.preset;

    if (source == nullptr)
        return { "rejected: " + loaded.result.getErrorMessage() };

    juce::StringArray result;

    for (auto& p : convertPrograms (*source, 0, source->getNumPrograms()))
        result.add (describeConverted (p));

    return result;
}

/** The same from the whole document parsed at once, as the framework reads it. */
inline juce::StringArray programsReadWhole (const juce::File& file)
{
    auto read = readSourceText (file);
    auto& text = read.text;
    auto check = read.result;

    if (check.wasOk())
        check = text.isEmpty() ? juce::Result::fail (notPresetFileMessage) : checkMarkup (text);
    auto root = check.wasOk() ? parseSourceText (text) : nullptr;

    if (root == nullptr)
        return { "rejected: " + (check.failed() ? check.getErrorMessage() : juce::String (notPresetFileMessage)) };

    auto* info = root->getChildByName ("info");

    if (info == nullptr || info->getStringAttribute ("creator") != "Velmont Reverb")
        return { "rejected: This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file" };

    juce::StringArray result;

    // Every element child of the first programs element is a program; text is none.
    if (auto* list = root->getChildByName ("programs"))
        for (auto* program : list->getChildIterator())
            if (! program->isTextElement())
                result.add (describeConverted (convertProgram (*ProgramTree::of (*program))));

    return result;
}

/** Converts one file alone into outputFolder, as the window does; on failure title and
    message hold what its box would say. writtenPresets, when given, receives every
    preset written, in program order.
*/
inline bool convertFile (const juce::File& source, juce::String& title, juce::String& message,
                         const ConversionRun::Options& options, juce::Array<juce::File>* writtenPresets = nullptr)
{
    ConversionRun run (options);
    run.onPresetWritten = [writtenPresets] (const juce::File& f) { if (writtenPresets != nullptr) writtenPresets->add (f); };
    run.onFileFailed = [&] (const ConversionRun::FileResult& r) { title = getHeadingText (r.heading); message = r.result.getErrorMessage(); };
    run.addFile (source);
    return run.convertAll();
}

inline bool convertFile (const juce::File& source, juce::String& title, juce::String& message,
                         const juce::File& outputFolder, juce::Array<juce::File>* writtenPresets = nullptr)
{
    ConversionRun::Options options;
    options.outputFolder = outputFolder;
    return convertFile (source, title, message, options, writtenPresets);
}

/** text repeated n times, built without the cost of growing a String step by step. */
inline juce::String repeated (const juce::String& text, int n)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < n; ++i)
        out << text;

    return out.toUTF8();
}

/** An old preset bank holding the given programs. */
inline juce::String bank (const juce::String& programs, const juce::String& creator = "Velmont Reverb")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelmontReverbBank>\n  <info creator=\"" + creator
             + "\" version=\"1.2\"/>\n  <programs>\n" + programs + "  </programs>\n</VelmontReverbBank>\n";
}

/** One program of a bank, with its parameters element holding the given text. */
inline juce::String program (const juce::String& name, const juce::String& parameters)
{
    return "    <program><name value=\"" + name + "\"/><modules><module><parameters>" + parameters
             + "</parameters></module></modules></program>\n";
}

/** The PARAMs an element tree yields, as "id=value", Gain and DryWet left out. */
inline juce::StringArray paramsOf (const juce::XmlElement& preset)
{
    juce::StringArray result;

    for (auto* param : preset.getChildIterator())
        result.add (param->getStringAttribute ("id") + "=" + param->getStringAttribute ("value"));

    if (result.size() >= 2 && result[result.size() - 2] == "Gain=0.0" && result[result.size() - 1] == "DryWet=33.0")
        result.removeRange (result.size() - 2, 2);
    else
        result.add ("<missing Gain and DryWet>");

    return result;
}

/** The text writeAttributeNumberText gives a number. */
inline juce::String attributeNumberText (double value)
{
    char text[maxAttributeNumberTextBytes];
    return juce::String (text, writeAttributeNumberText (value, text));
}

/** The PARAMs of a converted preset, as its written text gives them back. */
inline juce::StringArray paramsOf (const ConvertedPreset& preset)
{
    auto xml = juce::parseXML (preset.getText().toString());
    return xml != nullptr ? paramsOf (*xml) : juce::StringArray { "<unreadable preset text>" };
}

/** How many PARAM elements a converted preset's text holds. */
inline int numParamsIn (const ConvertedPreset& preset)
{
    auto text = preset.getText().toString();
    int count = 0;

    for (auto at = text.indexOf ("<PARAM "); at >= 0; at = text.indexOf (at + 1, "<PARAM "))
        ++count;

    return count;
}

/** An element's text as the rules read it: the own reading where it takes the text, the
    framework's parse where it leaves it. Where the own reading differs from the
    framework's in anything the rules read, or the framework parses nothing, there is no
    tree, and every test of it fails.
*/
inline std::unique_ptr<ProgramTree> programTree (const juce::String& text)
{
    auto element = parseSourceText (text);

    if (element == nullptr)
        return {};

    auto framework = ProgramTree::of (*element);
    auto own = ProgramTree::read (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));

    if (own == nullptr)
        return framework;

    return *own == *framework ? std::move (own) : nullptr;
}

/** Runs the dispatch over the text of a parameters element's children. */
inline juce::StringArray convertParameters (const juce::String& children)
{
    auto parameters = programTree ("<parameters xmlns:p=\"urn:p\">" + children + "</parameters>");

    if (parameters == nullptr)
        return { "<unparseable>" };

    ConvertedPreset preset;
    dispatchParameters (*parameters, parameters->getRoot(), preset);
    preset.appendParam ("Gain", 0.0);
    preset.appendParam ("DryWet", 33.0);
    return paramsOf (preset);
}

/** Every file in a folder, as names, sorted. */
inline juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    // Hidden files are listed too: a leftover temporary file must show.
    for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());

    names.sort (false);
    return names;
}

} // namespace zorta::test
