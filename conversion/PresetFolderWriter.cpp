#include "PresetFolderWriter.h"

#include <map>
#include <string>

#if JUCE_WINDOWS
 #define WIN32_LEAN_AND_MEAN
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

// The framework's FileOutputStream opens an existing file and appends to it (and so
// follows a link planted at its name), and its flush() syncs every file on its own.
// Presets are written here instead, with the system's calls: temporaries created
// exclusively, one sync per batch.

namespace zorta
{

namespace
{
    const char* const folderInTheWay = "a folder of that name is in the way";

    /** The writer's own part of a temporary or lock name, or empty for other names.
        Temporaries are PREFIX TOKEN "-" NUMBER ".tmp", locks PREFIX TOKEN ".lock", and
        a token is two groups of hexadecimal digits joined by "-".
    */
    std::string tokenOf (const std::string& name, bool& isLock)
    {
        const std::string prefix (PresetFolderWriter::temporaryPrefix);

        if (name.compare (0, prefix.size(), prefix) != 0)
            return {};

        auto rest = name.substr (prefix.size());
        std::string token;

        if (rest.size() > 5 && rest.compare (rest.size() - 5, 5, ".lock") == 0)
        {
            isLock = true;
            token = rest.substr (0, rest.size() - 5);
        }
        else if (rest.size() > 4 && rest.compare (rest.size() - 4, 4, ".tmp") == 0)
        {
            isLock = false;
            rest = rest.substr (0, rest.size() - 4);
            auto dash = rest.rfind ('-');

            if (dash == std::string::npos || dash + 1 == rest.size()
                 || rest.find_first_not_of ("0123456789", dash + 1) != std::string::npos)
                return {};

            token = rest.substr (0, dash);
        }
        else
        {
            return {};
        }

        auto dash = token.find ('-');

        if (dash == std::string::npos || dash == 0 || dash + 1 == token.size()
             || token.find_first_not_of ("0123456789abcdef-") != std::string::npos
             || token.find ('-', dash + 1) != std::string::npos)
            return {};

        return token;
    }

    juce::String newToken()
    {
        juce::Random random;
        random.setSeedRandomly();

       #if JUCE_WINDOWS
        auto pid = (int) GetCurrentProcessId();
       #else
        auto pid = (int) getpid();
       #endif

        return juce::String::toHexString (pid) + "-" + juce::String::toHexString (random.nextInt());
    }

   #if JUCE_WINDOWS
    /** Win32 paths without the 260-character limit. */
    std::wstring extendedPath (const juce::String& path)
    {
        auto full = juce::File (path).getFullPathName().replaceCharacter ('/', '\\');

        if (full.startsWith ("\\\\?\\"))
            return full.toWideCharPointer();

        if (full.startsWith ("\\\\"))
            return (juce::String ("\\\\?\\UNC\\") + full.substring (2)).toWideCharPointer();

        return (juce::String ("\\\\?\\") + full).toWideCharPointer();
    }

    juce::String systemError (DWORD error)
    {
        wchar_t* text = nullptr;

        FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, error, 0, (LPWSTR) &text, 0, nullptr);

        juce::String result (text != nullptr ? juce::String (text).trim() : "error " + juce::String ((int) error));
        LocalFree (text);
        return result.trimCharactersAtEnd (".");
    }
   #else
    juce::String systemError (int error)
    {
        return juce::String (std::strerror (error));
    }

    struct OpenedFolder
    {
        int fd = -1;
        juce::String error;
    };

    /** Opens a folder, creating it and its missing parents. */
    OpenedFolder openFolder (const juce::File& folder)
    {
        auto path = folder.getFullPathName();
        auto* raw = path.toRawUTF8();
        int fd = ::open (raw, O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd >= 0)
            return { fd, {} };

        auto error = errno;
        auto parent = folder.getParentDirectory();

        if (error == ENOENT && parent != folder)
        {
            auto opened = openFolder (parent);

            if (opened.fd < 0)
                return opened;

            ::close (opened.fd);

            if (::mkdir (raw, 0777) != 0 && errno != EEXIST)
                return { -1, "cannot create the folder \"" + path + "\": " + systemError (errno) };

            fd = ::open (raw, O_RDONLY | O_DIRECTORY | O_CLOEXEC);

            if (fd >= 0)
                return { fd, {} };

            error = errno;
        }

        if (error == ENOTDIR || error == EEXIST)
        {
            struct stat info;

            if (::stat (raw, &info) == 0 && ! S_ISDIR (info.st_mode))
                return { -1, "\"" + path + "\" is not a folder" };

            if (parent != folder)
                return openFolder (parent);
        }

        return { -1, "cannot open the folder \"" + path + "\": " + systemError (error) };
    }

    int writeAll (int fd, const void* data, size_t numBytes)
    {
        auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            auto written = ::write (fd, bytes, numBytes);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return errno;
            }

            bytes += written;
            numBytes -= (size_t) written;
        }

        return 0;
    }
   #endif
}

//==============================================================================
PresetFolderWriter::PresetFolderWriter (const juce::File& f) : folder (f) {}

PresetFolderWriter::~PresetFolderWriter()
{
    flush();

    // The lock goes last: while it exists, nobody takes our temporaries for leftovers.
   #if JUCE_WINDOWS
    if (lockHandle != nullptr)
        CloseHandle (lockHandle);   // opened to be deleted on close
   #else
    if (lockFd >= 0)
    {
        ::unlinkat (folderFd, (temporaryPrefix + token + ".lock").toRawUTF8(), 0);
        ::close (lockFd);
    }

    if (folderFd >= 0)
        ::close (folderFd);
   #endif
}

void PresetFolderWriter::fail (const juce::String& fileName, const juce::String& reason)
{
    if (onFailed != nullptr)
        onFailed (fileName, reason);
}

bool PresetFolderWriter::open()
{
    opened = true;

   #if JUCE_WINDOWS
    auto created = folder.createDirectory();

    if (created.failed())
    {
        // The real cause: a file where a folder of the path should be.
        auto existing = folder;

        while (! existing.exists() && existing.getParentDirectory() != existing)
            existing = existing.getParentDirectory();

        openError = existing.existsAsFile() ? "\"" + existing.getFullPathName() + "\" is not a folder"
                                            : created.getErrorMessage();
        return false;
    }

    for (int attempt = 0; attempt < 8 && lockHandle == nullptr; ++attempt)
    {
        token = newToken();
        auto lock = extendedPath (folder.getChildFile (temporaryPrefix + token + ".lock").getFullPathName());

        // Deleted by the system when the handle closes, even when the process is killed.
        auto handle = CreateFileW (lock.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);

        if (handle != INVALID_HANDLE_VALUE)
        {
            lockHandle = handle;
            holdsLock = true;
        }
        else if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }

    if (lockHandle == nullptr)
    {
        openError = systemError (GetLastError());
        return false;
    }
   #else
    auto opened = openFolder (folder);

    if (opened.fd < 0)
    {
        openError = opened.error;
        return false;
    }

    folderFd = opened.fd;

    for (int attempt = 0; attempt < 8 && lockFd < 0; ++attempt)
    {
        token = newToken();
        auto lockName = temporaryPrefix + token + ".lock";
        int fd = ::openat (folderFd, lockName.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            openError = systemError (errno);
            return false;
        }

        auto lockError = ::flock (fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;

        // Between creating and locking, another writer may have taken the lock file for
        // a dead writer's and removed it: then start again under another name.
        struct stat held, named;
        bool stillOurs = ::fstat (fd, &held) == 0
                           && ::fstatat (folderFd, lockName.toRawUTF8(), &named, AT_SYMLINK_NOFOLLOW) == 0
                           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;

        // A file system without locks: write all the same, but without telling live
        // writers from dead ones, remove no one's temporaries.
        bool lockingUnsupported = lockError == ENOLCK || lockError == EOPNOTSUPP || lockError == EINVAL;

        if (stillOurs && (lockError == 0 || lockingUnsupported))
        {
            lockFd = fd;
            holdsLock = (lockError == 0);
            continue;
        }

        if (stillOurs)
            ::unlinkat (folderFd, lockName.toRawUTF8(), 0);

        ::close (fd);
    }

    if (lockFd < 0)
    {
        openError = "the folder could not be locked";
        return false;
    }
   #endif

    if (holdsLock)
        removeLeftovers();

    return true;
}

void PresetFolderWriter::removeLeftovers()
{
    // Every other writer's token seen, with the temporaries named after it.
    std::map<std::string, std::vector<std::string>> temporaries;
    const auto own = token.toStdString();

    auto note = [&] (const std::string& name)
    {
        bool isLock = false;
        auto t = tokenOf (name, isLock);

        if (t.empty() || t == own)
            return;

        auto& list = temporaries[t];

        if (! isLock)
            list.push_back (name);
    };

   #if JUCE_WINDOWS
    for (auto& f : folder.findChildFiles (juce::File::findFiles, false, juce::String (temporaryPrefix) + "*"))
        note (f.getFileName().toStdString());

    for (auto& [t, names] : temporaries)
    {
        // A lock file exists exactly as long as its writer's handle is open.
        auto lock = extendedPath (folder.getChildFile (temporaryPrefix + juce::String (t) + ".lock").getFullPathName());

        if (GetFileAttributesW (lock.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;

        for (auto& name : names)
            DeleteFileW (extendedPath (folder.getChildFile (juce::String (name)).getFullPathName()).c_str());
    }
   #else
    auto listFd = ::dup (folderFd);

    if (listFd < 0)
        return;

    auto* dir = ::fdopendir (listFd);

    if (dir == nullptr)
    {
        ::close (listFd);
        return;
    }

    while (auto* entry = ::readdir (dir))
        note (entry->d_name);

    ::closedir (dir);

    for (auto& [t, names] : temporaries)
    {
        auto lockName = juce::String (temporaryPrefix) + juce::String (t) + ".lock";
        int fd = ::openat (folderFd, lockName.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);

        if (fd < 0 && errno != ENOENT)
            continue;

        // A writer holds its lock while it lives; one that can be taken belonged to a
        // writer that is gone. A temporary without any lock file is a leftover too:
        // writers make the lock before their first temporary and remove it last.
        if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close (fd);
            continue;
        }

        for (auto& name : names)
            ::unlinkat (folderFd, name.c_str(), 0);

        if (fd >= 0)
        {
            ::unlinkat (folderFd, lockName.toRawUTF8(), 0);
            ::close (fd);
        }
    }
   #endif
}

void PresetFolderWriter::add (const juce::String& fileName, const void* text, size_t numBytes)
{
    if (! opened)
        open();

    if (openError.isNotEmpty())
    {
        fail (fileName, openError);
        return;
    }

    auto temporaryName = temporaryPrefix + token + "-" + juce::String (counter++) + ".tmp";

   #if JUCE_WINDOWS
    auto path = extendedPath (folder.getChildFile (temporaryName).getFullPathName());
    auto handle = CreateFileW (path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        fail (fileName, systemError (GetLastError()));
        return;
    }

    DWORD error = 0;
    auto* bytes = static_cast<const char*> (text);

    while (numBytes > 0 && error == 0)
    {
        DWORD written = 0;

        if (! WriteFile (handle, bytes, (DWORD) juce::jmin (numBytes, (size_t) 1 << 30), &written, nullptr))
            error = GetLastError();

        bytes += written;
        numBytes -= written;
    }

    // Windows has no sync for a whole batch.
    if (error == 0 && ! FlushFileBuffers (handle))
        error = GetLastError();

    CloseHandle (handle);

    if (error != 0)
    {
        DeleteFileW (path.c_str());
        fail (fileName, systemError (error));
        return;
    }
   #else
    int fd = ::openat (folderFd, temporaryName.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

    if (fd < 0)
    {
        fail (fileName, systemError (errno));
        return;
    }

    auto error = writeAll (fd, text, numBytes);

    if (::close (fd) != 0 && error == 0)
        error = errno;

    if (error != 0)
    {
        ::unlinkat (folderFd, temporaryName.toRawUTF8(), 0);
        fail (fileName, systemError (error));
        return;
    }
   #endif

    pending.push_back ({ temporaryName, fileName });

    if (pending.size() >= batchSize)
        flush();
}

void PresetFolderWriter::flush()
{
    if (pending.empty())
        return;

    auto batch = std::move (pending);
    pending.clear();

    std::vector<juce::String> moved;
    moved.reserve (batch.size());

   #if JUCE_WINDOWS
    for (auto& p : batch)
    {
        auto source = extendedPath (folder.getChildFile (p.temporaryName).getFullPathName());
        auto target = folder.getFullPathName() + juce::File::getSeparatorString() + p.fileName;

        if (MoveFileExW (source.c_str(), extendedPath (target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        {
            moved.push_back (p.fileName);
            continue;
        }

        auto error = GetLastError();
        DeleteFileW (source.c_str());
        fail (p.fileName, juce::File (target).isDirectory() ? juce::String (folderInTheWay) : systemError (error));
    }

    for (auto& name : moved)
        if (onWritten != nullptr)
            onWritten (juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name));
   #else
    // One sync for the whole batch: no preset replaces a file before its bytes are on disk.
   #if JUCE_LINUX
    int syncError = ::syncfs (folderFd) == 0 ? 0 : errno;
   #else
    ::sync();
    int syncError = 0;
   #endif

    for (auto& p : batch)
    {
        auto* temporary = p.temporaryName.toRawUTF8();

        if (syncError != 0)
        {
            ::unlinkat (folderFd, temporary, 0);
            fail (p.fileName, systemError (syncError));
            continue;
        }

        if (::renameat (folderFd, temporary, folderFd, p.fileName.toRawUTF8()) == 0)
        {
            moved.push_back (p.fileName);
            continue;
        }

        auto error = errno;
        ::unlinkat (folderFd, temporary, 0);
        fail (p.fileName, error == EISDIR || error == ENOTEMPTY || error == EEXIST ? juce::String (folderInTheWay)
                                                                                  : systemError (error));
    }

    // The folder's new entries must be on disk too before the presets count as written.
    int folderError = moved.empty() || ::fsync (folderFd) == 0 ? 0 : errno;

    for (auto& name : moved)
    {
        if (folderError != 0)
            fail (name, systemError (folderError));
        else if (onWritten != nullptr)
            onWritten (juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name));
    }
   #endif
}

} // namespace zorta
