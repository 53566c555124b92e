#pragma once

#include <juce_core/juce_core.h>

/*  The names converted presets and their folders are written under.

    Guarantees: a name made here is an ordinary name of a file or folder on every
    system (no separator, nothing Windows forbids or trims, no device name), fits in a
    file name, and names an entry directly inside the folder it is used in, whatever
    the program or folder was called.
*/

namespace zorta
{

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

/** The file name of the preset a program gets when its own is taken in the folder: the
    program name, cut short where needed, with " (number)" and ".xml" ("Hall (2).xml"),
    under the rules of presetFileName.
*/
juce::String numberedPresetFileName (const juce::String& programName, int number);

/** The name of the output folder's subfolder that takes the presets of a library's
    subfolder: the folder's name under the rules of presetFileName (without ".xml"),
    and with the spaces and dots it ends with replaced, which Windows would drop.
*/
juce::String presetFolderName (const juce::String& folderName);

/** The presetFolderName of each of the subfolders of one folder, in the same order,
    or "" for one whose name had to change and then equals another's as the file system
    compares names (on Windows ignoring letter case: "Halls." and "HALLS_"): its presets
    cannot go anywhere without mixing with another folder's. Of unchanged names that
    the system takes for one, all but the first in code order get "".
*/
juce::StringArray presetFolderNames (const juce::StringArray& folderNames);

/** The entry name directly inside folder, the name taken as it is: unlike
    File::getChildFile, ".." and a leading "~" are not resolved.
*/
juce::File childFileOf (const juce::File& folder, const juce::String& name);

} // namespace zorta
