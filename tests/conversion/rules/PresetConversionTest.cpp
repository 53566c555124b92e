#include "rules/PresetConversion.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (HostileInput, OversizedOutputIsReportedNotBuilt)
{
    // Each visit of a group name converts the first group's children again, so a modest
    // file could ask for billions of PARAMs. Such a program is reported, not written.
    auto parameters = "<EarlyReflections>" + repeated ("<EarlyDiffuse v=\"1\"/>", 2000) + "</EarlyReflections>"
                        + repeated ("<EarlyReflections/>", 2000);

    ScratchFolder scratch;
    auto source = scratch.write ("bomb.xml", bank (program ("Bomb", parameters) + program ("Fine", "<EQBass v=\"0\"/>")));
    juce::String title, message;

    EXPECT_FALSE (convertFile (source, title, message, scratch.file ("out")));

    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.contains ("\"Bomb.xml\"")) << message;
    EXPECT_EQ (fileNamesIn (scratch.file ("out")), juce::StringArray ({ "Fine.xml" }));
}
