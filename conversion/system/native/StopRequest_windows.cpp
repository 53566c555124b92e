#include "system/StopRequest.h"

#include "system/native/NativeHeaders_windows.h"

#include <atomic>
#include <csignal>

namespace zorta::StopRequest
{

namespace
{
    std::atomic<int> stopSignal { 0 };

    // Called on a thread of its own. Returning FALSE hands the event to the next handler,
    // the system's, which ends the process.
    BOOL WINAPI onConsoleEvent (DWORD event)
    {
        int number = event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : 0;

        if (number == 0)
            return FALSE;

        int none = 0;
        return stopSignal.compare_exchange_strong (none, number) ? TRUE : FALSE;
    }
}

void install()
{
    ::SetConsoleCtrlHandler (onConsoleEvent, TRUE);
}

int received() noexcept
{
    return stopSignal.load();
}

} // namespace zorta::StopRequest
