#include "system/StopRequest.h"

#include <atomic>
#include <csignal>

namespace zorta::StopRequest
{

namespace
{
    std::atomic<int> stopSignal { 0 };
    static_assert (decltype (stopSignal)::is_always_lock_free, "read and written from a signal handler");

    const int stopSignals[] = { SIGINT, SIGTERM, SIGHUP };

    void onSignal (int number)
    {
        int none = 0;

        if (stopSignal.compare_exchange_strong (none, number))
            return;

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
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset (&action.sa_mask);

    for (auto number : stopSignals)
        ::sigaddset (&action.sa_mask, number);

    // Calls in progress (a write to a slow pipe) carry on rather than fail.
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

} // namespace zorta::StopRequest
