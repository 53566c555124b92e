/*
 * Runs the convert command with argument lists against small libraries built in a scratch folder,
 * then compares the exit status, the lines on stdout and stderr, and the files on disk. A
 * converted preset shows up as its path on stdout, and an input or folder that is refused as a
 * line on stderr with exit status 1. Banks are built from program and bank text, so the name of a
 * program decides which file a test expects. Dry runs are held to the same listing and messages as
 * real runs, with nothing written. The order of stdout is part of what is checked: inputs by path,
 * and presets in program order within one bank.
 */
#include "TestSupport.h"

#include "cli/CommandRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include <sys/stat.h>

using namespace zorta;
using namespace zorta::test;

//==============================================================================
// A library of folders of folders, with what real libraries hold besides presets.
struct Library
{
    // Four programs in three banks can be converted, which is where the counts of 4 in the tests
    // come from. The rest must not stop a walk: a text file, a bank that is rejected, a pipe with
    // a preset's extension, whose plain open for reading would wait for a writer, and a link back
    // to the top.
    Library()
    {
        scratch.write ("lib/Top.xml", bank (program ("Top", "")));
        // The capital extension must be accepted like the small one, and the two programs make one
        // input give two presets.
        scratch.write ("lib/Halls/Big.XML", bank (program ("Big Hall", "") + program ("Small Hall", "")));
        scratch.write ("lib/Halls/Old Rooms/Room.xml", bank (program ("Room", "")));
        scratch.write ("lib/Halls/readme.txt", "not a preset");
        scratch.write ("lib/Broken/broken.xml", "<bank><info creator=\"Someone Else\"/></bank>");
        ::mkfifo (path (scratch.file ("lib/z.xml")).toRawUTF8(), 0600);
        // The link at Halls/loop points to lib, its own ancestor, so a walk that followed it would
        // go lib/Halls/loop/Halls/loop and so on.
        scratch.file ("lib").createSymbolicLink (scratch.file ("lib/Halls/loop"), true);
    }

    juce::String lib() const    { return path (scratch.file ("lib")); }
    juce::File out() const      { return scratch.file ("out"); }

    ScratchFolder scratch;
};

TEST (ConvertCommand, RecursiveConversionMirrorsTheLibrary)
{
    Library library;
    auto r = run ({ "-r", "-o", library.out().getFullPathName(), library.lib() });

    EXPECT_EQ (r.status, 1) << "the rejected file fails the run";
    // The tree on disk is compared sorted by name, so Old Rooms stands before Small Hall here. The
    // stdout list below keeps both presets of Big.XML together, and there Small Hall comes first.
    EXPECT_EQ (treeOf (library.out()), juce::StringArray ({ "Halls/Big Hall.xml", "Halls/Old Rooms/Room.xml",
                                                            "Halls/Small Hall.xml", "Top.xml" }));
    // By relative path: "Halls/Big.XML" < "Halls/Old Rooms/Room.xml" < "Top.xml".
    EXPECT_EQ (r.out, juce::StringArray (path (library.out().getChildFile ("Halls/Big Hall.xml")),
                                         path (library.out().getChildFile ("Halls/Small Hall.xml")),
                                         path (library.out().getChildFile ("Halls/Old Rooms/Room.xml")),
                                         path (library.out().getChildFile ("Top.xml"))));
    // One line for the whole run means that the text file, the pipe and the link were passed over
    // without a message. The assertion also stops the test before the line is read when there is
    // none.
    ASSERT_EQ (r.err.size(), 1);
    EXPECT_TRUE (r.err[0].startsWith (path (library.scratch.file ("lib/Broken/broken.xml")) + ": Invalid file:")) << r.err[0];
    EXPECT_FALSE (library.out().getChildFile ("Broken").exists()) << "a run that writes nothing there creates no folder";

    // The same with --recursive and --output-dir, and without -r only the top folder.
    library.out().deleteRecursively();
    // The output folder was removed first, so the four paths cannot stem from presets left by the
    // run above.
    EXPECT_EQ (run ({ "--recursive", "--output-dir", library.out().getFullPathName(), library.lib() }).out.size(), 4);

    library.out().deleteRecursively();
    // Broken is a subfolder and is not entered without -r, but z.xml lies in the top folder
    // itself. Status 0 therefore shows too that a pipe found while listing a folder is no failure,
    // unlike a pipe named as an argument.
    auto flat = run ({ "-o", library.out().getFullPathName(), library.lib() });
    EXPECT_EQ (flat.status, 0);
    EXPECT_EQ (treeOf (library.out()), juce::StringArray ({ "Top.xml" }));
}

TEST (ConvertCommand, ADeepLibraryComesInTheOrderOfItsRelativePaths)
{
    // Deeper than the folders a walk holds open at once, with a file on every level and
    // a second branch far down, reached again on the way up; names that sort around the
    // separator (' ' < '.' < '/' < '0').
    ScratchFolder scratch;
    // In byte order these are "a b/x.xml", "a.xml", "a/x.xml", "a0.xml". A walk that listed the
    // files of a folder before its subfolders would put a0.xml ahead of everything under a, and
    // fail.
    std::vector<std::string> relative { "a.xml", "a0.xml", "a b/x.xml", "a/x.xml" };
    std::string deep = "a";

    for (int level = 0; level < 40; ++level)
    {
        deep += "/d";
        relative.push_back (deep + "/f.xml");

        // At level 25 the folder then holds "d/", "e/g.xml" and "f.xml". The walk goes down the
        // remaining levels through d first and must find e again when it comes back up, between
        // the deeper files and this level's f.xml.
        if (level == 25)
            relative.push_back (deep + "/e/g.xml");
    }

    std::map<std::string, juce::String> presetOf;

    for (size_t i = 0; i < relative.size(); ++i)
    {
        // The numbers are given before the list is sorted, so the order of the preset names says
        // nothing about the order expected on stdout.
        auto name = "P" + juce::String ((int) i);
        scratch.write ("lib/" + juce::String (relative[i]), bank (program (name, "")));
        // The folder keeps its final slash: "a/d/f.xml" gives "a/d/". For "a.xml" rfind returns
        // npos, npos + 1 wraps to 0, and the folder is empty, which puts the preset directly in
        // out.
        auto folder = relative[i].substr (0, relative[i].rfind ('/') + 1);
        presetOf[relative[i]] = path (scratch.file ("out")) + "/" + juce::String (folder.substr (0, folder.find ('/') == std::string::npos ? 0 : folder.size())) + name + ".xml";
    }

    // std::string compares byte by byte whatever the locale, and that is the order the command has
    // to reproduce over whole relative paths, not folder by folder.
    std::sort (relative.begin(), relative.end());
    juce::StringArray expected;

    for (auto& r : relative)
        expected.add (presetOf[r]);

    auto r = run ({ "-r", "-o", path (scratch.file ("out")), path (scratch.file ("lib")) });
    EXPECT_EQ (r.status, 0) << r.err.joinIntoString ("\n");
    EXPECT_EQ (r.out, expected);
}

TEST (ConvertCommand, DryRunReadsEverythingAndWritesNothing)
{
    Library library;
    // -rn is -r and -n in one argument. The rejected bank must still give status 1 and its
    // message, which a dry run can know only by reading the inputs.
    auto r = run ({ "-rn", "-o", library.out().getFullPathName(), library.lib() });

    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (r.out.size(), 4);
    EXPECT_EQ (r.out[0], path (library.out().getChildFile ("Halls/Big Hall.xml")));
    EXPECT_EQ (r.err.size(), 1);
    EXPECT_FALSE (library.out().exists());
}

TEST (ConvertCommand, ARunNeverTakesItsOwnOutputForInput)
{
    // The output folder inside the library, however the command names it: the second
    // run gives what the first gave, and the presets of the first are never inputs.
    struct Case { const char* what; juce::String output; bool throughLink; };

    const Case cases[] = {
        { "named as it is",                  "lib/Converted", false },
        { "deeper, made by the first run",   "lib/Halls/new/Converted", false },
        { "through a link to the library",   "link/Converted", true },
        { "spelled with dots",               "lib/Halls/../Converted", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Library library;
        // The link stands beside lib, not inside it, so the walk does not meet it. It serves as a
        // second name for the library in the output path.
        library.scratch.file ("lib").createSymbolicLink (library.scratch.file ("link"), true);
        // Joined as text, because a path class could resolve the \"..\" before the command gets to
        // see it.
        auto output = library.scratch.folder.getFullPathName() + "/" + c.output;
        juce::StringArray args { "-r", "-o", output, library.lib() };

        auto first = run (args);
        // By now the first run's presets lie inside the library. Were they read as inputs, this
        // run would list more presets or report more errors than the first, and the comparisons
        // below would fail.
        auto second = run (args);
        EXPECT_EQ (first.out.size(), 4);
        EXPECT_EQ (second.status, first.status);
        EXPECT_EQ (second.out, first.out);
        EXPECT_EQ (second.err, first.err) << "only the broken file, both times";

        // Without the broken file and the pipe: exit 0 and nothing on stderr, every time.
        library.scratch.file ("lib/Broken").deleteRecursively();
        library.scratch.file ("lib/z.xml").deleteFile();
        // A third run, with two runs' output in the library. Its list must still equal the first
        // one, since neither the broken file nor the pipe ever contributed a preset.
        auto clean = run (args);
        EXPECT_EQ (clean.status, 0);
        EXPECT_EQ (clean.out, first.out);
        EXPECT_TRUE (clean.err.joinIntoString ("").isEmpty()) << clean.err.joinIntoString ("\n");
    }

    // An existing subfolder as the output folder, named through a link: left out of the
    // walk with everything under it, presets of the old plug-in included.
    Library library;
    library.scratch.file ("lib").createSymbolicLink (library.scratch.file ("link"), true);
    // Big.XML and Room.xml lie under Halls and drop out with it, which leaves Top.xml as the one
    // bank to convert. Its preset is listed under lib/Halls, the real place of the folder,
    // although the argument goes through link.
    auto halls = run ({ "-r", "-o", path (library.scratch.file ("link/Halls")), library.lib() });
    EXPECT_EQ (halls.out, juce::StringArray ({ path (library.scratch.file ("lib/Halls/Top.xml")) }));
}

TEST (ConvertCommand, ADryRunReportsWhatTheFileSystemDecidesAsTheRealRunDoes)
{
    // prepare puts an obstacle at or below the scratch folder's out, and output is what -o names,
    // relative to the scratch folder. They differ in the last case, where the folder asked for
    // lies below a file.
    struct Case { const char* what; std::function<void (const juce::File& out)> prepare; juce::String output; };

    const Case cases[] = {
        { "a folder in the way of a preset", [] (auto& out) { out.getChildFile ("Top.xml").createDirectory(); }, "out" },
        { "-o names an existing file",       [] (auto& out) { out.replaceWithText ("x"); }, "out" },
        { "an output subfolder is a file",   [] (auto& out) { out.createDirectory(); out.getChildFile ("Halls").replaceWithText ("x"); }, "out" },
        { "a file above a missing folder",   [] (auto& out) { out.createDirectory(); out.getChildFile ("Halls").replaceWithText ("x"); },
                                             "out/Halls/new" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Library library;
        // With the broken bank and the pipe gone, status 1 can come only from the obstacle that
        // prepare has made.
        library.scratch.file ("lib/Broken").deleteRecursively();
        library.scratch.file ("lib/z.xml").deleteFile();
        auto out = library.scratch.file ("out");
        c.prepare (out);
        auto output = path (library.scratch.file (c.output));

        // The snapshot covers the whole scratch folder, so a dry run that created a folder or
        // touched the library's tree would show as well.
        auto before = treeOf (library.scratch.folder);
        // The dry run has to come first. The real run may write some presets before it meets the
        // obstacle, for example those under Halls when a folder blocks Top.xml, and a dry run
        // after that would start from another state.
        auto dry = run ({ "-rn", "-o", output, library.lib() });
        EXPECT_EQ (treeOf (library.scratch.folder), before) << "a dry run makes nothing";

        auto real = run ({ "-r", "-o", output, library.lib() });
        EXPECT_EQ (real.status, 1);
        EXPECT_FALSE (real.err.joinIntoString ("").isEmpty());
        EXPECT_EQ (dry.status, real.status);
        EXPECT_EQ (dry.out, real.out);
        EXPECT_EQ (dry.err, real.err);
    }
}

TEST (ConvertCommand, PathsAreTakenAsTheShellGaveThem)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    auto outArg = path (out).toStdString();

    // What the system cannot open as written is refused with its reason, as cat gives it,
    // even where reading the text alone would find a file.
    auto base = path (scratch.folder).toStdString();
    scratch.write ("bank.xml", bank (program ("Bank", "")));

    // Collapsed as text, \"/missing/../bank.xml\" would become \"/bank.xml\", which exists. The
    // system looks up missing first and fails there. In the last two, bank.xml is used as if it
    // were a folder, hence the other reason.
    for (auto [typed, reason] : { std::pair<std::string, juce::String> { "/missing.xml", "No such file or directory" },
                                  { "/missing/../bank.xml", "No such file or directory" },
                                  { "/bank.xml/", "Not a directory" },
                                  { "/bank.xml/../bank.xml", "Not a directory" } })
    {
        auto refused = runRaw ({ "-o", outArg, base + typed });
        EXPECT_EQ (refused.status, 1) << typed;
        EXPECT_EQ (refused.err, juce::StringArray ({ juce::String (base + typed) + ": " + reason }));
        EXPECT_FALSE (out.exists()) << typed;
    }

    // The output folder is walked the same way.
    auto outMissing = runRaw ({ "-o", base + "/missing/../out", base + "/bank.xml" });
    EXPECT_EQ (outMissing.status, 1);
    // A fault of the output folder is reported under the program's name, whereas a refused input
    // begins its line with its own path.
    EXPECT_EQ (outMissing.err, juce::StringArray ({ juce::String ("zorta-convert: " + base + "/missing/../out: No such file or directory") }));
    EXPECT_FALSE (out.exists());

    ::mkfifo (path (scratch.file ("fifo.xml")).toRawUTF8(), 0600);
    // Named directly, the pipe is an error of its own. It has no writer, so a command that simply
    // opened and read it would hang here instead of failing.
    auto fifo = runRaw ({ "-o", outArg, path (scratch.file ("fifo.xml")).toStdString() });
    EXPECT_EQ (fifo.status, 1);
    EXPECT_EQ (fifo.err, juce::StringArray ({ path (scratch.file ("fifo.xml")) + ": not a regular file" }));

    // ".." after a link steps to the parent of the link's target, as the system does.
    scratch.write ("real/sub/.keep", "");
    // \"lnk/../x.xml\" can mean two files: real/x.xml when the link is followed first, or the
    // x.xml beside the link when the text is shortened. Different program names let the output
    // tell which one was read.
    scratch.write ("real/x.xml", bank (program ("Through the link", "")));
    scratch.write ("x.xml", bank (program ("Beside the link", "")));
    scratch.file ("real/sub").createSymbolicLink (scratch.file ("lnk"), true);
    auto dots = runRaw ({ "-o", outArg, path (scratch.file ("lnk")).toStdString() + "/../x.xml" });
    EXPECT_EQ (dots.status, 0);
    EXPECT_EQ (treeOf (out), juce::StringArray ({ "Through the link.xml" }));

    // "~" is an ordinary name when the shell left it alone.
    juce::File tildeFolder (path (scratch.folder) + "/~");
    // To juce::File a path that begins with ~ is the home folder, so this one is made from a full
    // path with the ~ further in.
    tildeFolder.createDirectory();
    tildeFolder.getChildFile ("y.xml").replaceWithText (bank (program ("Tilde", "")));
    // The working folder belongs to the whole process. It is put back right after the run, before
    // any check, so that later tests do not start inside this scratch folder.
    auto cwd = juce::File::getCurrentWorkingDirectory();
    scratch.folder.setAsCurrentWorkingDirectory();
    auto tilde = run ({ "-o", "out", "~/y.xml" });
    cwd.setAsCurrentWorkingDirectory();
    EXPECT_EQ (tilde.status, 0) << tilde.err.joinIntoString ("\n");
    EXPECT_TRUE (out.getChildFile ("Tilde.xml").existsAsFile());
}

TEST (ConvertCommand, NamesThatAreNotUtf8AreReportedNeverSkippedSilently)
{
    ScratchFolder scratch;
    // 0xe9 is a letter in Latin-1, but in UTF-8 it opens a three-byte sequence that the r and g
    // after it cannot continue. Such names are kept in std::string and made with C calls, since
    // juce::String holds Unicode text.
    auto folder = path (scratch.folder).toStdString() + "/Pr\xe9r\xe9glages";
    ::mkdir (folder.c_str(), 0700);
    // This also creates the Presets folder, which must exist before the badly named file can be
    // opened for writing in it.
    auto good = scratch.write ("Presets/a.xml", bank (program ("A", "")));
    auto badFile = path (scratch.file ("Presets")).toStdString() + "/b\xff.xml";
    juce::File (good).copyFileTo (juce::File (juce::String::fromUTF8 (badFile.c_str())));   // a name that maps somewhere else
    { auto* f = std::fopen (badFile.c_str(), "w"); std::fputs (bank (program ("B", "")).toRawUTF8(), f); std::fclose (f); }

    auto out = path (scratch.file ("out")).toStdString();
    auto r = runRaw ({ "-o", out, path (scratch.file ("Presets")).toStdString() });
    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (r.out.size(), 1) << "a.xml is converted";
    ASSERT_EQ (r.err.size(), 1);
    EXPECT_TRUE (r.err[0].contains ("not valid UTF-8")) << r.err[0];

    // Here the folder given as input has the bad name itself, and it must be reported once. Below,
    // the same folder stands above the output folder.
    auto named = runRaw ({ "-o", out, folder });
    EXPECT_EQ (named.status, 1);
    EXPECT_EQ (named.err.size(), 1);

    auto output = runRaw ({ "-o", folder + "/out", path (good).toStdString() });
    EXPECT_EQ (output.status, 1);
    EXPECT_TRUE (output.out.isEmpty() || output.out.joinIntoString ("").isEmpty());
}

namespace
{
    // Describes one run in which a preset's name, or a second name for an input, could cost an
    // input its content. An empty refusedBy means that the run must succeed with nothing on
    // stderr.
    struct NoReplaceCase
    {
        const char* what;
        std::function<juce::StringArray (const ScratchFolder&)> setUp;    // returns the arguments
        juce::String keptInput;                                             // an input that must keep its text
        juce::StringArray expectedPresets;                                  // listed, in order, relative to the scratch folder
        juce::String refusedBy;                                             // the input whose preset is refused, if any
    };

    juce::String p (const ScratchFolder& s, const char* relative)    { return path (s.file (relative)); }

    juce::StringArray strings (std::initializer_list<juce::String> items)
    {
        juce::StringArray a;

        for (auto& i : items)
            a.add (i);

        return a;
    }

    // Each sets up its files and returns the arguments of the run.
    const NoReplaceCase noReplaceCases[] = {
        { "a preset named like a bank still to be read",
          [] (const ScratchFolder& s)
          {
              // The program b in a.xml would be written to d/b.xml, a bank whose turn has not come
              // yet. Only a.xml may be refused: From B must still come out of the untouched b.xml.
              s.write ("d/a.xml", bank (program ("b", "")));
              s.write ("d/b.xml", bank (program ("From B", "")));
              return strings ({ "-o", p (s, "d"), p (s, "d") });
          },
          "d/b.xml", { "d/From B.xml" }, "d/a.xml" },
        { "a preset named like a bank read already",
          [] (const ScratchFolder& s)
          {
              // The mirror image: b.xml would write d/a.xml after that bank has been read. Having
              // finished with an input does not free its name.
              s.write ("d/a.xml", bank (program ("From A", "")));
              s.write ("d/b.xml", bank (program ("a", "")));
              return strings ({ "-o", p (s, "d"), p (s, "d") });
          },
          "d/a.xml", { "d/From A.xml" }, "d/b.xml" },
        { "an input reached through a link in another folder",
          [] (const ScratchFolder& s)
          {
              // in/z.xml leads to out/Lib.xml, so the preset Lib of a.xml would replace a file
              // that is an input under a different path. Comparing the paths of the inputs as they
              // are listed would miss it.
              s.write ("in/a.xml", bank (program ("Lib", "")));
              s.write ("out/Lib.xml", bank (program ("Kept", "")));
              s.file ("out/Lib.xml").createSymbolicLink (s.file ("in/z.xml"), true);
              return strings ({ "-o", p (s, "out"), p (s, "in") });
          },
          "out/Lib.xml", { "out/Kept.xml" }, "in/a.xml" },
        { "the same file named twice by name",
          [] (const ScratchFolder& s)
          {
              s.write ("d/a.xml", bank (program ("A1", "")));
              s.write ("d/b.xml", bank (program ("a", "")));
              return strings ({ "-o", p (s, "d"), p (s, "d/a.xml"), p (s, "d/b.xml"), p (s, "d/a.xml") });
          },
          "d/a.xml", { "d/A1.xml" }, "d/b.xml" },
        { "a file named by its folder and by its name",
          [] (const ScratchFolder& s)
          {
              s.write ("lib/a.xml", bank (program ("A", "")));
              return strings ({ "-r", "-o", p (s, "out"), p (s, "lib"), p (s, "lib/a.xml") });
          },
          "lib/a.xml", { "out/A.xml" }, {} },
        { "a file named directly and through a link",
          [] (const ScratchFolder& s)
          {
              // Two names for one file must give one preset and no message. The expected list
              // would have a second entry if the link and its target were counted as two inputs.
              s.write ("lib/a.xml", bank (program ("A", "")));
              s.file ("lib/a.xml").createSymbolicLink (s.file ("link.xml"), true);
              return strings ({ "-o", p (s, "out"), p (s, "link.xml"), p (s, "lib/a.xml") });
          },
          "lib/a.xml", { "out/A.xml" }, {} },
        { "a link among the inputs, named like a preset",
          [] (const ScratchFolder& s)
          {
              // Replacing in/z.xml would destroy just the link and leave src/bank.xml whole, yet
              // it is refused too: the name itself counts as an input, not only the file it leads
              // to.
              s.write ("in/a.xml", bank (program ("z", "")));
              s.write ("src/bank.xml", bank (program ("Real", "")));
              s.file ("src/bank.xml").createSymbolicLink (s.file ("in/z.xml"), true);
              return strings ({ "-o", p (s, "in"), p (s, "in") });
          },
          "in/z.xml", { "in/Real.xml" }, "in/a.xml" },
        { "a link named directly, at the name of its own preset",
          [] (const ScratchFolder& s)
          {
              // The bank's only preset has the name of the link it was read through. The refusal
              // is reported under d/real.xml, the link's target, not under the name typed.
              s.write ("d/real.xml", bank (program ("Hall", "")));
              s.file ("d/real.xml").createSymbolicLink (s.file ("d/Hall.xml"), true);
              return strings ({ "-o", p (s, "d"), p (s, "d/Hall.xml") });
          },
          "d/Hall.xml", {}, "d/real.xml" },
        { "an input named like a converter's leftover",
          [] (const ScratchFolder& s)
          {
              // The name has the form of a converter's temporary file, and the lock beside it is
              // held by nobody, so a cleanup of leftovers in out would take it. As an input it
              // must stay and give B.xml.
              s.write ("a.xml", bank (program ("A", "")));
              s.write ("out/.zorta-convert-1-2-0.tmp", bank (program ("B", "")));
              s.write ("out/.zorta-convert-1-2.lock", "");
              return strings ({ "-o", p (s, "out"), p (s, "a.xml"), p (s, "out/.zorta-convert-1-2-0.tmp") });
          },
          "out/.zorta-convert-1-2-0.tmp", { "out/A.xml", "out/B.xml" }, {} },
    };
}

TEST (ConvertCommand, NoInputOfTheRunIsEverReplacedHoweverItIsNamed)
{
    for (auto dryRun : { false, true })
    {
        for (auto& c : noReplaceCases)
        {
            SCOPED_TRACE (juce::String (c.what) + (dryRun ? " (dry run)" : ""));
            ScratchFolder scratch;
            auto args = c.setUp (scratch);

            if (dryRun)
                args.insert (0, "-n");

            // Read after setUp has made the files and before the run can change them. Where the
            // name is a link, the text compared is that of its target.
            auto kept = scratch.file (c.keptInput).loadFileAsString();
            auto r = run (args);

            juce::StringArray expected;
            for (auto& preset : c.expectedPresets)
                expected.add (path (scratch.file (preset)));

            EXPECT_EQ (r.out, expected);
            EXPECT_EQ (scratch.file (c.keptInput).loadFileAsString(), kept);

            if (c.refusedBy.isEmpty())
            {
                EXPECT_EQ (r.status, 0);
                EXPECT_TRUE (r.err.joinIntoString ("").isEmpty()) << r.err.joinIntoString ("\n");
                continue;
            }

            EXPECT_EQ (r.status, 1);
            ASSERT_EQ (r.err.size(), 1);
            // Each refused bank in the table holds a single program, hence \"1 of 1\".
            EXPECT_TRUE (r.err[0].startsWith (path (scratch.file (c.refusedBy)) + ": Presets not written: 1 of 1 preset")) << r.err[0];
            EXPECT_TRUE (r.err[0].contains ("(a file this run converts has that name, and an input is never replaced)")) << r.err[0];
        }
    }
}

// Into a subfolder of the library it reads: each file is converted once. That presets
// written while the walk goes are never inputs is WalkSafety's to prove: here everything
// is listed before anything is written.
TEST (ConvertCommand, ARecursiveRunIntoItsOwnLibraryConvertsEachFileOnce)
{
    ScratchFolder tree;
    tree.write ("lib/a.xml", bank (program ("New", "")));
    auto again = run ({ "-r", "-o", path (tree.file ("lib/sub")), path (tree.file ("lib")) });
    EXPECT_EQ (again.status, 0);
    EXPECT_EQ (again.out.size(), 1);
}

TEST (ConvertCommand, MirroredFoldersGetNamesEverySystemTakes)
{
    ScratchFolder scratch;
    // With the line break kept, the path of this preset would take two lines on stdout and break
    // the rule of one path per line.
    scratch.write ("lib/line\nbreak/a.xml", bank (program ("A", "")));
    scratch.write ("lib/CON/b.xml", bank (program ("B", "")));
    scratch.write ("lib/x_y/c.xml", bank (program ("C", "")));
    // x:y would be mirrored as x_y, the name its sibling already has. The whole folder is left
    // out, Deep included, with one message for x:y and none for what lies below it.
    scratch.write ("lib/x:y/Deep/d.xml", bank (program ("D", "")));   // would join x_y
    auto out = scratch.file ("out");

    auto r = run ({ "-r", "-o", path (out), path (scratch.file ("lib")) });

    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (r.out, juce::StringArray (path (out) + "/CON_/B.xml", path (out) + "/line_break/A.xml", path (out) + "/x_y/C.xml"));

    for (auto& line : r.out)
        EXPECT_TRUE (juce::File (line).existsAsFile()) << "one existing path per line: " << line;

    EXPECT_EQ (r.err, juce::StringArray ({ path (scratch.file ("lib/x:y")) + ": its presets would share the output "
                                           "subfolder \"x_y\" with another folder's: not converted" }));
    EXPECT_EQ (treeOf (out), juce::StringArray ({ "CON_/B.xml", "line_break/A.xml", "x_y/C.xml" }));
}

//==============================================================================
TEST (ConvertCommand, ALibraryGivesTheSamePresetsAsEachFileAlone)
{
    // Both shapes give 10000 presets, once spread over many small files and once packed into a few
    // large ones.
    struct Shape { int numFiles, programsPerFile; };

    for (auto shape : { Shape { 10000, 1 }, Shape { 20, 500 } })
    {
        SCOPED_TRACE (juce::String (shape.numFiles) + " files of " + juce::String (shape.programsPerFile));
        ScratchFolder scratch;
        scratch.file ("lib").createDirectory();
        std::map<juce::String, juce::MemoryBlock> expected;

        // Every value its own, so that a preset written under another's name shows. Each
        // file's presets are made alone, one program at a time, by the same functions.
        for (int f = 0; f < shape.numFiles; ++f)
        {
            juce::MemoryOutputStream programs;

            for (int i = 0; i < shape.programsPerFile; ++i)
            {
                // Numbers run on across files: with 500 programs each, program 7 of file 3 is 1507
                // and gets EQBass 510e-3 and Decay 0.1507. Programs 1 and 10 share the Decay value
                // 0.1 but differ in EQBass.
                auto n = f * shape.programsPerFile + i;
                programs << program ("P" + juce::String (n), "<EQBass v=\"" + juce::String (n % 997) + "e-3\"/><Decay v=\"0." + juce::String (n) + "\"/>");
            }

            // Written without a sync of each file: thousands of syncs would take minutes.
            auto file = scratch.file ("lib/" + juce::String (f).paddedLeft ('0', 5) + ".xml");
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before the next line loads it.
            std::ofstream (file.getFullPathName().toStdString()) << bank (programs.toUTF8());
            auto source = std::move (SourcePreset::load (file).preset);

            for (size_t i = 0; i < source->getNumPrograms(); ++i)
            {
                // The range is half open, so i to i + 1 is one program and alone has its result at
                // index 0.
                auto alone = convertPrograms (*source, i, i + 1);
                expected[alone[0].fileName] = alone[0].text;
            }
        }

        auto r = run ({ "-o", path (scratch.file ("out")), path (scratch.file ("lib")) });
        ASSERT_EQ (r.status, 0) << r.err.joinIntoString ("\n");
        ASSERT_EQ (r.out.size(), shape.numFiles * shape.programsPerFile);
        EXPECT_EQ (r.out[0], path (scratch.file ("out/P0.xml"))) << "listed in file order, then program order";
        // File names are padded to five digits, so their order by name is their order by number
        // and the last path must be P9999.
        EXPECT_EQ (r.out[r.out.size() - 1], path (scratch.file ("out/P" + juce::String (r.out.size() - 1) + ".xml")));

        auto written = fileNamesIn (scratch.file ("out"));
        ASSERT_EQ (written.size(), (int) expected.size());

        for (auto& [name, text] : expected)
        {
            juce::MemoryBlock actual;
            scratch.file ("out/" + name).loadFileAsData (actual);
            // Compared as bytes, and asserted so that the first wrong preset ends the test instead
            // of thousands of failures being printed.
            ASSERT_TRUE (actual == text) << name;
        }
    }
}
