/*
 * Checks that the default output folder is a fixed path below the folder findDocumentsFolder gives
 * on the machine running the test.
 */
#include "folders/OutputFolder.h"
#include "folders/DocumentsFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

TEST (PresetFiles, DefaultOutputFolderIsUnderTheUsersDocuments)
{
    juce::File folder, documents;
    ASSERT_TRUE (getOutputFolder (folder).wasOk());
    ASSERT_TRUE (findDocumentsFolder (documents).wasOk());
    EXPECT_EQ (folder, documents.getChildFile ("Kavrel/Velmont Reverb 2/User Presets/Converted"));
}
