#include "writing/PresetFolder.h"
#include "system/native/DeepPath_linux.h"
#include "system/native/FileIdentityOf_linux.h"
#include "system/native/SystemError.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zorta
{

namespace
{
    juce::String systemError (int error)
    {
        return SystemError::describe ((unsigned long) error);
    }

    juce::Result failure (int error)
    {
        return SystemError::fail ((unsigned long) error);
    }

    /** 0 when a folder or file may be made in the folder fd by the user who runs this,
        else why not: a read-only mount, or no write or search permission.
    */
    int whyNotWritable (int fd)
    {
        struct statvfs mount;

        if (::fstatvfs (fd, &mount) == 0 && (mount.f_flag & ST_RDONLY) != 0)
            return EROFS;

        return ::faccessat (fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    }

    /** An append-only folder (chattr +a) takes new names but gives none up: no
        temporary could be moved to its preset's name, nor removed, nor the lock.
    */
    bool isAppendOnly (int fd)
    {
        struct statx info;
        return ::statx (fd, "", AT_EMPTY_PATH, 0, &info) == 0
                 && (info.stx_attributes & info.stx_attributes_mask & STATX_ATTR_APPEND) != 0;
    }

    /** How often a folder that others make and remove at the same moment is tried. */
    constexpr int maxFolderAttempts = 64;

    /** How a folder is opened: made where it is missing, or only asked about. */
    struct Opening
    {
        bool create;
        std::string firstMissing;   // when only asked: the first folder that would be made
    };

    /** Opens the child name of the folder parentFd (named path) into fd, following a
        link as the system does, and never anything but that child: a link that leads to
        no folder fails with the system's reason. A missing child is made, or, when only
        asked, left at fd -1 where it could be made. Another writer may make or remove
        the same folder meanwhile: the open is tried again until its own answer holds.
    */
    juce::Result openChild (int parentFd, const std::string& name, const std::string& path, int& fd, Opening& opening)
    {
        auto text = [] (const std::string& p) { return juce::String::fromUTF8 (p.data(), (int) p.size()); };
        struct stat info;
        int error = 0;

        for (int attempt = 0; attempt < maxFolderAttempts; ++attempt)
        {
            fd = ::openat (parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

            if (fd >= 0)
                return juce::Result::ok();

            error = errno;

            if (error != ENOENT)
                break;

            if (PresetFolder::betweenCalls != nullptr)
                PresetFolder::betweenCalls ("folder missing", juce::File (text (path)));

            // Missing at the open, there now (another writer made it, or a link's target
            // appeared): open it again, never report it missing.
            if (::fstatat (parentFd, name.c_str(), &info, 0) == 0)
                continue;

            if (PresetFolder::betweenCalls != nullptr)
                PresetFolder::betweenCalls ("nothing followed", juce::File (text (path)));

            // A link that leads nowhere, not a missing entry: the system's reason stands.
            // (Should it be removed or its target made meanwhile, the message is only late.)
            // Anything else there now was made since the look before: opened again.
            if (::fstatat (parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            {
                if (S_ISLNK (info.st_mode))
                    break;

                continue;
            }

            if (! opening.create)
            {
                if (auto why = whyNotWritable (parentFd); why != 0)
                    return juce::Result::fail ("cannot create the folder \"" + text (path) + "\": " + systemError (why));

                opening.firstMissing = path;
                return juce::Result::ok();
            }

            // Made here or by another writer meanwhile (EEXIST): either way it is opened
            // next, and when it was removed again before that, made again.
            if (::mkdirat (parentFd, name.c_str(), 0777) != 0 && errno != EEXIST)
                return juce::Result::fail ("cannot create the folder \"" + text (path) + "\": " + systemError (errno));
        }

        // Not a folder: told from what is there now (should it change meanwhile, the
        // system's reason for the open is given instead).
        bool notAFolder = error == ENOTDIR && ::fstatat (parentFd, name.c_str(), &info, 0) == 0 && ! S_ISDIR (info.st_mode);

        return juce::Result::fail (notAFolder ? "\"" + text (path) + "\" is not a folder"
                                              : "cannot open the folder \"" + text (path) + "\": " + systemError (error));
    }

    /** Opens a folder deeper than PATH_MAX into fd one name at a time from the root, as
        the system would walk the path, making the missing ones: each step costs the
        same however deep, where opening each missing parent by its path would walk the
        whole path again for every one of them.
    */
    juce::Result openDeepFolder (const std::string& path, int& fd, Opening& opening)
    {
        fd = ::open ("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd < 0)
            return failure (errno);

        for (size_t begin = 1, end; begin < path.size(); begin = end + 1)
        {
            end = juce::jmin (path.find ('/', begin), path.size());

            if (end == begin)
                continue;

            int next = -1;
            auto opened = openChild (fd, path.substr (begin, end - begin), path.substr (0, end), next, opening);
            ::close (fd);
            fd = next;

            if (opened.failed() || fd < 0)
                return opened;
        }

        return juce::Result::ok();
    }

    /** Opens a folder into fd, making it and its missing parents; when only asked, fd
        is -1 for a folder that would be made. The folder opened is the folder named:
        a path that leads elsewhere fails, never falling back to a folder above it.
    */
    juce::Result openFolder (const juce::File& folder, int& fd, Opening& opening)
    {
        auto path = folder.getFullPathName();
        std::string raw (path.toRawUTF8());
        fd = DeepPath (raw.c_str()).open (O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        // Missing here and made by another writer before the look from its parent: the
        // parent's openChild then opens it.
        if (fd >= 0)
            return juce::Result::ok();

        if (raw.size() >= PATH_MAX)
            return openDeepFolder (raw, fd, opening);

        auto error = errno;
        auto parent = folder.getParentDirectory();

        // Only a missing name, or one behind something that is not a folder, is looked
        // at from its parent: that tells which part of the path is wrong.
        if (parent == folder || (error != ENOENT && error != ENOTDIR))
            return juce::Result::fail ("cannot open the folder \"" + path + "\": " + systemError (error));

        int parentFd = -1;
        auto opened = openFolder (parent, parentFd, opening);

        if (opened.failed() || parentFd < 0)
            return opened;

        opened = openChild (parentFd, folder.getFileName().toStdString(), raw, fd, opening);
        ::close (parentFd);
        return opened;
    }

    juce::Result writeAll (int fd, const void* data, size_t numBytes)
    {
        auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            auto written = ::write (fd, bytes, numBytes);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return failure (errno);
            }

            bytes += written;
            numBytes -= (size_t) written;
        }

        return juce::Result::ok();
    }

    /** Removes a name of the folder: ok when it is not there. */
    juce::Result removeName (int folderFd, const char* name)
    {
        if (::unlinkat (folderFd, name, 0) == 0 || errno == ENOENT)
            return juce::Result::ok();

        return juce::Result::fail ("cannot remove \"" + juce::String::fromUTF8 (name) + "\": " + systemError (errno));
    }

    /** True while name in the folder is the file open as fd. */
    bool isEntryOf (int folderFd, const char* name, int fd)
    {
        struct stat held, named;
        return ::fstat (fd, &held) == 0
                 && ::fstatat (folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0
                 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }
}

struct PresetFolder::Native
{
    int folderFd = -1, lockFd = -1;
    dev_t device = 0;           // the folder's file system, for the batch's sync
    juce::String lockName;
    bool namesTaken = false;    // a target was found taken: the folder holds an earlier conversion
    bool exchangeUnsupported = false;   // a file system without renameat2's flags
};

//==============================================================================
PresetFolder::PresetFolder (const juce::File& f) : folder (f), native (std::make_unique<Native>()) {}

PresetFolder::~PresetFolder()
{
    if (native->lockFd >= 0)
    {
        // A lock file that stays is unlocked once closed: the next writer removes it.
        ::unlinkat (native->folderFd, native->lockName.toRawUTF8(), 0);
        ::close (native->lockFd);
    }

    if (native->folderFd >= 0)
        ::close (native->folderFd);
}

int PresetFolder::processId()
{
    return (int) ::getpid();
}

bool PresetFolder::canCommitWhileWriting()
{
    // A temporary is written through the folder's descriptor alone; what a move keeps
    // (whether names are taken, whether exchanges work) only the moves touch.
    return true;
}

size_t PresetFolder::maxOpenAtOnce (size_t upTo)
{
    // The descriptor limit a user may have lowered: two per folder, and a reserve for
    // the files being read, the streams and the framework.
    constexpr rlim_t reserve = 32;
    struct rlimit limit;

    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return upTo;

    auto fitting = limit.rlim_cur > reserve + 2 ? (size_t) ((limit.rlim_cur - reserve) / 2) : (size_t) 1;
    return juce::jlimit ((size_t) 1, upTo, fitting);
}

juce::Result PresetFolder::open()
{
    int fd = -1;
    Opening opening { true, {} };
    auto opened = openFolder (folder, fd, opening);

    // Refused before anything is made in it, so that nothing stays there.
    if (opened.wasOk() && isAppendOnly (fd))
    {
        ::close (fd);
        return failure (EPERM);
    }

    struct stat info;

    if (opened.wasOk() && ::fstat (fd, &info) != 0)
    {
        opened = failure (errno);
        ::close (fd);
    }

    if (opened.wasOk())
    {
        native->folderFd = fd;
        native->device = info.st_dev;
    }

    return opened;
}

juce::Result PresetFolder::probe (const juce::File& folder, juce::File& firstMissing)
{
    int fd = -1;
    Opening opening { false, {} };
    auto opened = openFolder (folder, fd, opening);
    firstMissing = opening.firstMissing.empty() ? juce::File()
                                                : juce::File (juce::String::fromUTF8 (opening.firstMissing.data(), (int) opening.firstMissing.size()));

    if (opened.failed() || fd < 0)
        return opened;

    // The lock is the first file made in it.
    auto error = whyNotWritable (fd);

    if (error == 0 && isAppendOnly (fd))
        error = EPERM;

    ::close (fd);
    return error == 0 ? juce::Result::ok() : failure (error);
}

juce::Result PresetFolder::lock (const std::function<juce::String()>& nextLockName)
{
    for (int attempt = 0; attempt < maxLockNames; ++attempt)
    {
        auto lockName = nextLockName();
        auto* name = lockName.toRawUTF8();
        int fd = ::openat (native->folderFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fd < 0 && errno == EEXIST)
            continue;

        if (fd < 0)
            return failure (errno);

        auto lockError = ::flock (fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;

        // Between creating and locking, another writer may have taken the lock file for
        // a dead writer's and removed it: then another name is tried.
        bool stillOurs = isEntryOf (native->folderFd, name, fd);

        // A file system without locks: write all the same, but without telling live
        // writers from dead ones, remove no one's temporaries.
        bool lockingUnsupported = lockError == ENOLCK || lockError == EOPNOTSUPP || lockError == EINVAL;

        if (stillOurs && (lockError == 0 || lockingUnsupported))
        {
            native->lockFd = fd;
            native->lockName = lockName;
            lockHeld = (lockError == 0);
            return juce::Result::ok();
        }

        // Locked by a writer that took it for a dead writer's: that writer removes it
        // too, so a failure to remove it here leaves nothing behind.
        if (stillOurs)
            ::unlinkat (native->folderFd, name, 0);

        ::close (fd);
    }

    return juce::Result::fail (notLocked);
}

juce::Result PresetFolder::listNames (const std::string& prefix, std::vector<std::string>& names)
{
    names.clear();
    auto listFd = ::dup (native->folderFd);
    auto* dir = listFd >= 0 ? ::fdopendir (listFd) : nullptr;

    if (dir == nullptr)
    {
        auto error = errno;

        if (listFd >= 0)
            ::close (listFd);

        return failure (error);
    }

    // readdir tells its end from a failure only by errno.
    errno = 0;

    while (auto* entry = ::readdir (dir))
        if (std::strncmp (entry->d_name, prefix.c_str(), prefix.size()) == 0)
            names.emplace_back (entry->d_name);

    auto error = errno;
    ::closedir (dir);
    return error == 0 ? juce::Result::ok() : failure (error);
}

juce::Result PresetFolder::removeIfWriterGone (const juce::String& lockName, const std::vector<std::string>& temporaries)
{
    // Opened, then locked: should its writer remove it between the two, the lock taken is
    // that of a file no one holds, and its name (never reused: each lock has a token of
    // its own) is removed only if still there.
    int fd = ::openat (native->folderFd, lockName.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    auto openError = fd < 0 ? errno : 0;

    // A writer makes its lock as a new file, never as a link: a link under a lock's name
    // is held by no one, and removing it touches only the link.
    bool lockIsLink = openError == ELOOP;

    if (fd < 0 && openError != ENOENT && ! lockIsLink)
        return juce::Result::fail ("cannot open the lock file \"" + lockName + "\": " + systemError (openError));

    // A writer holds its lock while it lives; one that can be taken belonged to a
    // writer that is gone. A temporary without any lock file is a leftover too:
    // writers make the lock before their first temporary and remove it last.
    if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        auto error = errno;
        ::close (fd);
        return error == EWOULDBLOCK ? juce::Result::ok()
                                    : juce::Result::fail ("cannot lock the lock file \"" + lockName + "\": " + systemError (error));
    }

    auto removed = juce::Result::ok();

    for (auto& name : temporaries)
        if (auto r = removeName (native->folderFd, name.c_str()); r.failed() && removed.wasOk())
            removed = r;

    // The lock goes last, and only when every temporary went: the next writer then
    // tries again.
    if ((fd >= 0 || lockIsLink) && removed.wasOk())
        removed = removeName (native->folderFd, lockName.toRawUTF8());

    if (fd >= 0)
        ::close (fd);

    return removed;
}

juce::Result PresetFolder::writeTemporary (const juce::String& name, const void* data, size_t numBytes)
{
    auto* raw = name.toRawUTF8();
    int fd = ::openat (native->folderFd, raw, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

    if (fd < 0)
        return failure (errno);

    auto written = writeAll (fd, data, numBytes);

    if (::close (fd) != 0 && written.wasOk())
        written = failure (errno);

    // Made new here, removed by name: a file put under this writer's own temporary name
    // in between (only this writer makes it) would go instead.
    if (written.failed())
        if (auto removed = removeName (native->folderFd, raw); removed.failed())
            return juce::Result::fail (written.getErrorMessage() + "; " + removed.getErrorMessage());

    return written;
}

void PresetFolder::syncTemporaries (std::vector<Temporary>& batch)
{
    // One sync per file system for the whole batch: no preset replaces a file before its
    // bytes are on disk. Each folder's file system is known from its open.
    std::map<dev_t, juce::Result> synced;
    PresetFolder* last = nullptr;
    juce::Result lastResult = juce::Result::ok();

    for (auto& t : batch)
    {
        if (t.folder != last)
        {
            auto device = t.folder->native->device;
            auto done = synced.find (device);

            if (done == synced.end())
                done = synced.emplace (device, ::syncfs (t.folder->native->folderFd) == 0 ? juce::Result::ok() : failure (errno)).first;

            last = t.folder;
            lastResult = done->second;
        }

        t.result = lastResult;
    }
}

namespace
{
    juce::Result moveFailure (int error)
    {
        return juce::Result::fail (error == EISDIR || error == ENOTEMPTY || error == EEXIST || error == ENOTDIR
                                     ? juce::String (PresetFolder::folderInTheWay) : systemError (error));
    }

    /** Moves from to the name to in the folder fd only while nothing is there (EEXIST
        else), whatever appears there meanwhile.
    */
    int moveToFreeName (int fd, const char* from, const char* to)
    {
        return ::renameat2 (fd, from, fd, to, RENAME_NOREPLACE);
    }
}

juce::Result PresetFolder::moveInto (const juce::String& temporary, const juce::String& target,
                                     const MayReplace& mayReplace, const juce::String& refusal)
{
    auto fd = native->folderFd;
    auto* from = temporary.toRawUTF8();
    auto* to = target.toRawUTF8();

    // Into a new folder every name is free: one call, which replaces nothing that
    // appeared there meanwhile (EEXIST then: exchanged below). Once a name was taken, the
    // folder holds an earlier conversion, and each target is exchanged at once.
    if (! native->namesTaken)
    {
        if (betweenCalls != nullptr)
            betweenCalls ("before move", folder);

        if (moveToFreeName (fd, from, to) == 0)
            return juce::Result::ok();

        if (errno != EEXIST && errno != EINVAL)
            return moveFailure (errno);

        native->exchangeUnsupported = errno == EINVAL;
        native->namesTaken = true;
    }

    for (int attempt = 0; attempt < maxFolderAttempts; ++attempt)
    {
        if (betweenCalls != nullptr)
            betweenCalls ("before move", folder);

        // Exchanged rather than replaced, so that what was at the target is still there to
        // look at, in one call: a file that may not be replaced is put back at once.
        if (! native->exchangeUnsupported && ::renameat2 (fd, from, fd, to, RENAME_EXCHANGE) != 0)
        {
            // Gone since it was found: moved to as a free name, whatever appears meanwhile.
            if (errno == ENOENT)
            {
                if (moveToFreeName (fd, from, to) == 0)
                    return juce::Result::ok();

                if (errno == EEXIST)
                    continue;
            }

            if (errno != EINVAL)
                return moveFailure (errno);

            native->exchangeUnsupported = true;
        }

        // A file system without exchanges: looked at, then replaced (what appears between
        // the two is replaced unseen).
        if (native->exchangeUnsupported)
        {
            struct stat seen;

            if (::fstatat (fd, to, &seen, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISDIR (seen.st_mode) || ! mayReplace (zorta::identityOf (seen))))
                return juce::Result::fail (S_ISDIR (seen.st_mode) ? juce::String (folderInTheWay) : refusal);

            return ::renameat (fd, from, fd, to) == 0 ? juce::Result::ok() : moveFailure (errno);
        }

        struct stat replaced;
        bool known = ::fstatat (fd, from, &replaced, AT_SYMLINK_NOFOLLOW) == 0;

        if (known && ! S_ISDIR (replaced.st_mode) && mayReplace (zorta::identityOf (replaced)))
        {
            // The replaced text, now under the temporary's name; should it stay, the next
            // writer into the folder removes it as a leftover of this one.
            ::unlinkat (fd, from, 0);
            return juce::Result::ok();
        }

        // An input, a folder, or what could not be looked at: back to its name, and the
        // preset fails.
        auto reason = known && S_ISDIR (replaced.st_mode) ? juce::String (folderInTheWay) : refusal;

        if (::renameat2 (fd, from, fd, to, RENAME_EXCHANGE) == 0)
            return juce::Result::fail (reason);

        return juce::Result::fail (reason + "; what was there is now \"" + temporary + "\": " + systemError (errno));
    }

    return juce::Result::fail (refusal);
}

juce::Result PresetFolder::remove (const juce::String& name)
{
    return removeName (native->folderFd, name.toRawUTF8());
}

juce::Result PresetFolder::syncFolder()
{
    return ::fsync (native->folderFd) == 0 ? juce::Result::ok() : failure (errno);
}

juce::String PresetFolder::existingName (const juce::String& name)
{
    // Every byte of a name counts here: no other spelling reaches it.
    return name;
}

FileIdentity PresetFolder::identityOf (const juce::String& name)
{
    struct stat info;

    // The entry itself: a move over a link replaces the link, not what it names.
    if (::fstatat (native->folderFd, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};

    return zorta::identityOf (info);
}

} // namespace zorta
