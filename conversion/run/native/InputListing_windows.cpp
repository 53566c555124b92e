#include "run/InputListing.h"

#include "system/FileNameOrder.h"
#include "system/native/SystemError.h"
#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsPaths_windows.h"

namespace zorta::InputListing
{

// A typed path is resolved once, as Win32 resolves it; from then on everything is reached
// through the "\\?\" form of that path, so that what is checked is what is read, and a
// file named aux.xml is a file. Names come as UTF-16, which always convert.
juce::Result kindOf (const std::string& typed, Kind& kind)
{
    kind = Kind::missing;
    auto text = juce::String::fromUTF8 (typed.data(), (int) typed.size());
    juce::String full;

    if (auto resolved = WindowsPaths::fullPath (text, full); resolved.failed())
        return resolved;

    // A device named as one ("\\.\COM1") is never opened.
    if (full.startsWith ("\\\\.\\"))
    {
        kind = Kind::other;
        return juce::Result::ok();
    }

    auto found = WindowsPaths::attributesOf (full);

    // What is not there as a file is the device Windows opens for its name ("NUL").
    if (! found.exists && WindowsPaths::deviceNameIn (full.fromLastOccurrenceOf ("\\", false, false)).isNotEmpty())
    {
        kind = Kind::other;
        return juce::Result::ok();
    }

    if (! found.exists)
        return found.reached;

    // Followed, as on Linux: a link to a folder names the folder.
    if (found.isFolder)
    {
        kind = Kind::folder;
        return juce::Result::ok();
    }

    // "bank.xml\" names no file.
    if (text.endsWithChar ('\\') || text.endsWithChar ('/'))
        return SystemError::fail (ERROR_DIRECTORY);

    kind = Kind::file;
    return juce::Result::ok();
}

juce::Result resolve (const std::string& typed, juce::File& resolved)
{
    resolved = juce::File();
    juce::String full;
    auto result = WindowsPaths::fullPath (juce::String::fromUTF8 (typed.data(), (int) typed.size()), full);

    if (result.wasOk())
        resolved = juce::File (full);

    return result;
}

juce::Result linkTarget (const juce::File& link, juce::File& target)
{
    // The system says where the open handle of what the link leads to is.
    auto handle = CreateFileW (WindowsPaths::extendedPath (link.getFullPathName()).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return SystemError::fail (GetLastError());

    std::wstring path (32768, L'\0');
    auto length = GetFinalPathNameByHandleW (handle, path.data(), (DWORD) path.size(), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    auto error = GetLastError();
    CloseHandle (handle);

    if (length == 0 || length >= path.size())
        return SystemError::fail (error);

    path.resize (length);
    auto text = juce::String (path.c_str());

    if (text.startsWith ("\\\\?\\UNC\\"))
        text = "\\\\" + text.substring (8);
    else if (text.startsWith ("\\\\?\\"))
        text = text.substring (4);

    target = juce::File (text);
    return juce::Result::ok();
}

juce::String listedName (const juce::File& file)
{
    // A search for the one name (which holds no wildcard: presets' names cannot) finds
    // the entry as the folder spells it; a long name only, not a short one that matches.
    WIN32_FIND_DATAW entry;
    auto search = FindFirstFileExW (WindowsPaths::extendedPath (file.getFullPathName()).c_str(), FindExInfoBasic,
                                    &entry, FindExSearchNameMatch, nullptr, 0);
    auto name = file.getFileName();

    if (search == INVALID_HANDLE_VALUE)
        return name;

    FindClose (search);
    juce::String listed (entry.cFileName);
    return FileNameOrder::same (listed, name) ? listed : name;
}

// A folder made under a device's name would be one that Windows programs, and the
// user's own commands, open as the device: never made.
juce::Result resolveOutputFolder (const std::string& typed, juce::File& resolved)
{
    // Looked at as text before it becomes a juce::File, which reads "\\.\NUL" otherwise.
    juce::String full;

    if (auto found = WindowsPaths::fullPath (juce::String::fromUTF8 (typed.data(), (int) typed.size()), full); found.failed())
        return resolve (typed, resolved);

    if (auto device = WindowsPaths::deviceNameIn (full); device.isNotEmpty())
    {
        resolved = juce::File();
        return juce::Result::fail ("Windows opens \"" + device + "\" as a device, not as a folder");
    }

    return resolve (typed, resolved);
}

} // namespace zorta::InputListing
