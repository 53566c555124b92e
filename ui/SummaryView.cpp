#include "SummaryView.h"

namespace zorta
{

namespace
{
    // The field starts a little in, level with the box's title beside its icon.
    constexpr int indent = 12, buttonHeight = 28, gap = 12, fewLines = 4, startHeight = 240;
}

SummaryView::SummaryView (const juce::String& firstView, const juce::String& all)
    : everything (all), okButton (TRANS ("OK"))
{
    // Tab goes among the field and the buttons, in this order, within the box's window:
    // the view is no focus container of its own, or the box, which gives the focus to
    // its first part on being activated, would find none.
    field.setMultiLine (true, true);
    field.setReadOnly (true);
    field.setScrollbarsShown (true);
    field.setCaretVisible (false);
    // Return and Escape go on to the view, which closes on them.
    field.setEscapeAndReturnKeysConsumed (false);
    field.setFont (getLookAndFeel().getAlertWindowMessageFont());
    field.setText (firstView, false);
    field.setLookAndFeel (&look);
    field.setExplicitFocusOrder (1);
    addAndMakeVisible (field);

    addChildComponent (showAllButton);
    showAllButton.setVisible (everything != firstView);
    showAllButton.setExplicitFocusOrder (2);
    showAllButton.onClick = [this]
    {
        field.setText (everything, false);

        // The box fits the longer text first: laying it out again takes the focus away.
        if (onTextChanged != nullptr)
            onTextChanged();

        showAllButton.setEnabled (false);
        okButton.grabKeyboardFocus();
    };

    addAndMakeVisible (okButton);
    okButton.setExplicitFocusOrder (3);
    okButton.onClick = [this] { close(); };

    for (auto* button : { &showAllButton, &okButton })
    {
        button->changeWidthToFitText (buttonHeight);
        button->setLookAndFeel (&look);
        button->setWantsKeyboardFocus (true);
    }

    setSize (indent + preferredWidth - indent, startHeight + gap + buttonHeight);
}

SummaryView::~SummaryView()
{
    for (auto* c : std::initializer_list<juce::Component*> { &field, &showAllButton, &okButton })
        c->setLookAndFeel (nullptr);
}

void SummaryView::fitWithin (juce::Rectangle<int> area, int overhead)
{
    // The box is at most 0.7 of the area wide, and gives the view its share of that.
    auto width = juce::jmin (preferredWidth, (int) ((float) area.getWidth() * 0.7f * shareOfBox));
    field.setSize (width - indent, field.getHeight() > 0 ? field.getHeight() : startHeight);

    auto lineHeight = (int) std::ceil (field.getFont().getHeight());
    auto wanted = field.getTextHeight() + 16;    // its borders and indents
    auto most = area.getHeight() - overhead - gap - buttonHeight;
    auto height = juce::jmax (juce::jmin (fewLines * lineHeight, most), juce::jmin (wanted, most));

    setSize (width, height + gap + buttonHeight);
}

void SummaryView::resized()
{
    field.setBounds (indent, 0, getWidth() - indent, juce::jmax (0, getHeight() - gap - buttonHeight));

    auto buttons = okButton.getWidth() + (showAllButton.isVisible() ? gap + showAllButton.getWidth() : 0);
    auto x = indent + (getWidth() - indent - buttons) / 2, y = getHeight() - buttonHeight;

    if (showAllButton.isVisible())
    {
        showAllButton.setTopLeftPosition (x, y);
        x += showAllButton.getWidth() + gap;
    }

    okButton.setTopLeftPosition (x, y);
}

bool SummaryView::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey)
    {
        for (auto* button : { &showAllButton, &okButton })
        {
            if (button->hasKeyboardFocus (false) && button->isEnabled() && button->isVisible())
            {
                button->triggerClick();
                return true;
            }
        }
    }

    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey)
    {
        // Return on a focused button presses it (the button takes it first); elsewhere
        // it closes the box, as Escape does.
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
