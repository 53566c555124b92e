#pragma once

#include <juce_core/juce_core.h>

#include "presets/ConvertedPreset.h"
#include "reading/ProgramTree.h"

namespace zorta
{

/** Converts one program: offers every child of its parameters element (of the program's tree), in document
    order, to the chain of rules, and appends each PARAM a rule produces to the preset.

    Returns false, having stopped appending, when the preset would hold more than
    maxParamsPerPreset PARAM elements. Real presets hold a few dozen; a hostile file can
    make a group be converted once per visit of its name, so without a limit the output
    grows with the square of the file's size.
*/
bool dispatchParameters (const ProgramTree& program, const ProgramTree::Element& parameters, ConvertedPreset& preset);

constexpr int maxParamsPerPreset = 10000;

} // namespace zorta
