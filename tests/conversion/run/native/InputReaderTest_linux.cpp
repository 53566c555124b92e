/*
 * Changes a library after the walk has listed its files and before the run reads one of them, and
 * checks that nothing put in a listed file's place is converted. Most tests build a scratch
 * library, pass runChanging the name of a file and a change to make just before that file is read,
 * then compare the failure text and the presets written. The last test sets up its own run
 * instead, to protect a linked file that is saved anew after it was read. The changes are made
 * from inside the run, so the tests need no second process and no timing.
 */
#include "conversion/run/ChangedInputs.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // The target is written as a full path, so the link leads to the same place whatever folder it
    // lies in. A failed assertion leaves only this helper, not the test that called it.
    void link (const juce::File& target, const juce::File& at)
    {
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
    }
}

// Links planted between the walk and the reading: nothing they lead to is read.
TEST (InputReader, ALinkPlantedAfterTheWalkIsNeverFollowed)
{
    struct Case
    {
        const char* name;
        std::function<void (const ScratchFolder&)> change;
        // LIB stands for the library's full path, which is not known until the scratch folder
        // exists.
        const char* message;
        // The presets still expected, sorted and joined by spaces.
        const char* written;
        const char* before = "b.xml";   // the input in Lib/sub about to be read
    };

    // A swapped folder costs every file still to be read in it, so C.xml is missing too; a swapped
    // file costs only itself.
    const Case cases[] = {
        { "its folder swapped for a link to a folder outside",
          [] (const ScratchFolder& s) { s.file ("Lib/sub").moveFileTo (s.file ("Away"));
                                        link (s.file ("Outside/sub"), s.file ("Lib/sub")); },
          "its folder \"LIB/sub\" changed while the run went on", "A.xml" },
        { "the file swapped for a link to a file outside",
          [] (const ScratchFolder& s) { s.file ("Lib/sub/b.xml").deleteFile();
                                        link (s.file ("Outside/b.xml"), s.file ("Lib/sub/b.xml")); },
          "the file changed while the run went on: not converted", "A.xml C.xml" },
        { "the file moved outside and a link to it planted in its place",
          [] (const ScratchFolder& s) { s.file ("Lib/sub/b.xml").moveFileTo (s.file ("Outside/moved.xml"));
                                        // The link leads to the very file the walk listed, so
                                        // comparing the file reached with the one listed would
                                        // show no difference: the link itself must be noticed.
                                        link (s.file ("Outside/moved.xml"), s.file ("Lib/sub/b.xml")); },
          "the file changed while the run went on: not converted", "A.xml C.xml" },
        { "a hard link to a file outside moved over it",
          [] (const ScratchFolder& s) { ASSERT_EQ (::link (s.file ("Outside/b.xml").getFullPathName().toRawUTF8(),
                                                           s.file ("Lib/sub/b.new").getFullPathName().toRawUTF8()), 0);
                                        // A hard link is an ordinary file, so refusing links does
                                        // not help here; only the file's identity differs. It is
                                        // made under another name first because link fails on a
                                        // name that exists.
                                        s.file ("Lib/sub/b.new").moveFileTo (s.file ("Lib/sub/b.xml")); },
          "the file changed while the run went on: not converted", "A.xml C.xml" },
        { "the folder being read swapped for a link to itself between two of its files",
          [] (const ScratchFolder& s) { s.file ("Lib/sub").moveFileTo (s.file ("Lib/real"));
                                        // The folder reached is still the listed one, but through
                                        // a link. B.xml is expected because b.xml was read before
                                        // the swap.
                                        link (s.file ("Lib/real"), s.file ("Lib/sub")); },
          "its folder \"LIB/sub\" changed while the run went on", "A.xml B.xml", "c.xml" },
    };

    for (auto& c : cases)
    {
        ScratchFolder scratch;
        writeChangedLibrary (scratch);
        auto run = runChanging (scratch, { scratch.file ("Lib") }, c.before, [&] { c.change (scratch); });
        // For the first case this gives "<scratch>/Lib/sub/b.xml: its folder "<scratch>/Lib/sub"
        // changed while the run went on".
        auto expected = scratch.file ("Lib/sub").getChildFile (c.before).getFullPathName() + ": "
                          + juce::String (c.message).replace ("LIB", scratch.file ("Lib").getFullPathName());


        // Only the start is compared, as failures of later files in the same folder may follow.
        EXPECT_TRUE (run.failureText().startsWith (expected)) << c.name << "\n" << run.failureText();
        run.written.sort (false);
        EXPECT_EQ (run.written.joinIntoString (" "), c.written) << c.name;
    }
}

// A link the walk listed leads to its file; swapped for a link to another file, the
// other file is not read.
TEST (InputReader, AListedLinkIsReadOnlyWhileItLeadsToTheFileListed)
{
    ScratchFolder scratch;
    writeChangedLibrary (scratch);
    scratch.write ("Target/t.preset", bank (program ("T", "")));
    link (scratch.file ("Target/t.preset"), scratch.file ("Lib/sub/t.xml"));

    // An unchanged run first: without proof that the link is normally read, the missing preset
    // below would prove nothing.
    auto kept = runChanging (scratch, { scratch.file ("Lib") }, "none", [] {});
    kept.written.sort (false);
    EXPECT_EQ (kept.written.joinIntoString (" "), "A.xml B.xml C.xml T.xml") << kept.failureText();

    // Clears what the first run left, so the second does not meet it.
    scratch.file ("out").deleteRecursively();
    auto swapped = runChanging (scratch, { scratch.file ("Lib") }, "t.xml", [&]
    {
        scratch.file ("Lib/sub/t.xml").deleteFile();
        link (scratch.file ("Outside/b.xml"), scratch.file ("Lib/sub/t.xml"));
    });
    // The whole text is compared, so no other file may fail.
    EXPECT_EQ (swapped.failureText(), scratch.file ("Lib/sub/t.xml").getFullPathName() + ": the file changed while the run went on: not converted");
    EXPECT_FALSE (swapped.written.contains ("Outside.xml"));
}

// Gone since the walk: the system's own reason.
TEST (InputReader, AFileGoneSinceTheWalkSaysNoSuchFile)
{
    ScratchFolder scratch;
    writeChangedLibrary (scratch);
    auto run = runChanging (scratch, { scratch.file ("Lib") }, "b.xml", [&] { scratch.file ("Lib/sub/b.xml").deleteFile(); });
    // An exact match: a missing file is not told as a changed one, and its neighbours do not fail.
    EXPECT_EQ (run.failureText(), scratch.file ("Lib/sub/b.xml").getFullPathName() + ": No such file or directory");
}

// Deeper than the folders held at once: on the way back up, a folder moved while the
// run was below it is told, and what took its place is not read.
TEST (InputReader, ADeepLibrarysFolderMovedWhileTheRunIsBelowItIsTold)
{
    ScratchFolder scratch;
    juce::String deep = "Lib";

    // Twenty-four folders named d, one inside the other. The file at the bottom is read before
    // z.xml in the topmost of them.
    for (int i = 0; i < 24; ++i)
        deep << "/d";

    scratch.write (deep + "/a.xml", bank (program ("A", "")));
    scratch.write ("Lib/d/z.xml", bank (program ("Z", "")));
    scratch.write ("Outside/d/z.xml", bank (program ("Outside", "")));

    // The run has come back up from the bottom when this is called. The copy put in place has a
    // z.xml of its own, so opening the path again would succeed and give Outside.xml.
    auto run = runChanging (scratch, { scratch.file ("Lib") }, "z.xml", [&]
    {
        scratch.file ("Lib/d").moveFileTo (scratch.file ("Away"));
        scratch.file ("Outside/d").copyDirectoryTo (scratch.file ("Lib/d"));
    });

    EXPECT_TRUE (run.failureText().startsWith (scratch.file ("Lib/d/z.xml").getFullPathName() + ": its folder \""
                                                 + scratch.file ("Lib/d").getFullPathName() + "\" changed while the run went on"))
        << run.failureText();
    // A was read before the change; neither the z.xml moved away nor the one in its place is
    // converted.
    EXPECT_EQ (run.written.joinIntoString (" "), "A.xml");
}

// A listed link's target is an input: a preset of its name never replaces it, even when
// an editor saves it anew (a new file moved over it) after it was read.
TEST (InputReader, ALinkedFileSavedAnewIsNeverReplaced)
{
    for (bool dryRun : { false, true })
    {
        ScratchFolder scratch;
        scratch.write ("Lib/z.xml", bank (program ("Hall", "")));
        auto target = scratch.write ("Target/Hall.xml", bank (program ("Linked", "")));
        link (target, scratch.file ("Lib/t.xml"));
        const auto saved = bank (program ("Saved", ""));

        ConversionRun::Options options;
        // The output folder is the one the link leads into, so the preset "Hall" from z.xml would
        // land on the linked file.
        options.outputFolder = scratch.file ("Target");
        options.dryRun = dryRun;
        ConversionRun run (options);
        juce::StringArray failures;
        run.onFileFailed = [&] (const ConversionRun::FileResult& r) { failures.add (r.result.getErrorMessage()); };
        run.onFileStarted = [&] (size_t, size_t, const juce::File& file)
        {
            if (file.getFileName() == "z.xml")
            {
                // The file moved into place is a new one, so knowing the input only by the
                // identity it had when read would not protect it.
                scratch.write ("Target/.Hall.xml.new", saved);
                scratch.file ("Target/.Hall.xml.new").moveFileTo (target);
            }
        };

        run.addPath (scratch.file ("Lib").getFullPathName().toStdString());
        // One refused preset makes the whole run report failure, in a dry run too.
        EXPECT_FALSE (run.convertAll()) << dryRun;
        EXPECT_EQ (target.loadFileAsString(), saved) << dryRun;
        EXPECT_TRUE (failures.joinIntoString ("\n").contains ("\"Hall.xml\" (")) << dryRun << "\n" << failures.joinIntoString ("\n");
    }
}
