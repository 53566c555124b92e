#include "reading/SourcePreset.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorta;
using namespace zorta::test;

// A named pipe (a file swapped for one after it was listed) is never waited on: it is
// rejected as a missing file is.
TEST (SourcePresetValidation, ANamedPipeIsRejectedAsNotXmlWithoutWaiting)
{
    ScratchFolder scratch;
    juce::String title, message;
    auto pipe = scratch.file ("pipe.xml");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (convertFile (pipe, title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);
}
