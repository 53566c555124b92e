// The dry run's writer against the real one: the same presets added to each, into the
// same folders, give the same outcomes, and the dry one makes nothing.
#include "run/DryRunWriter.h"
#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // One preset to be given to a writer. A list of these is replayed in order on the dry and the
    // real writer, so that a difference in outcome can only come from the writers.
    struct Add
    {
        juce::String folder, fileName;     // folder relative to the scratch folder
    };

    /** Every outcome as one line: the preset's path in the scratch folder, then "ok" or
        the reason.
    */
    template <typename Writer, typename AddTo>
    juce::StringArray outcomesOf (Writer& writer, AddTo addTo, const juce::File& root, const std::vector<Add>& adds)
    {
        juce::StringArray lines;
        // Paths are made relative to the scratch folder and given forward slashes, so that an
        // expected line such as "out/in.xml: ..." reads the same on Windows.
        writer.onOutcome = [&] (const PresetFolderWriter::Outcome& o)
        {
            lines.add (o.preset.getRelativePathFrom (root).replaceCharacter ('\\', '/') + ": "
                         + (o.result.wasOk() ? juce::String ("ok") : o.result.getErrorMessage()));
        };

        for (auto& add : adds)
            addTo (root.getChildFile (add.folder), add.fileName);

        // The lines are handed back only after finish(), so that outcomes told as late as this are
        // among them.
        writer.finish();
        return lines;
    }

    // Paths of all that is below a folder, hidden files left out. They are sorted because a
    // directory is iterated in no fixed order, and two listings are compared with each other.
    juce::StringArray everythingIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getRelativePathFrom (folder));

        names.sort (false);
        return names;
    }

    // Puts count filler presets into "out" ahead of the given ones, to choose where a batch ends.
    // With count = batch - 1 the fillers take places 0 to batch - 2, so the first entry of after
    // is the last of the first batch and the second entry opens the next.
    std::vector<Add> presetsThen (int count, std::vector<Add> after)
    {
        std::vector<Add> adds;

        for (int i = 0; i < count; ++i)
            adds.push_back ({ "out", "P " + juce::String (i) + ".xml" });

        adds.insert (adds.end(), after.begin(), after.end());
        return adds;
    }
}

TEST (DryRunWriter, TellsWhatTheWriterWouldMakeOfEachPreset)
{
    const auto batch = (int) PresetFolderWriter::batchSize;

    const struct
    {
        const char* what;
        // Puts on disk what is in the way, before either writer runs.
        std::function<void (const ScratchFolder&)> setUp;
        // The order is part of the case: a preset and a folder of the same name are tried both
        // ways round.
        std::vector<Add> adds;
    } cases[] = {
        { "new folders, one inside another",
          [] (auto&) {},
          { { "out/a/b", "x.xml" }, { "out/a", "y.xml" }, { "out", "z.xml" } } },
        { "a folder in the way of a preset",
          [] (auto& s) { s.file ("out/Hall.xml").createDirectory(); },
          { { "out", "Hall.xml" }, { "out", "Other.xml" } } },
        { "a file where an output subfolder would be",
          [] (auto& s) { s.write ("out/Halls", "x"); },
          { { "out/Halls", "Hall.xml" }, { "out", "Hall.xml" } } },
        { "a file where a parent of the output folder would be",
          [] (auto& s) { s.write ("out", "x"); },
          { { "out/a/b", "Hall.xml" } } },
        { "a folder the run makes, then a preset of its name",
          [] (auto&) {},
          { { "out/Halls.xml", "x.xml" }, { "out", "Halls.xml" } } },
        { "a preset, then a folder of its name in the same batch",
          [] (auto&) {},
          { { "out", "Halls.xml" }, { "out/Halls.xml", "x.xml" } } },
        { "a preset, then a folder of its name in the next batch",
          [] (auto&) {},
          presetsThen (batch - 1, { { "out", "Halls.xml" }, { "out/Halls.xml", "x.xml" }, { "out/Halls.xml/deeper", "y.xml" } }) },
        { "the same name twice",
          [] (auto&) {},
          { { "out", "Same.xml" }, { "out", "Same.xml" } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new folder for each case, so that nothing the real writer made in one is met by the
        // next.
        ScratchFolder scratch;
        c.setUp (scratch);
        auto before = everythingIn (scratch.folder);

        // The dry writer has to go first: the real one changes the folder, and both must start
        // from the same disk. The listing compared below shows that the dry run left it as it was.
        DryRunWriter dry;
        auto told = outcomesOf (dry, [&] (const juce::File& folder, const juce::String& name) { dry.add (folder, name, 0); },
                                scratch.folder, c.adds);
        EXPECT_EQ (everythingIn (scratch.folder), before) << "the dry run made something";

        // The real writer needs contents as well. One byte will do, since an outcome line holds
        // only the path and the result.
        PresetFolderWriter real;
        auto made = outcomesOf (real, [&] (const juce::File& folder, const juce::String& name) { real.add (folder, name, juce::MemoryBlock ("x", 1), 0); },
                                scratch.folder, c.adds);
        EXPECT_EQ (told, made);
        // Two empty lists would compare equal, so at least one outcome is required.
        EXPECT_GT (told.size(), 0);
    }
}

TEST (DryRunWriter, AnInputAtAPresetsNameIsNeverReplaced)
{
    ScratchFolder scratch;
    auto input = scratch.write ("out/in.xml", "the user's file");
    const std::vector<Add> adds { { "out", "in.xml" }, { "out", "other.xml" } };

    DryRunWriter dry;
    // Taken from the file on disk, so the input has to be written first.
    auto inputIdentity = FileIdentity::of (input);
    // Protection is decided by the identity of the entry already there; the folder and the name
    // are ignored.
    dry.isProtected = [&] (const FileIdentity&, const juce::String&, const FileIdentity& entry) { return entry == inputIdentity; };
    auto told = outcomesOf (dry, [&] (const juce::File& folder, const juce::String& name) { dry.add (folder, name, 0); },
                            scratch.folder, adds);

    juce::StringArray expected;
    expected.add ("out/in.xml: " + juce::String (PresetFolderWriter::protectedReason));
    expected.add ("out/other.xml: ok");
    EXPECT_EQ (told, expected);
    // "ok" is only a forecast here: the preset was told as fine, yet no file may exist.
    EXPECT_FALSE (scratch.file ("out/other.xml").exists());
}

// Two things are checked. First, with out already done, the dry writer must still know that its
// preset Halls.xml blocks the folder Halls.xml, as the real writer finds on disk. Then folder
// after folder is written and done, and the number of names held must not grow with them.
TEST (DryRunWriter, AFoldersPresetsAreForgottenOnceDoneButForThoseInTheWayOfAFolderStillToCome)
{
    const auto batch = (int) PresetFolderWriter::batchSize;
    ScratchFolder scratch;
    const auto out = scratch.file ("out");

    // The run's folders: out, its subfolder Halls.xml, and ten more.
    RunInputs inputs;
    auto top = inputs.addFolderNamed (scratch.file ("in"), out, {});
    // The subfolder has the name of a preset that will be written into out, so the two collide.
    inputs.addSubfolder (top, "Halls.xml", "Halls.xml", {});

    for (int i = 0; i < 10; ++i)
        inputs.addSubfolder (top, "d" + std::to_string (i), "d" + juce::String (i), {});

    // Halls.xml ends a batch, and a batch of another folder comes before Halls.xml/ is
    // opened, so that out is forgotten by then.
    auto adds = presetsThen (batch - 1, { { "out", "Halls.xml" } });

    for (int p = 0; p < batch; ++p)
        adds.push_back ({ "out/d0", "P " + juce::String (p) + ".xml" });

    adds.push_back ({ "out/Halls.xml", "x.xml" });

    DryRunWriter dry;
    // Told before the first add, so that the folders still to come are known by the time out is
    // done.
    dry.expect (inputs);
    // Makes folderDone (out) happen once. While folder is out the exchange isn't reached and the
    // flag stays false; the first preset of out/d0 sets it and gets false back, so out is done;
    // for out/Halls.xml it gives true and nothing more is called.
    bool outDone = false;
    auto told = outcomesOf (dry, [&] (const juce::File& folder, const juce::String& name)
    {
        // As the run tells it: a folder is done before the first preset of the next.
        if (folder != out && ! std::exchange (outDone, true))
            dry.folderDone (out);

        dry.add (folder, name, 0);
    }, scratch.folder, adds);

    PresetFolderWriter real;
    auto made = outcomesOf (real, [&] (const juce::File& folder, const juce::String& name) { real.add (folder, name, juce::MemoryBlock ("x", 1), 0); },
                            scratch.folder, adds);
    EXPECT_EQ (told, made);
    // Equality alone would also hold if both writers missed the collision, so the reason is
    // checked too. The list runs to two batches and more, hence only its end is printed.
    EXPECT_TRUE (told.contains ("out/Halls.xml/x.xml: \"" + out.getChildFile ("Halls.xml").getFullPathName() + "\" is not a folder"))
        << told.joinIntoString ("\n").getLastCharacters (300);

    // What is held follows the folder being written, not the presets made.
    std::vector<size_t> held;
    // d0 was filled above but not yet done; ending it here keeps its names out of the counts
    // below.
    dry.folderDone (out.getChildFile ("d0"));

    // Starts at 1 because d0 has had its batch. Each folder gets one full batch and is done before
    // its count is taken, giving nine counts.
    for (int i = 1; i < 10; ++i)
    {
        auto folder = out.getChildFile ("d" + juce::String (i));

        for (int p = 0; p < batch; ++p)
            dry.add (folder, "P " + juce::String (p) + ".xml", 0);

        dry.folderDone (folder);
        held.push_back (dry.getNumNamesHeld());
    }

    dry.finish();
    // Had nothing been forgotten, d0 to d9 alone would hold ten batches of names by now.
    EXPECT_LT (held.back(), (size_t) batch * 2) << held.front();
    // From d1 to d9 eight more batches were added, so a rise of at most 10 names leaves no room
    // for keeping them per preset.
    EXPECT_LE (held.back(), held.front() + 10);
}
