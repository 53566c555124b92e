#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

#include "system/native/WindowsAttributes_windows.h"

/*  Paths on Windows, read the way the system reads them, and files reached only through
    the path form that never names a device.

    A path typed by the user is resolved once, the way Win32 resolves it (fullPath);
    from then on every call reaches the file through "\\?\" and that full path
    (extendedPath), which the system takes literally. So what the identity check opens
    is what the reader reads and what a preset's move replaces, and a file named
    aux.xml or com1.xml is the file it is, not a device.

    Windows only: implemented in native/WindowsPaths_windows.cpp; files are read through
    InputFile (native/WindowsInputFile_windows.h).
*/

namespace zorta::WindowsPaths
{

/** The full path Win32 makes of what a user typed: relative to the working folder (or,
    for "Z:name", to that drive's), "." and ".." taken by their text, and the trailing
    dots and spaces of the last name dropped, as the system drops them. Unlike Win32, a
    last name that spells a device (aux.xml, CON) stays a file name. A path that starts
    with "\\?\" is taken as it is; one that starts with "\\.\" is read as Win32 reads it,
    then given in the "\\?\" form when it names a drive's, a share's or a volume's file
    (a device such as "\\.\COM1" stays as it is). A failure with the system's reason, and an empty
    full, when the text names no path.
*/
juce::Result fullPath (const juce::String& typed, juce::String& full);

/** The first name in a full path (a folder on the way, or the last name) that Windows
    reads as a device (NUL, com1.txt, CONOUT$), the device itself for a "\\.\" path
    that names no file system, or an empty string when it names none.
*/
juce::String deviceNameIn (const juce::String& fullPath);

/** The "\\?\" form of a full path: taken literally, without the 260-character limit,
    and never mapped to a device. A trailing separator is kept.
*/
std::wstring extendedPath (const juce::String& fullPath);

/** What a full path names, reached through its extended form. */
Attributes attributesOf (const juce::String& fullPath);

/** Calls found for every entry of a folder (not "." or ".."), listed through its extended
    path, with what the listing says of it: no entry is opened to learn its kind.
*/
juce::Result listFolder (const juce::File& folder,
                         const std::function<void (const juce::String& name, bool isFolder, bool isLink)>& found);

} // namespace zorta::WindowsPaths
