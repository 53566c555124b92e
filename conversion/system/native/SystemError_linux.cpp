#include "system/native/SystemError.h"

#include <cstring>

namespace zorta::SystemError
{

juce::String describe (unsigned long code)
{
    // strerror may share one buffer between threads, and the reader and the writer both
    // describe errors: GNU's strerror_r gives the same text from a buffer of our own
    // (or from its table, which it returns instead).
    char buffer[256];
    return juce::String (::strerror_r ((int) code, buffer, sizeof (buffer)));
}

juce::Result fail (unsigned long code)
{
    return juce::Result::fail (describe (code));
}

} // namespace zorta::SystemError
