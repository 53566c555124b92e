#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** Starts a converted preset: the root element with its empty presetName. */
std::unique_ptr<juce::XmlElement> startPreset();

/** Appends a PARAM element with the given id and value as the preset's last child. */
void appendParam (juce::XmlElement& preset, const juce::String& id, double value);

/** The text a number gets as a PARAM value, e.g. "33.0", "-0.0", "0.6000000238418579". */
juce::String attributeNumberText (double value);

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
juce::MemoryBlock presetText (const juce::XmlElement& preset);

} // namespace zorta
