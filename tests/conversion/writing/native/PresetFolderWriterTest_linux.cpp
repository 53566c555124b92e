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
