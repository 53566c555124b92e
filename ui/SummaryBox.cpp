#include "SummaryBox.h"

#include "InfoBox.h"

namespace zorta
{

namespace
{
    /** The screen area of the application's window, or of the main display. */
    juce::Rectangle<int> screenArea()
    {
        auto& displays = juce::Desktop::getInstance().getDisplays();

        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i))
                if (dynamic_cast<juce::AlertWindow*> (window) == nullptr && window->isOnDesktop())
                    if (auto* display = displays.getDisplayForRect (window->getScreenBounds()))
                        return display->userArea;

        auto* main = displays.getPrimaryDisplay();
        return main != nullptr ? main->userArea : juce::Rectangle<int> (0, 0, 1024, 768);
    }
}

SummaryBox::SummaryBox (const juce::String& title, const juce::String& firstView, const juce::String& everything)
    : juce::AlertWindow (title, {}, juce::MessageBoxIconType::InfoIcon),
      view (firstView, everything)
{
    fitToScreen();
    view.onClose = [this] { InfoBox::close (*this); };
    view.onTextChanged = [this] { fitToScreen(); };
}

SummaryBox::~SummaryBox()
{
    // The view goes before the box that lists it.
    removeCustomComponent (0);
}

void SummaryBox::fitToScreen()
{
    auto area = screenArea();
    bool shown = isVisible();

    // What the box takes around the view: its title, edges and the gaps about the view.
    constexpr int overhead = 120;
    view.fitWithin (area, overhead);

    if (getNumCustomComponents() > 0)
        removeCustomComponent (0);

    addCustomComponent (&view);

    // Within the screen the window is on, however the box was placed.
    if (shown)
        setBounds (getBounds().constrainedWithin (area));
}

void SummaryBox::show (const juce::String& title, const juce::String& firstView, const juce::String& everything)
{
    auto* box = new SummaryBox (title, firstView, everything);
    InfoBox::present (box);
    box->setBounds (box->getBounds().constrainedWithin (screenArea()));
    box->view.getTextField().grabKeyboardFocus();
}

} // namespace zorta
