#include "../SourceText.h"
#include "DeepPath.h"
#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorta
{

juce::Result readSourceText (const juce::File& file, juce::String& text, SourceTextFailure& failure)
{
    text = {};
    failure = SourceTextFailure::systemReason;
    auto systemReason = [] { return SystemError::fail ((unsigned long) errno); };

    // The framework's stream opens a pipe or a device and waits on it: a file swapped for
    // a named pipe after it was listed would hang the run. Only a regular file is read,
    // opened without waiting.
    auto fd = DeepPath (file.getFullPathName().toRawUTF8()).open (O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            failure = SourceTextFailure::notAFile;

        return systemReason();
    }

    struct stat info;
    auto result = juce::Result::ok();

    if (::fstat (fd, &info) != 0)
    {
        result = systemReason();
    }
    else if (! S_ISREG (info.st_mode))
    {
        failure = SourceTextFailure::notAFile;
        result = juce::Result::fail ("not a regular file");
    }
    else
        result = readSourceBytes ([fd] (char* destination, int numBytes)
                                  {
                                      ssize_t numRead;

                                      do numRead = ::read (fd, destination, (size_t) numBytes);
                                      while (numRead < 0 && errno == EINTR);

                                      return (int) numRead;
                                  },
                                  (juce::int64) info.st_size, systemReason, text, failure);

    ::close (fd);
    return result;
}

} // namespace zorta
