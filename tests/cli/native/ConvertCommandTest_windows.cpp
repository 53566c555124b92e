#include "TestSupport.h"

#include "cli/CommandRun.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (ConvertCommand, ANameInAnotherLetterCaseIsTheSameInputOnWindows)
{
    // Windows names ignore letter case: the preset "B" would replace the bank b.xml.
    ScratchFolder scratch;
    auto a = scratch.write ("in/a.xml", bank (program ("B", "")));
    auto b = scratch.write ("in/b.xml", bank (program ("From b", "")));
    auto textB = b.loadFileAsString();

    auto r = run ({ "-o", path (scratch.file ("in")), path (scratch.file ("in")) });

    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (b.loadFileAsString(), textB);
    EXPECT_EQ (r.out, juce::StringArray ({ path (scratch.file ("in/From b.xml")) }));
    ASSERT_EQ (r.err.size(), 1);
    EXPECT_TRUE (r.err[0].startsWith (path (a) + ": Presets not written")) << r.err[0];
    EXPECT_TRUE (r.err[0].contains ("an input is never replaced")) << r.err[0];
}
