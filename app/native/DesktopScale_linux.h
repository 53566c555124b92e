#pragma once

#include <juce_core/juce_core.h>

/** The scale a desktop asks for in its X resources (the root window's RESOURCE_MANAGER
    text, as xrdb sets it): Xft.dpi over the 96 of a scale of one. 0 when the resources
    name no valid dpi (missing, not a number, or outside 48 to 960).
*/
inline double desktopScaleFromResources (const juce::String& resources)
{
    for (auto& line : juce::StringArray::fromLines (resources))
    {
        auto name = line.upToFirstOccurrenceOf (":", false, false).trim();

        if (name != "Xft.dpi" || ! line.containsChar (':'))
            continue;

        auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

        if (value.isEmpty() || ! value.containsOnly ("0123456789."))
            return 0.0;

        auto dpi = value.getDoubleValue();
        return dpi >= 48.0 && dpi <= 960.0 ? dpi / 96.0 : 0.0;
    }

    return 0.0;
}
