#include "native/TestSystem.h"

#include <cstdlib>

namespace zorta::test
{

double processorSeconds()
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks());
}

double processorSecondsWithChildren()
{
    return processorSeconds();      // wall-clock time: it takes in the children as they run
}

void steadyAllocator() {}

bool namesIgnoreLetterCase()     { return true; }

juce::File unicodeDataFile()        { return juce::File ("Z:\\usr\\share\\unicode\\UnicodeData.txt"); }

void setEnvironment (const char* name, const char* value)
{
    // An empty value removes the variable here.
    ::_putenv_s (name, value != nullptr ? value : "");
}

bool makeUnreadable (const juce::File&)
{
    return false;   // reading is granted by access lists, not by a mode to take away
}

} // namespace zorta::test
