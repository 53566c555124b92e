#include "run/ListedFolder.h"

#include "reading/MarkupCheck.h"
#include "reading/native/SourceDescriptor_linux.h"
#include "system/SystemNames.h"
#include "system/native/DeepPath_linux.h"
#include "system/native/FileIdentityOf_linux.h"
#include "system/native/SystemError.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorta
{

namespace
{
    using InputListing::Kind;

    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

    juce::Result cannotRead (int error)
    {
        return juce::Result::fail ("cannot read the folder: " + SystemError::describe ((unsigned long) error));
    }

    Kind kindOfMode (mode_t mode)
    {
        if (S_ISREG (mode))  return Kind::file;
        if (S_ISDIR (mode))  return Kind::folder;
        return Kind::other;
    }

    /** What one entry is, looked at from its folder: false with errno when it cannot be. */
    bool lookAt (int folder, const char* name, InputListing::Entry& entry)
    {
        struct stat info;

        if (::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;

        entry.kind = kindOfMode (info.st_mode);
        entry.entryIdentity = entry.identity = identityOf (info);

        // A link counts as what it names, except that a folder behind a link is never
        // walked into: no loops, nothing outside the tree. A dangling link is nothing.
        if (S_ISLNK (info.st_mode))
        {
            // The second look decides what it names; replaced in between, the reader
            // opens the name without following and compares with this second look.
            if (::fstatat (folder, name, &info, 0) != 0)
                return errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? (entry.identity = {}, true) : false;

            entry.kind = S_ISDIR (info.st_mode) ? Kind::folderLink : kindOfMode (info.st_mode);
            entry.identity = identityOf (info);
        }

        return true;
    }
}

ListedFolder::ListedFolder (const juce::File& folder)
{
    descriptor = DeepPath (folder.getFullPathName().toRawUTF8()).open (folderFlags);
    struct stat info;

    if (descriptor < 0 || ::fstat (descriptor, &info) != 0)
        openResult = cannotRead (errno);
    else
        identity = identityOf (info);
}

ListedFolder::ListedFolder (const ListedFolder& parent, const std::string& name)
{
    descriptor = ::openat (parent.descriptor, name.c_str(), folderFlags | O_NOFOLLOW);
    struct stat info;

    if (descriptor < 0 || ::fstat (descriptor, &info) != 0)
        openResult = cannotRead (errno);
    else
        identity = identityOf (info);
}

ListedFolder::~ListedFolder()
{
    release();
}

bool ListedFolder::isHeld() const noexcept
{
    return descriptor >= 0;
}

void ListedFolder::release()
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
}

juce::Result ListedFolder::reopenFrom (const ListedFolder& child)
{
    release();
    // Whatever ".." is by the time of the open, it is compared with what was held.
    descriptor = ::openat (child.descriptor, "..", folderFlags);
    struct stat info;

    if (descriptor < 0 || ::fstat (descriptor, &info) != 0)
        return cannotRead (errno);

    if (identityOf (info) != identity)
        return juce::Result::fail ("the folder was moved while its subfolders were read");

    return juce::Result::ok();
}

ListedFolder::ReadFile ListedFolder::readFile (const std::string& name, const FileIdentity& listed, bool throughLink) const
{
    auto systemReason = [] { return SystemError::fail ((unsigned long) errno); };
    constexpr int fileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    ReadFile read;

    // A pipe or a device swapped in is never waited on; a link is not followed, so that
    // nothing outside the library is opened in the place of a file.
    auto fd = ::openat (descriptor, name.c_str(), fileFlags | O_NOFOLLOW);

    // The walk saw a link here: it leads to the user's file, checked below. Swapped for a
    // file meanwhile, the first open took that file, and the check below tells.
    if (fd < 0 && errno == ELOOP && throughLink)
        fd = ::openat (descriptor, name.c_str(), fileFlags);

    if (fd < 0)
    {
        // Taken before the message is built, which may change errno.
        read.changed = errno == ELOOP;

        // Nothing was there when it was named either: it is no preset file.
        if ((errno == ENOENT || errno == ENOTDIR) && ! listed.known)
            read.text = SourceText::invalid (notPresetFileMessage);
        else
            read.text = SourceText::refused (systemReason());

        return read;
    }

    struct stat info;

    // Whatever was opened is looked at through its own descriptor: if the name changed
    // after the open, this is still the file opened, and it is read only if it is the one
    // the walk listed.
    if (::fstat (fd, &info) != 0)
        read.text = SourceText::refused (systemReason());
    else if (identityOf (info) != listed)
        read.changed = true;
    else if (! S_ISREG (info.st_mode))
        read.text = SourceText::invalid (notPresetFileMessage);
    else
    {
        read.text = readSourceDescriptor (fd, (juce::int64) info.st_size);
        read.text.identity = identityOf (info);
    }

    ::close (fd);
    return read;
}

void ListedFolder::identify (InputListing::Entry&) const {}

bool ListedFolder::stillLeadsTo (const std::string& name, const ListedFolder& child) const
{
    // Renamed after this look, the folder held is still the library's own, and the file
    // read in it still the one listed.
    struct stat info;
    return ::fstatat (descriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
             && S_ISDIR (info.st_mode) && identityOf (info) == child.identity;
}

juce::Result ListedFolder::list (const std::function<void (InputListing::Entry&)>& found)
{
    // The listing reads through a descriptor of its own: this one stays open for the
    // children.
    auto listing = ::fcntl (descriptor, F_DUPFD_CLOEXEC, 0);
    auto* dir = listing >= 0 ? ::fdopendir (listing) : nullptr;

    if (dir == nullptr)
    {
        auto failed = cannotRead (errno);

        if (listing >= 0)
            ::close (listing);

        return failed;
    }

    auto error = 0;
    errno = 0;

    while (auto* listed = ::readdir (dir))
    {
        std::string name (listed->d_name);

        if (name == "." || name == "..")
            continue;

        InputListing::Entry entry { name, SystemNames::isStrictUtf8 (name), Kind::other, {}, {} };

        // Gone since it was listed: nothing to read. Any other reason (a folder that may
        // be listed but not entered) makes the folder unreadable.
        if (! lookAt (descriptor, name.c_str(), entry))
        {
            if (errno == ENOENT)
            {
                errno = 0;
                continue;
            }

            error = errno;
            break;
        }

        found (entry);
        errno = 0;
    }

    if (error == 0)
        error = errno;

    ::closedir (dir);
    return error != 0 ? cannotRead (error) : juce::Result::ok();
}

} // namespace zorta
