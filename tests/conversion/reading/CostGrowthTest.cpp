// The cost of a conversion grows linearly with the file, whatever its shape: each
// shape of ShapeFiles.h, and the reader's own worst cases, at two sizes.
#include "CostGrowth.h"
#include "ShapeFiles.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // Sixteen times the bytes: linear work grows about 16x, quadratic work 256x. The
    // wide gap leaves room for what blurs the figures: caches, the allocator, and under
    // Wine (wall-clock time there) other work on the machine.
    constexpr double maxGrowth = 64.0;

    bool convertInMemory (const juce::File& file)
    {
        juce::String title, message;
        ConversionRun::Options options;
        options.dryRun = true;
        options.outputFolder = file.getSiblingFile ("out");     // asked about, never made
        return convertFile (file, title, message, options);
    }
}

TEST (CostGrowth, EveryShapeOfFileConvertsInLinearTime)
{
    ScratchFolder scratch;

    for (auto& shape : shapes())
    {
        SCOPED_TRACE (shape.name);
        const size_t small = 28 * 1024, large = 448 * 1024;
        auto smallFile = scratch.write ("small.xml", shape.make (small));
        auto largeFile = scratch.write ("large.xml", shape.make (large));

        auto growth = costGrowth ([&] (size_t bytes) { convertInMemory (bytes == small ? smallFile : largeFile); },
                                  small, large, 3);

        EXPECT_LT (growth, maxGrowth);
    }
}

TEST (CostGrowth, GroupsVisitedManyTimesCostLinearTime)
{
    // One group element with n children matching nothing, then n visits of its name.
    auto make = [] (size_t n)
    {
        auto parameters = "<Master>" + repeated ("<x/>", (int) n) + "</Master>" + repeated ("<Master/>", (int) n);
        return programTree ("<parameters>" + parameters + "</parameters>");
    };

    auto small = make (4000), large = make (64000);
    ASSERT_NE (small, nullptr);
    ASSERT_NE (large, nullptr);

    auto growth = costGrowth ([&] (size_t n)
    {
        ConvertedPreset preset;
        auto& parameters = n == 4000 ? *small : *large;
        EXPECT_TRUE (dispatchParameters (parameters, parameters.getRoot(), preset));
        EXPECT_EQ (numParamsIn (preset), 0);
    }, 4000, 64000);

    EXPECT_LT (growth, maxGrowth);
}

TEST (CostGrowth, OversizedOutputStopsAtTheLimit)
{
    // Each visit of a group name converts the first group's children again, so a modest
    // file could ask for billions of PARAMs: the work stops at the limit, however many
    // visits follow.
    auto make = [] (int visits)
    {
        return programTree ("<parameters><EarlyReflections>" + repeated ("<EarlyDiffuse v=\"1\"/>", 2000)
                                  + "</EarlyReflections>" + repeated ("<EarlyReflections/>", visits) + "</parameters>");
    };

    for (int visits : { 2000, 200000 })
    {
        auto parameters = make (visits);
        ASSERT_NE (parameters, nullptr);
        ConvertedPreset preset;
        EXPECT_FALSE (dispatchParameters (*parameters, parameters->getRoot(), preset));
        EXPECT_LE (numParamsIn (preset), maxParamsPerPreset);
    }
}
