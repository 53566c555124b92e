// The framework's own X11 declarations, which it offers behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "../NativeWindow.h"

#include "BinaryData.h"

namespace
{
    std::function<void()> lastWordsOnLostDisplay;
    XIOErrorHandler frameworkHandler = nullptr;

    /** Xlib ends the process once this returns: the run is stopped cleanly first. */
    int onIOError (::Display* display)
    {
        if (auto lastWords = std::move (lastWordsOnLostDisplay))
            lastWords();

        return frameworkHandler != nullptr ? frameworkHandler (display) : 0;
    }
}

void NativeWindow::onLostDisplay (std::function<void()> lastWords)
{
    lastWordsOnLostDisplay = std::move (lastWords);

    // Put after the framework's own handler, which it installs with its display.
    if (frameworkHandler == nullptr)
        frameworkHandler = juce::X11Symbols::getInstance()->xSetIOErrorHandler (onIOError);
}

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
