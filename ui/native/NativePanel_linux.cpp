#include "../NativePanel.h"

#include "../InfoBox.h"

bool NativePanel::takesEveryFileDrag()
{
    return true;
}

void NativePanel::showInfoBox (const juce::String& title, const juce::String& message)
{
    InfoBox::show (title, message);
}
