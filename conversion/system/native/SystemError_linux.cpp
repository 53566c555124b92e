#include "system/native/SystemError.h"

#include <cstring>

namespace zorta::SystemError
{

juce::String describe (unsigned long code)
{
    return juce::String (std::strerror ((int) code));
}

juce::Result fail (unsigned long code)
{
    return juce::Result::fail (describe (code));
}

} // namespace zorta::SystemError
