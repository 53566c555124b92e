#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "reading/SourcePreset.h"
#include "rules/ConvertedProgram.h"

namespace zorta
{

/** Converts one program into a preset. */
ConvertedProgram convertProgram (const ProgramTree& program);

/** Reads the programs [begin, end) of a source preset, in program order: null for one
    that does not parse (never, once the whole document was checked and parsed).
*/
std::vector<std::unique_ptr<ProgramTree>> parsePrograms (const SourcePreset& source, size_t begin, size_t end);

/** Parses and converts the programs [begin, end) of a source preset, in program order,
    using both cores where the work pays for it. The result is the same byte for byte
    as converting them one by one.
*/
std::vector<ConvertedProgram> convertPrograms (const SourcePreset& source, size_t begin, size_t end);

} // namespace zorta
