#include "ConverterDrag.h"

#include <gtest/gtest.h>

using namespace zorta::test;

// On Windows the system shows a refused drag as refused: a drag of no .xml file and no
// folder is refused, and every drag while the panel stops.
TEST (ConverterWorkflow, OnWindowsOtherDragsAndDragsWhileStoppingAreRefused)
{
    Panel panel;

    for (auto& paths : { juce::StringArray { "C:\\a\\notes.txt", "C:\\a\\xml" }, juce::StringArray { "C:\\a\\preset.xml.bak" } })
        EXPECT_FALSE (panel.converter->isInterestedInFileDrag (paths)) << paths.joinIntoString (", ");

    EXPECT_TRUE (panel.converter->isInterestedInFileDrag ({ "C:\\a\\preset.xml" }));
    EXPECT_FALSE (takesADragWhileStopping (panel, { "C:\\a\\preset.xml" }));
}
