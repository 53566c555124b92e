#pragma once

#include <juce_core/juce_core.h>

/*  The system's own text for its error codes, built in one place per system: errno
    values on Linux, GetLastError and HRESULT values on Windows.

    Implemented in native/SystemError_linux.cpp and native/SystemError_windows.cpp.
*/

namespace zorta::SystemError
{

/** The system's text for an error code, in one line without a final dot. */
juce::String describe (unsigned long code);

/** A failed Result carrying the system's text for an error code. */
juce::Result fail (unsigned long code);

} // namespace zorta::SystemError
