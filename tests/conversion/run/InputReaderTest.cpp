#include "ChangedInputs.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

// What another process does between the walk and the reading of an input: the run
// reads only the files it listed, where it listed them, and says what changed.
TEST (InputReader, WhatChangesAfterTheWalkIsToldAndNothingElseIsRead)
{
    struct Case
    {
        const char* name;
        const char* before;         // the input about to be read
        std::function<void (const ScratchFolder&)> change;
        const char* failedPath;     // relative to the scratch folder
        const char* folder;         // the folder told as changed (or one below it), or nullptr for the file
        const char* written;        // the presets written, sorted
        std::function<void (const ScratchFolder&)> deeper = {};     // more of the library
    };

    const Case cases[] = {
        { "a file replaced by another (an editor's save)", "b.xml",
          [] (const ScratchFolder& s) { s.write ("Lib/sub/b.new", bank (program ("Saved", "")));
                                        s.file ("Lib/sub/b.new").moveFileTo (s.file ("Lib/sub/b.xml")); },
          "Lib/sub/b.xml", nullptr, "A.xml C.xml" },
        { "its folder renamed", "b.xml",
          [] (const ScratchFolder& s) { s.file ("Lib/sub").moveFileTo (s.file ("Lib/renamed")); },
          "Lib/sub/b.xml", "Lib/sub", "A.xml" },
        { "its folder moved away and another put in its place", "b.xml",
          [] (const ScratchFolder& s) { s.file ("Lib/sub").moveFileTo (s.file ("Away"));
                                        s.file ("Outside/sub").copyDirectoryTo (s.file ("Lib/sub")); },
          "Lib/sub/b.xml", "Lib/sub", "A.xml" },
        { "the folder being read renamed between two of its files", "c.xml",
          [] (const ScratchFolder& s) { s.file ("Lib/sub").moveFileTo (s.file ("Lib/renamed")); },
          "Lib/sub/c.xml", "Lib/sub", "A.xml B.xml" },
        { "the library itself renamed and another put in its place", "b.xml",
          [] (const ScratchFolder& s) { s.file ("Lib").moveFileTo (s.file ("Away"));
                                        s.file ("Outside").copyDirectoryTo (s.file ("Lib")); },
          "Lib/sub/b.xml", "Lib", "A.xml" },
        { "the folder above the folder being read moved away between two of its files", "e.xml",
          [] (const ScratchFolder& s) { s.file ("Lib/sub").moveFileTo (s.file ("Away")); },
          "Lib/sub/deep/e.xml", "Lib/sub", "A.xml B.xml C.xml D.xml",
          [] (const ScratchFolder& s) { s.write ("Lib/sub/deep/d.xml", bank (program ("D", "")));
                                        s.write ("Lib/sub/deep/e.xml", bank (program ("E", ""))); } },
    };

    for (auto& c : cases)
    {
        ScratchFolder scratch;
        writeChangedLibrary (scratch);

        if (c.deeper != nullptr)
            c.deeper (scratch);

        auto run = runChanging (scratch, { scratch.file ("Lib") }, c.before, [&] { c.change (scratch); });
        auto text = run.failureText();
        auto expected = scratch.file (c.failedPath).getFullPathName() + ": "
                          + (c.folder == nullptr ? juce::String ("the file changed while the run went on: not converted")
                                                 : "its folder \"" + scratch.file (c.folder).getFullPathName());

        EXPECT_FALSE (run.allConverted) << c.name;
        EXPECT_TRUE (text.startsWith (expected)) << c.name << "\n" << text << "\nexpected: " << expected;
        EXPECT_TRUE (text.upToFirstOccurrenceOf ("\n", false, false).contains ("changed while the run went on")) << c.name;
        run.written.sort (false);
        EXPECT_EQ (run.written.joinIntoString (" "), c.written) << c.name;
        EXPECT_FALSE (run.written.contains ("Outside.xml")) << c.name;
    }
}

// A file gone since the walk is reported with the system's reason, not as a file that
// is no preset.
TEST (InputReader, AFileGoneSinceTheWalkIsToldWithTheSystemsReason)
{
    ScratchFolder scratch;
    writeChangedLibrary (scratch);
    auto run = runChanging (scratch, { scratch.file ("Lib") }, "b.xml", [&] { scratch.file ("Lib/sub/b.xml").deleteFile(); });

    ASSERT_EQ (run.failures.size(), 1u) << run.failureText();
    EXPECT_EQ (run.failures[0].path, scratch.file ("Lib/sub/b.xml").getFullPathName().toStdString());
    EXPECT_EQ (run.failures[0].heading, FailureHeading::none);
    EXPECT_NE (run.failures[0].result.getErrorMessage(), notXml);
    EXPECT_FALSE (run.allConverted);
}

// A subfolder swapped for another between the listing of its parent and the walk's
// entering it is not walked: its files were never listed.
TEST (InputReader, ASubfolderSwappedBeforeTheWalkEntersItIsNotWalked)
{
    ScratchFolder scratch;
    writeChangedLibrary (scratch);

    ConversionRun::Options options;
    options.outputFolder = scratch.file ("out");
    options.recursive = true;
    ConversionRun run (options);
    juce::StringArray failures, written;
    int asked = 0;

    run.onFileFailed = [&] (const ConversionRun::FileResult& r)
    {
        failures.add (juce::String::fromUTF8 (r.path.data(), (int) r.path.size()) + ": " + r.result.getErrorMessage());
    };
    run.onPresetWritten = [&] (const juce::File& preset) { written.add (preset.getFileName()); };

    // Asked before each step of the walk: the second time, Lib is listed and sub not
    // entered yet.
    run.shouldStop = [&]
    {
        if (++asked == 2)
        {
            scratch.file ("Lib/sub").moveFileTo (scratch.file ("Away"));
            scratch.file ("Outside/sub").copyDirectoryTo (scratch.file ("Lib/sub"));
        }

        return false;
    };

    run.addPath (scratch.file ("Lib").getFullPathName().toStdString());
    EXPECT_FALSE (run.convertAll());
    EXPECT_EQ (failures.joinIntoString ("\n"), scratch.file ("Lib/sub").getFullPathName() + ": the folder changed while the run went on: not converted");
    EXPECT_EQ (written.joinIntoString (" "), "A.xml");
}
