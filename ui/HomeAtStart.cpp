/*
 * Keeps the result of one output folder lookup made at start, which later lookups consult first.
 */
#include "HomeAtStart.h"

#include "folders/OutputFolder.h"
#include "NativePanel.h"

#include <optional>

namespace
{
    std::optional<juce::Result> atStart;
}

void HomeAtStart::remember()
{
    if (! NativePanel::judgesHomeAtStart())
        return;

    juce::File folder;
    atStart = zorta::getOutputFolder (folder);
}

juce::Result HomeAtStart::getOutputFolder (juce::File& folder)
{
    if (atStart.has_value() && atStart->failed())
        return *atStart;

    // A success at start is not reused: this lookup's own result counts.
    return zorta::getOutputFolder (folder);
}
