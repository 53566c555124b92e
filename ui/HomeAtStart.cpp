#include "HomeAtStart.h"

#include "folders/OutputFolder.h"

#include <optional>

namespace
{
    std::optional<juce::Result> atStart;
}

void HomeAtStart::remember()
{
    juce::File folder;
    atStart = zorta::getOutputFolder (folder);
}

juce::Result HomeAtStart::getOutputFolder (juce::File& folder)
{
    if (atStart.has_value() && atStart->failed())
        return *atStart;

    return zorta::getOutputFolder (folder);
}
