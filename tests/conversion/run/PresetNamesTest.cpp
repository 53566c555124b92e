// What the run keeps of the names it gave: only those of the folders being written.

#include "run/PresetNames.h"

#include <gtest/gtest.h>

using namespace zorta;

TEST (PresetNames, AFoldersNamesAreKeptFromItsFirstInputToItsLast)
{
    // A library: top.xml, A/1.xml, A/2.xml, B/1.xml, then z.xml at the top again, as a
    // walk sorted by relative path gives them.
    RunInputs inputs;
    auto top = inputs.addFolderNamed (juce::File::getCurrentWorkingDirectory().getChildFile ("lib"),
                                      juce::File::getCurrentWorkingDirectory().getChildFile ("out"), {});
    auto a = inputs.addSubfolder (top, "A", "A", {});
    auto b = inputs.addSubfolder (top, "B", "B", {});

    for (auto [folder, name] : { std::pair { top, "top.xml" }, { a, "1.xml" }, { a, "2.xml" }, { b, "1.xml" }, { top, "z.xml" } })
        inputs.addInput ({ folder, name, {} });

    PresetNames names;
    names.prepare (inputs);
    std::optional<PresetNames::Renamed> renamed;

    // {input, its programs, the names held once it is done}
    struct Step { size_t input; std::vector<const char*> programs; size_t heldAfter; };
    const Step steps[] = {
        { 0, { "Hall", "Init" }, 2 },           // the top folder's, kept until z.xml
        { 1, { "Hall", "Plate" }, 4 },
        { 2, { "Hall" }, 2 },                   // A's last input: A's three names go
        { 3, { "Hall", "Room" }, 2 },           // B's only input
        { 4, { "Hall" }, 0 },                   // the top folder's last
    };

    for (auto& step : steps)
    {
        for (auto* program : step.programs)
            names.nameFor (step.input, program, juce::String (program) + ".xml", renamed);

        names.finish (step.input);
        EXPECT_EQ (names.getNumNamesHeld(), step.heldAfter) << "after input " << step.input;
    }
}
