#include "SummaryView.h"

namespace zorta
{

namespace
{
    // The field starts a little in, level with the box's title beside its icon.
    constexpr int indent = 12, fieldWidth = 588, fieldHeight = 240, buttonHeight = 28, gap = 12;
}

SummaryView::SummaryView (const juce::String& firstView, const juce::String& all)
    : everything (all), okButton (TRANS ("OK"))
{
    field.setMultiLine (true, true);
    field.setReadOnly (true);
    field.setScrollbarsShown (true);
    field.setCaretVisible (false);
    // Return and Escape go on to the view, which closes on them.
    field.setEscapeAndReturnKeysConsumed (false);
    field.setFont (getLookAndFeel().getAlertWindowMessageFont());
    field.setText (firstView, false);
    addAndMakeVisible (field);

    addChildComponent (showAllButton);
    showAllButton.setVisible (everything != firstView);
    showAllButton.onClick = [this]
    {
        field.setText (everything, false);
        showAllButton.setEnabled (false);
        okButton.grabKeyboardFocus();
    };

    addAndMakeVisible (okButton);
    okButton.onClick = [this] { close(); };

    for (auto* button : { &showAllButton, &okButton })
        button->changeWidthToFitText (buttonHeight);

    setSize (indent + fieldWidth, fieldHeight + gap + buttonHeight);
}

void SummaryView::resized()
{
    field.setBounds (indent, 0, getWidth() - indent, fieldHeight);

    auto buttons = okButton.getWidth() + (showAllButton.isVisible() ? gap + showAllButton.getWidth() : 0);
    auto x = indent + (getWidth() - indent - buttons) / 2, y = fieldHeight + gap;

    if (showAllButton.isVisible())
    {
        showAllButton.setTopLeftPosition (x, y);
        x += showAllButton.getWidth() + gap;
    }

    okButton.setTopLeftPosition (x, y);
}

bool SummaryView::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    return false;
}

void SummaryView::close()
{
    if (onClose != nullptr)
        onClose();
}

} // namespace zorta
