#include "SummaryBox.h"

#include "InfoBox.h"

namespace zorta
{

SummaryBox::SummaryBox (const juce::String& title, const juce::String& firstView, const juce::String& everything)
    : juce::AlertWindow (title, {}, juce::MessageBoxIconType::InfoIcon),
      view (firstView, everything)
{
    addCustomComponent (&view);
    view.onClose = [this] { InfoBox::close (*this); };
}

SummaryBox::~SummaryBox()
{
    // The view goes before the box that lists it.
    removeCustomComponent (0);
}

void SummaryBox::show (const juce::String& title, const juce::String& firstView, const juce::String& everything)
{
    auto* box = new SummaryBox (title, firstView, everything);
    InfoBox::present (box);
    box->view.getTextField().grabKeyboardFocus();
}

} // namespace zorta
