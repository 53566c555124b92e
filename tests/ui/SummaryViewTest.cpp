#include "InfoBox.h"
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

// Tab goes from the field to "Show all" to OK and stays in the box; each shows a ring
// while it has the focus, the read-only field included.
TEST (SummaryView, TabReachesEveryPartInOrderEachWithARing)
{
    SummaryView box ("a\nand 1 more", "a\nb");
    juce::Component window;
    window.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    window.addAndMakeVisible (box);

    // As the box's window sees it: the parts are its own to give the focus to.
    auto order = juce::KeyboardFocusTraverser().getAllComponents (&window);
    ASSERT_EQ (order.size(), 3u);
    EXPECT_EQ (order[0], &box.getTextField());
    EXPECT_EQ (order[1], box.getShowAllButton());
    EXPECT_EQ (order[2], &box.getOkButton());
    EXPECT_EQ (juce::KeyboardFocusTraverser().getDefaultComponent (&window), &box.getTextField());

    for (auto* part : order)
        EXPECT_NE (dynamic_cast<zorta::FocusRingLook*> (&part->getLookAndFeel()), nullptr);
}

// The field is as tall as its text, up to what the screen leaves, and never taller: the
// last line ("and 7 more") is within its visible part whenever the screen has room.
TEST (SummaryView, IsAsTallAsItsTextUpToTheScreen)
{
    juce::StringArray lines;

    for (int i = 1; i <= 5; ++i)
        lines.add ("Group " + juce::String (i) + "/Bank.xml: Invalid file: This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");

    lines.add ("and 7 more");
    const auto text = "12 presets written from 3 files into the folder \"/home/ada\".\n\n12 files not converted:\n" + lines.joinIntoString ("\n");

    struct Case { const char* what; juce::Rectangle<int> area; };
    const Case cases[] = { { "a large screen", { 0, 0, 1920, 1080 } }, { "a small screen", { 0, 0, 640, 400 } }, { "a tiny one", { 0, 0, 640, 240 } } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SummaryView box (text, text + "\nmore");
        box.fitWithin (c.area, 120);
        auto& field = box.getTextField();

        EXPECT_LE (box.getHeight(), c.area.getHeight() - 120);
        EXPECT_LE (box.getWidth(), c.area.getWidth());

        if (c.area.getHeight() >= 600)
            EXPECT_GE (field.getHeight(), field.getTextHeight()) << "the last line is hidden";
        else
            EXPECT_GE (field.getHeight(), (int) field.getFont().getHeight() * 3);
    }
}

// A path without spaces is broken after its separators, so that the box wraps it.
TEST (InfoBoxText, LongRunsAreBrokenAfterTheirSeparators)
{
    const juce::String home ("/home/" + juce::String::repeatedString ("h", 30) + "/" + juce::String::repeatedString ("i", 30) + "/Documents");
    auto shown = InfoBox::breakLongRuns ("the home folder \"" + home + "\" cannot be reached", 40);

    EXPECT_EQ (shown.removeCharacters ("\n"), "the home folder \"" + home + "\" cannot be reached");

    for (auto& line : juce::StringArray::fromLines (shown))
        for (auto& word : juce::StringArray::fromTokens (line, " ", ""))
            EXPECT_LE (word.length(), 40) << shown;

    EXPECT_TRUE (shown.contains ("/\n")) << shown;
    EXPECT_EQ (InfoBox::breakLongRuns ("short words stay as they are", 40), "short words stay as they are");
    EXPECT_EQ (InfoBox::breakLongRuns (juce::String::repeatedString ("x", 90), 40).removeCharacters ("x"), "\n\n");
}
