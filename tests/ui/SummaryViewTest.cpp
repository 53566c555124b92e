#include "SummaryView.h"

#include <gtest/gtest.h>

using zorta::SummaryView;

namespace
{
    juce::StringArray buttonsOf (const juce::Component& box)
    {
        juce::StringArray texts;

        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isVisible())
                texts.add (button->getButtonText());

        return texts;
    }
}

// The short form first; "Show all" brings every line, in a field that scrolls and that
// can be selected from but not changed. Only buttons that do something are there.
TEST (SummaryView, OpensOnTheShortFormAndShowsEverythingOnRequest)
{
    juce::String shortForm ("2 files not converted:\na.xml: bad\nand 1 more"), everything ("2 files not converted:\na.xml: bad\nb.xml: bad");
    SummaryView box (shortForm, everything);
    auto& field = box.getTextField();

    EXPECT_EQ (buttonsOf (box), juce::StringArray ({ "Show all", "OK" }));
    EXPECT_EQ (field.getText(), shortForm);
    EXPECT_TRUE (field.isMultiLine() && field.isReadOnly() && field.isVisible());
    EXPECT_EQ (field.getParentComponent(), &box);

    box.getShowAllButton()->onClick();
    EXPECT_EQ (box.getShowAllButton()->getButtonText(), "Show all");
    EXPECT_EQ (field.getText(), everything);
    EXPECT_FALSE (box.getShowAllButton()->isEnabled());

    field.selectAll();
    EXPECT_EQ (field.getHighlightedText(), everything);

    field.keyPressed (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (field.getText(), everything);
}

TEST (SummaryView, OnlyOkWhenTheShortFormIsEverything)
{
    SummaryView box ("There are none.", "There are none.");
    EXPECT_EQ (buttonsOf (box), juce::StringArray ({ "OK" }));
    EXPECT_EQ (box.getShowAllButton(), nullptr);

    // OK, Return and Escape close it, from the field too.
    int closes = 0;
    box.onClose = [&closes] { ++closes; };
    box.getOkButton().onClick();
    EXPECT_FALSE (box.getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closes, 3);
}
