#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Two converters make the same new output folder: one finds it missing, the other makes
// it before the first looks again ("folder missing"), or a moment later, after the look
// that follows links found nothing and before the look at the entry itself ("nothing
// followed"), which then finds a folder, not a dangling link. The first opens it, and
// never reports it missing.
TEST (WriteSafety, AFolderMadeByAnotherWriterMeanwhileIsOpened)
{
    for (auto* when : { "folder missing", "nothing followed" })
    {
        SCOPED_TRACE (when);
        ScratchFolder scratch;
        static juce::File made;
        static juce::String moment;
        made = scratch.file ("out/a/b");
        moment = when;
        scratch.file ("out").createDirectory();

        PresetFolder::betweenCalls = [] (const char* now, const juce::File& folder)
        {
            if (moment == now && folder == made)
                ASSERT_EQ (::mkdir (made.getFullPathName().toRawUTF8(), 0777), 0);
        };

        juce::String title, message;
        auto converted = convertFile (scratch.write ("bank.xml", bank (program ("Hall", ""))), title, message, made);
        PresetFolder::betweenCalls = nullptr;

        EXPECT_TRUE (converted) << message;
        EXPECT_TRUE (made.getChildFile ("Hall.xml").existsAsFile());
    }
}

// A link to a folder still to be made, made by another writer meanwhile: the link is
// followed, as the system follows it, to the folder now there.
TEST (WriteSafety, ALinksFolderMadeMeanwhileIsOpened)
{
    ScratchFolder scratch;
    static juce::File target;
    target = scratch.file ("elsewhere");
    auto out = scratch.file ("out");
    out.createDirectory();
    ASSERT_TRUE (target.createSymbolicLink (out.getChildFile ("Halls"), true));

    PresetFolder::betweenCalls = [] (const char* moment, const juce::File&)
    {
        if (juce::String (moment) == "folder missing" && ! target.exists())
            ASSERT_EQ (::mkdir (target.getFullPathName().toRawUTF8(), 0777), 0);
    };

    juce::String title, message;
    auto converted = convertFile (scratch.write ("bank.xml", bank (program ("Hall", ""))), title, message, out.getChildFile ("Halls"));
    PresetFolder::betweenCalls = nullptr;

    EXPECT_TRUE (converted) << message;
    EXPECT_TRUE (target.getChildFile ("Hall.xml").existsAsFile());
}

namespace
{
    /** An input moved to a preset's target at the nth move of the writer, as an editor
        saving it there, or a user moving it there, would do at the worst moment.
    */
    struct InputAtTheMove
    {
        static inline juce::File input, target;
        static inline int atMove = 0, moves = 0;

        static void act (const char* moment, const juce::File&)
        {
            if (juce::String (moment) == "before move" && ++moves == atMove)
                ASSERT_EQ (::rename (input.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);
        }
    };
}

// An input that takes a preset's target between the writer's last look and its move is
// never replaced: a free name is moved to only while it is free, and a file replaced
// after the look is put back when it is not the one looked at.
TEST (WriteSafety, AnInputThatTakesTheTargetAtTheMoveIsNeverReplaced)
{
    struct Case { const char* name; bool earlierPreset; int atMove; };

    for (auto c : { Case { "the name was free", false, 1 }, Case { "an earlier preset was there", true, 2 } })
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        auto out = scratch.file ("out");
        out.createDirectory();
        InputAtTheMove::input = scratch.write ("out/input.txt", "an input");
        InputAtTheMove::target = out.getChildFile ("Hall.xml");
        InputAtTheMove::atMove = c.atMove;
        InputAtTheMove::moves = 0;

        if (c.earlierPreset)
            scratch.write ("out/Hall.xml", "an earlier preset");

        const auto inputIdentity = FileIdentity::of (InputAtTheMove::input);
        std::vector<PresetFolderWriter::Outcome> outcomes;

        {
            PresetFolderWriter writer;
            writer.isProtected = [inputIdentity] (const FileIdentity&, const juce::String&, const FileIdentity& entry) { return entry == inputIdentity; };
            writer.onOutcome = [&] (const PresetFolderWriter::Outcome& o) { outcomes.push_back (o); };
            PresetFolder::betweenCalls = InputAtTheMove::act;
            juce::MemoryBlock text ("new preset", 10);
            writer.add (out, "Hall.xml", std::move (text), 0);
            writer.finish();
            PresetFolder::betweenCalls = nullptr;
        }

        ASSERT_EQ (outcomes.size(), 1u);
        EXPECT_EQ (outcomes[0].result.getErrorMessage(), PresetFolderWriter::protectedReason);
        EXPECT_EQ (InputAtTheMove::target.loadFileAsString(), "an input");
        EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Hall.xml" }));
    }
}

namespace
{
    /** The writer's temporaries in a folder, counted as it is listed. */
    size_t temporariesIn (const juce::File& folder)
    {
        size_t count = 0;

        if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
        {
            while (auto* entry = ::readdir (dir))
                count += juce::String (entry->d_name).startsWith (PresetFolderWriter::writerFilePrefix)
                           && juce::String (entry->d_name).endsWith (".tmp") ? 1 : 0;

            ::closedir (dir);
        }

        return count;
    }

    /** Holds the commit of the first batch at its first move until the next batch's
        temporaries are all written, then watches a while for any beyond them.
    */
    struct CommitHeldAtItsFirstMove
    {
        static inline juce::File folder;
        static inline bool held = false;
        static inline size_t mostSeen = 0;

        static void act (const char* moment, const juce::File&)
        {
            if (juce::String (moment) != "before move" || held)
                return;

            held = true;
            const auto twoBatches = 2 * PresetFolderWriter::batchSize;

            for (auto until = juce::Time::getMillisecondCounter() + 20000; mostSeen < twoBatches && juce::Time::getMillisecondCounter() < until;)
                mostSeen = std::max (mostSeen, temporariesIn (folder));

            // A third batch would be written within this: nothing holds the writer back
            // but the committing of the first.
            for (auto until = juce::Time::getMillisecondCounter() + 1000; mostSeen <= twoBatches && juce::Time::getMillisecondCounter() < until;)
                mostSeen = std::max (mostSeen, temporariesIn (folder));
        }
    };
}

// While a batch is committed, the next is written, and no more: at most two batches of
// temporaries exist at once, and what became of each preset is told in the order added.
TEST (PresetFolderWriter, AtMostTwoBatchesOfTemporariesWhileOneIsCommitted)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();
    CommitHeldAtItsFirstMove::folder = out;
    CommitHeldAtItsFirstMove::held = false;
    CommitHeldAtItsFirstMove::mostSeen = 0;

    const int numPresets = (int) (3 * PresetFolderWriter::batchSize);
    std::vector<int> owners;

    {
        PresetFolderWriter writer;
        writer.onOutcome = [&] (const PresetFolderWriter::Outcome& o)
        {
            EXPECT_TRUE (o.result.wasOk()) << o.result.getErrorMessage();
            owners.push_back (o.owner);
        };

        PresetFolder::betweenCalls = CommitHeldAtItsFirstMove::act;

        for (int i = 0; i < numPresets; ++i)
        {
            juce::MemoryBlock text ("preset", 6);
            writer.add (out, "P" + juce::String (i) + ".xml", std::move (text), i);
        }

        writer.finish();
        PresetFolder::betweenCalls = nullptr;
    }

    EXPECT_TRUE (CommitHeldAtItsFirstMove::held);
    EXPECT_EQ (CommitHeldAtItsFirstMove::mostSeen, 2 * PresetFolderWriter::batchSize);
    EXPECT_EQ (temporariesIn (out), 0u);
    EXPECT_EQ ((int) owners.size(), numPresets);
    EXPECT_TRUE (std::is_sorted (owners.begin(), owners.end()));
}
