#include "../NativeWindow.h"

#include "BinaryData.h"

void NativeWindow::setIcon (juce::DocumentWindow& window)
{
    // No executable resources here to carry the icon.
    window.setIcon (juce::ImageCache::getFromMemory (BinaryData::icon256_png, BinaryData::icon256_pngSize));
}

bool NativeWindow::fitsSizeAfterWindowManager()
{
    return true;
}

juce::Result NativeWindow::checkDisplay()
{
    // The framework finds no screen when it could not connect to an X server.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return juce::Result::fail ("no display was found");

    return juce::Result::ok();
}
