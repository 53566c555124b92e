#include "InfoBox.h"

#include "DialogOwner.h"
#include "OpenBoxes.h"

namespace
{
    /** The application's window: the first window on the desktop that is not a box. */
    juce::Component* findMainWindow()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i))
                if (dynamic_cast<juce::AlertWindow*> (window) == nullptr && window->isOnDesktop())
                    return window;

        return nullptr;
    }
}

juce::Rectangle<int> InfoBox::placeAfter (juce::Rectangle<int> previous, juce::Rectangle<int> box, juce::Rectangle<int> area)
{
    auto placed = box.withPosition (previous.getPosition() + juce::Point<int> (stepApart, stepApart));

    // Past the bottom or right of the screen: on from its top left.
    if (! area.contains (placed))
        placed = placed.withPosition (area.getPosition());

    return placed;
}

void InfoBox::close (juce::AlertWindow& box)
{
    box.setVisible (false);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::AlertWindow> (&box)]
    {
        if (auto* instance = OpenBoxes::getInstanceWithoutCreating())
            if (safe != nullptr)
                instance->boxes.removeObject (safe.getComponent());
    });
}

juce::String InfoBox::breakLongRuns (const juce::String& message, int maxRun)
{
    juce::String shown;
    int run = 0, lastSeparator = -1;   // in shown: where the run may be broken

    for (auto c : message)
    {
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            run = 0;
            lastSeparator = -1;
            shown << juce::String::charToString (c);
            continue;
        }

        if (run >= maxRun)
        {
            // After the last separator of the run, if it left some of it; else here.
            auto at = lastSeparator > shown.length() - run ? lastSeparator : shown.length();
            shown = shown.substring (0, at) + "\n" + shown.substring (at);
            run = shown.length() - at - 1;
            lastSeparator = -1;
        }

        shown << juce::String::charToString (c);
        ++run;

        if (c == '/' || c == '\\')
            lastSeparator = shown.length();
    }

    return shown;
}

void InfoBox::show (const juce::String& title, const juce::String& message)
{
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel()
        .createAlertWindow (title, breakLongRuns (message), TRANS ("OK"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::InfoIcon, 2, nullptr);

    // The buttons would end a modal state that this box never enters: they close it.
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = [box] { close (*box); };

    present (box);
}

void InfoBox::present (juce::AlertWindow* box)
{
    auto& open = OpenBoxes::getInstance()->boxes;
    open.add (box);

    // Each box a step apart from the one before that is still open, so none hides another.
    auto placed = box->getBounds();

    if (open.size() > 1)
    {
        auto* previous = open[open.size() - 2];
        auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (previous->getBounds())->userArea;
        placed = placeAfter (previous->getBounds(), placed, area);
    }

    if (! box->isOnDesktop())
        box->addToDesktop();

    // A dialog of the main window: a click on the window does not bury it.
    if (auto* mainWindow = findMainWindow())
        DialogOwner::set (*box, *mainWindow);

    box->setVisible (true);
    box->toFront (true);

    // Once shown: a window manager places a new dialog where it likes (over its owner),
    // and may do so only once it has mapped it, after boxes shown one after the other.
    if (open.size() > 1)
    {
        box->setBounds (placed);

        juce::Timer::callAfterDelay (200, [safe = juce::Component::SafePointer<juce::AlertWindow> (box), placed]
        {
            if (safe != nullptr && safe->isVisible())
                safe->setBounds (placed);
        });
    }
}
