// What a move over an existing entry would be refused for on Windows, beyond what the
// folder's opening tells: nothing is asked here, the move itself decides.
#include "run/DryRunWriter.h"

namespace zorta
{

juce::Result DryRunWriter::replacing (const juce::File&)
{
    return juce::Result::ok();
}

} // namespace zorta
