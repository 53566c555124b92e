#include "Converter.h"
#include "ConvertCommand.h"
#include "LibraryConversion.h"
#include "ui/Panel.h"
#include "TestSupport.h"
#include "native/TestSystem.h"
#include "native/WithoutReadingEverything.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zorta::test;
using zorta::Converter;
using zorta::LibraryConversion;

namespace
{
    /** A library of old presets: 20 subfolders of 100 files of 5 programs, among them
        three files that are no presets and one that cannot be read.
    */
    juce::File writeLibrary (const ScratchFolder& scratch, const juce::String& name, int numFolders = 20, int filesPerFolder = 100)
    {
        auto top = scratch.file (name);

        for (int g = 1; g <= numFolders; ++g)
        {
            for (int f = 1; f <= filesPerFolder; ++f)
            {
                juce::String programs;

                for (int p = 1; p <= 5; ++p)
                    programs << program ("G" + juce::String (g) + " F" + juce::String (f) + " P" + juce::String (p),
                                         "<EQTreble v=\"0." + juce::String ((g * 7 + f * 3 + p) % 100) + "\"/>");

                scratch.write (name + "/Group " + juce::String (g).paddedLeft ('0', 2) + "/Bank "
                                 + juce::String (f).paddedLeft ('0', 3) + ".xml", bank (programs));
            }
        }

        if (numFolders >= 15 && filesPerFolder >= 4)
        {
            scratch.write (name + "/Group 03/Bank 001.xml", "some notes, not XML");
            scratch.write (name + "/Group 07/Bank 002.xml", bank (program ("Other", ""), "Someone Else"));
            scratch.write (name + "/Group 12/Bank 003.xml", "<VelmontReverbBank><programs>");
            makeUnreadable (top.getChildFile ("Group 15/Bank 004.xml"));
        }

        return top;
    }

    /** Every file below folder, relative path and bytes, sorted. */
    std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> contents;

        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true, "*"))
        {
            juce::MemoryBlock bytes;

            if (f.existsAsFile())
                f.loadFileAsData (bytes);

            contents[f.getRelativePathFrom (folder)] = bytes;
        }

        return contents;
    }

    /** Files left by a writer (temporaries, locks) anywhere below folder. */
    juce::StringArray leftoversIn (const juce::File& folder)
    {
        juce::StringArray found;

        for (auto& f : folder.findChildFiles (juce::File::findFiles, true, ".zorta-convert-*"))
            found.add (f.getRelativePathFrom (folder));

        return found;
    }

    /** What zorta-convert -r -o OUTPUT FOLDER writes. */
    juce::File convertWithTheCommandLine (const ScratchFolder& scratch, const juce::File& folder)
    {
        auto output = scratch.file ("command line/" + folder.getFileName());
        std::ostringstream out, err;
        zorta::runConvertCommand ({ "-r", "-o", output.getFullPathName().toStdString(), folder.getFullPathName().toStdString() }, out, err);
        return output;
    }
}

//==============================================================================
// A library as people keep them: one summary box naming the four files that failed, and
// every preset as the command line writes it. The run goes on while the panel is free;
// a drop and a choice made meanwhile wait their turn, shown on the panel, and are
// converted after it, in order.
TEST (LibraryDrop, ALibraryIsConvertedAsTheCommandLineConvertsIt)
{
    WithoutReadingEverything asAUser;
    Panel panel;
    auto library = writeLibrary (panel.scratch, "My Presets");
    auto loose = panel.scratch.write ("loose.xml", bank (program ("Loose", "")));
    auto chosen = panel.scratch.write ("chosen.xml", bank (program ("Chosen", "")));

    panel.converter->requestInfoBox = [&panel] (const juce::String& t, const juce::String& m)
    {
        // What was written when an acceptance box came.
        auto presets = fileNamesIn (panel.converted()).joinIntoString (" ");
        panel.boxes.add (t + " | " + m + (t == "File accepted" ? " [" + presets + "]" : ""));
    };

    panel.drop ({ library });

    // filesDropped returned at once: the run is on and no box yet.
    EXPECT_TRUE (panel.converter->isConverting());
    EXPECT_TRUE (panel.converter->isInterestedInFileDrag ({ loose.getFullPathName() }));
    panel.drop ({ loose });
    EXPECT_TRUE (panel.converter->getStatus().endsWith ("; 1 more drop waits its turn")) << panel.converter->getStatus();
    panel.converter->convertChosenFile (chosen);
    EXPECT_TRUE (panel.converter->getStatus().endsWith ("; 2 more drops wait their turn")) << panel.converter->getStatus();
    EXPECT_TRUE (panel.converter->getChildComponent (0)->isEnabled()) << "the locate button";

    ASSERT_TRUE (panel.waitForTheEnd());
    EXPECT_EQ (panel.converter->getStatus(), "");
    ASSERT_EQ (panel.boxes.size(), 3) << panel.boxes.joinIntoString ("\n");
    EXPECT_EQ (panel.boxes[1], "File accepted | Do you want to convert now? [Loose.xml My Presets]");
    EXPECT_EQ (panel.boxes[2], "File accepted | Do you want to convert now? [Chosen.xml Loose.xml My Presets]");
    panel.boxes.remove (2);
    panel.boxes.remove (1);

    auto destination = panel.converted().getChildFile ("My Presets");
    ASSERT_EQ (panel.boxes.size(), 1) << panel.boxes.joinIntoString ("\n");
    EXPECT_EQ (panel.boxes[0],
               "Folder converted | 9980 presets written from 1996 files into the folder \"" + destination.getFullPathName() + "\".\n"
               "\n"
               "4 files not converted:\n"
               "Group 03/Bank 001.xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file\n"
               "Group 07/Bank 002.xml: Invalid file: This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file\n"
               "Group 12/Bank 003.xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file\n"
               "Group 15/Bank 004.xml: Permission denied");

    auto written = contentsOf (destination);
    auto expected = contentsOf (convertWithTheCommandLine (panel.scratch, library));
    EXPECT_EQ (written.size(), 20u + 9980u);
    EXPECT_TRUE (written == expected) << "the presets differ from the command line's";
    EXPECT_EQ (leftoversIn (panel.converted()), juce::StringArray());
}

// What the box says for drops of several kinds, each a run of its own.
namespace
{
    struct SummaryCase
    {
        const char* what;
        std::function<std::vector<juce::File> (Panel&)> drop;
        std::function<juce::String (Panel&)> expected;
    };

    juce::String invalid (const juce::String& name)
    {
        return name + ": Invalid file: This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file";
    }

    juce::File other (Panel& p, const juce::String& path)    { return p.scratch.write (path, bank (program ("X", ""), "Someone Else")); }

    const SummaryCase summaryCases[] = {
        { "seven bad files: five named, then how many more",
          [] (Panel& p)
          {
              for (int i = 1; i <= 7; ++i)
                  other (p, "Lib/Sub/bad " + juce::String (i) + ".xml");

              p.scratch.write ("Lib/good.xml", bank (program ("Good", "")));
              return std::vector<juce::File> { p.scratch.file ("Lib") };
          },
          [] (Panel& p)
          {
              return "1 preset written from 1 file into the folder \"" + p.converted().getChildFile ("Lib").getFullPathName() + "\".\n\n"
                     "7 files not converted:\n" + invalid ("Sub/bad 1.xml") + "\n" + invalid ("Sub/bad 2.xml") + "\n"
                     + invalid ("Sub/bad 3.xml") + "\n" + invalid ("Sub/bad 4.xml") + "\n" + invalid ("Sub/bad 5.xml") + "\nand 2 more";
          } },
        { "folders and a file together: one run, names after each folder's name",
          [] (Panel& p)
          {
              p.scratch.write ("One/a.xml", bank (program ("A", "")));
              other (p, "One/bad.xml");
              other (p, "Two/Deep/bad.xml");
              return std::vector<juce::File> { p.scratch.file ("One"), p.scratch.file ("Two"),
                                               p.scratch.write ("b.xml", bank (program ("B", ""))),
                                               p.scratch.file ("notes.txt") };
          },
          [] (Panel& p)
          {
              return "2 presets written from 2 files into the folder \"" + p.converted().getFullPathName() + "\".\n\n"
                     "2 files not converted:\n" + invalid ("One/bad.xml") + "\n"
                     + invalid (juce::String ("Two/Deep/bad.xml").replace ("/", juce::File::getSeparatorString()));
          } },
        { "two dropped folders of one name: the later is not mixed into the first",
          [] (Panel& p)
          {
              p.scratch.write ("x/Lib/a.xml", bank (program ("A", "")));
              p.scratch.write ("y/Lib/b.xml", bank (program ("B", "")));
              return std::vector<juce::File> { p.scratch.file ("x/Lib"), p.scratch.file ("y/Lib") };
          },
          [] (Panel& p)
          {
              return "1 preset written from 1 file into the folder \"" + p.converted().getFullPathName() + "\".\n\n"
                     "1 file not converted:\n" + p.scratch.file ("y/Lib").getFullPathName()
                     + ": its presets would share the output folder \"" + p.converted().getChildFile ("Lib").getFullPathName()
                     + "\" with another dropped folder's: not converted";
          } },
        { "a preset that cannot be written, as the command line reports it",
          [] (Panel& p)
          {
              p.scratch.write ("Lib/a.xml", bank (program ("A", "") + program ("B", "")));
              p.converted().getChildFile ("Lib/A.xml").createDirectory();
              return std::vector<juce::File> { p.scratch.file ("Lib") };
          },
          [] (Panel& p)
          {
              auto folder = p.converted().getChildFile ("Lib");
              return "1 preset written from 1 file into the folder \"" + folder.getFullPathName() + "\".\n\n"
                     "Presets not written:\n"
                     "a.xml: 1 of 2 presets could not be written to the folder \"" + folder.getFullPathName() + "\": \"A.xml\" (";
          } },
        { "presets written under another name, and programs of one name in one file",
          [] (Panel& p)
          {
              p.scratch.write ("Lib/a.xml", bank (program ("Hall", "<Decay v=\"0.1\"/>")));
              p.scratch.write ("Lib/b.xml", bank (program ("Hall", "<Decay v=\"0.2\"/>") + program ("Init", "") + program ("Init", "")));
              p.scratch.write ("Lib/sub/c.xml", bank (program ("Hall", "<Decay v=\"0.3\"/>")));
              return std::vector<juce::File> { p.scratch.file ("Lib") };
          },
          [] (Panel& p)
          {
              auto folder = p.converted().getChildFile ("Lib");
              return "5 presets written from 3 files into the folder \"" + folder.getFullPathName() + "\".\n\n"
                     "b.xml: 2 programs named \"Init\": the later one is kept\n\n"
                     "Written under another name:\n"
                     "b.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from a.xml";
          } },
    };
}

TEST (LibraryDrop, TheSummaryNamesWhatFailedRelativeToTheDroppedFolder)
{
    for (auto& c : summaryCases)
    {
        SCOPED_TRACE (c.what);
        Panel panel;
        auto dropped = c.drop (panel);
        juce::StringArray paths;

        for (auto& f : dropped)
            paths.add (f.getFullPathName());

        panel.converter->filesDropped (paths, 0, 0);
        ASSERT_TRUE (panel.waitForTheEnd());
        ASSERT_EQ (panel.boxes.size(), 1) << panel.boxes.joinIntoString ("\n");
        EXPECT_TRUE (panel.boxes[0].startsWith ("Folder converted | " + c.expected (panel))) << panel.boxes[0];
        EXPECT_EQ (leftoversIn (panel.converted()), juce::StringArray());
    }
}

// Dropped files are told in boxes, not a summary: one box says where presets went.
TEST (LibraryDrop, DroppedFilesOfOneProgramNameAreAllConverted)
{
    Panel panel;
    auto a = panel.scratch.write ("a.xml", bank (program ("Hall", "<Decay v=\"0.1\"/>")));
    auto b = panel.scratch.write ("b.xml", bank (program ("Hall", "<Decay v=\"0.2\"/>")));
    panel.drop ({ a, b });
    ASSERT_TRUE (panel.waitForTheEnd());

    // Two files dropped at once: one summary, which says where the second one's preset went.
    EXPECT_EQ (panel.boxes.joinIntoString ("\n"), "Files converted | 2 presets written from 2 files into the folder \""
                                                    + panel.converted().getFullPathName() + "\".\n\nWritten under another name:\n"
                                                    + b.getFullPathName() + ": \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from "
                                                    + a.getFullPathName());
    EXPECT_EQ (fileNamesIn (panel.converted()), juce::StringArray ({ "Hall (2).xml", "Hall.xml" }));
}

// The short form names five of each kind; the whole summary names every one.
TEST (LibraryDrop, TheWholeSummaryNamesEveryFailure)
{
    Panel panel;
    juce::String expected;

    for (int i = 1; i <= 7; ++i)
    {
        panel.scratch.write ("Lib/bad " + juce::String (i) + ".xml", "not a preset");
        expected << "\nbad " << i << ".xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file";
    }

    panel.scratch.write ("Lib/good.xml", bank (program ("Good", "")));
    panel.drop ({ panel.scratch.file ("Lib") });
    ASSERT_TRUE (panel.waitForTheEnd());

    ASSERT_EQ (panel.wholeSummaries.size(), 1);
    EXPECT_TRUE (panel.boxes[0].endsWith ("\nand 2 more")) << panel.boxes[0];
    EXPECT_EQ (panel.wholeSummaries[0], "1 preset written from 1 file into the folder \"" + panel.converted().getChildFile ("Lib").getFullPathName()
                                          + "\".\n\n7 files not converted:" + expected);
}

// A drop with nothing to convert says so and makes no folder; one where everything
// failed says that in its title.
// A folder chosen with the second button converts as the same folder dropped: the same
// summary and presets; the button gives its place to the progress while the run goes.
TEST (LibraryDrop, AChosenFolderConvertsAsTheSameFolderDropped)
{
    Panel panel;
    panel.scratch.write ("Chosen/Halls/bank.xml", bank (program ("Hall", "") + program ("Room", "")));
    panel.scratch.write ("Chosen/notes.xml", "not a preset");
    auto folder = panel.scratch.file ("Chosen");
    auto* folderButton = dynamic_cast<juce::TextButton*> (panel.converter->getChildComponent (5));
    ASSERT_NE (folderButton, nullptr);
    EXPECT_EQ (folderButton->getButtonText(), "locate a folder ...");

    panel.converter->convertChosenFolder (folder);
    EXPECT_TRUE (panel.converter->isConverting());
    EXPECT_FALSE (folderButton->isVisible());
    ASSERT_TRUE (panel.waitForTheEnd());
    EXPECT_TRUE (folderButton->isVisible());

    panel.drop ({ folder });
    ASSERT_TRUE (panel.waitForTheEnd());

    ASSERT_EQ (panel.boxes.size(), 2) << panel.boxes.joinIntoString ("\n");
    EXPECT_TRUE (panel.boxes[0].startsWith ("Folder converted | 2 presets written from 1 file")) << panel.boxes[0];
    EXPECT_EQ (panel.boxes[0], panel.boxes[1]);
    EXPECT_EQ (fileNamesIn (panel.converted().getChildFile ("Chosen/Halls")), juce::StringArray ({ "Hall.xml", "Room.xml" }));

    // Cancelled: nothing starts.
    panel.converter->convertChosenFolder (juce::File());
    EXPECT_FALSE (panel.converter->isConverting());
}

TEST (LibraryDrop, ADropThatConvertsNothingSaysSo)
{
    struct Case
    {
        const char* what;
        std::function<std::vector<juce::File> (Panel&)> drop;
        std::function<juce::String (Panel&)> expected;
    };

    const juce::String noneIn ("No preset files found | There are no preset files (.xml) in the folder \"");

    const Case cases[] = {
        { "an empty folder",
          [] (Panel& p) { p.scratch.file ("Empty").createDirectory(); return std::vector<juce::File> { p.scratch.file ("Empty") }; },
          [noneIn] (Panel& p) { return noneIn + p.scratch.file ("Empty").getFullPathName() + "\" or its subfolders, so nothing was written."; } },
        { "a folder of notes and empty subfolders",
          [] (Panel& p)
          {
              p.scratch.write ("Notes/read me.txt", "notes");
              p.scratch.file ("Notes/Sub/Deeper").createDirectory();
              p.scratch.file ("Notes/Sub/old.xml").createDirectory();
              return std::vector<juce::File> { p.scratch.file ("Notes") };
          },
          [noneIn] (Panel& p) { return noneIn + p.scratch.file ("Notes").getFullPathName() + "\" or its subfolders, so nothing was written."; } },
        { "two empty folders",
          [] (Panel& p)
          {
              p.scratch.file ("A").createDirectory();
              p.scratch.file ("B").createDirectory();
              return std::vector<juce::File> { p.scratch.file ("A"), p.scratch.file ("B") };
          },
          [] (Panel&) { return juce::String ("No preset files found | There are no preset files (.xml) in the dropped folders or their subfolders, so nothing was written."); } },
        { "a folder where every file failed",
          [] (Panel& p)
          {
              p.scratch.write ("Bad/a.xml", "not a preset");
              return std::vector<juce::File> { p.scratch.file ("Bad") };
          },
          [] (Panel& p)
          {
              // No folder named: none was made.
              juce::ignoreUnused (p);
              return juce::String ("Nothing converted | No presets were written.\n\n1 file not converted:\n"
                                   "a.xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file");
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Panel panel;
        juce::StringArray paths;

        for (auto& f : c.drop (panel))
            paths.add (f.getFullPathName());

        panel.converter->filesDropped (paths, 0, 0);
        ASSERT_TRUE (panel.waitForTheEnd());
        EXPECT_EQ (panel.boxes, juce::StringArray (c.expected (panel)));
        EXPECT_FALSE (panel.scratch.file ("Documents").exists());
    }
}


// The panel draws the run's progress in white while it goes, and nothing once it ended.
TEST (LibraryDrop, ProgressIsDrawnWhileTheRunGoes)
{
    Panel panel;
    auto library = writeLibrary (panel.scratch, "Lib", 4, 50);

    auto whiteIn = [&panel]
    {
        auto image = panel.converter->createComponentSnapshot (panel.converter->getLocalBounds());
        auto area = panel.converter->getProgressArea();
        int white = 0;

        // What the panel draws itself: the folder button stands there while no run goes.
        auto underAButton = [&panel] (int x, int y)
        {
            for (auto* child : panel.converter->getChildren())
                if (child->isVisible() && dynamic_cast<juce::Button*> (child) != nullptr && child->getBounds().contains (x, y))
                    return true;

            return false;
        };

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                white += ! underAButton (x, y) && image.getPixelAt (x, y).getBrightness() > 0.9f && image.getPixelAt (x, y).getAlpha() > 200;

        return white;
    };

    EXPECT_EQ (whiteIn(), 0);
    panel.drop ({ library });
    EXPECT_GT (whiteIn(), 100);

    ASSERT_TRUE (panel.waitForTheEnd());
    EXPECT_EQ (whiteIn(), 0);
    EXPECT_EQ (panel.boxes.size(), 1);
}

// Files done of files found, as the run goes: counted up to all of them, with the file
// being read named relative to the dropped folder.
TEST (LibraryDrop, ProgressCountsFilesDoneOfFilesFound)
{
    ScratchFolder scratch;
    auto library = writeLibrary (scratch, "Lib", 3, 40);
    LibraryConversion run ({ library }, scratch.file ("out"));
    run.start();

    size_t lastRead = 0;
    juce::StringArray namesSeen;

    while (! run.isDone())
    {
        auto p = run.getProgress();

        if (! p.listing)
        {
            EXPECT_EQ (p.filesFound, 120u);
            EXPECT_GE (p.filesRead, lastRead);
            EXPECT_LT (p.filesRead, 120u);
            lastRead = p.filesRead;

            if (p.fileBeingRead.isNotEmpty())
                namesSeen.addIfNotAlreadyThere (p.fileBeingRead);
        }

        juce::Thread::sleep (1);
    }

    auto end = run.getProgress();
    EXPECT_FALSE (end.listing);
    EXPECT_EQ (end.filesRead, 120u);
    EXPECT_EQ (end.filesFound, 120u);

    for (auto& name : namesSeen)
        EXPECT_TRUE (name.startsWith ("Group 0")) << name;
}

// Closed during a run: it stops once the presets converted so far are written. Every
// preset is its old text or the complete new one, nothing is left behind, and what was
// done goes to standard error.
TEST (LibraryDrop, ClosingDuringARunLeavesEveryPresetOldOrComplete)
{
    ScratchFolder reference;
    auto expected = contentsOf (convertWithTheCommandLine (reference, writeLibrary (reference, "Lib", 20, 100)));

    Panel panel;
    auto library = writeLibrary (panel.scratch, "Lib", 20, 100);
    auto destination = panel.converted().getChildFile ("Lib");

    // Presets of an earlier conversion, to be replaced.
    for (auto& [path, bytes] : expected)
    {
        if (path.endsWith (".xml") && path.contains ("Group 0"))
        {
            destination.getChildFile (path).getParentDirectory().createDirectory();
            destination.getChildFile (path).replaceWithText ("old");
        }
    }

    std::ostringstream captured;
    auto* previous = std::cerr.rdbuf (captured.rdbuf());

    panel.drop ({ library });

    // Closed once it has started writing (its lock is there).
    auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (leftoversIn (destination).isEmpty() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);

    panel.converter.reset();
    std::cerr.rdbuf (previous);

    EXPECT_EQ (leftoversIn (panel.converted()), juce::StringArray());

    int replaced = 0, old = 0;

    for (auto& [path, bytes] : contentsOf (destination))
    {
        if (bytes.isEmpty() && destination.getChildFile (path).isDirectory())
            continue;

        ASSERT_TRUE (expected.count (path) > 0) << path;

        if (bytes.toString() == "old")
            ++old;
        else if (bytes == expected[path])
            ++replaced;
        else
            ADD_FAILURE() << path << " is neither old nor complete";
    }

    EXPECT_GT (replaced, 0);
    auto report = juce::String (captured.str());
    EXPECT_TRUE (report.startsWith ("Zorta Preset Converter: stopped after ")) << report;

    // The close landed while the run went on: files were left unread, and earlier
    // presets stay as they were. A run that ended before it would prove nothing.
    auto done = report.fromFirstOccurrenceOf ("stopped after ", false, false).upToFirstOccurrenceOf (" of ", false, false);
    auto found = report.fromFirstOccurrenceOf (" of ", false, false).upToFirstOccurrenceOf (" files", false, false);
    EXPECT_LT (done.getLargeIntValue(), found.getLargeIntValue()) << report;
    EXPECT_GT (old, 0);
    EXPECT_TRUE (report.contains (" presets written into \"" + destination.getFullPathName() + "\"")) << report;
}

// Closed before a preset was written, while the library was still being listed: the
// report names no folder, as none was made.
TEST (LibraryDrop, ClosingBeforeAPresetIsWrittenNamesNoFolder)
{
    Panel panel;
    auto library = writeLibrary (panel.scratch, "Big", 40, 100);

    std::ostringstream captured;
    auto* previous = std::cerr.rdbuf (captured.rdbuf());

    panel.drop ({ library });
    panel.converter.reset();
    std::cerr.rdbuf (previous);

    auto first = juce::String (captured.str()).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (first.startsWith ("Zorta Preset Converter: stopped after 0 of ")) << first;
    EXPECT_TRUE (first.endsWith (" files: 0 presets written")) << first;
    EXPECT_FALSE (panel.converted().getChildFile ("Big").exists());
}

// A dropped file the system does not let us read is reported with the system's reason,
// under a heading of its own, not as a damaged file; the readable one beside it converts.
TEST (LibraryDrop, AnUnreadableDroppedFileIsReportedWithTheSystemsReason)
{
    Panel panel;
    WithoutReadingEverything asAnOrdinaryUser;
    auto locked = panel.scratch.write ("locked.xml", bank (program ("Locked", "")));
    auto good = panel.scratch.write ("good.xml", bank (program ("Good", "")));
    ASSERT_TRUE (makeUnreadable (locked));

    panel.drop ({ locked });
    panel.drop ({ locked, good });
    ASSERT_TRUE (panel.waitForTheEnd());

    ASSERT_EQ (panel.boxes.size(), 2);
    EXPECT_EQ (panel.boxes[0], "File not read | locked.xml: Permission denied");
    EXPECT_EQ (panel.boxes[1], "Files converted | 1 preset written from 1 file into the folder \"" + panel.converted().getFullPathName()
                                 + "\".\n\n1 file not converted:\n" + locked.getFullPathName() + ": Permission denied");
    EXPECT_TRUE (panel.converted().getChildFile ("Good.xml").existsAsFile());
    EXPECT_FALSE (panel.converted().getChildFile ("Locked.xml").exists());
}

namespace
{
    /** One file of many programs: a bank that takes seconds to convert. */
    juce::File writeLargeBank (const ScratchFolder& scratch, const juce::String& name, int numPrograms)
    {
        juce::String programs;

        for (int p = 1; p <= numPrograms; ++p)
            programs << program ("P" + juce::String (p), "<EQTreble v=\"0.5\"/>");

        return scratch.write (name, bank (programs));
    }
}

// A dropped file converts off the window's thread: filesDropped returns at once, and the
// progress counts the presets within the file as they convert, up to all of them.
TEST (LargeFileDrop, ConvertsOffTheWindowsThreadAndCountsItsPresets)
{
    Panel panel;
    const size_t numPrograms = 3000;
    auto large = writeLargeBank (panel.scratch, "large.xml", (int) numPrograms);

    auto began = juce::Time::getMillisecondCounterHiRes();
    panel.drop ({ large });
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - began, 200.0) << "the drop waited for the conversion";
    EXPECT_TRUE (panel.converter->isConverting());
    EXPECT_TRUE (panel.boxes.isEmpty());

    LibraryConversion run ({ large }, panel.scratch.file ("out"));
    run.start();
    std::set<size_t> seen;

    while (! run.isDone())
    {
        auto p = run.getProgress();

        if (p.programsInFile > 0)
        {
            EXPECT_EQ (p.programsInFile, numPrograms);
            EXPECT_EQ (p.fileBeingRead, large.getFullPathName());
            seen.insert (p.programsConverted);
        }

        juce::Thread::sleep (1);
    }

    EXPECT_GE (seen.size(), 3u) << "the presets within the file were not counted as they converted";
    EXPECT_EQ (run.getProgress().programsConverted, numPrograms);
    EXPECT_EQ (run.getProgress().filesRead, 1u);

    ASSERT_TRUE (panel.waitForTheEnd());
    EXPECT_EQ (panel.boxes, juce::StringArray ({ "File accepted | Do you want to convert now?" }));
    EXPECT_EQ (fileNamesIn (panel.converted()).size(), (int) numPrograms);
}

// A close during a large file: the panel says at once that it stops, and once the
// presets converted are written the report counts them and names the file cut short.
// Drops still waiting are not converted, and said so.
TEST (LargeFileDrop, AStopNamesTheFileCutShortAndCountsItsPresets)
{
    Panel panel;
    auto large = writeLargeBank (panel.scratch, "large.xml", 10000);
    auto waiting = panel.scratch.write ("waiting.xml", bank (program ("Waiting", "")));

    panel.drop ({ large });
    panel.drop ({ waiting });

    auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (fileNamesIn (panel.converted()).size() < 100 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);

    std::ostringstream captured;
    auto* previous = std::cerr.rdbuf (captured.rdbuf());
    bool stopped = false;

    panel.converter->stopThen ([&stopped] { stopped = true; });
    EXPECT_EQ (panel.converter->getStatus(), "Stopping: writing the presets converted so far ...");
    EXPECT_FALSE (stopped);

    // A drop that comes while it stops is not converted, and is reported with the drops
    // that waited (whether the drag is refused is the native tests' matter).
    auto late = panel.scratch.write ("late.xml", bank (program ("Late", "")));
    panel.drop ({ late });

    while (! stopped && juce::Time::getMillisecondCounter() < deadline)
    {
        panel.converter->updateProgress();
        juce::Thread::sleep (2);
    }

    std::cerr.rdbuf (previous);
    ASSERT_TRUE (stopped);
    EXPECT_FALSE (panel.converter->isConverting());
    EXPECT_TRUE (panel.boxes.isEmpty()) << panel.boxes.joinIntoString ("\n");

    // Every preset converted was written: the report's count is what is in the folder.
    auto written = fileNamesIn (panel.converted());
    EXPECT_EQ (leftoversIn (panel.converted()), juce::StringArray());
    EXPECT_FALSE (written.contains ("Waiting.xml"));
    ASSERT_GT (written.size(), 0);
    ASSERT_LT (written.size(), 10000);

    auto count = juce::String (written.size());
    EXPECT_EQ (juce::String (captured.str()),
               "Zorta Preset Converter: stopped after 0 of 1 file: " + count + " presets written into \""
                 + panel.converted().getFullPathName() + "\"\n"
               + large.getFullPathName() + ": cut short: " + count + " of 10000 presets converted, the others not\n"
               "2 waiting drops not converted\n"
               + waiting.getFullPathName() + ": not converted: the window was closed before its turn\n"
               + late.getFullPathName() + ": not converted: the window was closed before its turn\n");
    EXPECT_FALSE (written.contains ("Late.xml"));
}
