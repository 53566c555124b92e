#include "writing/PresetFolder.h"
#include "system/native/FileIdentityOf_windows.h"

#include "system/FileNameOrder.h"

#include "system/native/SystemError.h"
#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsPaths_windows.h"

#include <map>

namespace zorta
{

namespace
{
    using WindowsPaths::extendedPath;

    juce::Result failure (DWORD error)
    {
        return SystemError::fail (error);
    }
}

struct PresetFolder::Native
{
    HANDLE lockHandle = nullptr;

    // Written, not yet flushed: the batch's sync flushes and closes them.
    std::map<juce::String, HANDLE> unflushed;

    // The folder's names as the system spells them, letter case ignored as the system
    // ignores it: listed once, when first asked, and kept up to date with the moves made
    // here. One listing per folder costs far less than asking the system for each name.
    std::unique_ptr<std::map<juce::String, juce::String, FileNameOrder>> spellings;

    std::wstring pathOf (const juce::File& folder, const juce::String& name) const
    {
        return extendedPath (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
    }
};

//==============================================================================
PresetFolder::PresetFolder (const juce::File& f) : folder (f), native (std::make_unique<Native>()) {}

PresetFolder::~PresetFolder()
{
    for (auto& [name, handle] : native->unflushed)
    {
        CloseHandle (handle);
        DeleteFileW (native->pathOf (folder, name).c_str());
    }

    if (native->lockHandle != nullptr)
        CloseHandle (native->lockHandle);   // opened to be deleted on close
}

int PresetFolder::processId()
{
    return (int) GetCurrentProcessId();
}

bool PresetFolder::canCommitWhileWriting()
{
    // The handles of the temporaries still to flush are kept with the folder, written
    // and flushed by one thread.
    return false;
}

size_t PresetFolder::maxOpenAtOnce (size_t upTo)
{
    // Handles have no limit a user lowers.
    return upTo;
}

namespace
{
    /** The missing folders of the path, innermost first, each looked at through the path
        form that is taken literally; a failure where they cannot all be made.
    */
    juce::Result findMissing (const juce::File& folder, juce::Array<juce::File>& missing)
    {
        auto existing = folder;
        auto found = WindowsPaths::attributesOf (existing.getFullPathName());

        for (; ! found.exists && existing.getParentDirectory() != existing; found = WindowsPaths::attributesOf (existing.getFullPathName()))
        {
            missing.add (existing);
            existing = existing.getParentDirectory();
        }

        if (! found.exists)
            return juce::Result::fail ("cannot create the folder \"" + folder.getFullPathName() + "\": " + found.reached.getErrorMessage());

        if (! found.isFolder)
            return juce::Result::fail ("\"" + existing.getFullPathName() + "\" is not a folder");

        // Everywhere else Windows drops the dots and spaces that end a name: a folder made with
        // them could not be opened by its name. Refused before anything is made.
        for (auto& f : missing)
            if (f.getFileName().endsWithChar ('.') || f.getFileName().endsWithChar (' '))
                return juce::Result::fail ("cannot create the folder \"" + f.getFullPathName()
                                             + "\": Windows does not keep the dots or spaces at the end of a name");

        return juce::Result::ok();
    }
}

juce::Result PresetFolder::probe (const juce::File& folder, juce::File& firstMissing)
{
    juce::Array<juce::File> missing;
    auto found = findMissing (folder, missing);
    firstMissing = missing.isEmpty() ? juce::File() : missing.getLast();
    return found;
}

juce::Result PresetFolder::open()
{
    // Another writer may make or remove the same folders between the look and the making,
    // or between the making and the last look: the whole is tried again from the look,
    // and a folder made meanwhile (ERROR_ALREADY_EXISTS) is taken as made.
    for (int attempt = 0;; ++attempt)
    {
        juce::Array<juce::File> missing;

        if (auto found = findMissing (folder, missing); found.failed())
            return found;

        bool vanished = false;

        // Each made in turn, so that the message names the one that could not be.
        for (int i = missing.size(); --i >= 0 && ! vanished;)
        {
            auto error = CreateDirectoryW (extendedPath (missing[i].getFullPathName()).c_str(), nullptr) ? 0 : GetLastError();
            vanished = error == ERROR_PATH_NOT_FOUND && attempt < 64;

            if (error != 0 && error != ERROR_ALREADY_EXISTS && ! vanished)
                return juce::Result::fail ("cannot create the folder \"" + missing[i].getFullPathName() + "\": "
                                             + SystemError::describe (error));
        }

        auto made = WindowsPaths::attributesOf (folder.getFullPathName());

        if (made.isFolder)
            return juce::Result::ok();

        if (! vanished && (made.exists || attempt >= 64))
            return juce::Result::fail ("\"" + folder.getFullPathName() + "\" is not a folder");
    }
}

juce::Result PresetFolder::lock (const std::function<juce::String()>& nextLockName)
{
    for (int attempt = 0; attempt < maxLockNames; ++attempt)
    {
        // Deleted by the system when the handle closes, even when the process is killed.
        auto handle = CreateFileW (native->pathOf (folder, nextLockName()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);

        if (handle != INVALID_HANDLE_VALUE)
        {
            native->lockHandle = handle;
            lockHeld = true;
            return juce::Result::ok();
        }

        if (auto error = GetLastError(); error != ERROR_FILE_EXISTS)
            return failure (error);
    }

    return juce::Result::fail (notLocked);
}

juce::Result PresetFolder::listNames (const std::string& prefix, std::vector<std::string>& names)
{
    names.clear();
    auto start = juce::String (prefix);

    return WindowsPaths::listFolder (folder, [&] (const juce::String& name, bool isFolder, bool)
    {
        if (! isFolder && name.startsWith (start))
            names.push_back (name.toStdString());
    });
}

juce::Result PresetFolder::removeIfWriterGone (const juce::String& lockName, const std::vector<std::string>& temporaries)
{
    // A live writer holds its lock open without sharing delete, so only the lock of a
    // writer that is gone can be deleted: one that ended, was killed, or went down with
    // the whole system (then the file outlives the handle that was to delete it).
    if (! DeleteFileW (native->pathOf (folder, lockName).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return juce::Result::ok();

    auto removed = juce::Result::ok();

    for (auto& name : temporaries)
        if (auto r = remove (juce::String (name)); r.failed() && removed.wasOk())
            removed = r;

    return removed;
}

juce::Result PresetFolder::writeTemporary (const juce::String& name, const void* data, size_t numBytes)
{
    // Not hidden: a hidden temporary would have to be shown again before its move, one
    // more call per preset, and the lock already tells a dead writer's leftovers apart.
    auto path = native->pathOf (folder, name);
    auto handle = CreateFileW (path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return failure (GetLastError());

    DWORD error = 0;
    auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0 && error == 0)
    {
        DWORD written = 0;

        if (! WriteFile (handle, bytes, (DWORD) juce::jmin (numBytes, (size_t) 1 << 30), &written, nullptr))
            error = GetLastError();

        bytes += written;
        numBytes -= written;
    }

    if (error != 0)
    {
        CloseHandle (handle);
        auto written = failure (error);

        if (auto removed = remove (name); removed.failed())
            return juce::Result::fail (written.getErrorMessage() + "; " + removed.getErrorMessage());

        return written;
    }

    native->unflushed[name] = handle;
    return juce::Result::ok();
}

void PresetFolder::syncTemporaries (std::vector<Temporary>& batch)
{
    // Windows has no sync for a whole batch: each file is flushed on its own.
    for (auto& t : batch)
    {
        auto& unflushed = t.folder->native->unflushed;
        auto found = unflushed.find (t.name);

        if (found == unflushed.end())
            continue;

        auto handle = found->second;
        unflushed.erase (found);

        DWORD error = FlushFileBuffers (handle) ? 0 : GetLastError();
        CloseHandle (handle);

        if (error != 0)
            t.result = failure (error);
    }
}

juce::Result PresetFolder::moveInto (const juce::String& temporary, const juce::String& target,
                                     const MayReplace& mayReplace, const juce::String& refusal)
{
    auto source = native->pathOf (folder, temporary);
    auto targetPath = native->pathOf (folder, target);
    bool listed = native->spellings != nullptr && native->spellings->count (target) > 0;

    // A name that was free when listed: the move replaces nothing that appeared there
    // meanwhile (it fails, and what is there is looked at as below).
    if (! listed)
    {
        if (betweenCalls != nullptr)
            betweenCalls ("before move", folder);

        if (MoveFileExW (source.c_str(), targetPath.c_str(), MOVEFILE_WRITE_THROUGH))
        {
            if (native->spellings != nullptr)
                native->spellings->emplace (target, target);

            return juce::Result::ok();
        }

        if (auto error = GetLastError(); error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return WindowsPaths::attributesOf (juce::File::addTrailingSeparator (folder.getFullPathName()) + target).isFolder
                     ? juce::Result::fail (folderInTheWay) : failure (error);
    }

    // A file is there: looked at, then replaced. Windows has no move that replaces only
    // the file looked at: a file put there between the two is replaced (the README says so).
    if (! mayReplace (identityOf (target)))
        return juce::Result::fail (refusal);

    if (betweenCalls != nullptr)
        betweenCalls ("before move", folder);

    // Windows refuses to replace a file that anyone holds open, even one opened with every
    // sharing flag, as another converter's identity check holds this target for a moment:
    // such a refusal is tried again for a while. A file that cannot be replaced at all
    // (read-only, a folder) fails at once.
    DWORD error = 0;

    for (DWORD waited = 0, wait = 1;; waited += wait, wait = juce::jmin<DWORD> (wait * 2, 50))
    {
        if (MoveFileExW (source.c_str(), targetPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        {
            // A name already there keeps its spelling.
            if (native->spellings != nullptr)
                native->spellings->emplace (target, target);

            return juce::Result::ok();
        }

        error = GetLastError();

        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || waited >= 2000)
            break;

        auto attributes = GetFileAttributesW (targetPath.c_str());

        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
            break;

        Sleep (wait);
    }

    return WindowsPaths::attributesOf (juce::File::addTrailingSeparator (folder.getFullPathName()) + target).isFolder
             ? juce::Result::fail (folderInTheWay) : failure (error);
}

juce::Result PresetFolder::remove (const juce::String& name)
{
    if (DeleteFileW (native->pathOf (folder, name).c_str()))
        return juce::Result::ok();

    auto error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? juce::Result::ok()
                                         : juce::Result::fail ("cannot remove \"" + name + "\": " + SystemError::describe (error));
}

juce::Result PresetFolder::syncFolder()
{
    // Each move was written through: the folder's entries are already on disk.
    return juce::Result::ok();
}

juce::String PresetFolder::existingName (const juce::String& name)
{
    auto& spellings = native->spellings;

    if (spellings == nullptr)
    {
        spellings = std::make_unique<std::map<juce::String, juce::String, FileNameOrder>>();
        WindowsPaths::listFolder (folder, [&] (const juce::String& entry, bool, bool) { spellings->emplace (entry, entry); });
    }

    auto found = spellings->find (name);
    return found != spellings->end() ? found->second : name;
}

FileIdentity PresetFolder::identityOf (const juce::String& name)
{
    // The entry itself: a move over a link replaces the link, not what it names.
    return identityOfPath (native->pathOf (folder, name), FILE_FLAG_OPEN_REPARSE_POINT);
}

} // namespace zorta
