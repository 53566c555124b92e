/*
 * Clears two capability bits in the calling thread's effective set and puts the saved sets back on
 * destruction. The permitted set is left alone, which is what allows the bits to be raised again.
 */
#include "native/WithoutReadingEverything.h"

#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorta::test
{

namespace
{
    // Process id 0 means the calling thread, so construct and destroy on the same one.
    __user_cap_header_struct capabilityHeader()     { return { _LINUX_CAPABILITY_VERSION_3, 0 }; }
}

static_assert (sizeof (__user_cap_data_struct[2]) == sizeof (std::array<std::uint32_t, 6>));

WithoutReadingEverything::WithoutReadingEverything()
{
    auto header = capabilityHeader();
    __user_cap_data_struct held[2] {};
    ::syscall (SYS_capget, &header, held);
    std::memcpy (saved.data(), held, sizeof (held));

    held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall (SYS_capset, &header, held);
}

WithoutReadingEverything::~WithoutReadingEverything()
{
    auto header = capabilityHeader();
    __user_cap_data_struct held[2] {};
    std::memcpy (held, saved.data(), sizeof (held));
    ::syscall (SYS_capset, &header, held);
}

} // namespace zorta::test
