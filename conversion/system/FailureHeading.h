#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** The heading a failure is shown under, beside the juce::Result that says what went
    wrong: a value, so that code tells failures apart without comparing their texts.
*/
enum class FailureHeading
{
    none,               // the system's own reason, alone: "Permission denied"
    leftOut,            // left out by the run, and the message alone says why
    invalidFile,        // the file is no preset file of the old plug-in
    presetsNotWritten   // the file was converted, but presets could not be written
};

/** The heading's text: "Invalid file", "Presets not written", or empty (none, leftOut). */
juce::String getHeadingText (FailureHeading);

/** A failure in one line, as the command line reports it: "Invalid file: ...", or the
    system's reason alone.
*/
juce::String describeFailure (FailureHeading, const juce::Result&);

} // namespace zorta
