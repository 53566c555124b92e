#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorta
{

/** before + middle + after, with middle shortened in its middle (an ellipsis standing
    for what is left out) until the whole fits in width: the parts around it, such as
    counts, are always kept whole. Unchanged when it fits.
*/
inline juce::String fitInTheMiddle (const juce::String& before, const juce::String& middle, const juce::String& after,
                                    const juce::Font& font, float width)
{
    auto whole = before + middle + after;

    if (font.getStringWidthFloat (whole) <= width || middle.isEmpty())
        return whole;

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    auto kept = [&] (int n)
    {
        return before + middle.substring (0, (n + 1) / 2) + ellipsis + middle.substring (middle.length() - n / 2) + after;
    };

    // The most characters kept, half from the start and half from the end, found by
    // halving: the width grows with what is kept.
    int low = 0, high = middle.length() - 1;

    while (low < high)
    {
        auto n = (low + high + 1) / 2;

        if (font.getStringWidthFloat (kept (n)) <= width)
            low = n;
        else
            high = n - 1;
    }

    return kept (low);
}

} // namespace zorta
