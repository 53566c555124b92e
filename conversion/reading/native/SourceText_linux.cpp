#include "reading/SourceText.h"
#include "reading/native/SourceDescriptor_linux.h"
#include "reading/MarkupCheck.h"
#include "system/native/DeepPath_linux.h"
#include "system/native/FileIdentityOf_linux.h"
#include "system/native/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorta
{

SourceText readSourceDescriptor (int fd, juce::int64 size)
{
    return readSourceBytes ([fd] (char* destination, int numBytes, int& numRead)
                            {
                                ssize_t n;

                                do n = ::read (fd, destination, (size_t) numBytes);
                                while (n < 0 && errno == EINTR);

                                numRead = n < 0 ? 0 : (int) n;
                                return n < 0 ? SystemError::fail ((unsigned long) errno) : juce::Result::ok();
                            },
                            size);
}

SourceText readSourceText (const juce::File& file)
{
    auto systemReason = [] { return SystemError::fail ((unsigned long) errno); };

    // The framework's stream opens a pipe or a device and waits on it: a file swapped for
    // a named pipe after it was listed would hang the run. Only a regular file is read,
    // opened without waiting.
    auto fd = DeepPath (file.getFullPathName().toRawUTF8()).open (O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? SourceText::invalid (notPresetFileMessage)
                                                     : SourceText::refused (systemReason());

    struct stat info;
    SourceText read;

    bool stated = ::fstat (fd, &info) == 0;

    if (! stated)
        read = SourceText::refused (systemReason());
    else if (! S_ISREG (info.st_mode))
        read = SourceText::invalid (notPresetFileMessage);
    else
        read = readSourceDescriptor (fd, (juce::int64) info.st_size);

    // The file read is an input of the run, whatever names it now.
    if (stated && S_ISREG (info.st_mode))
        read.identity = identityOf (info);

    ::close (fd);
    return read;
}

} // namespace zorta
