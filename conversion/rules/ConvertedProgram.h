#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** One program of an old preset file, converted: the file name its preset is written
    under and the preset's complete text, or why it cannot be written.
*/
struct ConvertedProgram
{
    juce::String programName;   // as the file names it
    juce::String fileName;
    juce::MemoryBlock text;
    juce::Result result = juce::Result::ok();
};

} // namespace zorta
