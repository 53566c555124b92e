#include "DocumentsFolder.h"

#if JUCE_WINDOWS
 #define WIN32_LEAN_AND_MEAN
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
 #include <knownfolders.h>
#else
 #include <pwd.h>
 #include <unistd.h>
#endif

namespace zorta
{

// The framework's userDocumentsDirectory is not used: on Windows, when the folder is
// missing, it gives an empty path, which then names the root of the working drive, and
// on Linux, without a home folder, it gives "/Documents" or a path in the working folder.

#if JUCE_WINDOWS
namespace
{
    juce::String systemReason (HRESULT error)
    {
        wchar_t* text = nullptr;
        FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, (DWORD) error, 0, (LPWSTR) &text, 0, nullptr);

        auto reason = text != nullptr ? juce::String (text).trim().trimCharactersAtEnd (".")
                                      : "error 0x" + juce::String::toHexString ((int) error);
        LocalFree (text);
        return reason;
    }

    /** "C:\..." or "\\server\share\...": nothing taken from the working folder or drive. */
    bool isFullPath (const juce::String& path)
    {
        return (path.length() >= 3 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && path[2] == '\\')
                 || path.startsWith ("\\\\");
    }
}

juce::Result findDocumentsFolder (juce::File& documents)
{
    wchar_t* path = nullptr;
    auto result = SHGetKnownFolderPath (FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
    juce::String found (path != nullptr ? juce::String (path) : juce::String());
    CoTaskMemFree (path);

    if (FAILED (result))
        return juce::Result::fail ("Your Documents folder could not be found or created: " + systemReason (result));

    if (! isFullPath (found))
        return juce::Result::fail ("Your Documents folder could not be found: the system names it \"" + found + "\"");

    documents = juce::File (found);
    return juce::Result::ok();
}

#else
namespace
{
    bool isFullPath (const juce::String& path)     { return path.startsWithChar ('/'); }

    juce::String findHomeFolder()
    {
        if (auto* home = getenv ("HOME"); home != nullptr && isFullPath (home))
            return juce::String::fromUTF8 (home);

        std::vector<char> buffer (16384);
        passwd entry {};
        passwd* account = nullptr;

        if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &account) == 0
             && account != nullptr && account->pw_dir != nullptr && isFullPath (account->pw_dir))
            return juce::String::fromUTF8 (account->pw_dir);

        return {};
    }
}

juce::Result findDocumentsFolder (juce::File& documents)
{
    auto home = findHomeFolder();

    if (home.isEmpty())
        return juce::Result::fail ("Your Documents folder could not be found: there is no home folder ($HOME is not set and the account names none)");

    // As the desktop reads it: XDG_DOCUMENTS_DIR="$HOME/Documents", when that folder exists.
    juce::StringArray lines;
    juce::File (home).getChildFile (".config/user-dirs.dirs").readLines (lines);

    for (auto& line : lines)
    {
        auto trimmed = line.trimStart();

        if (! trimmed.startsWith ("XDG_DOCUMENTS_DIR"))
            continue;

        auto path = trimmed.fromFirstOccurrenceOf ("=", false, false).trim().unquoted().replace ("$HOME", home);

        if (isFullPath (path) && juce::File (path).isDirectory())
        {
            documents = juce::File (path);
            return juce::Result::ok();
        }
    }

    documents = juce::File (home).getChildFile ("Documents");
    return juce::Result::ok();
}
#endif

} // namespace zorta
