#include "InputListing.h"
#include "native/SystemError.h"

#if JUCE_WINDOWS
 #include "native/WindowsHeaders.h"
 #include "native/WindowsPaths.h"
#else
 #include <cerrno>
 #include <climits>
 #include <cstdlib>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace zorta::InputListing
{

bool isValidName (const std::string& name)
{
    return juce::CharPointer_UTF8::isValidString (name.data(), (int) name.size())
             && std::strlen (name.c_str()) == name.size();
}

#if JUCE_WINDOWS
// A typed path is resolved once, as Win32 resolves it; from then on everything is reached
// through the "\\?\" form of that path, so that what is checked is what is read, and a
// file named aux.xml is a file. Names come as UTF-16, which always convert.
Kind kindOf (const std::string& typed, juce::String& reason)
{
    auto text = juce::String::fromUTF8 (typed.data(), (int) typed.size());
    auto full = WindowsPaths::fullPath (text, reason);

    if (full.isEmpty())
        return Kind::missing;

    // A device named as one ("\\.\COM1") is never opened.
    if (full.startsWith ("\\\\.\\"))
        return Kind::other;

    auto found = WindowsPaths::attributesOf (full);

    if (! found.exists)
    {
        reason = found.reason;
        return Kind::missing;
    }

    if (found.isFolder)
        return found.isLink ? Kind::folderLink : Kind::folder;

    // "bank.xml\" names no file.
    if (text.endsWithChar ('\\') || text.endsWithChar ('/'))
    {
        reason = SystemError::describe (ERROR_DIRECTORY);
        return Kind::missing;
    }

    return Kind::file;
}

juce::File resolve (const std::string& typed, juce::String& problem)
{
    auto full = WindowsPaths::fullPath (juce::String::fromUTF8 (typed.data(), (int) typed.size()), problem);
    return full.isEmpty() ? juce::File() : juce::File (full);
}

bool list (const juce::File& folder, std::vector<Entry>& entries, juce::String& problem)
{
    auto listed = WindowsPaths::listFolder (folder, [&] (const juce::String& name, bool isFolder, bool isLink)
    {
        entries.push_back ({ name.toStdString(), true, isFolder ? (isLink ? Kind::folderLink : Kind::folder) : Kind::file });
    });

    if (listed.failed())
        problem = "cannot read the folder: " + listed.getErrorMessage();

    return listed.wasOk();
}
#else
namespace
{
    Kind kindOfMode (mode_t mode)
    {
        if (S_ISREG (mode))  return Kind::file;
        if (S_ISDIR (mode))  return Kind::folder;
        return Kind::other;
    }
}

Kind kindOf (const std::string& typed, juce::String& reason)
{
    struct stat info;

    if (::stat (typed.c_str(), &info) != 0)
    {
        reason = SystemError::describe ((unsigned long) errno);
        return Kind::missing;
    }

    return kindOfMode (info.st_mode);
}

namespace
{
    /** An existing path followed by names that do not exist yet, as the system would
        walk them: only a folder has names below it, and no step leads out of a folder
        that does not exist.
    */
    juce::File followedBy (const std::string& existing, const std::vector<std::string>& rest, juce::String& problem)
    {
        struct stat info;

        if (! rest.empty() && ::stat (existing.c_str(), &info) == 0 && ! S_ISDIR (info.st_mode))
        {
            problem = "\"" + juce::String::fromUTF8 (existing.c_str()) + "\" is not a folder";
            return {};
        }

        auto result = existing;

        for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        {
            if (*it == "..")
            {
                problem = SystemError::describe ((unsigned long) ENOENT);
                return {};
            }

            if (*it != "." && ! it->empty())
                result += (result.back() == '/' ? "" : "/") + *it;
        }

        if (! isValidName (result))
        {
            problem = "the path is not valid UTF-8";
            return {};
        }

        return juce::File (juce::String::fromUTF8 (result.data(), (int) result.size()));
    }
}

juce::File resolve (const std::string& typed, juce::String& problem)
{
    std::string path = typed;

    if (path.empty() || path[0] != '/')
    {
        char cwd[PATH_MAX];

        if (::getcwd (cwd, sizeof (cwd)) == nullptr)
        {
            problem = "the working folder cannot be found: " + SystemError::describe ((unsigned long) errno);
            return {};
        }

        path = std::string (cwd) + "/" + path;
    }

    // The system resolves what exists (".." after a link steps to the link target's
    // parent); the rest, which cannot hold links, is taken by its text.
    std::vector<std::string> rest;  // last name first; "" for a "/" at the end

    for (;;)
    {
        char resolved[PATH_MAX];

        if (::realpath (path.c_str(), resolved) != nullptr)
            return followedBy (resolved, rest, problem);

        if (errno != ENOENT && errno != ENOTDIR)
        {
            problem = SystemError::describe ((unsigned long) errno);
            return {};
        }

        auto slash = path.rfind ('/');

        if (slash == std::string::npos || path.size() <= 1)
        {
            problem = SystemError::describe ((unsigned long) ENOENT);
            return {};
        }

        rest.push_back (path.substr (slash + 1));
        path = slash == 0 ? "/" : path.substr (0, slash);
    }
}

bool list (const juce::File& folder, std::vector<Entry>& entries, juce::String& problem)
{
    int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    auto* dir = fd >= 0 ? ::fdopendir (fd) : nullptr;

    if (dir == nullptr)
    {
        problem = "cannot read the folder: " + SystemError::describe ((unsigned long) errno);

        if (fd >= 0)
            ::close (fd);

        return false;
    }

    errno = 0;

    while (auto* entry = ::readdir (dir))
    {
        std::string name (entry->d_name);

        if (name == "." || name == "..")
            continue;

        struct stat info;
        auto kind = Kind::other;

        if (::fstatat (fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        {
            kind = kindOfMode (info.st_mode);

            // A link counts as what it names, except that a folder behind a link is
            // never walked into: no loops, nothing outside the tree.
            if (S_ISLNK (info.st_mode) && ::fstatat (fd, name.c_str(), &info, 0) == 0)
                kind = S_ISDIR (info.st_mode) ? Kind::folderLink : kindOfMode (info.st_mode);
        }

        entries.push_back ({ name, isValidName (name), kind });
        errno = 0;
    }

    auto error = errno;
    ::closedir (dir);

    if (error != 0)
    {
        problem = "cannot read the folder: " + SystemError::describe ((unsigned long) error);
        return false;
    }

    return true;
}
#endif

} // namespace zorta::InputListing
