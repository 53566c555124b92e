#include "system/native/WindowsPaths_windows.h"

#include "system/DeviceNames.h"

#include "system/native/SystemError.h"
#include "system/native/NativeHeaders_windows.h"

namespace zorta::WindowsPaths
{

namespace
{
    juce::Result win32FullPath (const juce::String& text, juce::String& result)
    {
        result = {};
        auto* wide = text.toWideCharPointer();
        auto size = GetFullPathNameW (wide, 0, nullptr, nullptr);
        std::wstring full (size, L'\0');

        if (size > 0)
            size = GetFullPathNameW (wide, size, full.data(), nullptr);

        if (size == 0 || size >= full.size())
            return SystemError::fail (GetLastError());

        full.resize (size);
        result = juce::String (full.c_str());
        return juce::Result::ok();
    }

    bool isDevicePath (const juce::String& path)
    {
        return path.startsWith ("\\\\.\\");
    }

    /** A full "\\.\" path that names a file or folder on a drive, a share or a volume,
        not a device (COM1, a pipe).
    */
    bool namesFileSystem (const juce::String& devicePath)
    {
        auto rest = devicePath.substring (4);

        return (rest.length() >= 3 && juce::CharacterFunctions::isLetter (rest[0]) && rest[1] == ':' && rest[2] == '\\')
                || rest.startsWithIgnoreCase ("UNC\\") || rest.startsWithIgnoreCase ("Volume{");
    }
}

juce::Result fullPath (const juce::String& typed, juce::String& full)
{
    auto text = typed.replaceCharacter ('/', '\\');

    if (text.startsWith ("\\\\?\\"))
    {
        full = text;
        return juce::Result::ok();
    }

    auto resolved = win32FullPath (text, full);

    if (resolved.failed())
        return resolved;

    // "\\.\" reaches what "\\?\" reaches, once Win32 has read the path as it reads any
    // other ("." and "..", trailing dots and spaces): from then on it is taken literally.
    // A device stays a device, which is never opened.
    if (isDevicePath (text))
    {
        if (namesFileSystem (full))
            full = "\\\\?\\" + full.substring (4);

        return resolved;
    }

    // Win32 maps a last name that spells a device (aux.xml, CON) to the device itself.
    // Here it is a file name: the folder is resolved with a stand-in name, and the name
    // is put back trimmed as Win32 trims any other.
    if (isDevicePath (full) && ! isDevicePath (text))
    {
        auto split = juce::jmax (text.lastIndexOfChar ('\\'), text.length() >= 2 && text[1] == ':' ? 1 : -1);
        juce::String folder;
        resolved = win32FullPath (text.substring (0, split + 1) + "_", folder);

        full = resolved.failed() ? juce::String()
                                 : folder.dropLastCharacters (1) + text.substring (split + 1).trimCharactersAtEnd (". ");
    }

    return resolved;
}

juce::String deviceNameIn (const juce::String& fullPath)
{
    auto full = fullPath.replaceCharacter ('/', '\\');

    if (isDevicePath (full) && ! namesFileSystem (full))
        return full;

    // The names after the root: "\\?\", "\\?\UNC\server\share" or "\\server\share",
    // and "C:" are no names of folders.
    auto names = juce::StringArray::fromTokens (full, "\\", {});
    auto first = 0;

    if (full.startsWith ("\\\\"))
    {
        auto prefixed = names[2] == "?" || names[2] == ".";
        first = prefixed ? (names[3].equalsIgnoreCase ("UNC") ? 6 : 3) : 4;
    }

    for (int i = first; i < names.size(); ++i)
        if (names[i].isNotEmpty() && ! (i == first && names[i].length() == 2 && names[i][1] == ':')
             && DeviceNames::windowsDeviceNameLength (names[i]) > 0)
            return names[i];

    return {};
}

std::wstring extendedPath (const juce::String& fullPath)
{
    auto full = fullPath.replaceCharacter ('/', '\\');

    if (full.startsWith ("\\\\?\\") || isDevicePath (full))
        return full.toWideCharPointer();

    if (full.startsWith ("\\\\"))
        return (juce::String ("\\\\?\\UNC\\") + full.substring (2)).toWideCharPointer();

    return (juce::String ("\\\\?\\") + full).toWideCharPointer();
}

Attributes attributesOf (const juce::String& fullPath)
{
    Attributes result;
    auto attributes = GetFileAttributesW (extendedPath (fullPath).c_str());

    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        result.reached = SystemError::fail (GetLastError());
        return result;
    }

    result.exists = true;
    result.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    result.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return result;
}

juce::Result listFolder (const juce::File& folder,
                         const std::function<void (const juce::String& name, bool isFolder, bool isLink)>& found)
{
    auto pattern = extendedPath (juce::File::addTrailingSeparator (folder.getFullPathName()) + "*");
    WIN32_FIND_DATAW entry;
    auto search = FindFirstFileExW (pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH);

    if (search == INVALID_HANDLE_VALUE)
    {
        auto error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? juce::Result::ok() : juce::Result::fail (SystemError::describe (error));
    }

    DWORD error = 0;

    do
    {
        juce::String name (entry.cFileName);

        if (name != "." && name != "..")
            found (name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                   (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    }
    while (FindNextFileW (search, &entry));

    error = GetLastError();
    FindClose (search);

    return error == ERROR_NO_MORE_FILES ? juce::Result::ok() : juce::Result::fail (SystemError::describe (error));
}

} // namespace zorta::WindowsPaths
