#pragma once

#include "SummaryView.h"

namespace zorta
{

/** The box that sums up a folder's conversion: the alert window of the other boxes,
    with a SummaryView in place of its message and buttons. Like the information boxes,
    it leaves the window usable; OK closes it. It is as tall as its text needs, up to
    the screen's height, and stays within the screen of the application's window.
*/
class SummaryBox  : public juce::AlertWindow
{
public:
    SummaryBox (const juce::String& title, const juce::String& firstView, const juce::String& everything);
    ~SummaryBox() override;

    /** Shows a new box. */
    static void show (const juce::String& title, const juce::String& firstView, const juce::String& everything);

    /** Sizes the box to its text, up to the height of the screen its window is on, and
        keeps it within that screen.
    */
    void fitToScreen();

    SummaryView& getView() noexcept     { return view; }

private:
    SummaryView view;

    JUCE_DECLARE_NON_COPYABLE (SummaryBox)
};

} // namespace zorta
