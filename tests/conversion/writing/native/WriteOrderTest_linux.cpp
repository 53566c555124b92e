// What no file shows afterwards: the order of the writer's syncs and moves, and a lock
// file taken away between its creation and its lock. The system calls are seen through
// the test program's seam (SystemCallRecord_linux.h).
#include "writing/PresetFolderWriter.h"
#include "native/SystemCallRecord_linux.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    bool isFolder (const SystemCallRecord::Call& call, const juce::File& folder)
    {
        struct stat info;
        return ::stat (folder.getFullPathName().toRawUTF8(), &info) == 0 && info.st_dev == call.device && info.st_ino == call.inode;
    }
}

// Every temporary of a batch is on disk (one syncfs) before the first move, and the
// folder's new entries (its fsync) before the first preset is reported as written.
TEST (WriteOrder, TemporariesAreSyncedBeforeTheMovesAndTheFolderBeforeTheyCount)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();
    juce::StringArray order;

    {
        PresetFolderWriter writer;
        writer.onOutcome = [] (const PresetFolderWriter::Outcome& o)
        {
            EXPECT_TRUE (o.result.wasOk()) << o.result.getErrorMessage();
            SystemCallRecord::mark ("written");
        };

        SystemCallRecord::start();

        for (auto name : { "A.xml", "B.xml", "C.xml" })
        {
            juce::MemoryBlock text ("preset", 6);
            writer.add (out, name, std::move (text), 0);
        }

        writer.finish();
        auto calls = SystemCallRecord::stop();

        for (auto& call : calls)
        {
            if (call.name == "rename" && call.to.rfind (".zorta-convert-", 0) == 0)
                continue;   // a lock or temporary of the writer's own, not a preset

            if (call.name == "written" || call.name == "syncfs" || isFolder (call, out))
                order.add (call.name + (call.to.empty() ? "" : " " + call.to));
        }
    }

    EXPECT_EQ (order, juce::StringArray ({ "syncfs", "rename A.xml", "rename B.xml", "rename C.xml", "fsync",
                                           "written", "written", "written" }));

    for (auto name : { "A.xml", "B.xml", "C.xml" })
        EXPECT_EQ (out.getChildFile (name).loadFileAsString(), "preset");
}

// Between creating its lock file and locking it, a writer can lose it: another writer
// took it for a dead writer's and removed it. A lock on a file no longer in the folder
// protects nothing, so the writer takes another name, and its lock is in the folder.
TEST (WriteSafety, ALockFileRemovedBeforeItIsLockedIsNotTheOneHeld)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();

    PresetFolder folder (out);
    ASSERT_TRUE (folder.open().wasOk());

    SystemCallRecord::beforeNextFlock ([&] (int) { out.getChildFile ("first.lock").deleteFile(); });
    juce::StringArray names { "first.lock", "second.lock" };
    int next = 0;
    ASSERT_TRUE (folder.lock ([&] { return names[next++]; }).wasOk());

    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "second.lock" }));

    // Held: another writer cannot take it.
    int other = ::open (out.getChildFile ("second.lock").getFullPathName().toRawUTF8(), O_RDWR);
    ASSERT_GE (other, 0);
    EXPECT_NE (::flock (other, LOCK_EX | LOCK_NB), 0);
    ::close (other);
}
