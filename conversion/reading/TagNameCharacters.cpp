/*
 * Finds a character's range by binary search in a sorted table.
 */
#include "reading/TagNameCharacters.h"

#include <algorithm>
#include <iterator>

namespace zorta
{

namespace
{
    struct Range
    {
        juce::juce_wchar first, last;
    };

    // Sorted, apart and not adjacent.
    constexpr Range ranges[] =
    {
        #include "TagNameCharacterRanges.inc"
    };
}

bool isTagNameLetterOrDigit (juce::juce_wchar c)
{
    auto after = std::upper_bound (std::begin (ranges), std::end (ranges), c,
                                   [] (juce::juce_wchar value, const Range& r) { return value < r.first; });

    // For a character below the first range, upper_bound returns begin, which has no range before
    // it to test; last is inclusive.
    return after != std::begin (ranges) && c <= std::prev (after)->last;
}

} // namespace zorta
