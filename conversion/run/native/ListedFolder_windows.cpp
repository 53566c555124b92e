#include "run/ListedFolder.h"

#include "system/SystemNames.h"
#include "system/native/SystemError.h"
#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsPaths_windows.h"

namespace zorta
{

// Windows reaches a folder by its "\\?\" path, taken literally: a name holds no
// separator, and one that is "." or ".." is never listed, so the path of a child leads
// only to that child. A folder behind a link (a reparse point) is never entered.

namespace
{
    using InputListing::Kind;

    juce::Result cannotRead (DWORD error)
    {
        return juce::Result::fail ("cannot read the folder: " + SystemError::describe (error));
    }

    juce::Result opened (const juce::String& path, bool mayBeLink)
    {
        auto found = WindowsPaths::attributesOf (path);

        if (! found.exists)
            return juce::Result::fail ("cannot read the folder: " + found.reached.getErrorMessage());

        if (! found.isFolder || (found.isLink && ! mayBeLink))
            return cannotRead (ERROR_DIRECTORY);

        return juce::Result::ok();
    }
}

ListedFolder::ListedFolder (const juce::File& folder)
    : path (folder.getFullPathName())
{
    openResult = opened (path, true);

    if (openResult.wasOk())
        identity = FileIdentity::of (juce::File (path));
}

ListedFolder::ListedFolder (const ListedFolder& parent, const std::string& name)
    : path (juce::File::addTrailingSeparator (parent.path) + juce::String::fromUTF8 (name.data(), (int) name.size()))
{
    openResult = opened (path, false);

    if (openResult.wasOk())
        identity = FileIdentity::of (juce::File (path));
}

ListedFolder::~ListedFolder() = default;

bool ListedFolder::isHeld() const noexcept
{
    return openResult.wasOk();
}

void ListedFolder::release() {}

juce::Result ListedFolder::reopenFrom (const ListedFolder&)
{
    if (FileIdentity::of (juce::File (path)) != identity)
        return juce::Result::fail ("the folder was moved while its subfolders were read");

    return juce::Result::ok();
}

juce::Result ListedFolder::list (const std::function<void (InputListing::Entry&)>& found)
{
    auto pattern = WindowsPaths::extendedPath (juce::File::addTrailingSeparator (path) + "*");
    WIN32_FIND_DATAW data;
    auto search = FindFirstFileExW (pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH);

    if (search == INVALID_HANDLE_VALUE)
    {
        auto error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? juce::Result::ok() : cannotRead (error);
    }

    do
    {
        // Names come as UTF-16: one with an unpaired surrogate is kept as its escaped
        // text, to be reported, never decoded.
        auto* units = reinterpret_cast<const char16_t*> (data.cFileName);
        auto size = std::char_traits<char16_t>::length (units);
        bool valid = SystemNames::isPairedUtf16 (units, size);
        auto name = valid ? juce::String (data.cFileName).toStdString() : SystemNames::escapedUtf16 (units, size);

        if (name == "." || name == "..")
            continue;

        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // Identities are asked of the entries that need them, by their paths.
        InputListing::Entry entry { name, valid, isFolder ? (isLink ? Kind::folderLink : Kind::folder) : Kind::file, {}, {} };

        found (entry);
    }
    while (FindNextFileW (search, &data));

    auto error = GetLastError();
    FindClose (search);

    return error == ERROR_NO_MORE_FILES ? juce::Result::ok() : cannotRead (error);
}

} // namespace zorta
