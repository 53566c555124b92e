#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** A preset of an input that could not be made or written, and why. */
struct FailedPreset
{
    juce::String fileName, reason;
};

} // namespace zorta
