/*
 * Checks how a converted preset is turned into text, how it is named and how it reaches the disk.
 * The first tests compare number and XML text with what JUCE itself writes. The later ones mostly
 * pass a small bank through convertFile, which returns success or fills in a title and message,
 * and then look at the names and contents in a scratch folder. Failures are provoked with real
 * obstacles: folders, files, links, locks and a full disk. The tests for the home folder, links
 * and locks rely on POSIX calls and are built on systems other than Windows.
 */
#include "TestSupport.h"
#include "DocumentsFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <pwd.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

using namespace zorta;
using namespace zorta::test;

TEST (AttributeNumberText, MatchesTheFileFormat)
{
    // A float widened to double shows its rounding error: 0.6f gives 0.6000000238418579, not 0.6.
    // The table also fixes that whole numbers keep one decimal, that the sign of minus zero is
    // kept, and that 1234567 and 0.00001 take the exponent form while 150 and 0.00999… do not.
    const struct { double value; const char* text; } cases[] = {
        { 0.0,                      "0.0" },
        { -0.0,                     "-0.0" },
        { 33.0,                     "33.0" },
        { -24.0,                    "-24.0" },
        { 0.5,                      "0.5" },
        { (double) 0.6f,            "0.6000000238418579" },
        { (double) (0.3f * 48.0f - 24.0f), "-9.59999942779541" },
        { 1234.5,                   "1234.5" },
        { 10000000.0,               "1.0e7" },
        { 1234567.0,                "1.234567e6" },
        { 0.00001,                  "1.0e-5" },
        { (double) 0.01f,           "0.009999999776482582" },
        { 150.0,                    "150.0" },
        { std::numeric_limits<double>::infinity(),  "inf" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (attributeNumberText (c.value), c.text) << c.text;

        // The same text must arrive when the value goes through appendParam. The expected list
        // holds X alone, so the two fixed levels, Gain at 0.0 and DryWet at 33.0, do not appear in
        // what paramsOf returns.
        ConvertedPreset preset;
        appendParam (preset, "X", c.value);
        appendParam (preset, "Gain", 0.0);
        appendParam (preset, "DryWet", 33.0);
        EXPECT_EQ (paramsOf (preset), juce::StringArray ("X=" + juce::String (c.text))) << c.text;
    }
}

TEST (AttributeNumberText, IsTheTextTheFrameworkGivesADouble)
{
    // The reference is whatever the linked JUCE writes for a double attribute, read back as text.
    // A change of that format in the library would show here as mismatches.
    auto frameworkText = [] (double value)
    {
        juce::XmlElement element ("x");
        element.setAttribute ("v", value);
        return element.getStringAttribute ("v");
    };

    std::vector<double> values;

    // Every place where the form or the number of digits changes, from both sides, and
    // the ends of the range of doubles.
    for (double edge = 1.0e-7; edge < 1.0e9; edge *= 10.0)
        for (auto x : { edge, std::nextafter (edge, 0.0), std::nextafter (edge, 1.0e300), edge * 1.5, edge * 9.999999 })
            values.insert (values.end(), { x, -x });

    // Single values around the switch to the exponent form, around the largest 32-bit integer,
    // 2147483647, and at the ends of the double range. Each goes in with both signs.
    for (double x : { 0.0, -0.0, 1.0e-5, 1.0e6, 999999.0, 999999.5, 2147483647.0, 2147483648.0, 0.5e-5,
                      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                      std::numeric_limits<double>::max(), 1.0e-100, 1.0e100, 123456789012345678.0 })
        values.insert (values.end(), { x, -x });

    // What the rules give: single-precision numbers of every magnitude, and doubles.
    juce::Random random (20261215);

    // The seed is fixed, so a mismatch found here comes back on the next run.
    for (int i = 0; i < 100000; ++i)
    {
        // Random bits read as a float spread evenly over the exponents, so tiny and huge
        // magnitudes both occur often. Numbers drawn evenly from a range would nearly all lie
        // close to its upper end.
        auto bits = (juce::uint32) random.nextInt();
        float f;
        std::memcpy (&f, &bits, sizeof (f));

        // Some bit patterns are infinities or NaN. They are dropped here, as the table in the test
        // above covers those texts.
        if (std::isfinite (f))
            values.push_back ((double) f);

        // The first factor lies from -1 up to 1 and the exponent from -40 to 39, which gives
        // doubles with more digits than a float can hold, at moderate magnitudes.
        values.push_back (std::ldexp (random.nextDouble() * 2.0 - 1.0, random.nextInt (80) - 40));
    }

    int mismatches = 0;

    // The order of the condition matters: the counter goes up on a mismatch only, and from the
    // eleventh on nothing more is printed. With over 100000 values, one wrong rule would otherwise
    // flood the log.
    for (auto x : values)
        if (attributeNumberText (x) != frameworkText (x) && ++mismatches <= 10)
            ADD_FAILURE() << juce::String (x, 20, true) << ": " << attributeNumberText (x) << " against " << frameworkText (x);
}

TEST (PresetText, IsWhatTheFrameworkWritesForTheSameElement)
{
    // In the last case, the text of the id attribute with its leading space, name, equals sign and
    // quotes is six characters longer than the id. 54 letters make 60 and 55 make 61, one on each
    // side of the limit.
    const struct { const char* what; std::vector<std::pair<juce::String, double>> params; } cases[] = {
        { "no PARAM",                   {} },
        { "the fixed levels",           { { "Gain", 0.0 }, { "DryWet", 33.0 } } },
        { "every kind of number",       { { "ERDiff", -0.0 }, { "HBFreq", (double) 12345.678f }, { "RT60", 1.0e7 },
                                          { "Mod", (double) 0.6f }, { "PreDel", std::numeric_limits<double>::infinity() } } },
        // Past the wrap length, the writer starts a new line before the second attribute.
        { "an id at the wrap length",   { { juce::String::repeatedString ("a", 54), 1.5 }, { juce::String::repeatedString ("b", 55), -2.25 } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ConvertedPreset preset;
        // The reference element is built in step with the preset, parameter by parameter, and
        // written by JUCE in the same format.
        juce::XmlElement element ("VelmontReverbParams");
        element.setAttribute ("presetName", juce::String());

        for (auto& [id, value] : c.params)
        {
            appendParam (preset, id, value);

            auto* param = element.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            // The value is set as ready text, not as a double, so this test compares layout, order
            // and line breaks. The digits are the business of the two tests above.
            param->setAttribute ("value", attributeNumberText (value));
        }

        juce::MemoryOutputStream expected;
        element.writeTo (expected, presetTextFormat());
        EXPECT_EQ (presetText (preset).toString(), expected.toString());
        EXPECT_EQ (preset.getNumParams(), (int) c.params.size());
    }
}

TEST (PresetFiles, ProgramNamesBecomeFilesDirectlyInTheOutputFolder)
{
    // Forbidden characters are replaced one for one, so \"../../escape\" becomes
    // \".._.._escape.xml\" and has no separator left to climb with. For device names the
    // underscore goes right after the device part, ahead of any dot or space: \"lpt9 \" becomes
    // \"lpt9_ .xml\".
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
        // Ending in a dot or a space is harmless: the extension follows.
        { "Hall.",                "Hall..xml" },
        { "Hall ",                "Hall .xml" },
        { juce::String::fromUTF8 ("S\xc3\xa4nger #1, @home; 50%"), juce::String::fromUTF8 ("S\xc3\xa4nger #1, @home; 50%.xml") },
    };

    ScratchFolder scratch;
    // Collects one program per case for a single conversion. The ampersand has to be escaped
    // first, or it would also hit those of the entities put in after it. The tab goes in as a
    // character reference, because XML rules let a parser read a literal tab in an attribute as a
    // space.
    juce::String programs;

    for (auto& c : cases)
    {
        EXPECT_EQ (presetFileName (c.programName), c.fileName);
        // The parent shows that the name added no folder and did not lead elsewhere. \"~.xml\" is
        // the subtle one, since outside Windows juce::File takes a path that begins with ~ as
        // absolute.
        EXPECT_EQ (getPresetFile (scratch.file ("out"), c.programName).getParentDirectory(), scratch.file ("out")) << c.programName;

        // Through a real conversion too: the attribute text is escaped in the source.
        programs << "<program><name n=\"" << c.programName.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;")
                                                          .replace ("\t", "&#9;")
                 << "\"/></program>\n";
    }

    juce::String title, message;
    ASSERT_TRUE (convertFile (scratch.write ("names.xml", bank (programs)), title, message, scratch.file ("out"))) << message;

    juce::StringArray expected;
    // Two program names may lead to one file name, which exists once on disk and must be expected
    // once.
    for (auto& c : cases)
        expected.addIfNotAlreadyThere (c.fileName);
    expected.sort (false);

    EXPECT_EQ (fileNamesIn (scratch.file ("out")), expected);
    EXPECT_EQ (fileNamesIn (scratch.folder), juce::StringArray ({ "names.xml", "out" })) << "nothing outside the output folder";
}

// A folder has no extension after its name, so unlike for presets a final dot or space matters. In
// the list of siblings an empty result means that the folder gets no name: \"a\\nb\" would become
// a_b, which a sibling already has, and \"c?d\" and \"c\\td\" would both become c_d, so neither
// gets it.
TEST (PresetFiles, LibraryFoldersGetTheNamesPresetsGet)
{
    // Rules can add up: in \"Aux. \" the dot and the space become underscores and the device name
    // adds a third. The last case adds a character to a name of 255, so one letter at the end is
    // given up to stay at 255.
    const struct { juce::String folderName, presetFolder; } cases[] = {
        { "Halls",                "Halls" },
        { "line\nbreak",          "line_break" },
        { "tab\there\r",          "tab_here_" },
        { "what? <yes>: \"*|\\",  "what_ _yes__ ____" },
        { "CON",                  "CON_" },
        { "lpt1.old",             "lpt1_.old" },
        { "CONSOLE",              "CONSOLE" },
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

TEST (PresetFiles, SameNameTwiceAndConvertingTwiceLeaveTheLaterContent)
{
    ScratchFolder scratch;
    // The programs called Same differ in EQBass, so their LBoost values differ and the text of the
    // one file tells which was written last: 24.0 belongs to the second, and -24.0 must not be
    // found.
    auto source = scratch.write ("bank.xml", bank (program ("Same", "<EQBass v=\"0\"/>")
                                                   + program ("Same", "<EQBass v=\"1\"/>")
                                                   + program ("Other", "")));
    // None of these three folders exists, so the conversion has to create the whole chain.
    auto out = scratch.file ("deep/er/out");
    juce::String title, message;

    ASSERT_TRUE (convertFile (source, title, message, out));
    auto first = out.getChildFile ("Same.xml").loadFileAsString();
    EXPECT_TRUE (first.contains ("\"LBoost\" value=\"24.0\"")) << first;
    EXPECT_FALSE (first.contains ("-24.0"));
    // A program without settings gives just the two fixed levels. The full text pins the CRLF line
    // ends, the blank line after the declaration and the empty presetName.
    EXPECT_EQ (out.getChildFile ("Other.xml").loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmontReverbParams presetName=\"\">\r\n"
               "  <PARAM id=\"Gain\" value=\"0.0\"/>\r\n  <PARAM id=\"DryWet\" value=\"33.0\"/>\r\n</VelmontReverbParams>\r\n");

    // A file that no preset is named after has to survive the second conversion into the same
    // folder.
    out.getChildFile ("unrelated.txt").replaceWithText ("keep me");
    ASSERT_TRUE (convertFile (source, title, message, out));
    EXPECT_EQ (out.getChildFile ("Same.xml").loadFileAsString(), first);
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Other.xml", "Same.xml", "unrelated.txt" }));
}

TEST (PresetFiles, DefaultOutputFolderIsUnderTheUsersDocuments)
{
    juce::File folder, documents;
    ASSERT_TRUE (getOutputFolder (folder).wasOk());
    ASSERT_TRUE (findDocumentsFolder (documents).wasOk());
    EXPECT_EQ (folder, documents.getChildFile ("Kavrel/Velmont Reverb 2/User Presets/Converted"));
}

#if ! JUCE_WINDOWS
namespace
{
    // Looks for the documents folder with $HOME and $XDG_CONFIG_HOME (unset when null) as given.
    juce::Result findDocumentsWithHome (const char* home, juce::File& documents, const char* configHome = nullptr)
    {
        // The texts are copied before the first setenv, which may invalidate what getenv returned.
        // After that the pointer is used just to tell whether the variable was set, so that an
        // unset one is unset again and not left empty.
        auto* previousConfig = getenv ("XDG_CONFIG_HOME");
        juce::String previous (getenv ("HOME")), previousConfigText (previousConfig);
        setenv ("HOME", home, 1);

        if (configHome != nullptr)
            setenv ("XDG_CONFIG_HOME", configHome, 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        auto found = findDocumentsFolder (documents);
        // Both variables are put back before returning, since the environment is shared by all
        // tests in the process.
        setenv ("HOME", previous.toRawUTF8(), 1);

        if (previousConfig != nullptr)
            setenv ("XDG_CONFIG_HOME", previousConfigText.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        return found;
    }
}

// The home folder comes from $HOME, else from the account; the documents folder from the
// desktop's settings when they name an existing folder by a full path.
TEST (PresetFiles, DocumentsFolderFollowsHomeAndDesktopSettings)
{
    ScratchFolder scratch;
    auto home = scratch.file ("home");
    auto config = home.getChildFile (".config/user-dirs.dirs");
    // Papers has to exist, as a setting that names a missing folder is not followed. The plain
    // Documents folder is never created here, so the fallback result need not exist.
    ASSERT_TRUE (home.getChildFile ("Papers").createDirectory().wasOk());

    struct Case { const char* name; const char* settings; const char* expected; };

    for (auto& c : { Case { "no settings", nullptr, "Documents" },
                     Case { "settings with $HOME", "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers" },
                     Case { "a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", "Documents" },
                     Case { "a relative path", "XDG_DOCUMENTS_DIR=\"Papers\"\n", "Documents" } })
    {
        // Removes what the previous case wrote. A null settings pointer then means that there is
        // no settings file at all.
        config.deleteFile();

        if (c.settings != nullptr)
            ASSERT_TRUE (config.create().wasOk() && config.replaceWithText (c.settings));

        juce::File documents;
        ASSERT_TRUE (findDocumentsWithHome (home.getFullPathName().toRawUTF8(), documents).wasOk()) << c.name;
        EXPECT_EQ (documents, home.getChildFile (c.expected)) << c.name;
    }

    // $XDG_CONFIG_HOME names the desktop's settings folder when it is a full path; then
    // ~/.config is not read at all.
    auto configHome = scratch.file ("config");
    ASSERT_TRUE (configHome.getChildFile ("user-dirs.dirs").create().wasOk());
    ASSERT_TRUE (configHome.getChildFile ("user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    // The two settings files now disagree, Papers in the config folder and Music under the home
    // folder, so the answer shows which one was read. Music is created next, because otherwise it
    // would be passed over as missing.
    ASSERT_TRUE (config.replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Music\"\n"));
    ASSERT_TRUE (home.getChildFile ("Music").createDirectory().wasOk());

    struct ConfigCase { const char* name; juce::String configHome; const char* expected; };

    for (auto& c : { ConfigCase { "XDG_CONFIG_HOME set", configHome.getFullPathName(), "Papers" },
                     ConfigCase { "XDG_CONFIG_HOME relative", "config", "Music" },
                     ConfigCase { "XDG_CONFIG_HOME empty", "", "Music" } })
    {
        juce::File documents;
        ASSERT_TRUE (findDocumentsWithHome (home.getFullPathName().toRawUTF8(), documents, c.configHome.toRawUTF8()).wasOk()) << c.name;
        EXPECT_EQ (documents, home.getChildFile (c.expected)) << c.name;
    }

    // Never a folder in the working folder: a relative or empty $HOME gives the account's.
    for (auto* unusable : { "relative/home", "" })
    {
        juce::File documents;
        auto found = findDocumentsWithHome (unusable, documents);
        // An account without a usable home may make the search fail, which is accepted. Otherwise
        // just the parent is compared, because the name of the folder itself can come from the
        // account's own desktop settings.
        EXPECT_TRUE (found.failed() || documents.getParentDirectory().getFullPathName() == juce::String (getpwuid (getuid())->pw_dir))
            << unusable << " gave " << documents.getFullPathName();
    }
}
#endif

//==============================================================================
// A preset that cannot be written is reported, the others are still written, and no
// existing file is damaged nor any temporary file left behind.
TEST (WriteFailures, AFolderInTheWayIsReportedAndLeftAlone)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.getChildFile ("Blocked.xml").createDirectory();
    out.getChildFile ("Blocked.xml/inside.txt").replaceWithText ("x");
    // The empty folder is a case of its own: code that deletes whatever is in the way before
    // writing would fail on the filled one but succeed here, and the user's folder would be gone.
    out.getChildFile ("Empty.xml").createDirectory();

    // Good stands between the two blocked presets, so it is written only if the first failure does
    // not end the loop. The result is still false, as success means that nothing was left out.
    auto source = scratch.write ("bank.xml", bank (program ("Blocked", "") + program ("Good", "") + program ("Empty", "")));
    juce::String title, message;

    EXPECT_FALSE (convertFile (source, title, message, out));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.startsWith ("2 of 3 presets could not be written to the folder \"" + out.getFullPathName() + "\"")) << message;
    EXPECT_TRUE (message.contains ("\"Blocked.xml\"") && message.contains ("\"Empty.xml\"")) << message;
    EXPECT_FALSE (message.contains ("Good.xml"));

    EXPECT_TRUE (out.getChildFile ("Blocked.xml/inside.txt").existsAsFile());
    EXPECT_TRUE (out.getChildFile ("Empty.xml").isDirectory());
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Blocked.xml", "Empty.xml", "Good.xml" }));
}

TEST (WriteFailures, OutputFolderThatIsAFileIsReported)
{
    ScratchFolder scratch;
    auto out = scratch.write ("out", "I am a file");
    juce::String title, message;

    // The output folder would lie below a regular file and cannot be created. The message must
    // still name the preset that was lost, not just the folder.
    EXPECT_FALSE (convertFile (scratch.write ("bank.xml", bank (program ("A", ""))), title, message, out.getChildFile ("sub")));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.contains ("\"A.xml\"")) << message;
    EXPECT_EQ (out.loadFileAsString(), "I am a file");
}

TEST (WriteFailures, AFullDiskLeavesExistingPresetsIntactAndNoPartialFiles)
{
    ScratchFolder scratch;
    auto mountPoint = scratch.file ("tiny");
    mountPoint.createDirectory();

    auto command = "mount -t tmpfs -o size=16k tmpfs '" + mountPoint.getFullPathName() + "' 2>/dev/null";

    // Without the rights to mount, the test is skipped and does not count as failed.
    if (std::system (command.toRawUTF8()) != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";

    // Set up right after the mount, so the unmount also happens when a later check leaves the test
    // early. Locals are destroyed in reverse order, so it comes before scratch, which holds the
    // mount point, goes away.
    struct Unmount { juce::File f; ~Unmount() { if (std::system (("umount '" + f.getFullPathName() + "'").toRawUTF8()) != 0) ADD_FAILURE() << "could not unmount"; } } unmount { mountPoint };

    auto out = mountPoint.getChildFile ("out");
    const juce::String before ("an earlier preset the user keeps");
    out.getChildFile ("Keep.xml").create();
    // Must be written while there is still room. This is the file that a conversion onto a full
    // disk could truncate.
    out.getChildFile ("Keep.xml").replaceWithText (before);

    // Fill the disk to the last byte.
    {
        juce::FileOutputStream filler (mountPoint.getChildFile ("filler"));
        juce::HeapBlock<char> block (1024, true);

        // 64 blocks of 1024 bytes are four times the 16k of the disk, so the loop ends on the
        // write error. The flush after each block brings that error out at once instead of leaving
        // it in the stream's buffer.
        for (int i = 0; i < 64 && filler.getStatus().wasOk(); ++i)
        {
            filler.write (block, 1024);
            filler.flush();
        }
    }

    juce::String programs;
    // The first program has the name of the existing preset and the others are new, so both
    // replacing and creating are tried with no space left.
    for (int i = 0; i < 20; ++i)
        programs << program (i == 0 ? "Keep" : "New " + juce::String (i), "<EQTreble v=\"0.5\"/><EQBass v=\"0.5\"/>");

    juce::String title, message;
    EXPECT_FALSE (convertFile (scratch.write ("bank.xml", bank (programs)), title, message, out));
    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.startsWith ("20 of 20 presets could not be written")) << message;
    // The message names ten of the twenty presets and counts the rest.
    EXPECT_TRUE (message.contains (" and 10 more")) << message;

    EXPECT_TRUE (message.contains ("No space left on device")) << "the system's own reason: " << message;

    // The old text can survive only if the new one is not written straight into the existing file.
    EXPECT_EQ (out.getChildFile ("Keep.xml").loadFileAsString(), before);
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ "Keep.xml" })) << "no empty, partial or temporary file";
}

//==============================================================================
TEST (PresetFiles, NamesTooLongForTheFileSystemAreCutBetweenCharacters)
{
    const auto u = juce::String::fromUTF8 ("\xc3\xbc");                  // two bytes in UTF-8
    const auto emoji = juce::String::fromUTF8 ("\xf0\x9f\x98\x80");   // four bytes

    // The limit is 255 bytes and \".xml\" takes 4, which leaves 251 for the name. Of the two-byte
    // letter 125 fit, 250 + 4 = 254. Of the four-byte one 62 fit, 248 + 4 = 252, and with the x in
    // front the same 62 give 253.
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
        // Without its extension the result must be a plain beginning of the program name. Half a
        // character at the cut would break this, and the UTF-8 check below as well.
        EXPECT_TRUE (c.programName.startsWith (name.dropLastCharacters (4))) << "cut between characters";
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), (int) name.getNumBytesAsUTF8()));
        programs << program (c.programName, "");
    }

    juce::String title, message;
    juce::Array<juce::File> written;
    ASSERT_TRUE (convertFile (scratch.write ("long.xml", bank (programs)), title, message, scratch.file ("out"), &written)) << message;
    // The first two names are both cut to 251 letters and share one file, yet five entries are
    // expected: the list has one for each program, not one for each file on disk.
    EXPECT_EQ (written.size(), (int) std::size (cases));

    for (auto& f : written)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();
}

#if ! JUCE_WINDOWS
//==============================================================================
// Links planted in a shared output folder never make the converter write elsewhere.
TEST (WriteSafety, PlantedLinksWriteNothingOutsideTheFolder)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();
    // The links made below point at this file, so a write through any of them would change its
    // text.
    auto victim = scratch.write ("victim.txt", "precious");
    auto dangling = scratch.file ("created-through-link");

    // Where a preset goes, where earlier versions put their temporary, and names of
    // this converter's own temporaries and locks.
    for (auto name : { "Hall.xml", ".zorta-convert.tmp", ".zorta-convert-1-2-0.tmp", ".zorta-convert-1-2.lock" })
        ASSERT_TRUE (victim.createSymbolicLink (out.getChildFile (name), true));

    // This link points to a file that does not exist. Opening it for writing would create the
    // target outside the folder, which is why its absence is checked after the conversion.
    ASSERT_TRUE (dangling.createSymbolicLink (out.getChildFile ("Room.xml"), true));

    juce::String title, message;
    ASSERT_TRUE (convertFile (scratch.write ("bank.xml", bank (program ("Hall", "") + program ("Room", ""))),
                              title, message, out)) << message;

    EXPECT_EQ (victim.loadFileAsString(), "precious");
    EXPECT_FALSE (dangling.exists());
    // Both names must now be regular files: the link itself was replaced, not followed. The
    // content check at the end shows that the preset is what took its place.
    EXPECT_FALSE (out.getChildFile ("Hall.xml").isSymbolicLink());
    EXPECT_FALSE (out.getChildFile ("Room.xml").isSymbolicLink());
    EXPECT_TRUE (out.getChildFile ("Hall.xml").loadFileAsString().contains ("DryWet"));
}

// A writer that was killed leaves temporaries; the next writer into the folder removes
// them, but never those of a writer that is still running.
TEST (WriteSafety, LeftoversOfDeadWritersAreRemovedAndLiveOnesKept)
{
    ScratchFolder scratch;
    auto out = scratch.file ("out");
    out.createDirectory();

    // A temporary carries its writer's two-part id and a number, and the lock carries the id
    // alone. 1f-aa has no lock, 2f-bb has one that nobody holds, and both count as dead. 3f-cc is
    // locked further down. The notes file has no such id and must stay.
    scratch.write ("out/.zorta-convert-1f-aa-0.tmp", "orphan without a lock");
    scratch.write ("out/.zorta-convert-2f-bb-0.tmp", "of a dead writer");
    scratch.write ("out/.zorta-convert-2f-bb-1.tmp", "of a dead writer");
    scratch.write ("out/.zorta-convert-2f-bb.lock", "");
    scratch.write ("out/.zorta-convert-3f-cc-0.tmp", "of a live writer");
    auto liveLock = scratch.write ("out/.zorta-convert-3f-cc.lock", "");
    scratch.write ("out/.zorta-convert-notes.tmp", "not ours");

    // flock belongs to the opened file, not to the process, so the converter's own attempt on this
    // lock fails even though it runs in the same process. Closing the descriptor at the end of the
    // test releases it.
    struct HeldLock { int fd; ~HeldLock() { ::close (fd); } } held { ::open (liveLock.getFullPathName().toRawUTF8(), O_RDWR) };
    ASSERT_EQ (::flock (held.fd, LOCK_EX | LOCK_NB), 0);

    juce::String title, message;
    ASSERT_TRUE (convertFile (scratch.write ("bank.xml", bank (program ("Hall", ""))), title, message, out)) << message;

    // The lock of the dead writer is gone along with its temporaries, and the conversion that has
    // just run leaves neither a lock nor a temporary of its own.
    EXPECT_EQ (fileNamesIn (out), juce::StringArray ({ ".zorta-convert-3f-cc-0.tmp", ".zorta-convert-3f-cc.lock",
                                                       ".zorta-convert-notes.tmp", "Hall.xml" }));
}
#endif
