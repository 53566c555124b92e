#include "run/ListedFolder.h"

#include "system/SystemNames.h"
#include "system/native/FileIdentityOf_windows.h"
#include "system/native/SystemError.h"
#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsPaths_windows.h"
#include "system/native/WindowsInputFile_windows.h"
#include "reading/MarkupCheck.h"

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
    // Swapped between the look and the identity, the identity is the new one's: what is
    // read in it is compared with what the walk recorded from it.
    openResult = opened (path, true);

    if (openResult.wasOk())
        identity = FileIdentity::of (juce::File (path));
}

ListedFolder::ListedFolder (const ListedFolder& parent, const std::string& name)
    : path (juce::File::addTrailingSeparator (parent.path) + juce::String::fromUTF8 (name.data(), (int) name.size()))
{
    // As above: a folder swapped for a link after the look has another identity, which
    // the reader compares with the walk's.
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

ListedFolder::ReadFile ListedFolder::readFile (const std::string& name, const FileIdentity& listed, bool throughLink) const
{
    ReadFile read;
    juce::File file (juce::File::addTrailingSeparator (path) + juce::String::fromUTF8 (name.data(), (int) name.size()));

    // Opened by its path without following a link, then known by the handle's own
    // identity: whatever the path led to by the time of the open, only the file listed
    // is read. The walk saw a link here: what it leads to is opened, and checked alike.
    auto in = std::make_unique<WindowsPaths::InputFile> (file, false);

    if (in->opened() && in->isLink() && throughLink)
        in = std::make_unique<WindowsPaths::InputFile> (file, true);

    if (! in->opened())
    {
        // No file is there (nothing, a folder, a device): another one than listed, or no
        // preset file where the file named was none either.
        auto there = FileIdentity::of (file);
        read.changed = in->isNotAFile() && there.known && there != listed;
        read.text = in->isNotAFile() && (! listed.known || there == listed) ? SourceText::invalid (notPresetFileMessage)
                                                                           : SourceText::refused (in->getOpenResult());
        return read;
    }

    if (in->isLink() || in->getIdentity() != listed)
    {
        read.changed = true;
        return read;
    }

    read.text = readSourceBytes ([&] (char* destination, int numBytes, int& numRead) { return in->read (destination, numBytes, numRead); },
                                 in->getSize());
    read.text.identity = in->getIdentity();
    return read;
}

void ListedFolder::identify (InputListing::Entry& entry) const
{
    // The listing does not tell identities: they are asked by path, of the entries that
    // need them only. Replaced since it was listed, an entry's identity is the new one's,
    // and the file read is compared with it.
    juce::File file (juce::File::addTrailingSeparator (path) + juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size()));
    identitiesOfPath (WindowsPaths::extendedPath (file.getFullPathName()), entry.identity, entry.entryIdentity);
}

bool ListedFolder::stillLeadsTo (const std::string& name, const ListedFolder& child) const
{
    // Changed after this look, the file opened next by its path is still compared with
    // the one listed.
    auto childPath = juce::File::addTrailingSeparator (path) + juce::String::fromUTF8 (name.data(), (int) name.size());
    return opened (childPath, false).wasOk() && FileIdentity::of (juce::File (childPath)) == child.identity;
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
