#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

// Links planted in a shared output folder never make the converter write elsewhere.
TEST (WriteSafety, PlantedLinksWriteNothingOutsideTheFolder)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();
    auto victim = scratch.write ("victim.txt", "precious");
    auto dangling = scratch.file ("created-through-link");

    // Where a preset goes, where earlier versions put their temporary, and names of
    // this converter's own temporaries and locks.
    for (auto name : { "Hall.xml", ".zorta-convert.tmp", ".zorta-convert-1-2-0.tmp", ".zorta-convert-1-2.lock" })
        ASSERT_TRUE (victim.createSymbolicLink (out.getChildFile (name), true));

    ASSERT_TRUE (dangling.createSymbolicLink (out.getChildFile ("Room.xml"), true));

    juce::String title, message;
    ASSERT_TRUE (convertFile (scratch.write ("bank.xml", bank (program ("Hall", "") + program ("Room", ""))),
                              title, message, out)) << message;

    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_FALSE (dangling.exists());
    EXPECT_FALSE (out.getChildFile ("Hall.xml").isSymbolicLink());
    EXPECT_FALSE (out.getChildFile ("Room.xml").isSymbolicLink());
    EXPECT_TRUE (out.getChildFile ("Hall.xml").loadFileAsString().contains ("DryWet"));
    // A link under a lock's name is held by no one: it and its temporaries go as links.
    EXPECT_FALSE (out.getChildFile (".zorta-convert-1-2.lock").isSymbolicLink());
    EXPECT_FALSE (out.getChildFile (".zorta-convert-1-2-0.tmp").isSymbolicLink());
    EXPECT_TRUE (victim.existsAsFile());
}

// A writer that was killed leaves temporaries; the next writer into the folder removes
// them, but never those of a writer that is still running.
TEST (WriteSafety, LeftoversOfDeadWritersAreRemovedAndLiveOnesKept)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();

    scratch.write ("out/.zorta-convert-1f-aa-0.tmp", "orphan without a lock");
    scratch.write ("out/.zorta-convert-2f-bb-0.tmp", "of a dead writer");
    scratch.write ("out/.zorta-convert-2f-bb-1.tmp", "of a dead writer");
    scratch.write ("out/.zorta-convert-2f-bb.lock", "");
    scratch.write ("out/.zorta-convert-3f-cc-0.tmp", "of a live writer");
    auto liveLock = scratch.write ("out/.zorta-convert-3f-cc.lock", "");
    scratch.write ("out/.zorta-convert-notes.tmp", "not ours");

    struct HeldLock { int fd; ~HeldLock() { ::close (fd); } } held { ::open (liveLock.getFullPathName().toRawUTF8(), O_RDWR) };
    ASSERT_EQ (::flock (held.fd, LOCK_EX | LOCK_NB), 0);

    juce::String title, message;
    ASSERT_TRUE (convertFile (scratch.write ("bank.xml", bank (program ("Hall", ""))), title, message, out)) << message;

    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ ".zorta-convert-3f-cc-0.tmp", ".zorta-convert-3f-cc.lock",
                                                       ".zorta-convert-notes.tmp", "Hall.xml" }));
}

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

// A temporary is always a new file: one planted at its name, a link or a file, is
// neither written through nor written over.
TEST (WriteSafety, ATemporaryIsNeverAnExistingFile)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();
    auto victim = scratch.write ("victim.txt", "precious");
    ASSERT_TRUE (victim.createSymbolicLink (out.getChildFile ("link.tmp"), true));
    auto planted = scratch.write ("out/file.tmp", "planted");

    PresetFolder folder (out);
    ASSERT_TRUE (folder.open().wasOk());

    EXPECT_TRUE (folder.writeTemporary ("link.tmp", "new", 3).failed());
    EXPECT_TRUE (folder.writeTemporary ("file.tmp", "new", 3).failed());

    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_TRUE (out.getChildFile ("link.tmp").isSymbolicLink());
    EXPECT_EQ (planted.loadFileAsString(), "planted");
}
