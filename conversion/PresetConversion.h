#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** Converts every program of an old preset file into one preset file of the successor
    in outputFolder, named after the program.

    Returns false when the file is rejected (nothing is written then) or when some
    preset could not be written (every program is still attempted); title and message
    then hold what to tell the user. On success they are left untouched.
    writtenPresets, when given, receives every preset file written, in program order.
*/
bool convertFile (const juce::File& sourceFile,
                  juce::String& title,
                  juce::String& message,
                  const juce::File& outputFolder,
                  juce::Array<juce::File>* writtenPresets = nullptr);

} // namespace zorta
