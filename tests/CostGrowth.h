#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

#if ! JUCE_WINDOWS
 #include <time.h>
#endif

#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define ZORTA_OWN_ALLOCATOR 1     // the sanitizer's, which never hands back fresh memory at once
 #endif
#endif

#if defined (__GLIBC__) && ! defined (ZORTA_OWN_ALLOCATOR) && ! defined (__SANITIZE_ADDRESS__)
 #include <malloc.h>
 #define ZORTA_STEADY_GLIBC_MALLOC 1
#endif

namespace zorta::test
{

/** The processor time this process has used, in seconds, where the system counts it
    finely: other work on the machine does not count, as wall-clock time would. Windows
    counts it in steps of 15.6 ms, too coarse: there it is the wall-clock time.
*/
inline double processorSeconds()
{
   #if JUCE_WINDOWS
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks());
   #else
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
   #endif
}

/** The shortest of a few runs of body (size), in processor seconds: what the work costs
    when nothing else gets in the way.
*/
template <typename Body>
double fastestRun (Body&& body, size_t size, int runs)
{
    double best = 1.0e30;

    for (int i = 0; i < runs; ++i)
    {
        auto start = processorSeconds();
        body (size);
        best = std::min (best, processorSeconds() - start);
    }

    return std::max (best, 1.0e-7);
}

/** How many times more work body (large) takes than body (small). A linear cost grows
    as large / small; a quadratic one as its square.
*/
/** The C library's allocator serves blocks above 128 KB with fresh pages from the system,
    at a cost per page, and moves that threshold as it goes: a linear cost would then
    seem to grow faster from below the threshold to above it. Here every block comes
    from the reused heap, at whatever size (the sizes compared stay below Windows's
    threshold of about 508 KB).
*/
inline void steadyAllocator()
{
   #if ZORTA_STEADY_GLIBC_MALLOC
    static const bool done = [] { return mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024) != 0
                                           && mallopt (M_TRIM_THRESHOLD, 1024 * 1024 * 1024) != 0; }();
    juce::ignoreUnused (done);
   #endif
}

template <typename Body>
double costGrowth (Body&& body, size_t small, size_t large, int runs = 5)
{
    steadyAllocator();

    // First runs of both, so that the caches and the allocator (which serves large
    // blocks differently once it has seen them) are as warm for one as for the other.
    body (large);
    body (small);
    return fastestRun (body, large, runs) / fastestRun (body, small, runs);
}

} // namespace zorta::test
