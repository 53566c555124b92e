#include "../DisplayCheck.h"

juce::Result checkDisplay()
{
    // The framework finds no screen when it could not connect to an X server.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return juce::Result::fail ("no display was found");

    return juce::Result::ok();
}
