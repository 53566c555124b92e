#pragma once

#include <cstddef>

namespace zorta
{

class SourcePreset;

/** How many programs of a bank are converted at a time: enough to share between the
    cores, few enough to keep the disk busy from the start. Their trees and presets are
    held at once, so a step also holds at most about maxBytesPerStep of program and
    preset texts: a preset may be a hundred times larger than its program, so the first
    step is short and each next one sized on the bytes per program seen so far.
*/
class ConversionSteps
{
public:
    static constexpr size_t programsPerStep = 256, programsInFirstStep = 16;
    static constexpr size_t maxBytesPerStep = 4 * 1024 * 1024;

    /** Where the step that starts at program begin ends (past its last program). */
    size_t end (const SourcePreset&, size_t begin) const;

    /** Sizes the next step on a step of numPrograms that took numBytes. */
    void converted (size_t numPrograms, size_t numBytes);

private:
    size_t programs = programsInFirstStep;
};

} // namespace zorta
