/*
 * Checks how program names and library folder names turn into file and folder names. Tables pair
 * each input with the exact name expected, and the naming functions are called on them directly.
 * The program names are also built into a bank that is converted into a scratch folder, so the
 * names must hold on a real disk as well as in the returned strings. The folder tests stop at the
 * returned names and expect a different result where the system ignores letter case.
 */
#include "presets/PresetFileName.h"
#include "TestSupport.h"
#include "native/TestSystem.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (PresetFiles, ProgramNamesBecomeFilesDirectlyInTheOutputFolder)
{
    // Each unsuitable character becomes one underscore, so length is kept: the four characters
    // "*|" with their quotes give four underscores. Dots stay, since ".." is harmless once its
    // slashes are gone and an extension follows. A device name gets its underscore right after the
    // reserved part, before any dot or space: "Aux.old" gives "Aux_.old.xml" and "lpt9 " gives
    // "lpt9_ .xml".
    const struct { juce::String programName, fileName; } cases[] = {
        { "Hall",                 "Hall.xml" },
        { "",                     ".xml" },
        { "Big Hall (long)",      "Big Hall (long).xml" },
        { "  spaced  ",           "  spaced  .xml" },
        { "a/b",                  "a_b.xml" },
        { "a\\b",                 "a_b.xml" },
        { "..",                   "...xml" },
        { "../../escape",         ".._.._escape.xml" },
        { "/etc/passwd",          "_etc_passwd.xml" },
        { "~",                    "~.xml" },
        { "~root",                "~root.xml" },
        { "what? <yes>: \"*|\"",  "what_ _yes__ ____.xml" },
        { "tab\there",            "tab_here.xml" },
        // Names Windows keeps for devices, with or without an extension.
        { "CON",                  "CON_.xml" },
        { "nul",                  "nul_.xml" },
        { "Aux.old",              "Aux_.old.xml" },
        { "COM1",                 "COM1_.xml" },
        { "lpt9 ",                "lpt9_ .xml" },
        { "PRN.",                 "PRN_..xml" },
        { "CONSOLE",              "CONSOLE.xml" },
        { "COM0",                 "COM0.xml" },
        { juce::String::fromUTF8 ("COM\xc2\xb2"), juce::String::fromUTF8 ("COM\xc2\xb2_.xml") },
        { "My CON",               "My CON.xml" },
        { "conin$",               "conin$_.xml" },
        { "CONOUT$",              "CONOUT$_.xml" },
        { "CONIN$ ",              "CONIN$_ .xml" },
        { "Conout$.txt",          "Conout$_.txt.xml" },
        { "CONIN",                "CONIN.xml" },
        { "CONIN$$",              "CONIN$$.xml" },
        // Ending in a dot or a space is harmless: the extension follows.
        { "Hall.",                "Hall..xml" },
        { "Hall ",                "Hall .xml" },
        { juce::String::fromUTF8 ("S\xc3\xa4nger #1, @home; 50%"), juce::String::fromUTF8 ("S\xc3\xa4nger #1, @home; 50%.xml") },
    };

    ScratchFolder scratch;
    // Collects one program element per case. In the escaping below, "&" has to be replaced first,
    // or the ampersand of an "&quot;" just written would be escaped again.
    juce::String programs;

    for (auto& c : cases)
    {
        EXPECT_EQ (presetFileName (c.programName), c.fileName);
        // A name that still held a separator would give the file another parent than "out".
        EXPECT_EQ (childFileOf (scratch.file ("out"), presetFileName (c.programName)).getParentDirectory(), scratch.file ("out")) << c.programName;

        // Through a real conversion too: the attribute text is escaped in the source.
        programs << "<program><name n=\"" << c.programName.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;")
                                                          .replace ("\t", "&#9;")
                 << "\"/></program>\n";
    }

    juce::String title, message;
    ASSERT_TRUE (convertFile (scratch.write ("names.xml", bank (programs)), title, message, scratch.file ("out"))) << message;

    juce::StringArray expected;
    // "a/b" and "a\b" both become "a_b.xml", so two programs share one file and the listing shows
    // that name once.
    for (auto& c : cases)
        expected.addIfNotAlreadyThere (c.fileName);
    // The arrays are compared position by position, so the order matters; false makes the sort
    // heed letter case.
    expected.sort (false);

    EXPECT_EQ (fileNamesIn (scratch.file ("out")), expected);
    EXPECT_EQ (fileNamesIn (scratch.folder), juce::StringArray ({ "names.xml", "out" })) << "nothing outside the output folder";
}

// The list version answers by position, and an empty string means that the folder gets no name.
// "a\nb" would become "a_b", which an unchanged folder already holds; "c?d" and "c\td" would both
// become "c_d", so neither gets it; "e:f" meets no rival and becomes "e_f".
TEST (PresetFiles, LibraryFoldersGetTheNamesPresetsGet)
{
    // No extension follows a folder name, so final dots and spaces are replaced one for one. "Aux.
    // " gets one underscore as a device name and two for its dot and space, hence "Aux___". In the
    // last row the added underscore would make 256 bytes, so one "a" is dropped to stay at 255.
    const struct { juce::String folderName, presetFolder; } cases[] = {
        { "Halls",                "Halls" },
        { "line\nbreak",          "line_break" },
        { "tab\there\r",          "tab_here_" },
        { "what? <yes>: \"*|\\",  "what_ _yes__ ____" },
        { "CON",                  "CON_" },
        { "lpt1.old",             "lpt1_.old" },
        { "CONSOLE",              "CONSOLE" },
        { "conout$",              "conout$_" },
        // Windows drops a final space or dot, which would make it another folder's name.
        { "Halls.",               "Halls_" },
        { "Halls .",              "Halls__" },
        { "...",                  "___" },
        { "Aux. ",                "Aux___" },
        { ".hidden",              ".hidden" },
        { juce::String::repeatedString ("a", 255), juce::String::repeatedString ("a", 255) },
        { "NUL." + juce::String::repeatedString ("a", 251), "NUL_." + juce::String::repeatedString ("a", 250) },
    };

    for (auto& c : cases)
        EXPECT_EQ (presetFolderName (c.folderName), c.presetFolder) << c.folderName;

    // A renamed folder never joins another: the one named so already keeps the name.
    EXPECT_EQ (presetFolderNames ({ "a\nb", "a_b", "c?d", "c\td", "e:f", "g" }),
               juce::StringArray ({ "", "a_b", "", "", "e_f", "g" }));
}

TEST (PresetFiles, FolderNamesEqualButForLetterCaseAreOneOnWindowsOnly)
{
    // The literals are split after the accented letter because "c" is a hex digit and would
    // otherwise be read as part of the escape.
    const auto eclat = juce::String::fromUTF8 ("\xc3\x89" "clat"), eclatLower = juce::String::fromUTF8 ("\xc3\xa9" "clat");

    // In the row of three, "HALLS" wins because capitals come before small letters in code order;
    // the capital accented letter (U+00C9) comes before the small one (U+00E9) in the same way.
    const struct { juce::StringArray folders, onWindows, onLinux; } cases[] = {
        // A renamed folder that meets another in another letter case.
        { { "Halls.", "HALLS_" },            { "", "HALLS_" },           { "Halls_", "HALLS_" } },
        { { "a:B", "A_b", "c" },             { "", "A_b", "c" },         { "a_B", "A_b", "c" } },
        // Both renamed: neither may have it.
        { { "x?y", "X|Y" },                  { "", "" },                 { "x_y", "X_Y" } },
        // Unchanged names one only where letter case is ignored: the first in code order keeps it.
        { { "halls", "Halls", "HALLS" },     { "", "", "HALLS" },        { "halls", "Halls", "HALLS" } },
        { { eclatLower, eclat },             { "", eclat },              { eclatLower, eclat } },
        // Letter case alone is no renaming: both unchanged and different keep theirs.
        { { "Rooms", "Halls" },              { "Rooms", "Halls" },       { "Rooms", "Halls" } },
    };

    // Asked of the running system, so each run checks one of the two expected columns.
    const bool windows = namesIgnoreLetterCase();

    for (auto& c : cases)
        EXPECT_EQ (presetFolderNames (c.folders), windows ? c.onWindows : c.onLinux) << c.folders.joinIntoString ("|");
}

TEST (PresetFiles, NamesTooLongForTheFileSystemAreCutBetweenCharacters)
{
    const auto u = juce::String::fromUTF8 ("\xc3\xbc");                  // two bytes in UTF-8
    const auto emoji = juce::String::fromUTF8 ("\xf0\x9f\x98\x80");   // four bytes

    // The limit is 255 bytes, not characters, and ".xml" takes 4 of them, leaving 251 for the
    // name. Two-byte letters fit 125 times (250 + 4 = 254), four-byte ones 62 times (248 + 4 =
    // 252), and a leading "x" shifts that to 253.
    const struct { juce::String programName; size_t expectedBytes; } cases[] = {
        { juce::String::repeatedString ("a", 300), 255 },
        { juce::String::repeatedString ("a", 251), 255 },
        { juce::String::repeatedString (u, 200),   254 },   // 125 whole letters, not half of one
        { juce::String::repeatedString (emoji, 70), 252 },  // 62 whole characters
        { "x" + juce::String::repeatedString (emoji, 70), 253 },
    };

    ScratchFolder scratch;
    juce::String programs;

    for (auto& c : cases)
    {
        auto name = presetFileName (c.programName);
        EXPECT_EQ (name.getNumBytesAsUTF8(), c.expectedBytes);
        EXPECT_TRUE (name.endsWith (".xml"));
        // Without its four-character extension the name must be a prefix of the program name,
        // which half a character at the end would spoil.
        EXPECT_TRUE (c.programName.startsWith (name.dropLastCharacters (4))) << "cut between characters";
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), (int) name.getNumBytesAsUTF8()));
        programs << program (c.programName, "");
    }

    juce::String title, message;
    juce::Array<juce::File> written;
    ASSERT_TRUE (convertFile (scratch.write ("long.xml", bank (programs)), title, message, scratch.file ("out"), &written)) << message;
    // The first two programs are cut to the same 251 letters, yet one entry for each program is
    // expected here.
    EXPECT_EQ (written.size(), (int) std::size (cases));

    for (auto& f : written)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();
}
