#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

// A dead writer's leftover that cannot be removed (here a folder under a temporary's
// name, which unlink refuses) is reported, and its lock stays so that the next writer
// tries again; what can go, goes, and the preset is written all the same.
TEST (WriteSafety, LeftoversThatCannotBeRemovedAreReported)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    scratch.write ("out/.zorta-convert-1f-aa-0.tmp/inside", "orphan without a lock");
    scratch.write ("out/.zorta-convert-2f-bb-0.tmp/inside", "of a dead writer");
    scratch.write ("out/.zorta-convert-2f-bb-1.tmp", "of a dead writer");
    scratch.write ("out/.zorta-convert-2f-bb.lock", "");

    juce::StringArray reported;
    std::vector<PresetFolderWriter::Outcome> outcomes;

    {
        PresetFolderWriter writer;
        writer.onLeftover = [&] (const PresetFolderWriter::Leftover& l)
        {
            EXPECT_EQ (l.folder, out);
            reported.add (l.reason.getErrorMessage());
        };
        writer.onOutcome = [&] (const PresetFolderWriter::Outcome& o) { outcomes.push_back (o); };

        writer.add (out, "Hall.xml", juce::MemoryBlock ("hall", 4), 0);
        writer.finish();
    }

    reported.sort (false);
    EXPECT_EQ (reported, juce::StringArray ({ "cannot remove \".zorta-convert-1f-aa-0.tmp\": Is a directory",
                                              "cannot remove \".zorta-convert-2f-bb-0.tmp\": Is a directory" }));

    ASSERT_EQ (outcomes.size(), (size_t) 1);
    EXPECT_TRUE (outcomes[0].result.wasOk()) << outcomes[0].result.getErrorMessage();
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ ".zorta-convert-1f-aa-0.tmp", ".zorta-convert-2f-bb-0.tmp",
                                                       ".zorta-convert-2f-bb.lock", "Hall.xml" }));
}
