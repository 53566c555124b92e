#include "ConverterDrag.h"
#include "NativePanel.h"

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

// The file manager is given the folder's path as one argument, as it is: no shell reads
// it, so a folder named like a command runs nothing.
TEST (ConverterWorkflow, TheFileManagerGetsTheFolderAsItIs)
{
    ScratchFolder scratch;
    auto bin = scratch.file ("bin");
    ASSERT_TRUE (bin.createDirectory());
    auto opened = scratch.file ("opened");
    auto fake = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (fake.replaceWithText ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + opened.getFullPathName() + ".part' && mv '"
                                       + opened.getFullPathName() + ".part' '" + opened.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (fake.setExecutePermission (true));

    auto folder = scratch.file ("Converted $(touch pwned); touch pwned2 'x");
    ASSERT_TRUE (folder.createDirectory());

    auto* path = std::getenv ("PATH");
    const std::string previousPath (path != nullptr ? path : "");
    setEnvironment ("PATH", (bin.getFullPathName() + ":" + juce::String (previousPath)).toRawUTF8());
    NativePanel::openFolder (folder);
    setEnvironment ("PATH", previousPath.c_str());

    auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (! opened.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);

    EXPECT_EQ (opened.loadFileAsString(), "1|" + folder.getFullPathName());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
    EXPECT_FALSE (scratch.file ("pwned").exists());
}
