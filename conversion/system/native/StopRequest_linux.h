#pragma once

namespace zorta::StopRequest
{
    /** A descriptor that becomes readable once a stop was asked for (and stays so), for
        a wait that must end then: poll it beside what the wait is for. -1 before
        install().
    */
    int descriptor() noexcept;
}
