#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** A folder a walk has still to list, with the output folder its presets go into and
    its path relative to the folder the walk began with (the key inputs are sorted by).
*/
struct FolderToWalk
{
    juce::File folder, outputFolder;
    juce::String relative;
};

} // namespace zorta
