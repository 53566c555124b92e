#pragma once

#include <juce_core/juce_core.h>

#include "system/FailureHeading.h"

namespace zorta
{

/** What went wrong with one file of a drop or a choice, and the heading it is shown under. */
struct FileFailure
{
    juce::File file;
    juce::Result result;
    FailureHeading heading;
};

} // namespace zorta
