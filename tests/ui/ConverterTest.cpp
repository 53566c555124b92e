/*
 * Drives the converter's panel without showing a window: tests lay it out, drop or choose files,
 * wait with runToTheEnd, then compare the boxes it asked for and the files it wrote. Workflow
 * supplies the surroundings, a scratch folder serving as HOME and callbacks that turn boxes into
 * text. HOME belongs to the whole process, so tests using Workflow must not run at the same time
 * in one process. The remaining tests check where information boxes are placed and how long paths
 * are shortened.
 */
#include "Converter.h"
#include "FittedText.h"
#include "HomeAtStart.h"
#include "InfoBox.h"
#include "RunToTheEnd.h"
#include "TestSupport.h"
#include "native/TestSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zorta::test;
using zorta::Converter;

namespace
{
    /** The panel's children in the order they were added. */
    enum Child { button, title, drop, locate, version };

    // The enumerator is used directly as the child's index, so Child has to follow the order in
    // which the panel adds its children.
    juce::Rectangle<int> boundsOf (Converter& c, Child child)    { return c.getChildComponent ((int) child)->getBounds(); }

    /** The panel with its boxes recorded instead of shown, and HOME pointing at a
        scratch folder, so that presets land in the scratch folder's Documents.
    */
    struct Workflow
    {
        // Members are built before this body runs, so the converter is constructed under the old
        // HOME and the scratch folder takes over before any conversion.
        Workflow()
        {
            if (auto* home = std::getenv ("HOME"))
                previousHome = home;

            setEnvironment ("HOME", scratch.folder.getFullPathName().toRawUTF8());
            // Both kinds of box go into one list as "title | message", which lets a test check
            // their order as well as their text. The summary box's third argument is not recorded.
            converter.requestInfoBox = [this] (const juce::String& t, const juce::String& m) { boxes.add (t + " | " + m); };
            converter.requestSummaryBox = [this] (const juce::String& t, const juce::String& m, const juce::String&) { boxes.add (t + " | " + m); };
        }

        /** text with OUT standing for the output folder and DIR for the scratch folder. */
        juce::String expand (const juce::String& text) const
        {
            return text.replace ("OUT", outputFolder().getFullPathName()).replace ("DIR", scratch.folder.getFullPathName());
        }

        // This body runs before the members are destroyed, so HOME is already back when the
        // scratch folder goes.
        ~Workflow()     { setEnvironment ("HOME", previousHome.toRawUTF8()); }

        // Built from the scratch folder and not asked of the converter, so a test notices when
        // presets land anywhere else.
        juce::File outputFolder() const    { return scratch.file ("Documents/Kavrel/Velmont Reverb 2/User Presets/Converted"); }
        juce::StringArray presets() const  { return fileNamesIn (outputFolder()); }

        // Presets are named after the program, not the file: good ("a.xml", "A") is expected to
        // give A.xml. Cases use different names for the two to tell them apart.
        juce::String good (const juce::String& fileName, const juce::String& programName)
        {
            return scratch.write (fileName, bank (program (programName, "<EQTreble v=\"1\"/>"))).getFullPathName();
        }

        // Well-formed XML with another creator, so the rejection comes from the content and not
        // from a parsing error.
        juce::String bad (const juce::String& fileName)
        {
            return scratch.write (fileName, "<bank><info creator=\"Someone Else\"/></bank>").getFullPathName();
        }

        // Declared first and therefore destroyed last: the converter is gone before the folder its
        // files live in.
        ScratchFolder scratch;
        juce::String previousHome;
        Converter converter;
        juce::StringArray boxes;
    };

    // Keeps order, duplicates and empty strings as given; the case with an empty path among the
    // dropped files relies on that.
    juce::StringArray list (std::initializer_list<juce::String> items)
    {
        juce::StringArray result;

        for (auto& item : items)
            result.add (item);

        return result;
    }

    // Written in the "title | message" form that Workflow's callbacks record.
    const juce::String accepted ("File accepted | Do you want to convert now?");
    const juce::String wrongCreator ("Invalid file | This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");
}

//==============================================================================
TEST (ConverterLayout, BoxesScaleWithTheWidth)
{
    // The boxes stand in the order of Child, because the loop below uses one index for both.
    struct Case { int width; std::array<juce::Rectangle<int>, 5> boxes; juce::Rectangle<int> arrow; };

    // Expected boxes are those of width 510 scaled by width / 510, with fractions cut off. At 714
    // the factor is 1.4: a height of 24 gives 33.6 and becomes 33, while 510 becomes 713, as the
    // product ends just below 714. Rounding to the nearest pixel would fail these rows.
    const Case cases[] = {
        { 510,  { { { 205, 210, 100, 24 }, { 51, 10, 408, 24 }, { 51, 50, 408, 24 }, { 0, 170, 510, 24 }, { 0, 296, 510, 24 } } },
                { 230, 80, 50, 50 } },
        { 1020, { { { 410, 420, 200, 48 }, { 102, 20, 816, 48 }, { 102, 100, 816, 48 }, { 0, 340, 1020, 48 }, { 0, 592, 1020, 48 } } },
                { 460, 160, 100, 100 } },
        // Widths where products formed in double and in single precision part ways.
        { 530,  { { { 213, 218, 103, 24 }, { 52, 10, 423, 24 }, { 52, 51, 423, 24 }, { 0, 176, 529, 24 }, { 0, 307, 529, 24 } } },
                { 239, 83, 51, 51 } },
        { 714,  { { { 286, 294, 140, 33 }, { 71, 14, 571, 33 }, { 71, 70, 571, 33 }, { 0, 238, 713, 33 }, { 0, 414, 713, 33 } } },
                { 321, 112, 70, 70 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        Converter converter;
        // The height is a whole-number division: 510 gives 340 and 530 gives 353.
        converter.setSize (c.width, c.width * 2 / 3);

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (boundsOf (converter, (Child) i), c.boxes[(size_t) i]) << "child " << i;

        // The panel paints only the arrow, and only inside its box.
        juce::Image image (juce::Image::ARGB, converter.getWidth(), converter.getHeight(), true);
        {
            juce::Graphics g (image);
            converter.paint (g);
        }

        // Grows to the smallest rectangle around all pixels that are not fully transparent. The
        // image starts out clear, so whatever has alpha was painted by the panel.
        juce::Rectangle<int> painted;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    painted = painted.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : painted.getUnion ({ x, y, 1, 1 });

        EXPECT_TRUE (c.arrow.contains (painted)) << painted.toString();
        // Staying inside the box is not enough, as a tiny arrow would pass. At width 510 the box
        // is 50 high, so the painted part must be more than 40 high.
        EXPECT_GT (painted.getHeight(), c.arrow.getHeight() * 8 / 10);

        // A point on the vertical middle line, a quarter of the way down: (255, 92) at width 510.
        // It has to be fully white, so a blended edge pixel there would fail.
        auto shaft = image.getPixelAt (c.arrow.getCentreX(), c.arrow.getY() + c.arrow.getHeight() / 4);
        EXPECT_EQ (shaft, juce::Colours::white);
    }
}

TEST (ConverterWidgets, LabelsAndButtonAreSetUpAsDesigned)
{
    Converter converter;
    // Stops the test before children are fetched by index. Child names the first five of the
    // seven.
    ASSERT_EQ (converter.getNumChildComponents(), 7);

    // The texts are compared exactly, including the space at the end of the version.
    const struct { Child child; const char* text; float height; bool italic; } labels[] = {
        { title,   "Convert your Velmont Reverb presets to Velmont Reverb II format", 22.0f, false },
        { drop,    "Drop your xml-file here", 22.0f, true },
        { locate,  "or locate your xml-file with the file manager", 22.0f, true },
        { version, "Zorta Preset Converter 1.0.1 ", 16.0f, false },
    };

    for (auto& l : labels)
    {
        SCOPED_TRACE (l.text);
        // The cast gives nullptr when the child at this index is not a label, which the next line
        // turns into a failure instead of a crash.
        auto* label = dynamic_cast<juce::Label*> (converter.getChildComponent ((int) l.child));
        ASSERT_NE (label, nullptr);

        EXPECT_EQ (label->getText(), l.text);
        EXPECT_EQ (label->getFont().getHeight(), l.height);
        EXPECT_EQ (label->getFont().isItalic(), l.italic);

        // The face actually drawn: a font family without an "Italic" face would
        // silently draw the upright one.
        EXPECT_EQ (label->getFont().getTypefacePtr()->getStyle() == "Italic", l.italic)
            << label->getFont().getTypefacePtr()->getName() << " " << label->getFont().getTypefacePtr()->getStyle();
        EXPECT_FALSE (label->getFont().isBold());
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_FALSE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());
        EXPECT_FALSE (label->getWantsKeyboardFocus());
        EXPECT_TRUE (label->isVisible());
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (label->findColour (juce::TextEditor::textColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (label->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00000000));
        // Asks whether the label itself sets a background. findColour would fall back to the
        // look-and-feel's colour and could not tell.
        EXPECT_FALSE (label->isColourSpecified (juce::Label::backgroundColourId));
    }

    // Needs no null check: the loop above has already left the test if this child is not a label.
    auto* versionLabel = dynamic_cast<juce::Label*> (converter.getChildComponent (version));
    EXPECT_EQ (versionLabel->getFont().getTypefaceStyle(), "Regular");

    auto* locateButton = dynamic_cast<juce::TextButton*> (converter.getChildComponent (button));
    ASSERT_NE (locateButton, nullptr);
    EXPECT_EQ (locateButton->getButtonText(), "locate presets ...");
    EXPECT_TRUE (locateButton->isVisible());
    EXPECT_FALSE (locateButton->getClickingTogglesState());
    EXPECT_EQ (locateButton->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (locateButton->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff808080));
    EXPECT_EQ (locateButton->findColour (juce::TextButton::textColourOnId), juce::Colour (0xff000000));
    EXPECT_EQ (locateButton->findColour (juce::TextButton::textColourOffId), juce::Colour (0xff000000));
    // Checks that a handler is set without running it. The workflow tests call convertChosenFile
    // directly, in place of a click and a file dialog.
    EXPECT_TRUE (locateButton->onClick != nullptr);

    EXPECT_FALSE (converter.isOpaque());
}

//==============================================================================
// A drag is taken when any path ends in .xml or names a folder; what becomes of other
// drags differs by system (the native test files).
TEST (ConverterWorkflow, DragOfXmlFilesOrFoldersIsTaken)
{
    ScratchFolder scratch;
    // A folder whose name ends in .xml qualifies on both grounds; Library qualifies only by being
    // a folder, so it must really exist.
    scratch.file ("folder.xml").createDirectory();
    scratch.file ("Library").createDirectory();

    // The extension counts in any letter case and without the file existing, as missing.xml shows.
    // One qualifying path is enough, wherever it stands in the list.
    const struct { juce::StringArray paths; bool interested; } cases[] = {
        { { "/a/preset.xml" },                           true },
        { { "/a/notes.txt", "/a/PRESET.XML" },           true },
        { { "/a/Mixed.XmL" },                            true },
        { { scratch.file ("folder.xml").getFullPathName() }, true },
        { { "/a/missing.xml" },                          true },
        { { "/a/notes.txt", scratch.file ("Library").getFullPathName() }, true },
        { {},                                            false },
    };

    Converter converter;

    for (auto& c : cases)
        EXPECT_EQ (converter.isInterestedInFileDrag (c.paths), c.interested) << c.paths.joinIntoString (", ");
}

// A single file keeps its boxes; several files are summed up in one box, as a folder is:
// what was written where, then each file not converted with its reason.
TEST (ConverterWorkflow, DropsConvertEveryXmlFileAndReportInOrder)
{
    struct Case
    {
        const char* what;
        // A function and not a list of paths, because the files have to be made in the scratch
        // folder of the Workflow that runs the case.
        std::function<juce::StringArray (Workflow&)> drop;
        juce::StringArray expectedBoxes, expectedPresets;
    };

    // The same message as wrongCreator, in the form a summary gives it, with a colon between title
    // and reason.
    const juce::String invalid ("Invalid file: This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");

    // One file gives its own box, two or more give a single summary. Its counts cover converted
    // files only: one bad and one good file read as "1 preset written from 1 file", with the bad
    // one listed after it.
    const Case cases[] = {
        { "one good file",
          [] (Workflow& w) { return juce::StringArray (w.good ("a.xml", "A")); },
          { accepted }, { "A.xml" } },
        { "one rejected file",
          [] (Workflow& w) { return juce::StringArray (w.bad ("bad.xml")); },
          { wrongCreator }, {} },
        { "three good files are summed up",
          [] (Workflow& w) { return list ({ w.good ("a.xml", "A"), w.good ("b.XML", "B"), w.good ("c.xml", "C") }); },
          { "Files converted | 3 presets written from 3 files into the folder \"OUT\"." }, { "A.xml", "B.xml", "C.xml" } },
        { "a rejected file, then a good one",
          [] (Workflow& w) { return list ({ w.bad ("bad.xml"), w.good ("a.xml", "A") }); },
          { "Files converted | 1 preset written from 1 file into the folder \"OUT\".\n\n1 file not converted:\nDIR/bad.xml: " + invalid },
          { "A.xml" } },
        { "only rejected files name no output folder",
          [] (Workflow& w) { return list ({ w.bad ("bad1.xml"), w.bad ("bad2.xml") }); },
          { "Nothing converted | No presets were written.\n\n2 files not converted:\nDIR/bad1.xml: " + invalid + "\nDIR/bad2.xml: " + invalid },
          {} },
        { "a rejected file and a link to it: read once, nothing accepted",
          [] (Workflow& w)
          {
              // Two paths lead to one file, so the summary must say "1 file not converted" and
              // name the path dropped first. Counting paths would give 2.
              auto notes = w.bad ("notes.xml");
              EXPECT_TRUE (juce::File (notes).createSymbolicLink (w.scratch.file ("link.xml"), false));
              return list ({ notes, w.scratch.file ("link.xml").getFullPathName() });
          },
          { "Nothing converted | No presets were written.\n\n1 file not converted:\nDIR/notes.xml: " + invalid }, {} },
        { "folders, missing files, other extensions and empty paths are skipped silently",
          [] (Workflow& w)
          {
              // The content of good.txt would convert, so its extension alone keeps it out. No box
              // at all is expected, not even one saying that nothing was converted.
              w.scratch.file ("folder.xml").createDirectory();
              return list ({ w.scratch.file ("folder.xml").getFullPathName(), w.scratch.file ("missing.xml").getFullPathName(),
                             w.good ("good.txt", "Txt"), juce::String() });
          },
          {}, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new Workflow for each case, so presets and boxes of one case cannot show up in the
        // next.
        Workflow w;
        w.converter.filesDropped (c.drop (w), 10, 10);
        ASSERT_TRUE (runToTheEnd (w.converter));

        juce::StringArray expected;

        // OUT and DIR can be filled in only now, since the scratch folder's path is not known when
        // the table is built. Texts without them pass unchanged.
        for (auto& box : c.expectedBoxes)
            expected.add (w.expand (box));

        // Whole lists are compared, so an extra box or a stray preset fails the case as surely as
        // a missing one.
        EXPECT_EQ (w.boxes, expected);
        EXPECT_EQ (w.presets(), c.expectedPresets);
    }
}

// A single file is accepted only once its presets are written: by what was read, however
// it was named.
TEST (ConverterWorkflow, ALinkToARejectedFileIsNotAccepted)
{
    Workflow w;
    auto notes = juce::File (w.bad ("notes.xml"));
    ASSERT_TRUE (notes.createSymbolicLink (w.scratch.file ("link.xml"), false));

    // The link is what gets chosen, while the content read is that of the rejected file. An
    // acceptance box before or after the rejection would make the list differ.
    w.converter.convertChosenFile (w.scratch.file ("link.xml"));
    ASSERT_TRUE (runToTheEnd (w.converter));
    EXPECT_EQ (w.boxes, juce::StringArray (wrongCreator));
}

TEST (ConverterWorkflow, ChosenFilesAreConvertedWithoutAnExtensionCheck)
{
    struct Case
    {
        const char* what;
        // As with drops, the file is made in the case's own Workflow; here a single File is
        // returned, as a file dialog would give it.
        std::function<juce::File (Workflow&)> choose;
        juce::StringArray expectedBoxes, expectedPresets;
    };

    // A default File stands for a cancelled dialog. The row with a.preset differs from drops,
    // where good.txt is skipped: a file chosen by hand is judged by its content alone.
    const Case cases[] = {
        { "cancelled",          [] (Workflow&) { return juce::File(); }, {}, {} },
        { "missing",            [] (Workflow& w) { return w.scratch.file ("gone.xml"); }, {}, {} },
        { "a folder",           [] (Workflow& w) { w.scratch.file ("dir.xml").createDirectory(); return w.scratch.file ("dir.xml"); }, {}, {} },
        { "a good file",        [] (Workflow& w) { return juce::File (w.good ("a.xml", "A")); }, { accepted }, { "A.xml" } },
        { "another extension",  [] (Workflow& w) { return juce::File (w.good ("a.preset", "P")); }, { accepted }, { "P.xml" } },
        { "a rejected file",    [] (Workflow& w) { return juce::File (w.bad ("notes.txt")); }, { wrongCreator }, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Workflow w;
        w.converter.convertChosenFile (c.choose (w));
        ASSERT_TRUE (runToTheEnd (w.converter));
        EXPECT_EQ (w.boxes, c.expectedBoxes);
        EXPECT_EQ (w.presets(), c.expectedPresets);
    }
}

TEST (ConverterWorkflow, PresetsThatCannotBeWrittenAreReportedInsteadOfAccepted)
{
    Workflow w;
    // The parent folder is real and a plain file takes the output folder's name, so the folder
    // cannot be created and the write has to fail.
    w.outputFolder().getParentDirectory().createDirectory();
    w.outputFolder().replaceWithText ("a file where the output folder should be");

    w.converter.filesDropped ({ w.good ("a.xml", "A") }, 0, 0);
    ASSERT_TRUE (runToTheEnd (w.converter));

    ASSERT_EQ (w.boxes.size(), 1);
    // Compares the start of the message, with its counts, folder and preset name; what follows is
    // left open.
    EXPECT_TRUE (w.boxes[0].startsWith ("Presets not written | 1 of 1 preset could not be written to the folder \""
                                        + w.outputFolder().getFullPathName() + "\": \"A.xml\"")) << w.boxes[0];
    // The file in the way must survive, not be deleted to make room for the folder.
    EXPECT_EQ (w.outputFolder().loadFileAsString(), "a file where the output folder should be");
}

TEST (ConverterWorkflow, TheFileBeingConvertedIsNeverReplacedByItsOwnPreset)
{
    // A bank kept in the output folder, holding a program named like itself.
    Workflow w;
    auto source = w.outputFolder().getChildFile ("Hall.xml");
    source.getParentDirectory().createDirectory();
    // Hall would be written to Hall.xml, which is the bank being read; Room has a free name. Hence
    // "1 of 2 presets" fails and the other is still written.
    source.replaceWithText (bank (program ("Hall", "") + program ("Room", "")));
    auto before = source.loadFileAsString();

    w.converter.convertChosenFile (source);
    ASSERT_TRUE (runToTheEnd (w.converter));

    ASSERT_EQ (w.boxes.size(), 1);
    EXPECT_TRUE (w.boxes[0].startsWith ("Presets not written | 1 of 2 presets")) << w.boxes[0];
    EXPECT_TRUE (w.boxes[0].contains ("\"Hall.xml\" (a file this run converts has that name")) << w.boxes[0];
    EXPECT_EQ (source.loadFileAsString(), before);
    // Hall.xml in this list is the untouched bank, as the comparison above shows; Room.xml is the
    // one new file.
    EXPECT_EQ (w.presets(), juce::StringArray ({ "Hall.xml", "Room.xml" }));
}

// A drop is one run: no preset replaces another file of the drop, even one read already,
// and the summary keeps the order of the drop.
TEST (ConverterWorkflow, NoPresetReplacesAnotherFileOfTheDrop)
{
    Workflow w;
    auto library = w.outputFolder().getChildFile ("Library.xml");
    library.getParentDirectory().createDirectory();
    library.replaceWithText (bank (program ("Hall", "")));
    auto before = library.loadFileAsString();
    // The program Library maps to Library.xml, the bank dropped just before this file. That bank
    // has been read by then, yet its name must stay taken for the whole run.
    auto names = w.scratch.write ("names.xml", bank (program ("Library", "") + program ("Room", "")));

    // The rejected file comes first, so the summary has something to report from both kinds of
    // failure.
    w.converter.filesDropped (list ({ w.bad ("a.xml"), library.getFullPathName(), names.getFullPathName() }), 0, 0);
    ASSERT_TRUE (runToTheEnd (w.converter));

    ASSERT_EQ (w.boxes.size(), 1);
    auto lines = juce::StringArray::fromLines (w.boxes[0]);
    // Index 6 is the last one read below, so at least seven lines must exist.
    ASSERT_GE (lines.size(), 7) << w.boxes[0];
    // Library.xml gives Hall and names.xml gives Room: two presets from two files. A file counts
    // as converted even though one of its presets was refused.
    EXPECT_EQ (lines[0], w.expand ("Files converted | 2 presets written from 2 files into the folder \"OUT\"."));
    EXPECT_EQ (lines[3], w.expand ("DIR/a.xml: ") + wrongCreator.replace (" | ", ": "));
    EXPECT_EQ (lines[5], "Presets not written:");
    EXPECT_TRUE (lines[6].startsWith (names.getFullPathName() + ": 1 of 2 presets")) << lines[6];
    EXPECT_TRUE (lines[6].contains ("\"Library.xml\" (a file this run converts has that name")) << lines[6];
    EXPECT_EQ (library.loadFileAsString(), before);
    EXPECT_EQ (w.presets(), juce::StringArray ({ "Hall.xml", "Library.xml", "Room.xml" }));
}

// The busy cursor covers the whole conversion of a drop or a choice, boxes about failed
// files included, and is gone before the acceptance box; nothing to convert, no cursor.
TEST (ConverterWorkflow, BusyWhileConverting)
{
    struct Case
    {
        const char* what;
        // Covers both ways in, dropping and choosing, so the function calls the converter itself
        // and returns nothing.
        std::function<void (Workflow&)> act;
        juce::StringArray expected;
    };

    // The texts end in "presets: " while nothing is written yet. For the rejected file the box
    // falls between busy and idle; for the good one the acceptance comes after idle, with A.xml
    // already in place.
    const Case cases[] = {
        { "a drop of one rejected file",
          [] (Workflow& w) { w.converter.filesDropped (list ({ w.bad ("bad.xml") }), 0, 0); },
          { "busy, presets: ", wrongCreator, "idle, presets: " } },
        { "a chosen file",
          [] (Workflow& w) { w.converter.convertChosenFile (juce::File (w.good ("a.xml", "A"))); },
          { "busy, presets: ", "idle, presets: A.xml", accepted } },
        { "a drop without preset files",
          [] (Workflow& w) { w.converter.filesDropped (list ({ w.good ("a.txt", "A"), w.scratch.file ("gone.xml").getFullPathName() }), 0, 0); },
          {} },
        { "a cancelled choice",
          [] (Workflow& w) { w.converter.convertChosenFile (juce::File()); },
          {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Workflow w;
        // Cursor changes go into the same list as the boxes, which is what makes their relative
        // order testable. The presets are listed at that very moment, not at the end of the run.
        w.converter.showBusy = [&w] (bool busy)
        {
            w.boxes.add (juce::String (busy ? "busy" : "idle") + ", presets: " + w.presets().joinIntoString (" "));
        };

        c.act (w);
        ASSERT_TRUE (runToTheEnd (w.converter));
        EXPECT_EQ (w.boxes, c.expected);
    }
}

// Each box a step down and right from the one before; from the top left of the screen's
// area when the next step would leave it.
TEST (InfoBoxPlacement, EachBoxStandsApartFromThePreviousOne)
{
    // The area starts at y = 30, so a restart at the top left must give (0, 30) and not the
    // screen's origin.
    const juce::Rectangle<int> area (0, 30, 1280, 994), box (0, 0, 400, 216);
    const auto step = InfoBox::stepApart;

    struct Case { const char* what; juce::Rectangle<int> previous, expected; };

    // Near the bottom, 780 + 216 = 996 leaves 28 pixels before the area ends at 1024. Near the
    // right edge, 870 + 400 = 1270 leaves 10 before 1280. Both rows therefore need a step larger
    // than 28; with a smaller one they would have to be changed.
    const Case cases[] = {
        { "centred",             box.withPosition (440, 404),  box.withPosition (440 + step, 404 + step) },
        { "near the bottom",     box.withPosition (440, 780),  box.withPosition (0, 30) },
        { "near the right edge", box.withPosition (870, 100),  box.withPosition (0, 30) },
        { "at the top left",     box.withPosition (0, 30),     box.withPosition (step, 30 + step) },
    };

    for (auto& c : cases)
        EXPECT_EQ (InfoBox::placeAfter (c.previous, box, area), c.expected) << c.what;
}

//==============================================================================
// After each run, a line below the texts says how many presets went into which folder,
// and a click or Return opens that folder; until the first run it says nothing, and when
// nothing was written it names no folder and opens nothing.
TEST (OutputFolderLine, SaysWhereThePresetsWentAndOpensThatFolder)
{
    Workflow w;
    // The panel needs a size before the positions of its children can be compared below.
    w.converter.setBounds (0, 0, 510, 340);
    juce::Array<juce::File> opened;
    // Records the folder instead of opening it on the desktop.
    w.converter.openFolder = [&opened] (const juce::File& f) { opened.add (f); };
    auto& line = w.converter.getOutputFolderLine();
    EXPECT_FALSE (line.isVisible());

    w.converter.convertChosenFile (juce::File (w.good ("a.xml", "A")));
    ASSERT_TRUE (runToTheEnd (w.converter));
    EXPECT_TRUE (line.isVisible());
    EXPECT_EQ (line.getText(), w.expand ("1 preset written into the folder \"OUT\""));

    // Below the texts, without moving them: between the folder button and the version.
    auto* versionLabel = w.converter.getChildComponent (version);
    // Index 5 lies past the five children that Child names, so this number has to change if the
    // panel adds its children in another order.
    auto* folderButton = w.converter.getChildComponent (5);
    EXPECT_GE (line.getY(), folderButton->getBottom());
    EXPECT_LE (line.getBottom(), versionLabel->getY());

    line.onClick();
    // Called through Component, where keyPressed is public. A result of true means that the line
    // used the key.
    EXPECT_TRUE (static_cast<juce::Component&> (line).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], w.outputFolder());

    // Two rejected files after a successful run: the folder remembered from that run has to be
    // dropped, not offered again.
    w.converter.filesDropped (list ({ w.bad ("b1.xml"), w.bad ("b2.xml") }), 0, 0);
    ASSERT_TRUE (runToTheEnd (w.converter));
    EXPECT_EQ (line.getText(), "No presets were written.");
    EXPECT_EQ (line.getFolder(), juce::File());
    line.onClick();
    // Still the one opening from before, so the click without a folder did nothing.
    EXPECT_EQ (opened.size(), 1);
}

// A path that does not fit is shortened in its middle; the counts around it stay whole.
TEST (OutputFolderLine, LongPathsAreShortenedInTheMiddleKeepingTheCounts)
{
    // The path has 10 + 30 * 12 + 9 = 379 characters, far too long for even the widest of the
    // widths below.
    const juce::String path ("/home/ada/" + juce::String::repeatedString ("Long Folder/", 30) + "Converted");
    const juce::Font font (15.0f);

    for (auto width : { 340.0f, 500.0f, 900.0f })
    {
        SCOPED_TRACE (width);
        auto text = zorta::OutputFolderLine::shortenInTheMiddle ("12 presets written into the folder \"" + path + "\"", font, width);
        EXPECT_LE (font.getStringWidthFloat (text), width);
        // Checks pieces of both ends, since the exact place of the cut depends on the width and
        // the font's metrics. The count at the front and the closing quote must survive.
        EXPECT_TRUE (text.startsWith ("12 presets written into the folder \"/home")) << text;
        EXPECT_TRUE (text.endsWith ("onverted\"")) << text;
        EXPECT_TRUE (text.contains (juce::CharPointer_UTF8 ("\xe2\x80\xa6"))) << text;

        // Here the path and the text after it are passed separately, with nothing in front. The
        // counts must stay whole and the file's extension must remain visible before them.
        auto line = zorta::fitInTheMiddle ({}, path + "/Bank 001.xml", " (52000 of 100000 presets)", font, width);
        EXPECT_LE (font.getStringWidthFloat (line), width);
        EXPECT_TRUE (line.startsWith ("/home") && line.endsWith ("xml (52000 of 100000 presets)")) << line;
    }

    // A text that fits comes back unchanged.
    EXPECT_EQ (zorta::OutputFolderLine::shortenInTheMiddle ("1 preset written into the folder \"/a\"", font, 900.0f),
               "1 preset written into the folder \"/a\"");
}

//==============================================================================
// The home folder is judged as it was at start: one made since (by the desktop's open
// dialog) stays refused, and nothing is written into it.
TEST (ConverterWorkflow, AHomeFolderMissingAtStartStaysRefused)
{
    Workflow w;
    // Written before HOME changes and outside the new home folder, so the source stays readable
    // and does not count as something written there.
    auto source = juce::File (w.good ("a.xml", "A"));
    auto home = w.scratch.file ("home");
    // Replaces the HOME that Workflow set; its destructor still restores the one from before the
    // test.
    setEnvironment ("HOME", home.getFullPathName().toRawUTF8());
    HomeAtStart::remember();

    // Must come after remember(): created earlier, the folder would be remembered as present and
    // nothing would be refused.
    ASSERT_TRUE (home.createDirectory());
    w.converter.convertChosenFile (source);
    ASSERT_TRUE (runToTheEnd (w.converter));
    // The second way in must refuse too, with the same text, so neither a choice nor a drop gets
    // round the remembered state.
    w.converter.filesDropped ({ source.getFullPathName() }, 0, 0);
    ASSERT_TRUE (runToTheEnd (w.converter));

    const juce::String refused ("Presets not written | Your Documents folder could not be found: the home folder \""
                                + home.getFullPathName() + "\" does not exist");
    EXPECT_EQ (w.boxes, list ({ refused, refused }));
    // The search is recursive and counts folders as well, so even an empty Documents folder would
    // fail the test.
    EXPECT_EQ (home.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size(), 0);

    // Judged anew once the program starts with the home folder there.
    HomeAtStart::remember();
    // The same file and the same HOME as in the refused runs: the remembered state is all that
    // differs, which shows that it caused the refusal.
    w.converter.convertChosenFile (source);
    ASSERT_TRUE (runToTheEnd (w.converter));
    EXPECT_EQ (w.boxes.size(), 3);
    EXPECT_EQ (w.boxes[2], accepted);
}
