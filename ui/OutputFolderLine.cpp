/*
 * Keeps one sentence and one folder, and draws the sentence on a single line, cutting only the
 * path between its quotes. Both are set together in show, which also decides whether the line can
 * be pressed; each paint fits the text anew to the current width.
 */
#include "OutputFolderLine.h"

#include "FittedText.h"
#include "FocusRingLook.h"
#include "Texts.h"

namespace zorta
{

OutputFolderLine::OutputFolderLine()
    : juce::Button ("output folder")
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVisible (false);
}

void OutputFolderLine::show (size_t presets, const juce::File& written)
{
    // No preset written: the folder may never have been made, so it is not named.
    folder = presets > 0 ? written : juce::File();
    text = presets > 0 ? Texts::presetsWrittenInto (presets, written) : juce::String (Texts::noPresetsWritten);
    setEnabled (presets > 0);
    setWantsKeyboardFocus (presets > 0);
    setTitle (text);
    setTooltip (presets > 0 ? text : juce::String());
    setVisible (true);
    repaint();
}

juce::String OutputFolderLine::getFittedText (float width) const
{
    return shortenInTheMiddle (text, getLineFont(), width);
}

juce::String OutputFolderLine::shortenInTheMiddle (const juce::String& whole, const juce::Font& font, float width)
{
    // The outermost quotes, so a path that itself contains quotes is still taken whole.
    auto open = whole.indexOfChar ('"'), close = whole.lastIndexOfChar ('"');

    // With fewer than two quotes, as in the no-preset sentence, nothing is cut, even if too wide.
    if (open < 0 || close <= open)
        return whole;

    return fitInTheMiddle (whole.substring (0, open + 1), whole.substring (open + 1, close), whole.substring (close), font, width);
}

void OutputFolderLine::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    auto area = getLocalBounds().toFloat();
    auto font = isEnabled() ? getLineFont() : juce::Font (15.0f, juce::Font::plain);

    g.setColour (juce::Colour (highlighted && isEnabled() ? 0xffcfe3ff : 0xffffffff));
    g.setFont (font);
    // Centred text 8 pixels narrower leaves 4 on each side, clear of the ring's 2.
    g.drawText (shortenInTheMiddle (text, font, area.getWidth() - 8.0f), area, juce::Justification::centred, false);

    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (FocusRingLook::ringColour));
        g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, 2.0f);
    }
}

} // namespace zorta
