#include "run/InputListing.h"

#include "system/SystemNames.h"
#include "system/native/DeepPath_linux.h"
#include "system/native/SystemError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zorta::InputListing
{

namespace
{
    Kind kindOfMode (mode_t mode)
    {
        if (S_ISREG (mode))  return Kind::file;
        if (S_ISDIR (mode))  return Kind::folder;
        return Kind::other;
    }
}

juce::Result kindOf (const std::string& typed, Kind& kind)
{
    kind = Kind::missing;
    struct stat info;

    if (DeepPath (typed.c_str()).stat (info) != 0)
        return SystemError::fail ((unsigned long) errno);

    kind = kindOfMode (info.st_mode);
    return juce::Result::ok();
}

namespace
{
    /** An existing path followed by names that do not exist yet, as the system would
        walk them: only a folder has names below it, and no step leads out of a folder
        that does not exist.
    */
    juce::Result followedBy (const std::string& existing, const std::vector<std::string>& rest, juce::File& resolved)
    {
        struct stat info;

        // Made a file after realpath saw a folder (or the other way): the run's own
        // opens of the path, later, say what it is then.
        if (! rest.empty() && DeepPath (existing.c_str()).stat (info) == 0 && ! S_ISDIR (info.st_mode))
            return juce::Result::fail ("\"" + juce::String::fromUTF8 (existing.c_str()) + "\" is not a folder");

        auto result = existing;

        for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        {
            if (*it == "..")
                return SystemError::fail ((unsigned long) ENOENT);

            if (*it != "." && ! it->empty())
                result += (result.back() == '/' ? "" : "/") + *it;
        }

        if (! SystemNames::isStrictUtf8 (result))
            return juce::Result::fail ("the path is not valid UTF-8");

        resolved = juce::File (juce::String::fromUTF8 (result.data(), (int) result.size()));
        return juce::Result::ok();
    }
}

juce::Result resolve (const std::string& typed, juce::File& resolved)
{
    resolved = juce::File();
    std::string path = typed;

    if (path.empty() || path[0] != '/')
    {
        // Of any length: the C library finds a working folder deeper than PATH_MAX.
        std::unique_ptr<char, decltype (&std::free)> cwd (::getcwd (nullptr, 0), &std::free);

        if (cwd == nullptr)
            return juce::Result::fail ("the working folder cannot be found: " + SystemError::describe ((unsigned long) errno));

        path = std::string (cwd.get()) + "/" + path;
    }

    // The system resolves what exists (".." after a link steps to the link target's
    // parent); the rest, which cannot hold links, is taken by its text.
    std::vector<std::string> rest;  // last name first; "" for a "/" at the end

    for (;;)
    {
        char real[PATH_MAX];

        if (::realpath (path.c_str(), real) != nullptr)
            return followedBy (real, rest, resolved);

        // Too long for one call: walked a piece at a time, which finds what exists and
        // the names that follow it at once.
        if (errno == ENAMETOOLONG)
        {
            std::string existing;

            if (auto resolvedDeep = DeepPath::realPath (path, existing, rest); resolvedDeep.failed())
                return resolvedDeep;

            return followedBy (existing, rest, resolved);
        }

        if (errno != ENOENT && errno != ENOTDIR)
            return SystemError::fail ((unsigned long) errno);

        auto slash = path.rfind ('/');

        if (slash == std::string::npos || path.size() <= 1)
            return SystemError::fail ((unsigned long) ENOENT);

        rest.push_back (path.substr (slash + 1));
        path = slash == 0 ? "/" : path.substr (0, slash);
    }
}

juce::Result linkTarget (const juce::File& link, juce::File& target)
{
    // Retargeted after this, the link leads the reader to another file, which it does
    // not read; the name found here stays protected all the same.
    std::string resolved;
    std::vector<std::string> missing;
    auto path = link.getFullPathName().toStdString();

    if (auto found = DeepPath::realPath (path, resolved, missing); found.failed())
        return found;

    if (! missing.empty())
        return SystemError::fail ((unsigned long) ENOENT);

    target = juce::File (juce::String::fromUTF8 (resolved.data(), (int) resolved.size()));
    return juce::Result::ok();
}

// Every byte of a name counts here: no other spelling reaches the entry.
juce::String listedName (const juce::File& file)
{
    return file.getFileName();
}

// Linux opens no device for a name: /dev holds them, and a path is taken as it is.
juce::Result resolveOutputFolder (const std::string& typed, juce::File& resolved)
{
    return resolve (typed, resolved);
}

} // namespace zorta::InputListing
