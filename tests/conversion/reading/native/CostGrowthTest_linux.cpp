// Linux only: the walk is the same code on both systems, and Wine's timing is too
// loose for this one.
#include "CostGrowth.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (CostGrowth, ALibraryNestedDeepIsDryRunInLinearTime)
{
    // A bank in each of n nested folders: their paths hold about n * n bytes in all, so
    // sixteen times the depth is 256 times the input. Each missing output folder is asked
    // about once, and the cost grows about 64x here; asked again for each folder below
    // it, the cost grew with the cube of the depth (about 270x).
    ScratchFolder scratch;
    auto make = [&] (size_t depth)
    {
        auto top = scratch.file ("nested " + juce::String ((int) depth));
        auto folder = top;

        for (size_t i = 0; i < depth; ++i)
        {
            folder = folder.getChildFile ("a");
            folder.createDirectory();
            folder.getChildFile ("b.xml").replaceWithText (bank (program ("P" + juce::String ((int) i), "")));
        }

        return top;
    };

    const size_t small = 50, large = 800;
    auto smallFolder = make (small), largeFolder = make (large);

    auto growth = costGrowth ([&] (size_t depth)
    {
        ConversionRun::Options options;
        options.outputFolder = scratch.file ("out");
        options.recursive = true;
        options.dryRun = true;
        ConversionRun run (options);
        run.addPath ((depth == small ? smallFolder : largeFolder).getFullPathName().toStdString());
        EXPECT_TRUE (run.convertAll());
    }, small, large, 3);

    EXPECT_LT (growth, 160.0);
}
