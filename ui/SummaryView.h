#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FocusRingLook.h"

namespace zorta
{

/** What the summary box shows, however long the summary is: its text in a read-only
    field that scrolls and can be selected and copied, opened on the short form of the
    summary. "Show all" turns it into the whole list, and is there only when the short
    form leaves something out. OK, Return and Escape call onClose.

    The field is as tall as its text, up to what a screen's area leaves for it, so that
    nothing hides below its visible part when it fits. The keyboard reaches the field,
    "Show all" and OK with Tab, in that order, each drawn with a ring while it has the
    focus; Space or Return presses the focused button.
*/
class SummaryView  : public juce::Component
{
public:
    SummaryView (const juce::String& firstView, const juce::String& everything);
    ~SummaryView() override;

    std::function<void()> onClose;

    /** Called when "Show all" has changed the text, so that the box can fit it. */
    std::function<void()> onTextChanged;

    juce::TextEditor& getTextField() noexcept       { return field; }
    juce::TextButton& getOkButton() noexcept        { return okButton; }

    /** "Show all", or null when the first view shows everything. */
    juce::TextButton* getShowAllButton() noexcept   { return showAllButton.isVisible() ? &showAllButton : nullptr; }

    /** Sizes the view for a box in a screen area of this size: the field as tall as its
        text at the width the box will give it, but no taller than what the area leaves
        once the box's title and edges take theirs (overhead), and never shorter than a
        few lines.
    */
    void fitWithin (juce::Rectangle<int> area, int overhead);

    /** The widest the view is wanted, and its share of the box's width. */
    static constexpr int preferredWidth = 600;
    static constexpr float shareOfBox = 0.8f;

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void close();

    const juce::String everything;
    FocusRingLook look;
    juce::TextEditor field;
    juce::TextButton showAllButton { "Show all" }, okButton;

    JUCE_DECLARE_NON_COPYABLE (SummaryView)
};

} // namespace zorta
