#pragma once

/*  A request to stop a run from outside: a signal on Linux (SIGINT, SIGTERM, SIGHUP),
    Ctrl+C or Ctrl+Break at a Windows console.

    Guarantees: the first request is only noted, so that the run can finish the batch in
    flight, release its locks and list what it wrote; a second one ends the process at
    once, as the system would have without these handlers (the next conversion into the
    folder removes what was left). One implementation per system
    (native/StopRequest_*.cpp).
*/

namespace zorta::StopRequest
{
    /** Starts noting requests; call once, before the run. */
    void install();

    /** 0 while no stop was asked for, else the signal's number (SIGINT for Ctrl+C,
        SIGBREAK for Ctrl+Break): a process that stops for it exits with 128 plus it.
    */
    int received() noexcept;
}
