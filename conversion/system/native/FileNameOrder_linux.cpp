/*
 * Orders and matches file names by their exact characters, so "Hall.xml" and "HALL.xml" are two
 * different names.
 */
#include "system/FileNameOrder.h"

namespace zorta
{

bool FileNameOrder::operator() (const juce::String& a, const juce::String& b) const
{
    return a.compare (b) < 0;
}

bool FileNameOrder::operator() (const std::string& a, const std::string& b) const
{
    return a < b;
}

bool FileNameOrder::same (const juce::String& a, const juce::String& b)
{
    return a == b;
}

} // namespace zorta
