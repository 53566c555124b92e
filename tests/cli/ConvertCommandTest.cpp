#include "TestSupport.h"

#include "cli/CommandRun.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (ConvertCommand, UsageErrorsExitWithTwo)
{
    for (auto args : { juce::StringArray(), juce::StringArray ({ "--bogus", "x.xml" }), juce::StringArray ({ "--output-dir" }),
                       juce::StringArray ({ "x.xml", "--output-dir" }), juce::StringArray ({ "--output-dir=", "x.xml" }),
                       juce::StringArray ({ "--output-dir", "/tmp" }), juce::StringArray ({ "-o" }), juce::StringArray ({ "-x", "a.xml" }),
                       juce::StringArray ({ "" }), juce::StringArray ({ "a.xml", "" }) })
    {
        auto r = run (args);
        EXPECT_EQ (r.status, 2) << args.joinIntoString (" ");
        EXPECT_TRUE (r.out.joinIntoString ("").isEmpty());
        EXPECT_EQ (r.err[r.err.size() - 1], "usage: zorta-convert [-r] [-n] [-o DIR] PATH...");
    }
}

TEST (ConvertCommand, HelpAndVersion)
{
    auto help = run ({ "--help" });
    EXPECT_EQ (help.status, 0);
    EXPECT_EQ (help.out[0], "usage: zorta-convert [-r] [-n] [-o DIR] PATH...");

    // Every way of writing an option that --help shows is one the parser takes.
    juce::StringArray shown;

    for (auto& line : help.out)
        if (line.startsWith ("  -"))
            for (auto& names : juce::StringArray::fromTokens (line.trim().upToFirstOccurrenceOf ("  ", false, false), ",", ""))
                shown.add (names.trim());

    EXPECT_EQ (shown, juce::StringArray ({ "-r", "--recursive", "-o", "--output-dir DIR", "-n", "--dry-run", "--help", "--version" }));

    for (auto& names : shown)
    {
        auto args = juce::StringArray::fromTokens (names, false);
        args.addArray ({ "-n", "missing.xml" });
        EXPECT_NE (run (args).status, 2) << names;
    }

    auto version = run ({ "--version" });
    EXPECT_EQ (version.status, 0);
    EXPECT_EQ (version.out, juce::StringArray ({ "Zorta Preset Converter 1.0.1" }));
}

TEST (ConvertCommand, ConvertsFilesAndFoldersAndReportsEachFailure)
{
    ScratchFolder scratch;
    auto good = scratch.write ("in/b.XML", bank (program ("B1", "") + program ("B2", "")));
    scratch.write ("in/a.xml", bank (program ("A", "")));
    scratch.write ("in/notes.txt", bank (program ("Ignored", "")));
    scratch.write ("in/sub/deep.xml", bank (program ("Deep", "")));
    auto rejected = scratch.write ("in/c.xml", "not xml at all");
    auto other = scratch.write ("other.preset", bank (program ("Other", "")));
    auto out = scratch.file ("new/out");

    auto r = run ({ "--output-dir", path (out), path (scratch.file ("in")), path (other) });

    EXPECT_EQ (r.status, 1);
    juce::StringArray expectedOut;
    for (auto name : { "A.xml", "B1.xml", "B2.xml", "Other.xml" })
        expectedOut.add (path (out.getChildFile (name)));
    EXPECT_EQ (r.out, expectedOut);
    EXPECT_EQ (r.err.joinIntoString ("\n"), path (rejected) + ": Invalid file: This is not an Kavrel preset file! "
                                                                "Please verify that you supplied the correct file");
    EXPECT_FALSE (out.getChildFile ("Deep.xml").exists()) << "folders are not searched recursively";

    auto ok = run ({ "--output-dir=" + path (out), path (good) });
    EXPECT_EQ (ok.status, 0);
    EXPECT_EQ (ok.out.size(), 2);
    EXPECT_TRUE (ok.err.joinIntoString ("").isEmpty());
}

TEST (ConvertCommand, UnwrittenPresetsFailTheRunButOthersAreConverted)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.getChildFile ("Blocked.xml").createDirectory();
    auto first = scratch.write ("first.xml", bank (program ("Blocked", "") + program ("Fine", "")));
    auto second = scratch.write ("second.xml", bank (program ("Second", "")));

    auto r = run ({ "--output-dir", path (out), path (first), path (second) });

    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (r.out.joinIntoString ("\n"), path (out.getChildFile ("Fine.xml")) + "\n" + path (out.getChildFile ("Second.xml")));
    ASSERT_EQ (r.err.size(), 1);
    EXPECT_TRUE (r.err[0].startsWith (path (first) + ": Presets not written: 1 of 2 presets")) << r.err[0];
}

TEST (ConvertCommand, AnOutputFolderThatCannotBeMadeIsAnError)
{
    ScratchFolder scratch;
    auto blocker = scratch.write ("file", "x");
    auto r = run ({ "--output-dir", path (blocker.getChildFile ("out")), path (scratch.write ("a.xml", bank (program ("A", "")))) });
    EXPECT_EQ (r.status, 1);
    EXPECT_TRUE (r.err[0].contains ("\"" + path (blocker) + "\" is not a folder")) << "the real cause: " << r.err[0];
    EXPECT_TRUE (r.out.joinIntoString ("").isEmpty()) << "nothing is listed when nothing was written";

    // A missing folder that can be made is made on the first write.
    auto made = run ({ "-o", path (scratch.file ("new/sub")), path (scratch.write ("bank.xml", bank (program ("A", "")))) });
    EXPECT_EQ (made.status, 0);
    EXPECT_EQ (made.out, juce::StringArray ({ path (scratch.file ("new/sub/A.xml")) }));
}
