#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace zorta
{

/** A converted preset being built: the root element VelmontReverbParams with its
    empty presetName, and its PARAM elements in the order they were appended.

    The PARAMs are kept as the text XmlElement::writeTo gives them with
    presetTextFormat(), made as each is appended: a bank's presets are built and
    written many thousands of times, and building element trees and serialising them
    cost more than all the rest of a conversion together.
*/
class ConvertedPreset
{
public:
    ConvertedPreset() = default;

    /** Appends a PARAM element with the given id and value (attributeNumberText) after
        the others. The id is one of the rules' identifiers: plain ASCII that the
        framework's writer escapes in no way.
    */
    void appendParam (juce::StringRef id, double value);

    int getNumParams() const noexcept     { return numParams; }

    /** The complete text of the preset's file, byte for byte what XmlElement::writeTo
        gives the same element with presetTextFormat().
    */
    juce::MemoryBlock getText() const;

private:
    std::string paramLines;
    int numParams = 0;

    JUCE_LEAK_DETECTOR (ConvertedPreset)
};

/** Appends a PARAM element with the given id and value as the preset's last child. */
inline void appendParam (ConvertedPreset& preset, juce::StringRef id, double value)    { preset.appendParam (id, value); }

/** The text a number gets as a PARAM value, e.g. "33.0", "-0.0", "0.6000000238418579":
    the text XmlElement::setAttribute gives a double.
*/
juce::String attributeNumberText (double value);

/** The longest attribute number text, in bytes. */
constexpr size_t maxAttributeNumberTextBytes = 32;

/** Writes attributeNumberText (value) to out, which has room for
    maxAttributeNumberTextBytes, and returns its length.
*/
size_t writeAttributeNumberText (double value, char* out) noexcept;

/** Documents/Kavrel/Velmont Reverb 2/User Presets/Converted of the current user, in
    folder. Fails, with a message for the user, when there is no Documents folder (see
    findDocumentsFolder, which may create the Documents folder itself, as Windows does).
*/
juce::Result getOutputFolder (juce::File& folder);

/** The longest file name written, in bytes of UTF-8 (the limit of Linux's file
    systems; Windows counts 255 UTF-16 units, never fewer).
*/
constexpr size_t maxFileNameBytes = 255;

/** The file name a program's preset is written under: the program name with ".xml",
    with path separators and characters no file system allows in a name replaced, so
    that the file always lands directly in the output folder, and cut short when it
    would not fit in a file name.
*/
juce::String presetFileName (const juce::String& programName);

/** The name of the output folder's subfolder that takes the presets of a library's
    subfolder: the folder's name under the rules of presetFileName (without ".xml"),
    and with the spaces and dots it ends with replaced, which Windows would drop.
*/
juce::String presetFolderName (const juce::String& folderName);

/** The presetFolderName of each of the subfolders of one folder, in the same order,
    or "" for one whose name had to change and then equals another's: its presets
    cannot go anywhere without mixing with another folder's.
*/
juce::StringArray presetFolderNames (const juce::StringArray& folderNames);

/** The entry name directly inside folder, the name taken as it is: unlike
    File::getChildFile, ".." and a leading "~" are not resolved.
*/
juce::File childFileOf (const juce::File& folder, const juce::String& name);

/** The file a program's preset is written to: directly inside folder, whatever the
    program is called (a name such as "..", "~" or "a/b" names no other folder).
*/
juce::File getPresetFile (const juce::File& folder, const juce::String& programName);

/** The text layout of every converted preset: default header, CRLF line ends. */
juce::XmlElement::TextFormat presetTextFormat();

/** The complete text of a preset's file. */
inline juce::MemoryBlock presetText (const ConvertedPreset& preset)    { return preset.getText(); }

} // namespace zorta
