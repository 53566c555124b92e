// The dry run's writer against the real one: the same presets added to each, into the
// same folders, give the same outcomes, and the dry one makes nothing.
#include "run/DryRunWriter.h"
#include "writing/PresetFolderWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zorta;
using namespace zorta::test;

namespace
{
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
        writer.onOutcome = [&] (const PresetFolderWriter::Outcome& o)
        {
            lines.add (o.preset.getRelativePathFrom (root).replaceCharacter ('\\', '/') + ": "
                         + (o.result.wasOk() ? juce::String ("ok") : o.result.getErrorMessage()));
        };

        for (auto& add : adds)
            addTo (root.getChildFile (add.folder), add.fileName);

        writer.finish();
        return lines;
    }

    juce::StringArray everythingIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getRelativePathFrom (folder));

        names.sort (false);
        return names;
    }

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
        std::function<void (const ScratchFolder&)> setUp;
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
        ScratchFolder scratch;
        c.setUp (scratch);
        auto before = everythingIn (scratch.folder);

        DryRunWriter dry;
        auto told = outcomesOf (dry, [&] (const juce::File& folder, const juce::String& name) { dry.add (folder, name, 0); },
                                scratch.folder, c.adds);
        EXPECT_EQ (everythingIn (scratch.folder), before) << "the dry run made something";

        PresetFolderWriter real;
        auto made = outcomesOf (real, [&] (const juce::File& folder, const juce::String& name) { real.add (folder, name, juce::MemoryBlock ("x", 1), 0); },
                                scratch.folder, c.adds);
        EXPECT_EQ (told, made);
        EXPECT_GT (told.size(), 0);
    }
}

TEST (DryRunWriter, AnInputAtAPresetsNameIsNeverReplaced)
{
    ScratchFolder scratch;
    auto input = scratch.write ("out/in.xml", "the user's file");
    const std::vector<Add> adds { { "out", "in.xml" }, { "out", "other.xml" } };

    DryRunWriter dry;
    auto inputIdentity = FileIdentity::of (input);
    dry.isProtected = [&] (const FileIdentity&, const juce::String&, const FileIdentity& entry) { return entry == inputIdentity; };
    auto told = outcomesOf (dry, [&] (const juce::File& folder, const juce::String& name) { dry.add (folder, name, 0); },
                            scratch.folder, adds);

    juce::StringArray expected;
    expected.add ("out/in.xml: " + juce::String (PresetFolderWriter::protectedReason));
    expected.add ("out/other.xml: ok");
    EXPECT_EQ (told, expected);
    EXPECT_FALSE (scratch.file ("out/other.xml").exists());
}
