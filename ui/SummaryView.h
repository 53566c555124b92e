#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorta
{

/** What the summary box shows, however long the summary is: its text in a read-only
    field that scrolls and can be selected and copied, opened on the short form of the
    summary. "Show all" turns it into the whole list, and is there only when the short
    form leaves something out. OK, Return and Escape call onClose.
*/
class SummaryView  : public juce::Component
{
public:
    SummaryView (const juce::String& firstView, const juce::String& everything);

    std::function<void()> onClose;

    juce::TextEditor& getTextField() noexcept       { return field; }
    juce::TextButton& getOkButton() noexcept        { return okButton; }

    /** "Show all", or null when the first view shows everything. */
    juce::TextButton* getShowAllButton() noexcept   { return showAllButton.isVisible() ? &showAllButton : nullptr; }

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void close();

    const juce::String everything;
    juce::TextEditor field;
    juce::TextButton showAllButton { "Show all" }, okButton;

    JUCE_DECLARE_NON_COPYABLE (SummaryView)
};

} // namespace zorta
