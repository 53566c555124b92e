#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "reading/SourcePreset.h"
#include "rules/ConvertedProgram.h"

namespace zorta
{

/** Converts one program into a preset. */
ConvertedProgram convertProgram (const juce::XmlElement& program);

/** Parses and converts the programs [begin, end) of a source preset, in program order,
    using both cores where the work pays for it. The result is the same byte for byte
    as converting them one by one.
*/
std::vector<ConvertedProgram> convertPrograms (const SourcePreset& source, size_t begin, size_t end);

} // namespace zorta
