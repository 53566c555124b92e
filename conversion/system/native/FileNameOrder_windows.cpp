/*
 * Orders and matches file names without regard to letter case, both answers coming from one
 * comparison, so "Hall.xml" and "HALL.xml" are the same and neither sorts first.
 */
#include "system/FileNameOrder.h"

#include "system/native/NativeHeaders_windows.h"

namespace zorta
{

namespace
{
    int compareIgnoringCase (const juce::String& a, const juce::String& b)
    {
        // UTF-16, as the file system compares: no locale takes part.
        return CompareStringOrdinal (a.toWideCharPointer(), -1, b.toWideCharPointer(), -1, TRUE);
    }
}

bool FileNameOrder::operator() (const juce::String& a, const juce::String& b) const
{
    // A failed comparison returns 0, which is none of the CSTR_ results, so it counts as neither
    // less nor equal.
    return compareIgnoringCase (a, b) == CSTR_LESS_THAN;
}

bool FileNameOrder::operator() (const std::string& a, const std::string& b) const
{
    return compareIgnoringCase (juce::String::fromUTF8 (a.data(), (int) a.size()),
                                juce::String::fromUTF8 (b.data(), (int) b.size())) == CSTR_LESS_THAN;
}

bool FileNameOrder::same (const juce::String& a, const juce::String& b)
{
    return compareIgnoringCase (a, b) == CSTR_EQUAL;
}

} // namespace zorta
