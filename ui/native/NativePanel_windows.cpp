/*
 * Leaves information boxes and pending repaints to the framework, and lets the panel refuse file
 * drags.
 */
#include "../NativePanel.h"

bool NativePanel::takesEveryFileDrag()
{
    return false;
}

void NativePanel::showInfoBox (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, title, message, nullptr, nullptr);
}

void NativePanel::paintPendingNow (juce::Component& component)
{
    // A component that is not on the desktop has no peer.
    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}
