#include "system/FileNameOrder.h"

namespace zorta
{

bool FileNameOrder::operator() (const juce::String& a, const juce::String& b) const
{
    return a.compare (b) < 0;
}

bool FileNameOrder::same (const juce::String& a, const juce::String& b)
{
    return a == b;
}

} // namespace zorta
