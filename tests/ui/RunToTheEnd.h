#pragma once

#include "Converter.h"

namespace zorta::test
{

/** Does what the panel's timer does until its runs have ended; false after a minute. */
inline bool runToTheEnd (Converter& converter)
{
    auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (converter.isConverting())
    {
        converter.updateProgress();

        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

} // namespace zorta::test
