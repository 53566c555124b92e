#include "system/native/DeepPath_linux.h"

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
int DeepPath::realPath (const std::string& path, std::string& resolved, std::vector<std::string>& missing)
{
    // The names as written ("" for "//" or a final '/'), each with the names the links
    // met on its way stand for: a name missing there makes the written name missing.
    std::vector<std::string> written;

    for (size_t begin = 1, slash; begin <= path.size(); begin = slash + 1)
    {
        slash = path.find ('/', begin);
        slash = slash == std::string::npos ? path.size() : slash;
        written.push_back (path.substr (begin, slash - begin));
    }

    struct Name
    {
        std::string text;
        size_t written;     // the index of the written name it is or stands for
        bool fromLink;
    };

    std::vector<Name> toDo;    // the next name last

    for (auto i = written.size(); i-- > 0;)
        toDo.push_back ({ written[i], i, false });

    Descriptor at (::open ("/", folderFlags));
    std::string atPath = "/", beforeWritten = "/";
    size_t current = written.size();
    int linksFollowed = 0;

    if (at.fd < 0)
        return errno;

    auto joined = [] (const std::string& folderPath, const std::string& name)
    {
        return folderPath + (folderPath.back() == '/' ? "" : "/") + name;
    };

    auto missingFrom = [&] (const std::string& existing, size_t firstMissing)
    {
        resolved = existing;

        for (auto i = written.size(); i-- > firstMissing;)
            missing.push_back (written[i]);

        return 0;
    };

    while (! toDo.empty())
    {
        auto name = std::move (toDo.back());
        toDo.pop_back();

        if (name.written != current)
        {
            current = name.written;
            beforeWritten = atPath;
        }

        if (name.text.empty() || name.text == ".")
            continue;

        if (name.text == "..")
        {
            auto slash = atPath.rfind ('/');
            atPath = slash == 0 ? "/" : atPath.substr (0, slash);
            at.reset (::openat (at.fd, "..", folderFlags));

            if (at.fd < 0)
                return errno;

            continue;
        }

        struct stat info;

        if (::fstatat (at.fd, name.text.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT || errno == ENOTDIR)
                return missingFrom (beforeWritten, name.written);

            return errno;
        }

        if (S_ISLNK (info.st_mode))
        {
            if (++linksFollowed > 40)
                return ELOOP;

            char target[PATH_MAX];
            auto length = ::readlinkat (at.fd, name.text.c_str(), target, sizeof (target));

            if (length < 0)
                return errno;

            if (length == 0 || (size_t) length >= sizeof (target))
                return length == 0 ? ENOENT : ENAMETOOLONG;

            std::string text (target, (size_t) length);

            if (text[0] == '/')
            {
                at.reset (::open ("/", folderFlags));
                atPath = "/";

                if (at.fd < 0)
                    return errno;
            }

            for (size_t end = text.size(), slash; end != std::string::npos && end > 0; end = slash)
            {
                slash = text.rfind ('/', end - 1);
                auto begin = slash == std::string::npos ? 0 : slash + 1;
                toDo.push_back ({ text.substr (begin, end - begin), name.written, true });
            }

            continue;
        }

        if (S_ISDIR (info.st_mode))
        {
            at.reset (::openat (at.fd, name.text.c_str(), folderFlags | O_NOFOLLOW));
            atPath = joined (atPath, name.text);

            if (at.fd < 0)
                return errno;

            continue;
        }

        // Not a folder: the end of the path, or the point after which nothing can exist.
        if (toDo.empty())
        {
            resolved = joined (atPath, name.text);
            return 0;
        }

        return name.fromLink ? missingFrom (beforeWritten, name.written)
                             : missingFrom (joined (atPath, name.text), name.written + 1);
    }

    resolved = atPath;
    return 0;
}

} // namespace zorta
