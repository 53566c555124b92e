#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's one window: native title bar, resizable between 510 x 340 and
    1020 x 680 at a fixed ratio of 1.5, with a MainComponent as its content.
*/
class MainWindow  : public juce::DocumentWindow,
                    private juce::AsyncUpdater,
                    private juce::Timer
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void resized() override;
    void activeWindowStatusChanged() override;

    /** Where the window starts on a screen of the given area: centred at width x height,
        shrunk at its ratio (not below 510 x 340) where that does not fit most of the
        area, with its top left within the area.
    */
    static juce::Rectangle<int> startBounds (int width, int height, juce::Rectangle<int> area);

    static constexpr int minWidth = 510, minHeight = 340;

    /** Where the window of the copy at place goes (0 for the first copy running) when
        the first copy's is centred at centred: each a step down and right of the one
        before, so none covers another's title bar, and back to centred where the next
        step would leave the screen's area.
    */
    static juce::Rectangle<int> placeForCopy (juce::Rectangle<int> centred, int place, juce::Rectangle<int> area);

    /** Pixels between the windows of two copies, across and down. */
    static constexpr int copyStep = 40;

    /** Stops the panel's conversion, if any, showing that it stops, then calls whenStopped. */
    void stopThen (std::function<void()> whenStopped);

    /** Stops the panel's conversion, if any, and waits for it. */
    void stopNow();

private:
    void handleAsyncUpdate() override;
    void focusButton();
    void timerCallback() override;

    int framePolls = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
