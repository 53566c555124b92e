#include "TestSupport.h"

#include "cli/CommandRun.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (ConvertCommand, ANameInAnotherLetterCaseIsTheSameInputOnWindows)
{
    // Windows names ignore letter case: the preset "B" would replace the bank b.xml.
    ScratchFolder scratch;
    auto a = scratch.write ("in/a.xml", bank (program ("B", "")));
    auto b = scratch.write ("in/b.xml", bank (program ("From b", "")));
    auto textB = b.loadFileAsString();

    auto r = run ({ "-o", path (scratch.file ("in")), path (scratch.file ("in")) });

    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (b.loadFileAsString(), textB);
    EXPECT_EQ (r.out, juce::StringArray ({ path (scratch.file ("in/From b.xml")) }));
    ASSERT_EQ (r.err.size(), 1);
    EXPECT_TRUE (r.err[0].startsWith (path (a) + ": Presets not written")) << r.err[0];
    EXPECT_TRUE (r.err[0].contains ("an input is never replaced")) << r.err[0];
}

TEST (ConvertCommand, AnOutputFolderNamedAsADeviceIsRefusedOnWindows)
{
    // Windows opens these names as devices, in any letter case, with any extension and
    // anywhere in the path: a folder made under one could not be opened as a folder.
    ScratchFolder scratch;
    auto hall = scratch.write ("in/hall.xml", bank (program ("Hall", "")));
    auto top = path (scratch.folder);

    const struct { juce::String typed, device; } cases[] = {
        { top + "\\NUL",                 "NUL" },
        { top + "\\con",                 "con" },
        { top + "\\COM1",                "COM1" },
        { top + "\\nul.xml",             "nul.xml" },
        { top + "\\CONOUT$",             "CONOUT$" },
        { top + "\\Aux \\Presets",       "Aux " },
        { top + "\\aux:",                "aux:" },
        { "\\\\?\\" + top + "\\lpt9",    "lpt9" },
        { "\\\\.\\NUL",                  "\\\\.\\NUL" },
    };

    for (auto& c : cases)
    {
        auto r = run ({ "-o", c.typed, path (hall) });

        EXPECT_EQ (r.status, 1) << c.typed;
        EXPECT_TRUE (r.out.isEmpty()) << c.typed;
        EXPECT_EQ (r.err, juce::StringArray (juce::String ("zorta-convert: " + c.typed + ": Windows opens \"" + c.device + "\" as a device, not as a folder")));
    }

    EXPECT_EQ (fileNamesIn (scratch.folder), juce::StringArray ({ "in" })) << "no folder is made";

    // Names that only start like a device's are folders.
    auto r = run ({ "-o", top + "\\CONSOLE\\NULL", path (hall) });
    EXPECT_EQ (r.status, 0) << r.err.joinIntoString ("\n");
    EXPECT_TRUE (scratch.file ("CONSOLE/NULL/Hall.xml").existsAsFile());
}

TEST (ConvertCommand, AnInputNamedAsADeviceIsNoRegularFileOnWindows)
{
    // Where no file of the name is there, the name is the device Windows opens for it
    // (a file so named is read: windows-paths-test.sh makes one, which JUCE cannot).
    ScratchFolder scratch;
    auto top = path (scratch.folder);
    const juce::String devices[] = { top + "\\NUL", top + "\\com1.xml", top + "\\conin$", "\\\\.\\NUL" };

    for (auto& typed : devices)
    {
        auto r = run ({ "-o", top + "\\out", typed });

        EXPECT_EQ (r.status, 1) << typed;
        EXPECT_EQ (r.err, juce::StringArray (juce::String (typed + ": not a regular file")));
    }

    auto r = run ({ "-o", top + "\\out", top + "\\missing.xml" });
    EXPECT_EQ (r.err, juce::StringArray (juce::String (top + "\\missing.xml: File not found")));
}
