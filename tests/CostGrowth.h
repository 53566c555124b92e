#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

#include "native/TestSystem.h"

namespace zorta::test
{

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
