#pragma once

#include <array>
#include <cstdint>

namespace zorta::test
{

/** While it lives, the calling thread reads files as an ordinary user would: run as
    root, it gives up the power to read any file whatever its permissions (on Linux,
    CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), which the threads it starts inherit.
    Nothing changes for a user without that power, nor on Windows.
*/
class WithoutReadingEverything
{
public:
    WithoutReadingEverything();
    ~WithoutReadingEverything();

    WithoutReadingEverything (const WithoutReadingEverything&) = delete;
    WithoutReadingEverything& operator= (const WithoutReadingEverything&) = delete;

private:
    std::array<std::uint32_t, 6> saved {};    // the system's record of the powers held before
};

} // namespace zorta::test
