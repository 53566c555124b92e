#include "StoppableOutput_linux.h"

#include "system/StopRequest.h"
#include "system/native/StopRequest_linux.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

namespace zorta
{

StoppableOutput::StoppableOutput (int descriptor) : fd (descriptor)
{
    setp (buffer, buffer + sizeof (buffer));
}

StoppableOutput::int_type StoppableOutput::overflow (int_type c)
{
    if (! writeOut())
        return traits_type::eof();

    if (! traits_type::eq_int_type (c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type (c);
        pbump (1);
    }

    return traits_type::not_eof (c);
}

int StoppableOutput::sync()
{
    return writeOut() ? 0 : -1;
}

bool StoppableOutput::writeOut()
{
    auto size = (size_t) (pptr() - pbase());
    setp (buffer, buffer + sizeof (buffer));

    // Once a write failed, what follows it is dropped: a line cut short is not followed
    // by more.
    failed = failed || ! writeAll (buffer, size);
    return ! failed;
}

bool StoppableOutput::writeAll (const char* data, size_t size)
{
    // Once a stop was asked for, a reader that is there still gets a moment to take the
    // rest of the list; one that takes nothing in that time has stalled.
    constexpr int graceMilliseconds = 500;

    while (size > 0)
    {
        bool stopping = StopRequest::received() != 0;
        pollfd waits[] = { { fd, POLLOUT, 0 }, { stopping ? -1 : StopRequest::descriptor(), POLLIN, 0 } };
        auto ready = ::poll (waits, 2, stopping ? graceMilliseconds : -1);

        if (ready < 0 && errno != EINTR)
            return false;

        if (ready == 0)
            return false;

        if (ready < 0 || waits[0].revents == 0)
            continue;

        // A pipe that polls writable takes PIPE_BUF bytes without waiting.
        auto written = ::write (fd, data, std::min (size, (size_t) PIPE_BUF));

        if (written < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;

            return false;
        }

        data += written;
        size -= (size_t) written;
    }

    return true;
}

} // namespace zorta
