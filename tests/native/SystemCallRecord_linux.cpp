// The calls wrapped by the linker (--wrap, see tests/CMakeLists.txt): each is recorded
// while a test records, then made as it would have been.
#include "SystemCallRecord_linux.h"

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// With --wrap the linker sends calls of fsync to __wrap_fsync and binds __real_fsync to the
// library's own. The names must match exactly, hence C linkage, which keeps them unmangled.
extern "C"
{
    int __real_fsync (int fd);
    int __real_syncfs (int fd);
    int __real_renameat (int olddirfd, const char* oldpath, int newdirfd, const char* newpath);
    int __real_renameat2 (int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
    int __real_flock (int fd, int operation);
}

namespace zorta::test::SystemCallRecord
{

namespace
{
    // Guards the three variables below, as calls may come from several threads.
    std::mutex lock;
    bool recording = false;
    std::vector<Call> calls;
    std::function<void (int)> flockAction;

    void record (const char* name, int fd, const char* from = nullptr, const char* to = nullptr)
    {
        std::lock_guard<std::mutex> guard (lock);

        if (! recording)
            return;

        Call call { name, 0, 0, from != nullptr ? from : "", to != nullptr ? to : "" };
        struct stat info;

        // Device and inode still identify the folder or file after its descriptor is closed and
        // the number reused. Both stay 0 when fstat fails.
        if (::fstat (fd, &info) == 0)
            call.device = info.st_dev, call.inode = info.st_ino;

        calls.push_back (std::move (call));
    }
}

void start()
{
    std::lock_guard<std::mutex> guard (lock);
    calls.clear();
    recording = true;
}

std::vector<Call> stop()
{
    std::lock_guard<std::mutex> guard (lock);
    recording = false;
    // The moved-from vector is not relied on: start() clears it before recording again.
    return std::move (calls);
}

void mark (const std::string& name)
{
    std::lock_guard<std::mutex> guard (lock);

    if (recording)
        calls.push_back ({ name, 0, 0, {}, {} });
}

void beforeNextFlock (std::function<void (int fd)> action)
{
    std::lock_guard<std::mutex> guard (lock);
    flockAction = std::move (action);
}

} // namespace zorta::test::SystemCallRecord

using namespace zorta::test::SystemCallRecord;

extern "C"
{
    int __wrap_fsync (int fd)
    {
        record ("fsync", fd);
        return __real_fsync (fd);
    }

    int __wrap_syncfs (int fd)
    {
        record ("syncfs", fd);
        return __real_syncfs (fd);
    }

    int __wrap_renameat (int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
    {
        // The folder recorded is the destination's. __wrap_renameat2 uses the same name, so a test
        // need not know which of the two calls made the move.
        record ("rename", newdirfd, oldpath, newpath);
        return __real_renameat (olddirfd, oldpath, newdirfd, newpath);
    }

    int __wrap_renameat2 (int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags)
    {
        record ("rename", newdirfd, oldpath, newpath);
        return __real_renameat2 (olddirfd, oldpath, newdirfd, newpath, flags);
    }

    int __wrap_flock (int fd, int operation)
    {
        std::function<void (int)> action;

        {
            std::lock_guard<std::mutex> guard (lock);
            // Swapping with an empty function takes the action out, so it runs once. It runs after
            // the lock is released: an action that itself calls flock(), mark() or a recorded call
            // would otherwise deadlock on this mutex.
            action.swap (flockAction);
        }

        if (action != nullptr)
            action (fd);

        return __real_flock (fd, operation);
    }
}
