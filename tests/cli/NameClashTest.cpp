// No preset of a run is lost to another file's of the same name: the command line on a
// table of libraries, each converted with -n, then for real, then once more.

#include "TestSupport.h"
#include "native/TestSystem.h"

#include "cli/CommandRun.h"

#include <gtest/gtest.h>

#include <map>

using namespace zorta;
using namespace zorta::test;

namespace
{
    struct Program
    {
        juce::String name;
        int value;          // each program its own, so that a preset under another's name shows
    };

    struct BankFile
    {
        juce::String path;  // relative to the library
        std::vector<Program> programs;
        int fillers = 0;    // programs after the others, to put the next file's in a later batch
    };

    // How a system that ignores letter case is judged depends on treeIgnoringCase: while it is
    // empty, tree and err hold there as well, and errIgnoringCase is not looked at.
    struct ClashCase
    {
        const char* name;
        std::vector<BankFile> files;
        std::vector<juce::String> options, paths;   // paths relative to the library; none: the library
        // The order is that of treeOf, which sorts by letter case with capitals first: "HALL.xml",
        // "Hall.xml", "hall.xml".
        juce::StringArray tree, err;                // "NAME=VALUE" sorted, fillers left out; "@" before an input's path
        juce::StringArray treeIgnoringCase = {}, errIgnoringCase = {};  // where names ignore letter case, if other
        bool intoLibrary = false;                   // -o the library itself: the tree holds the inputs too, as "?";
                                                    // paths name the files, so that a second run converts the same
    };

    // Value 1 gives "0.11" and value 4 gives "0.41", so programs of different values convert to
    // different bytes.
    juce::String parameters (int value)     { return "<Decay v=\"0." + juce::String (value) + "1\"/>"; }

    // With ".xml" this makes 255 characters, the usual limit for a file name. " (2)" needs four
    // more, so a renamed preset keeps 247 of the 251 x's.
    const juce::String longName = repeated ("x", 251);

    // The first file to use a name keeps it, and a later file's preset gets the lowest free number
    // from 2 on. Names that other programs, subfolders of the run or inputs in the output folder
    // have are not free: with "Hall (2)" used by b.xml, the Hall of c.xml becomes "Hall (3)". A
    // name repeated within one file is no clash of files; its last program is kept, under the name
    // the file already got. Folders are kept apart, so the same name in two of them needs no
    // number.
    const std::vector<ClashCase> clashCases = {
        { "across two files",
          { { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall", 2 } } } }, {}, {},
          { "Hall (2).xml=2", "Hall.xml=1" },
          { "@b.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from @a.xml" } },
        { "across three files",
          { { "a.xml", { { "Init", 1 } } }, { "b.xml", { { "Init", 2 } } }, { "c.xml", { { "Init", 3 } } } }, {}, {},
          { "Init (2).xml=2", "Init (3).xml=3", "Init.xml=1" },
          { "@b.xml: \"Init\" written as \"Init (2).xml\": \"Init.xml\" holds the preset from @a.xml",
            "@c.xml: \"Init\" written as \"Init (3).xml\": \"Init.xml\" holds the preset from @a.xml" } },
        { "within one file",
          { { "a.xml", { { "Hall", 1 }, { "Plate", 2 }, { "Hall", 3 } } } }, {}, {},
          { "Hall.xml=3", "Plate.xml=2" },
          { "@a.xml: 2 programs named \"Hall\": the later one is kept" } },
        { "within a file whose name another file took",
          { { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall", 2 }, { "Hall", 3 }, { "Hall", 4 } } } }, {}, {},
          { "Hall (2).xml=4", "Hall.xml=1" },
          { "@b.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from @a.xml",
            "@b.xml: 3 programs named \"Hall\": the last one is kept" } },
        { "a program named as a renamed preset",
          { { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall", 2 } } }, { "c.xml", { { "Hall (2)", 3 }, { "Hall", 4 } } } }, {}, {},
          { "Hall (2) (2).xml=3", "Hall (2).xml=2", "Hall (3).xml=4", "Hall.xml=1" },
          { "@b.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from @a.xml",
            "@c.xml: \"Hall (2)\" written as \"Hall (2) (2).xml\": \"Hall (2).xml\" holds the preset from @b.xml",
            "@c.xml: \"Hall\" written as \"Hall (3).xml\": \"Hall.xml\" holds the preset from @a.xml" } },
        { "a free name that another file's program has",
          { { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall (2)", 2 } } }, { "c.xml", { { "Hall", 3 } } } }, {}, {},
          { "Hall (2).xml=2", "Hall (3).xml=3", "Hall.xml=1" },
          { "@c.xml: \"Hall\" written as \"Hall (3).xml\": \"Hall.xml\" holds the preset from @a.xml" } },
        { "across a batch boundary",
          { { "a.xml", { { "Same", 1 } }, 1500 }, { "b.xml", { { "Same", 2 } } } }, {}, {},
          { "Same (2).xml=2", "Same.xml=1" },
          { "@b.xml: \"Same\" written as \"Same (2).xml\": \"Same.xml\" holds the preset from @a.xml" } },
        { "a name cut short to fit",
          { { "a.xml", { { longName, 1 } } }, { "b.xml", { { longName, 2 } } } }, {}, {},
          { repeated ("x", 247) + " (2).xml=2", longName + ".xml=1" },
          { "@b.xml: \"" + longName + "\" written as \"" + repeated ("x", 247) + " (2).xml\": \"" + longName
              + ".xml\" holds the preset from @a.xml" } },
        { "subfolders are folders of their own",
          { { "a.xml", { { "Hall", 1 } } }, { "sub/b.xml", { { "Hall", 2 } } } }, { "-r" }, {},
          { "Hall.xml=1", "sub/Hall.xml=2" }, {} },
        { "two libraries' subfolders into one",
          { { "one/sub/a.xml", { { "Hall", 1 } } }, { "two/sub/b.xml", { { "Hall", 2 } } } }, { "-r" }, { "one", "two" },
          { "sub/Hall (2).xml=2", "sub/Hall.xml=1" },
          { "@two/sub/b.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from @one/sub/a.xml" } },
        { "a free name that a subfolder of the run takes",
          { { "Hall (2).xml/x.xml", { { "Room", 3 } } }, { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall", 2 } } },
            { "c.xml", { { "hall", 4 } } } }, { "-r" }, {},
          { "Hall (2).xml/Room.xml=3", "Hall (3).xml=2", "Hall.xml=1", "hall.xml=4" },
          { "@b.xml: \"Hall\" written as \"Hall (3).xml\": \"Hall.xml\" holds the preset from @a.xml" },
          { "Hall (2).xml/Room.xml=3", "Hall (3).xml=2", "Hall.xml=1", "hall (4).xml=4" },
          { "@b.xml: \"Hall\" written as \"Hall (3).xml\": \"Hall.xml\" holds the preset from @a.xml",
            "@c.xml: \"hall\" written as \"hall (4).xml\": \"Hall.xml\" holds the preset from @a.xml" } },
        { "files named one by one",
          { { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall", 2 } } } }, {}, { "b.xml", "a.xml" },
          { "Hall (2).xml=1", "Hall.xml=2" },
          { "@a.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from @b.xml" } },
        { "letter case, as the system folds it",
          { { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "hall", 2 }, { "HALL", 3 } } } }, {}, {},
          { "HALL.xml=3", "Hall.xml=1", "hall.xml=2" }, {},
          { "Hall.xml=1", "hall (2).xml=3" },
          { "@b.xml: \"hall\" written as \"hall (2).xml\": \"Hall.xml\" holds the preset from @a.xml",
            "@b.xml: 2 programs named \"hall\": the later one is kept" } },
        { "a free name that an input in the output folder has",
          { { "Hall (2).xml", { { "Room", 3 } } }, { "a.xml", { { "Hall", 1 } } }, { "b.xml", { { "Hall", 2 } } },
            { "hall (3).xml", { { "Studio", 4 } } } }, {}, { "Hall (2).xml", "a.xml", "b.xml", "hall (3).xml" },
          { "Hall (2).xml=?", "Hall (3).xml=2", "Hall.xml=1", "Room.xml=3", "Studio.xml=4", "a.xml=?", "b.xml=?",
            "hall (3).xml=?" },
          { "@b.xml: \"Hall\" written as \"Hall (3).xml\": \"Hall.xml\" holds the preset from @a.xml" },
          { "Hall (2).xml=?", "Hall (4).xml=2", "Hall.xml=1", "Room.xml=3", "Studio.xml=4", "a.xml=?", "b.xml=?",
            "hall (3).xml=?" },
          { "@b.xml: \"Hall\" written as \"Hall (4).xml\": \"Hall.xml\" holds the preset from @a.xml" },
          true },
    };

    /** The preset text of a program with the value, converted alone. */
    juce::MemoryBlock presetOf (const ScratchFolder& scratch, int value)
    {
        // Written beside the library and not into it, so that the run under test does not convert
        // it.
        auto file = scratch.write ("reference/" + juce::String (value) + ".xml", bank (program ("R", parameters (value))));
        auto source = std::move (SourcePreset::load (file).preset);
        // The program is called "R" whatever its name in the table. Finding a preset by its bytes
        // therefore rests on the text not depending on the program's name.
        return convertPrograms (*source, 0, 1)[0].text;
    }
}

// Each case builds its library, runs once with -n and then twice for real, and compares both the
// messages and the folder's contents. The contents matter most: a preset stored under another's
// name would leave the list of names unchanged, and only its value gives it away.
TEST (NameClash, NoPresetIsLostToAnotherFilesName)
{
    for (auto& c : clashCases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        // The expected bytes by value, searched the other way round later: from a file's bytes to
        // the program it came from.
        std::map<int, juce::MemoryBlock> presets;

        for (auto& f : c.files)
        {
            juce::MemoryOutputStream programs;

            for (auto& p : f.programs)
            {
                programs << program (p.name, parameters (p.value));
                presets[p.value] = presetOf (scratch, p.value);
            }

            // Fillers have names of their own, so they cause no clash; they only move the next
            // file's programs further along in the run.
            for (int i = 0; i < f.fillers; ++i)
                programs << program ("Filler " + juce::String (i), "");

            scratch.write ("lib/" + f.path, bank (programs.toUTF8()));
        }

        auto inLibrary = [&] (const juce::String& relative) { return path (scratch.file ("lib/" + relative)); };
        auto out = scratch.file (c.intoLibrary ? "lib" : "out");
        juce::StringArray args { "-o", path (out) };

        for (auto& o : c.options)
            args.add (o);

        for (auto& p : c.paths)
            args.add (inLibrary (p));

        // An empty relative path stands for the library folder itself.
        if (c.paths.empty())
            args.add (inLibrary ({}));

        // The second set of expectations is used only where the system ignores letter case and the
        // table gives one.
        bool folded = namesIgnoreLetterCase() && ! c.treeIgnoringCase.isEmpty();
        juce::StringArray expectedErr;

        for (auto& line : folded ? c.errIgnoringCase : c.err)
        {
            // "@PATH" up to its ':' or the end of the line: the input's path as the system spells it.
            auto parts = juce::StringArray::fromTokens (line, "@", "");
            auto text = parts[0];

            // The text is cut at each "@". "@b.xml: TEXT from @a.xml" gives an empty first part,
            // then "b.xml: TEXT from ", whose path ends at the colon, then "a.xml", which has no
            // colon and is a path as a whole.
            for (int i = 1; i < parts.size(); ++i)
            {
                auto end = parts[i].indexOfChar (':');
                auto name = end < 0 ? parts[i] : parts[i].substring (0, end);
                text << inLibrary (name) << parts[i].substring (name.length());
            }

            expectedErr.add (text);
        }

        auto dryArgs = args;
        dryArgs.insert (0, "-n");
        // Taken before the dry run because the folder is not empty when the output goes into the
        // library: the inputs are in it.
        auto before = treeOf (out);
        auto dry = run (dryArgs);
        EXPECT_EQ (treeOf (out), before) << "a dry run writes nothing";
        // The folder may exist at this point only if it is the library, which was made with the
        // inputs.
        EXPECT_EQ (out.exists(), c.intoLibrary) << "a dry run makes no folder";

        // The second round finds the first one's presets in place. They must not count as taken
        // names: "Hall (2).xml" is to be replaced, not joined by a "Hall (3).xml".
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round == 0 ? "the first run" : "a second run, over the first one's presets");
            auto r = run (args);
            EXPECT_EQ (r.status, 0) << r.err.joinIntoString ("\n");
            EXPECT_EQ (r.err, expectedErr);
            // The dry run was made before any preset existed, yet it has to match both rounds, so
            // neither names nor messages may depend on earlier output.
            EXPECT_EQ (dry.err, r.err) << "-n says what the run says";
            EXPECT_EQ (dry.out, r.out) << "-n lists what the run writes";

            juce::StringArray tree;

            for (auto& name : treeOf (out))
            {
                if (name.startsWith ("Filler "))
                    continue;

                juce::MemoryBlock text;
                out.getChildFile (name).loadFileAsData (text);
                // Looks for the program by the file's bytes and not by its name. A file that
                // matches none is shown as "?", which is what the inputs give when they share the
                // folder.
                auto found = std::find_if (presets.begin(), presets.end(), [&] (auto& p) { return p.second == text; });
                tree.add (name.replace ("\\", "/") + "=" + (found == presets.end() ? "?" : juce::String (found->first)));
            }

            EXPECT_EQ (tree, folded ? c.treeIgnoringCase : c.tree);
        }
    }
}
