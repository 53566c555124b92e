/*
 * Makes the write steps from POSIX calls, with the file descriptor as the handle. A file is synced
 * and closed by that handle but renamed by its number, so move needs the folder and number that
 * createAndWrite had.
 */
#include "benchmarks/native/WriteCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zorta::test
{

namespace
{
    std::string pathOf (const std::string& folder, const char* stem, int i)
    {
        return folder + "/" + stem + std::to_string (i) + ".xml";
    }
}

FileHandle createAndWrite (const std::string& folder, int i, const std::string& text)
{
    int fd = ::open (pathOf (folder, "t", i).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    // A short write counts as a failure too.
    return fd >= 0 && ::write (fd, text.data(), text.size()) == (ssize_t) text.size() ? fd : 0;
}

bool flush (FileHandle file)        { return ::fsync ((int) file) == 0; }
void closeFile (FileHandle file)    { ::close ((int) file); }

bool move (const std::string& folder, int i)
{
    return ::rename (pathOf (folder, "t", i).c_str(), pathOf (folder, "p", i).c_str()) == 0;
}

} // namespace zorta::test
