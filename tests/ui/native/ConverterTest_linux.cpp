#include "ConverterDrag.h"

#include <gtest/gtest.h>

using namespace zorta::test;

// On Linux every file drag is taken: the framework's X11 layer shows every drag as taken,
// and a refused one would make it refuse the next good one over the same spot;
// filesDropped keeps the .xml files and folders. While the panel stops too, so that a
// drop then is reported with the drops that waited instead of vanishing.
TEST (ConverterWorkflow, OnLinuxEveryFileDragIsTaken)
{
    Panel panel;

    for (auto& paths : { juce::StringArray { "/a/notes.txt", "/a/xml" }, juce::StringArray { "/a/preset.xml.bak" } })
        EXPECT_TRUE (panel.converter->isInterestedInFileDrag (paths)) << paths.joinIntoString (", ");

    EXPECT_FALSE (panel.converter->isInterestedInFileDrag ({}));
    EXPECT_TRUE (takesADragWhileStopping (panel, { "/a/preset.xml" }));
}
