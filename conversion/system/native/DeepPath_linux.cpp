#include "system/native/DeepPath_linux.h"

#include "system/native/SystemError.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace zorta
{

namespace
{
    /** A descriptor closed when it goes. */
    struct Descriptor
    {
        explicit Descriptor (int f) : fd (f) {}
        ~Descriptor()                               { if (fd >= 0) ::close (fd); }
        void reset (int f)                          { if (fd >= 0) ::close (fd); fd = f; }

        int fd;
    };

    constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
}

DeepPath::DeepPath (const char* path, int folderFd) : folder (folderFd), last (path)
{
    auto length = std::strlen (path);
    size_t start = 0;

    // Each piece the system resolves in one call ends where a name ends, and its last
    // name leads to a folder: a link there is followed, as it would be inside the path.
    while (length - start >= PATH_MAX)
    {
        auto end = start + PATH_MAX - 1;

        while (end > start && path[end] != '/')
            --end;

        if (end == start)
        {
            error = ENAMETOOLONG;   // a single name longer than any path
            break;
        }

        std::string piece (path + start, end - start);
        auto next = ::openat (folder, piece.c_str(), folderFlags);

        if (next < 0)
        {
            error = errno;
            break;
        }

        if (ownsFolder)
            ::close (folder);

        folder = next;
        ownsFolder = true;

        for (start = end; path[start] == '/'; ++start) {}
    }

    last = path[start] != 0 ? path + start : ".";
}

DeepPath::~DeepPath()
{
    if (ownsFolder)
        ::close (folder);
}

int DeepPath::open (int flags, mode_t mode) const
{
    if (error != 0)
        return errno = error, -1;

    return ::openat (folder, last, flags, mode);
}

int DeepPath::stat (struct stat& info, int atFlags) const
{
    if (error != 0)
        return errno = error, -1;

    return ::fstatat (folder, last, &info, atFlags);
}

int DeepPath::mkdir (mode_t mode) const
{
    if (error != 0)
        return errno = error, -1;

    return ::mkdirat (folder, last, mode);
}

//==============================================================================
namespace
{
    /** One resolution of an absolute path, name by name from the root, as the system
        resolves it: links read and their names walked in place, ".." taken where the
        walk is, so that what exists is found whatever its length.
    */
    class Resolution
    {
    public:
        Resolution (const std::string& path, std::string& r, std::vector<std::string>& m)
            : resolved (r), missing (m)
        {
            // The names as written ("" for "//" or a final '/'): a name the links met on
            // the way stand for, missing, makes the written name missing.
            for (size_t begin = 1, slash; begin <= path.size(); begin = slash + 1)
            {
                slash = path.find ('/', begin);
                slash = slash == std::string::npos ? path.size() : slash;
                written.push_back (path.substr (begin, slash - begin));
            }

            for (auto i = written.size(); i-- > 0;)
                toDo.push_back ({ written[i], i, false });

            current = written.size();
        }

        juce::Result run()
        {
            if (at.fd < 0)
                return SystemError::fail ((unsigned long) errno);

            while (! toDo.empty())
            {
                auto name = std::move (toDo.back());
                toDo.pop_back();

                if (name.written != current)
                {
                    current = name.written;
                    beforeWritten = atPath;
                }

                bool done = false;
                auto result = step (name, done);

                if (result.failed() || done)
                    return result;
            }

            resolved = atPath;
            return juce::Result::ok();
        }

    private:
        struct Name
        {
            std::string text;
            size_t written;     // the index of the written name it is or stands for
            bool fromLink;
        };

        juce::Result step (const Name& name, bool& done)
        {
            if (name.text.empty() || name.text == ".")
                return juce::Result::ok();

            if (name.text == "..")
            {
                auto slash = atPath.rfind ('/');
                atPath = slash == 0 ? "/" : atPath.substr (0, slash);
                return enter ("..", 0);
            }

            struct stat info;

            if (::fstatat (at.fd, name.text.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            {
                if (errno != ENOENT && errno != ENOTDIR)
                    return SystemError::fail ((unsigned long) errno);

                done = true;
                return missingFrom (beforeWritten, name.written);
            }

            if (S_ISLNK (info.st_mode))
                return followLink (name);

            if (S_ISDIR (info.st_mode))
            {
                atPath = joined (atPath, name.text);
                return enter (name.text, O_NOFOLLOW);
            }

            // Not a folder: the end of the path, or the point after which nothing can exist.
            done = true;

            if (toDo.empty())
            {
                resolved = joined (atPath, name.text);
                return juce::Result::ok();
            }

            return name.fromLink ? missingFrom (beforeWritten, name.written)
                                 : missingFrom (joined (atPath, name.text), name.written + 1);
        }

        /** The link's names are walked next, in its place. */
        juce::Result followLink (const Name& name)
        {
            if (++linksFollowed > 40)
                return SystemError::fail (ELOOP);

            char target[PATH_MAX];
            auto length = ::readlinkat (at.fd, name.text.c_str(), target, sizeof (target));

            if (length < 0)
                return SystemError::fail ((unsigned long) errno);

            if (length == 0 || (size_t) length >= sizeof (target))
                return SystemError::fail (length == 0 ? ENOENT : ENAMETOOLONG);

            std::string text (target, (size_t) length);

            if (text[0] == '/')
            {
                atPath = "/";
                at.reset (::open ("/", folderFlags));

                if (at.fd < 0)
                    return SystemError::fail ((unsigned long) errno);
            }

            for (size_t end = text.size(), slash; end != std::string::npos && end > 0; end = slash)
            {
                slash = text.rfind ('/', end - 1);
                auto begin = slash == std::string::npos ? 0 : slash + 1;
                toDo.push_back ({ text.substr (begin, end - begin), name.written, true });
            }

            return juce::Result::ok();
        }

        juce::Result enter (const std::string& name, int flags)
        {
            at.reset (::openat (at.fd, name.c_str(), folderFlags | flags));
            return at.fd < 0 ? SystemError::fail ((unsigned long) errno) : juce::Result::ok();
        }

        juce::Result missingFrom (const std::string& existing, size_t firstMissing)
        {
            resolved = existing;

            for (auto i = written.size(); i-- > firstMissing;)
                missing.push_back (written[i]);

            return juce::Result::ok();
        }

        static std::string joined (const std::string& folderPath, const std::string& name)
        {
            return folderPath + (folderPath.back() == '/' ? "" : "/") + name;
        }

        std::string& resolved;
        std::vector<std::string>& missing;
        std::vector<std::string> written;
        std::vector<Name> toDo;    // the next name last
        Descriptor at { ::open ("/", folderFlags) };
        std::string atPath = "/", beforeWritten = "/";
        size_t current = 0;
        int linksFollowed = 0;
    };
}

juce::Result DeepPath::realPath (const std::string& path, std::string& resolved, std::vector<std::string>& missing)
{
    return Resolution (path, resolved, missing).run();
}

} // namespace zorta
