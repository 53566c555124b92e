#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An information box with OK and Cancel that leaves the window usable while it is
    open, as the native boxes do on Windows, where they have no owner.

    On Linux the framework's native box is its own alert window, shown modally: the
    main window is then blocked, and a drop or a click on it is thrown away without a
    sign. This is the same alert window, made by the same call with the same texts,
    icon, buttons and keys, shown without blocking anything. Either button closes it.
    Each box stands a step apart from the one before, and above the main window.
*/
namespace InfoBox
{
    void show (const juce::String& title, const juce::String& message);

    /** Shows a box of the program's own as show shows its boxes: without blocking, a step
        apart from the box before, above the main window. Takes ownership; the box goes
        once close is called for it.
    */
    void present (juce::AlertWindow* box);

    /** Hides box at once and deletes it once the click that closed it is handled. */
    void close (juce::AlertWindow& box);

    /** Pixels between a box and the one shown before it, across and down. */
    constexpr int stepApart = 32;

    /** Where a box goes after the box at previous: a step down and right, back to the top
        left of the screen's area when it would leave it.
    */
    juce::Rectangle<int> placeAfter (juce::Rectangle<int> previous, juce::Rectangle<int> box, juce::Rectangle<int> area);

    /** message as the box shows it: the framework's box breaks lines between words only,
        so a run of more than maxRun characters without a space (a long path) is broken
        after its separators, or every maxRun characters where it has none, instead of
        running past the box's edge.
    */
    juce::String breakLongRuns (const juce::String& message, int maxRun = 48);
}
