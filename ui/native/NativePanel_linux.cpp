#include "../NativePanel.h"

#include "../InfoBox.h"

bool NativePanel::takesEveryFileDrag()
{
    return true;
}

juce::File NativePanel::droppedFile (const juce::String& path)
{
    return juce::File (path);
}

juce::String NativePanel::shownPath (const juce::File& file)
{
    return file.getFullPathName();
}

void NativePanel::showInfoBox (const juce::String& title, const juce::String& message)
{
    InfoBox::show (title, message);
}

void NativePanel::paintPendingNow (juce::Component&)
{
    // The X11 peer hands its repaints on by a timer of its own.
}
