#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

/*  Paths of any length on Linux: implemented in native/DeepPath_linux.cpp.
*/

namespace zorta
{

/** A path opened as the system opens a path, whatever its length.

    The system refuses a path of PATH_MAX bytes or more in one call (ENAMETOOLONG), yet
    the folders it names can be reached one piece at a time, as cat does from inside
    them. For such a path, the folders leading to its last part are opened piece by
    piece from where the path starts (the root, or the given folder for a relative
    path), and each piece is resolved by the system itself: links and ".." are followed
    exactly where one call would follow them. The last part is left to the caller's own
    call, with the caller's flags (O_NOFOLLOW, O_CREAT | O_EXCL and the like apply to it
    as they would to the whole path). A path that fits is handed whole to that call, and
    nothing else is done.

    Each call returns what the system call it stands for returns, errno included.
*/
class DeepPath
{
public:
    /** The path, relative to folderFd (AT_FDCWD: the working folder) when it does not
        start with '/'. The text must outlive this object.
    */
    explicit DeepPath (const char* path, int folderFd = AT_FDCWD);
    ~DeepPath();

    int open (int flags, mode_t mode = 0) const;
    int stat (struct stat& info, int atFlags = 0) const;
    int mkdir (mode_t mode) const;

    /** The absolute path without links, "." or ".." that an absolute path names, as
        realpath gives it but of any length, or the system's reason for the first failure. When
        a name on the way does not exist (ENOENT, ENOTDIR), resolved is what exists and
        the names from the first missing one on are appended to missing, last name
        first, as written.
    */
    static juce::Result realPath (const std::string& path, std::string& resolved, std::vector<std::string>& missing);

private:
    int folder = AT_FDCWD, error = 0;
    bool ownsFolder = false;
    const char* last = nullptr;

    DeepPath (const DeepPath&) = delete;
    DeepPath& operator= (const DeepPath&) = delete;
};

} // namespace zorta
