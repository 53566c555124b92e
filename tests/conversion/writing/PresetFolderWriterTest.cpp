#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

using namespace zorta;
using namespace zorta::test;

TEST (PresetFiles, SameNameTwiceAndConvertingTwiceLeaveTheLaterContent)
{
    ScratchFolder scratch;
    auto source = scratch.write ("bank.xml", bank (program ("Same", "<EQBass v=\"0\"/>")
                                                   + program ("Same", "<EQBass v=\"1\"/>")
                                                   + program ("Other", "")));
    auto out = scratch.file ("deep/er/out");
    juce::String title, message;

    ASSERT_TRUE (convertFile (source, title, message, out));
    auto first = out.getChildFile ("Same.xml").loadFileAsString();
    EXPECT_TRUE (first.contains ("\"LBoost\" value=\"24.0\"")) << first;
    EXPECT_FALSE (first.contains ("-24.0"));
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
    out.getChildFile ("Empty.xml").createDirectory();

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

    struct Unmount { juce::File f; ~Unmount() { if (std::system (("umount '" + f.getFullPathName() + "'").toRawUTF8()) != 0) ADD_FAILURE() << "could not unmount"; } } unmount { mountPoint };

    auto out = mountPoint.getChildFile ("out");
    const juce::String before ("an earlier preset the user keeps");
    out.getChildFile ("Keep.xml").create();
    out.getChildFile ("Keep.xml").replaceWithText (before);

    // Fill the disk to the last byte.
    {
        juce::FileOutputStream filler (mountPoint.getChildFile ("filler"));
        juce::HeapBlock<char> block (1024, true);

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
    EXPECT_FALSE (convertFile (scratch.write ("bank.xml", bank (programs)), title, message, out));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.startsWith ("20 of 20 presets could not be written")) << message;
    EXPECT_TRUE (message.contains (" and 10 more")) << message;

    EXPECT_TRUE (message.contains ("No space left on device")) << "the system's own reason: " << message;

    EXPECT_EQ (out.getChildFile ("Keep.xml").loadFileAsString(), before);
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Keep.xml" })) << "no empty, partial or temporary file";
}

#if ! JUCE_WINDOWS
//==============================================================================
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
#endif

TEST (PresetFiles, NamesEqualButForLetterCaseAreOneFileWhereTheSystemSaysSo)
{
    // One name on Windows, which ignores letter case as its file systems do; four on
    // Linux. Where they are one, the later preset wins under the spelling on disk.
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    scratch.write ("out/hall.xml", "earlier");

    const auto eclat = juce::String::fromUTF8 ("\xc3\x89" "clat.xml"), eclatLower = juce::String::fromUTF8 ("\xc3\xa9" "clat.xml");
    const juce::String names[] = { "Hall.xml", "HALL.xml", eclat, eclatLower };

   #if JUCE_WINDOWS
    const juce::String expectedPaths[] = { "hall.xml", "hall.xml", eclat, eclat };
    const bool expectedOtherwise[] = { true, true, false, true };
    const juce::StringArray expectedFiles { "hall.xml", eclat };
    const std::map<juce::String, juce::String> expectedTexts { { "hall.xml", "HALL.xml" }, { eclat, eclatLower } };
   #else
    const juce::String expectedPaths[] = { "Hall.xml", "HALL.xml", eclat, eclatLower };
    const bool expectedOtherwise[] = { false, false, false, false };
    const juce::StringArray expectedFiles { "HALL.xml", "Hall.xml", "hall.xml", eclat, eclatLower };
    const std::map<juce::String, juce::String> expectedTexts { { "hall.xml", "earlier" }, { "Hall.xml", "Hall.xml" } };
   #endif

    std::vector<PresetFolderWriter::Outcome> outcomes;

    {
        PresetFolderWriter writer;
        writer.onOutcome = [&] (const PresetFolderWriter::Outcome& o) { outcomes.push_back (o); };

        for (auto& name : names)
            writer.add (out, name, juce::MemoryBlock (name.toRawUTF8(), name.getNumBytesAsUTF8()), 0);

        writer.finish();
    }

    ASSERT_EQ (outcomes.size(), std::size (names));

    for (size_t i = 0; i < outcomes.size(); ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_TRUE (outcomes[i].result.wasOk()) << outcomes[i].result.getErrorMessage();
        EXPECT_EQ (outcomes[i].preset.getFileName(), expectedPaths[i]);
        EXPECT_EQ (outcomes[i].spelledOtherwise, expectedOtherwise[i]);
    }

    auto expected = expectedFiles;
    expected.sort (false);
    EXPECT_EQ (fileNamesIn (out).joinIntoString ("|"), expected.joinIntoString ("|"));

    for (auto& [name, text] : expectedTexts)
        EXPECT_EQ (out.getChildFile (name).loadFileAsString(), text) << name;
}
