/*
 * Puts a failure into one line: the heading's text before the result's message, or that message
 * alone when the heading has no text of its own.
 */
#include "system/FailureHeading.h"

namespace zorta
{

juce::String getHeadingText (FailureHeading heading)
{
    switch (heading)
    {
        case FailureHeading::invalidFile:         return "Invalid file";
        case FailureHeading::presetsNotWritten:   return "Presets not written";
        case FailureHeading::none:
        case FailureHeading::leftOut:             break;
    }

    return {};
}

juce::String describeFailure (FailureHeading heading, const juce::Result& result)
{
    auto text = getHeadingText (heading);
    return text.isEmpty() ? result.getErrorMessage() : text + ": " + result.getErrorMessage();
}

} // namespace zorta
