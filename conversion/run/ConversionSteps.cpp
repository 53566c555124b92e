/*
 * Bounds each step by program count and source bytes, the count following the previous step's
 * bytes per program.
 */
#include "run/ConversionSteps.h"

#include "reading/SourcePreset.h"

#include <juce_core/juce_core.h>

namespace zorta
{

size_t ConversionSteps::end (const SourcePreset& source, size_t begin) const
{
    auto limit = juce::jmin (source.getNumPrograms(), begin + programs);
    auto end = begin;

    // The first program is taken whatever its size, so an oversized one cannot stall the run.
    for (size_t bytes = 0; end < limit && (end == begin || bytes < maxBytesPerStep); ++end)
        bytes += source.getProgramSize (end);

    return end;
}

void ConversionSteps::converted (size_t numPrograms, size_t numBytes)
{
    auto perProgram = juce::jmax ((size_t) 1, numBytes / juce::jmax ((size_t) 1, numPrograms));
    // At 64 KiB per program this gives 64.
    programs = juce::jlimit ((size_t) 1, programsPerStep, maxBytesPerStep / perProgram);
}

} // namespace zorta
