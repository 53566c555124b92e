#include "FocusRingLook.h"

namespace zorta
{

void FocusRingLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (! button.hasKeyboardFocus (false))
        return;

    // Inside the button's bounds, which is all it paints.
    g.setColour (juce::Colour (ringColour));
    g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (1.5f), 4.0f, 2.0f);
}

void FocusRingLook::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The framework's look shows the focus of an editable field only.
    if (! editor.hasKeyboardFocus (true))
        return juce::LookAndFeel_V4::drawTextEditorOutline (g, width, height, editor);

    g.setColour (juce::Colour (ringColour));
    g.drawRect (0, 0, width, height, 2);
}

} // namespace zorta
