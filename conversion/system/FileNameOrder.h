#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace zorta
{

/** Orders names the way the file system tells them apart, for maps of names that must
    meet where the system would make them one entry. On Linux every character counts; on
    Windows letter case does not, as NTFS ignores it: the comparison is the system's own
    ordinal one ignoring case (CompareStringOrdinal, which upper-cases with the same
    table the file system uses).

    Each system's implementation is in native/FileNameOrder_linux.cpp and
    native/FileNameOrder_windows.cpp.
*/
struct FileNameOrder
{
    bool operator() (const juce::String& a, const juce::String& b) const;

    /** The same order for names held as the system's bytes: UTF-8 on Windows, which
        always converts there; any bytes on Linux, compared as they are.
    */
    bool operator() (const std::string& a, const std::string& b) const;

    /** True when the system takes both names for one. */
    static bool same (const juce::String& a, const juce::String& b);
};

} // namespace zorta
