/*
 * Runs whole conversions through convertFile and then judges them by what the output folder holds.
 * Each test builds a bank of programs inside its own ScratchFolder, converts it into a folder
 * there, and checks the returned flag, the title and message filled in on failure, and the files
 * on disk. Comparing the complete list of file names, not just the expected presets, also exposes
 * stray temporaries and renamed duplicates. The failure cases put a folder, a plain file or a full
 * disk in the way, and check that what was there before survives.
 */
#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

using namespace zorta;
using namespace zorta::test;

// The two "Same" programs differ only in EQBass, so the value tells which one won: v="1" gives
// LBoost 24.0, and a -24.0 would mean the earlier program was kept.
TEST (PresetFiles, SameNameTwiceAndConvertingTwiceLeaveTheLaterContent)
{
    ScratchFolder scratch;
    auto source = scratch.write ("bank.xml", bank (program ("Same", "<EQBass v=\"0\"/>")
                                                   + program ("Same", "<EQBass v=\"1\"/>")
                                                   + program ("Other", "")));
    // Nothing here creates these nested folders, so the conversion has to make the whole path.
    auto out = scratch.file ("deep/er/out");
    juce::String title, message;

    ASSERT_TRUE (convertFile (source, title, message, out));
    auto first = out.getChildFile ("Same.xml").loadFileAsString();
    EXPECT_TRUE (first.contains ("\"LBoost\" value=\"24.0\"")) << first;
    EXPECT_FALSE (first.contains ("-24.0"));
    // Compared in full, so the CRLF line ends, the blank line after the declaration and the values
    // given to a program without parameters are all fixed by this test.
    EXPECT_EQ (out.getChildFile ("Other.xml").loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmontReverbParams presetName=\"\">\r\n"
               "  <PARAM id=\"Gain\" value=\"0.0\"/>\r\n  <PARAM id=\"DryWet\" value=\"33.0\"/>\r\n</VelmontReverbParams>\r\n");

    out.getChildFile ("unrelated.txt").replaceWithText ("keep me");
    ASSERT_TRUE (convertFile (source, title, message, out));
    EXPECT_EQ (out.getChildFile ("Same.xml").loadFileAsString(), first);
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Other.xml", "Same.xml", "unrelated.txt" }));
}

//==============================================================================
// A preset that cannot be written is reported, the others are still written, and no
// existing file is damaged nor any temporary file left behind.
TEST (WriteFailures, AFolderInTheWayIsReportedAndLeftAlone)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.getChildFile ("Blocked.xml").createDirectory();
    out.getChildFile ("Blocked.xml/inside.txt").replaceWithText ("x");
    // An empty folder is a separate case because a plain delete could remove it, while Blocked.xml
    // is held by its content.
    out.getChildFile ("Empty.xml").createDirectory();

    // "Good" stands between the two blocked names, so it is written only if the run continues
    // after a failure.
    auto source = scratch.write ("bank.xml", bank (program ("Blocked", "") + program ("Good", "") + program ("Empty", "")));
    juce::String title, message;

    EXPECT_FALSE (convertFile (source, title, message, out));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.startsWith ("2 of 3 presets could not be written to the folder \"" + out.getFullPathName() + "\"")) << message;
    EXPECT_TRUE (message.contains ("\"Blocked.xml\"") && message.contains ("\"Empty.xml\"")) << message;
    EXPECT_FALSE (message.contains ("Good.xml"));

    EXPECT_TRUE (out.getChildFile ("Blocked.xml/inside.txt").existsAsFile());
    EXPECT_TRUE (out.getChildFile ("Empty.xml").isDirectory());
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Blocked.xml", "Empty.xml", "Good.xml" }));
}

TEST (WriteFailures, OutputFolderThatIsAFileIsReported)
{
    ScratchFolder scratch;
    auto out = scratch.write ("out", "I am a file");
    juce::String title, message;

    EXPECT_FALSE (convertFile (scratch.write ("bank.xml", bank (program ("A", ""))), title, message, out.getChildFile ("sub")));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.contains ("\"A.xml\"")) << message;
    EXPECT_EQ (out.loadFileAsString(), "I am a file");
}

TEST (WriteFailures, AFullDiskLeavesExistingPresetsIntactAndNoPartialFiles)
{
    ScratchFolder scratch;
    auto mountPoint = scratch.file ("tiny");
    mountPoint.createDirectory();

    auto command = "mount -t tmpfs -o size=16k tmpfs '" + mountPoint.getFullPathName() + "' 2>/dev/null";

    if (std::system (command.toRawUTF8()) != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";

    // Declared after scratch, so it is destroyed first: the disk is unmounted before the scratch
    // folder goes, even when an ASSERT returns early.
    struct Unmount { juce::File f; ~Unmount() { if (std::system (("umount '" + f.getFullPathName() + "'").toRawUTF8()) != 0) ADD_FAILURE() << "could not unmount"; } } unmount { mountPoint };

    auto out = mountPoint.getChildFile ("out");
    const juce::String before ("an earlier preset the user keeps");
    // Made before the disk is filled, since neither the folder nor this file could be counted on
    // to fit afterwards.
    out.getChildFile ("Keep.xml").create();
    out.getChildFile ("Keep.xml").replaceWithText (before);

    // Fill the disk to the last byte.
    {
        juce::FileOutputStream filler (mountPoint.getChildFile ("filler"));
        juce::HeapBlock<char> block (1024, true);

        // Flushing each KiB brings a failed write into the status at once. The limit of 64 KiB is
        // four times the disk's 16 KiB, so the loop ends even if no error shows.
        for (int i = 0; i < 64 && filler.getStatus().wasOk(); ++i)
        {
            filler.write (block, 1024);
            filler.flush();
        }
    }

    juce::String programs;
    for (int i = 0; i < 20; ++i)
        programs << program (i == 0 ? "Keep" : "New " + juce::String (i), "<EQTreble v=\"0.5\"/><EQBass v=\"0.5\"/>");

    juce::String title, message;
    // The bank is written outside the mount, so only the presets meet the full disk.
    EXPECT_FALSE (convertFile (scratch.write ("bank.xml", bank (programs)), title, message, out));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.startsWith ("20 of 20 presets could not be written")) << message;
    // With 20 failures, "and 10 more" means that the message names ten and counts the rest.
    EXPECT_TRUE (message.contains (" and 10 more")) << message;

    EXPECT_TRUE (message.contains ("No space left on device")) << "the system's own reason: " << message;

    EXPECT_EQ (out.getChildFile ("Keep.xml").loadFileAsString(), before);
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Keep.xml" })) << "no empty, partial or temporary file";
}
