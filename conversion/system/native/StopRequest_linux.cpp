#include "system/StopRequest.h"
#include "system/native/StopRequest_linux.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace zorta::StopRequest
{

namespace
{
    std::atomic<int> stopSignal { 0 };
    static_assert (decltype (stopSignal)::is_always_lock_free, "read and written from a signal handler");

    const int stopSignals[] = { SIGINT, SIGTERM, SIGHUP };

    // Written once on the first request: a wait on a stream that cannot be written wakes.
    int wakeRead = -1, wakeWrite = -1;

    void onSignal (int number)
    {
        int none = 0;

        if (stopSignal.compare_exchange_strong (none, number))
        {
            auto savedErrno = errno;
            [[maybe_unused]] auto written = ::write (wakeWrite, "", 1);
            errno = savedErrno;
            return;
        }

        // The second request: what the signal does without us, at once.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigemptyset (&action.sa_mask);
        ::sigaction (number, &action, nullptr);
        ::raise (number);
    }
}

void install()
{
    // Installed once: the command line does it before its own code runs.
    static bool installed = false;

    if (std::exchange (installed, true))
        return;

    int wake[2];

    if (::pipe2 (wake, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        // Installed before the standard streams are looked at: a closed 0, 1 or 2 is
        // left for the null device, never taken by the pipe.
        for (auto& fd : wake)
        {
            if (fd <= 2)
            {
                auto above = ::fcntl (fd, F_DUPFD_CLOEXEC, 3);
                ::close (fd);
                fd = above;
            }
        }

        wakeRead = wake[0];
        wakeWrite = wake[1];
    }

    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset (&action.sa_mask);

    for (auto number : stopSignals)
        ::sigaddset (&action.sa_mask, number);

    // Calls in progress (a read, a sync) carry on rather than fail; what may wait on
    // someone else (a stream's reader) waits on descriptor() as well.
    action.sa_flags = SA_RESTART;

    for (auto number : stopSignals)
    {
        // A signal the shell told us to ignore (nohup, a background job's SIGINT) stays
        // ignored.
        struct sigaction previous {};

        if (::sigaction (number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;

        ::sigaction (number, &action, nullptr);
    }
}

int received() noexcept
{
    return stopSignal.load();
}

int descriptor() noexcept
{
    return wakeRead;
}

} // namespace zorta::StopRequest
