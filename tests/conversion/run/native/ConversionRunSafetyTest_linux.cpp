// The run's safeguards against another process acting between two of its steps: each
// test forces that moment through the run's own hooks (shouldStop is asked at every
// step of a walk, onFileStarted and onProgramsConverted around each file's reading),
// and fails when the safeguard is taken out.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    /** What a run did: the presets written (their names) and each failure's path and message. */
    struct Outcome
    {
        juce::StringArray written, failures;
    };

    Outcome convert (ConversionRun& run, const juce::File& library)
    {
        Outcome outcome;
        run.onPresetWritten = [&] (const juce::File& f) { outcome.written.add (f.getFileName()); };
        run.onFileFailed = [&] (const ConversionRun::FileResult& r)
        {
            outcome.failures.add (juce::String (r.path) + ": " + r.result.getErrorMessage());
        };
        run.addPath (library.getFullPathName().toStdString());
        run.convertAll();
        return outcome;
    }

    ConversionRun::Options into (const juce::File& out, bool recursive)
    {
        ConversionRun::Options options;
        options.outputFolder = out;
        options.recursive = recursive;
        return options;
    }

    /** True while this process holds a descriptor on a path ending in suffix. */
    bool holdsDescriptorOn (const std::string& suffix)
    {
        auto* fds = ::opendir ("/proc/self/fd");
        bool found = false;

        while (auto* entry = fds != nullptr ? ::readdir (fds) : nullptr)
        {
            char target[4096];
            auto link = std::string ("/proc/self/fd/") + entry->d_name;
            auto n = ::readlink (link.c_str(), target, sizeof (target) - 1);

            if (n > (ssize_t) suffix.size() && std::string (target, (size_t) n).compare ((size_t) n - suffix.size(), suffix.size(), suffix) == 0)
                found = true;
        }

        if (fds != nullptr)
            ::closedir (fds);

        return found;
    }

    /** What an editor does when it saves: a new file moved over the old one. */
    void saveAnew (const juce::File& file, const juce::String& text)
    {
        auto saved = file.getSiblingFile (file.getFileName() + ".saving");
        ASSERT_TRUE (saved.replaceWithText (text, false, false, nullptr));
        ASSERT_EQ (::rename (saved.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    }
}

//==============================================================================
// A subfolder swapped for a link to a folder outside the library, after its folder was
// listed and before it is entered, is not entered: nothing outside the library is read.
TEST (WalkSafety, ASubfolderSwappedForALinkMidWalkIsNotEntered)
{
    // The link leads to another folder, or to the listed folder itself, moved out of the
    // library: a walk that followed it would find the identity it listed.
    struct Case { const char* name; const char* target; const char* program; };

    for (auto c : { Case { "another folder", "outside", "Outside" },
                    Case { "the same folder moved out", "moved", "Inside" } })
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        scratch.write ("lib/sub/a.xml", bank (program ("Inside", "")));
        scratch.write ("outside/a.xml", bank (program ("Outside", "")));
        auto lib = scratch.file ("lib");

        ConversionRun run (into (scratch.file ("out"), true));
        int asked = 0;

        // Asked first before the top folder is listed, then before its child is entered.
        run.shouldStop = [&]
        {
            if (++asked == 2)
            {
                EXPECT_TRUE (lib.getChildFile ("sub").moveFileTo (scratch.file ("moved")));
                EXPECT_TRUE (scratch.file (c.target).createSymbolicLink (lib.getChildFile ("sub"), true));
            }

            return false;
        };

        auto outcome = convert (run, lib);

        EXPECT_GE (asked, 2);
        EXPECT_FALSE (outcome.written.contains (juce::String (c.program) + ".xml")) << outcome.written.joinIntoString (", ");
        EXPECT_FALSE (scratch.file ("out/sub/" + juce::String (c.program) + ".xml").exists());
        // Told for the subfolder (that it cannot be read, or that it changed), whatever the words.
        ASSERT_EQ (outcome.failures.size(), 1) << outcome.failures.joinIntoString ("\n");
        EXPECT_TRUE (outcome.failures[0].startsWith (lib.getChildFile ("sub").getFullPathName() + ": ")) << outcome.failures[0];
    }
}

// A walk deeper than the folders it holds open takes each one back from its child on the
// way up. When that child was moved into another folder meanwhile, its ".." is that
// other folder: the walk says so and reads nothing of it as the folder it left.
TEST (WalkSafety, AFolderMovedOutDuringADeepWalkIsNotReadFromItsNewPlace)
{
    ScratchFolder scratch;
    juce::String chain = "lib";

    for (int depth = 1; depth <= 20; ++depth)
        chain << "/c" << depth;

    scratch.write (chain + "/deep.xml", bank (program ("Deep", "")));
    // Beside c5 in c4, listed with it and read after it; the folder it moves into has a
    // child of the same name.
    scratch.write ("lib/c1/c2/c3/c4/z/side.xml", bank (program ("Side", "")));
    scratch.write ("elsewhere/z/side.xml", bank (program ("Elsewhere", "")));
    scratch.write ("elsewhere/z/only-elsewhere.xml", bank (program ("Only Elsewhere", "")));

    ConversionRun run (into (scratch.file ("out"), true));
    bool moved = false;

    // Once the deepest folder is open, the top folders are no longer held.
    run.shouldStop = [&]
    {
        if (! moved && holdsDescriptorOn ("/c20"))
        {
            moved = true;
            EXPECT_EQ (::rename (scratch.file ("lib/c1/c2/c3/c4/c5").getFullPathName().toRawUTF8(),
                                 scratch.file ("elsewhere/c5").getFullPathName().toRawUTF8()), 0);
        }

        return false;
    };

    auto outcome = convert (run, scratch.file ("lib"));

    ASSERT_TRUE (moved);
    EXPECT_FALSE (outcome.written.contains ("Elsewhere.xml")) << outcome.written.joinIntoString (", ");
    EXPECT_FALSE (outcome.written.contains ("Only Elsewhere.xml")) << outcome.written.joinIntoString (", ");
    EXPECT_TRUE (outcome.failures.joinIntoString ("\n").contains ("the folder was moved while its subfolders were read"))
        << outcome.failures.joinIntoString ("\n");

    for (auto& failure : outcome.failures)
        EXPECT_FALSE (failure.contains ("only-elsewhere.xml")) << failure;
}

// The output folder inside the library, made while the walk runs (here, by another
// converter after the run first asked for it), holds presets, not inputs: the walk
// leaves it out when it comes to it.
TEST (WalkSafety, PresetsWrittenDuringARecursiveRunAreNeverInputs)
{
    ScratchFolder scratch;
    scratch.write ("lib/a/x.xml", bank (program ("New", "")));
    scratch.write ("lib/z/y.xml", bank (program ("Other", "")));
    auto out = scratch.file ("lib/z/out");

    ConversionRun run (into (out, true));
    int asked = 0;

    // After the top folder is listed (the output folder was asked for, and missing),
    // before z is listed.
    run.shouldStop = [&]
    {
        if (++asked == 2)
            scratch.write ("lib/z/out/a/New.xml", bank (program ("Again", "")));

        return false;
    };

    auto outcome = convert (run, scratch.file ("lib"));

    EXPECT_EQ (outcome.failures, juce::StringArray());
    outcome.written.sort (false);
    EXPECT_EQ (outcome.written, juce::StringArray ({ "New.xml", "Other.xml" }));
    EXPECT_FALSE (scratch.file ("lib/z/out/z/out/a/Again.xml").exists());
    EXPECT_FALSE (out.getChildFile ("z/out").exists());
}

//==============================================================================
// An input still to be read keeps its name, also when it is not converted: no preset is
// moved there when an editor saved it anew (another file is there now, reported as
// changed), nor when it was removed (a preset there would be read as the input it is
// listed as).
TEST (InputSafety, AnInputChangedBeforeItIsReadKeepsItsName)
{
    struct Case { const char* name; bool removed; };

    for (auto c : { Case { "saved anew", false }, Case { "removed", true } })
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        scratch.write ("lib/A.xml", bank (program ("Zed", "")));
        auto zed = scratch.write ("lib/Zed.xml", bank (program ("Other", "")));
        auto lib = scratch.file ("lib");

        ConversionRun run (into (lib, false));
        run.onFileStarted = [&] (size_t numRead, size_t, const juce::File&)
        {
            if (numRead == 0 && c.removed)
                EXPECT_TRUE (zed.deleteFile());
            else if (numRead == 0)
                saveAnew (zed, "saved anew");
        };

        auto outcome = convert (run, lib);

        EXPECT_EQ (zed.existsAsFile() ? zed.loadFileAsString() : juce::String ("<none>"), c.removed ? "<none>" : "saved anew");
        EXPECT_EQ (outcome.written, juce::StringArray());
        EXPECT_TRUE (outcome.failures.joinIntoString ("\n").contains ("an input is never replaced")) << outcome.failures.joinIntoString ("\n");
    }
}

// The file a run read is never replaced, whatever name it has once read: here moved to
// its own preset's name once its programs are converted.
TEST (InputSafety, TheFileReadIsNeverReplacedWhereverItIsMoved)
{
    ScratchFolder scratch;
    const auto text = bank (program ("Hall", "<Decay v=\"0.5\"/>"));
    auto input = scratch.write ("lib/bank.xml", text);
    auto out = scratch.file ("out");
    out.createDirectory();

    ConversionRun run (into (out, false));
    bool moved = false;
    run.onProgramsConverted = [&] (size_t done, size_t total)
    {
        if (! moved && total > 0 && done == total)
            moved = input.moveFileTo (out.getChildFile ("Hall.xml"));
    };

    auto outcome = convert (run, scratch.file ("lib"));

    ASSERT_TRUE (moved);
    EXPECT_EQ (out.getChildFile ("Hall.xml").loadFileAsString(), text);
    EXPECT_EQ (outcome.written, juce::StringArray());
    EXPECT_TRUE (outcome.failures.joinIntoString ("\n").contains ("an input is never replaced")) << outcome.failures.joinIntoString ("\n");
}

// A link in the library that names an input is the user's way to that file: a preset
// never replaces it, though the link itself is no input of its own (its file comes first).
TEST (InputSafety, ALinkToAnInputIsNeverReplaced)
{
    ScratchFolder scratch;
    scratch.write ("lib/A.xml", bank (program ("Zed", "")));
    auto link = scratch.file ("lib/Zed.xml");
    ASSERT_TRUE (scratch.file ("lib/A.xml").createSymbolicLink (link, true));
    auto lib = scratch.file ("lib");

    ConversionRun run (into (lib, false));
    auto outcome = convert (run, lib);

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (outcome.written, juce::StringArray());
    EXPECT_TRUE (outcome.failures.joinIntoString ("\n").contains ("an input is never replaced")) << outcome.failures.joinIntoString ("\n");
}
