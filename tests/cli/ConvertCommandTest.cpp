/*
 * Runs the converter's command line inside the test process and checks its exit status, its list
 * of presets and its messages. The statuses tell three outcomes apart: 0 when all was converted, 1
 * when some input or preset failed, and 2 when the arguments themselves were wrong. The tests that
 * convert build small banks in a scratch folder and compare the paths that come back. One test
 * goes past the command to the option parser, with options of its own, to reach cases of
 * abbreviation that the real options do not have.
 */
#include "TestSupport.h"

#include "cli/CommandRun.h"

#include "CommandLineOptions.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (ConvertCommand, UsageErrorsExitWithTwo)
{
    // The lists cover no arguments at all, unknown options, an option without its value or with an
    // empty one, options without a PATH, and an empty PATH, alone or after a good one.
    for (auto args : { juce::StringArray(), juce::StringArray ({ "--bogus", "x.xml" }), juce::StringArray ({ "--output-dir" }),
                       juce::StringArray ({ "x.xml", "--output-dir" }), juce::StringArray ({ "--output-dir=", "x.xml" }),
                       juce::StringArray ({ "--output-dir", "/tmp" }), juce::StringArray ({ "-o" }), juce::StringArray ({ "-x", "a.xml" }),
                       juce::StringArray ({ "" }), juce::StringArray ({ "a.xml", "" }) })
    {
        auto r = run (args);
        EXPECT_EQ (r.status, 2) << args.joinIntoString (" ");
        EXPECT_TRUE (r.out.joinIntoString ("").isEmpty());
        // The usage line is the last one, since the message that names the mistake comes before
        // it.
        EXPECT_EQ (r.err[r.err.size() - 1], "usage: zorta-convert [-r] [-n] [-o DIR] PATH...");
    }
}

TEST (ConvertCommand, HelpAndVersion)
{
    auto help = run ({ "--help" });
    EXPECT_EQ (help.status, 0);
    // help2man makes the man page's SYNOPSIS from this line.
    EXPECT_EQ (help.out[0], "Usage: zorta-convert [-r] [-n] [-o DIR] PATH...");

    // Every way of writing an option that --help shows is one the parser takes.
    juce::StringArray shown;

    // An option's line starts with two spaces and a dash, and its names end at the next double
    // space. "  -r, --recursive  TEXT" thus gives "-r" and "--recursive".
    for (auto& line : help.out)
        if (line.startsWith ("  -"))
            for (auto& names : juce::StringArray::fromTokens (line.trim().upToFirstOccurrenceOf ("  ", false, false), ",", ""))
                shown.add (names.trim());

    EXPECT_EQ (shown, juce::StringArray ({ "-r", "--recursive", "-o", "--output-dir DIR", "-n", "--dry-run", "--help", "--version" }));

    for (auto& names : shown)
    {
        // Splitting at spaces turns "--output-dir DIR" into an option and its value. A bare "-o"
        // takes the "-n" added next as its folder, which still leaves missing.xml as the PATH.
        auto args = juce::StringArray::fromTokens (names, false);
        // The PATH is there so that its absence is not the usage error. The file does not exist,
        // so the run may fail, but not with 2.
        args.addArray ({ "-n", "missing.xml" });
        EXPECT_NE (run (args).status, 2) << names;
    }

    auto version = run ({ "--version" });
    EXPECT_EQ (version.status, 0);
    EXPECT_EQ (version.out, juce::StringArray ({ "Zorta Preset Converter 1.0.1" }));
}

TEST (ConvertCommand, OptionsAreTakenAsGetoptLongTakesThem)
{
    ScratchFolder scratch;
    auto library = path (scratch.file ("lib"));
    // One bank lies at the top and one in a subfolder, so that sub/S.xml in a result shows that -r
    // was taken.
    scratch.write ("lib/a.xml", bank (program ("A", "")));
    scratch.write ("lib/sub/s.xml", bank (program ("S", "")));

    // {name, arguments with O for the output folder and L for the library (no option's
    // name holds a capital), what it gave}
    struct Case { const char* name; std::vector<std::string> args; const char* expected; };
    // After "--" the "-r" is a PATH that does not exist, hence status 1 with A.xml still written.
    // In "-rno L" the o takes L as its folder, which leaves no PATH. A letter that takes a value
    // ends its group: what follows it in the same argument is the value, or else the next argument
    // is.
    const Case cases[] = {
        { "-oDIR",                  { "-oO", "L" },                         "0 written: A.xml" },
        { "-o DIR",                 { "-o", "O", "L" },                     "0 written: A.xml" },
        { "--output-dir=DIR",       { "--output-dir=O", "L" },              "0 written: A.xml" },
        { "--output-dir DIR",       { "--output-dir", "O", "L" },           "0 written: A.xml" },
        { "--out DIR",              { "--out", "O", "L" },                  "0 written: A.xml" },
        { "--o=DIR",                { "--o=O", "L" },                       "0 written: A.xml" },
        { "grouped switches",       { "-rn", "-o", "O", "L" },              "0 listed: A.xml sub/S.xml" },
        { "-rnoDIR",                { "-rnoO", "L" },                       "0 listed: A.xml sub/S.xml" },
        { "-rno DIR",               { "-rno", "O", "L" },                   "0 listed: A.xml sub/S.xml" },
        { "abbreviated switches",   { "--rec", "--dry", "-oO", "L" },       "0 listed: A.xml sub/S.xml" },
        { "options after the PATH", { "L", "-o", "O", "-r" },               "0 written: A.xml sub/S.xml" },
        { "-- ends the options",    { "-oO", "--", "L", "-r" },             "1 written: A.xml" },
        { "an unknown short option in a group", { "-rx", "-oO", "L" },      "2 unknown option -x" },
        { "an unknown long option", { "--output-dirs", "O", "L" },          "2 unknown option --output-dirs" },
        { "a value for a switch",   { "--recursive=yes", "-oO", "L" },      "2 unknown option --recursive=yes" },
        { "an unknown option of bytes that are no text", { "-\xff", "L" },      "2 unknown option -\\xFF" },
        { "an unknown long option of bytes that are no text", { "--\xfe\xe9t=x", "L" }, "2 unknown option --\\xFE\\xE9t=x" },
        { "-o with no DIR",         { "L", "-o" },                          "2 --output-dir needs a folder" },
        { "-o taking the next argument as DIR", { "-rno", "L" },            "2 no preset file or folder given" },
    };

    int index = 0;

    for (auto& c : cases)
    {
        // A folder of its own for each case, not yet made, because its existence is read as a
        // result afterwards.
        auto out = scratch.file ("out" + juce::String (++index));
        std::vector<std::string> args;

        // Byte by byte, so that bytes that are no text reach the command as they are.
        for (auto& arg : c.args)
        {
            std::string replaced;

            for (auto ch : arg)
                replaced += ch == 'O' ? path (out).toStdString() : ch == 'L' ? library.toStdString() : std::string (1, ch);

            args.push_back (replaced);
        }

        auto r = runRaw (args);
        juce::String got (r.status);

        // Of a usage error the first line is compared, without the program's name before it. Bytes
        // that are no text are expected there in the form \xFF.
        if (r.status == 2)
        {
            got << " " << r.err[0].fromFirstOccurrenceOf ("zorta-convert: ", false, false);
        }
        else
        {
            // A dry run prints the same paths as a real one but makes no folder, so the folder
            // tells "listed" from "written".
            got << (out.exists() ? " written:" : " listed:");
            for (auto& line : r.out)
                got << " " << juce::File (line).getRelativePathFrom (out).replace ("\\", "/");
        }

        EXPECT_EQ (got, c.expected) << c.name;
    }
}

// A full name wins even where a longer one begins with it: "--ver" is ver, though version starts
// the same. "--ve" fits ver and version, and "--v" fits all three, so both are refused. "--"
// applies nothing and is not kept as an argument.
TEST (ConvertCommand, ALongOptionIsTakenByAnyBeginningNoOtherShares)
{
    juce::StringArray applied;
    auto option = [&] (const char* name) -> CommandLineOption
    {
        // The action notes which option was chosen and returns no status, so that parsing goes on.
        // The name is captured by value because the parameter is gone by the time the action runs.
        return { '\0', name, "", "", [&applied, name] (auto&) { applied.add (name); return std::optional<int>(); } };
    };
    const CommandLineOptions options { option ("verbose"), option ("version"), option ("ver") };

    for (auto [arg, expected] : { std::pair { "--verb", "verbose" }, { "--vers", "version" }, { "--ver", "ver" },
                                   { "--ve", "ambiguous --ve" }, { "--v", "ambiguous --v" }, { "--", "" } })
    {
        applied.clear();
        std::vector<std::string> arguments;
        // The handler's 2 comes back as the result of the parse, so a result is expected in just
        // the ambiguous cases.
        auto ended = parseCommandLine ({ arg }, options, arguments, [&] (auto& unknown) { applied.add ("ambiguous " + unknown); return 2; });
        EXPECT_EQ (applied.joinIntoString (" "), expected) << arg;
        EXPECT_EQ (ended.has_value(), juce::String (expected).startsWith ("ambiguous")) << arg;
        EXPECT_TRUE (arguments.empty()) << arg;
    }
}

TEST (ConvertCommand, ConvertsFilesAndFoldersAndReportsEachFailure)
{
    ScratchFolder scratch;
    // The capital extension checks that a folder's files are found whatever its letter case.
    // notes.txt holds a good bank too, so it is left out for its name alone.
    auto good = scratch.write ("in/b.XML", bank (program ("B1", "") + program ("B2", "")));
    scratch.write ("in/a.xml", bank (program ("A", "")));
    scratch.write ("in/notes.txt", bank (program ("Ignored", "")));
    scratch.write ("in/sub/deep.xml", bank (program ("Deep", "")));
    auto rejected = scratch.write ("in/c.xml", "not xml at all");
    // This extension would be passed over in a folder; the file is converted because it is named
    // on the command line.
    auto other = scratch.write ("other.preset", bank (program ("Other", "")));
    auto out = scratch.file ("new/out");

    auto r = run ({ "--output-dir", path (out), path (scratch.file ("in")), path (other) });

    EXPECT_EQ (r.status, 1);
    // Presets are listed input by input in the order of the files, and within a file in the order
    // of its programs. The rejected c.xml takes nothing from the others.
    juce::StringArray expectedOut;
    for (auto name : { "A.xml", "B1.xml", "B2.xml", "Other.xml" })
        expectedOut.add (path (out.getChildFile (name)));
    EXPECT_EQ (r.out, expectedOut);
    EXPECT_EQ (r.err.joinIntoString ("\n"), path (rejected) + ": Invalid file: This is not an Kavrel preset file! "
                                                                "Please verify that you supplied the correct file");
    EXPECT_FALSE (out.getChildFile ("Deep.xml").exists()) << "folders are not searched recursively";

    // Converting the good file alone gives 0, so the 1 before came from c.xml. Its presets already
    // exist from the first run and are replaced without a message.
    auto ok = run ({ "--output-dir=" + path (out), path (good) });
    EXPECT_EQ (ok.status, 0);
    EXPECT_EQ (ok.out.size(), 2);
    EXPECT_TRUE (ok.err.joinIntoString ("").isEmpty());
}

TEST (ConvertCommand, UnwrittenPresetsFailTheRunButOthersAreConverted)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    // A folder that already has the preset's file name cannot be replaced by a file, which makes
    // this one write fail while the others can succeed.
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
    // An ordinary file stands where the output folder's parent would have to be, so the folder
    // cannot be made.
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
