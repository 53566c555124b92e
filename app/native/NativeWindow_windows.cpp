#include "../NativeWindow.h"

#include "system/native/NativeHeaders_windows.h"
#include <dxgi.h>

// The icon comes from the executable's resources, and the system applies the size
// constraint while the frame is dragged.
void NativeWindow::setIcon (juce::DocumentWindow&)   {}

bool NativeWindow::fitsSizeAfterWindowManager()
{
    return false;
}

juce::Result NativeWindow::checkDisplay()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return juce::Result::fail ("no display was found");

    // Every window of the framework asks DXGI for the display adapters, and takes the
    // factory for granted: without a display driver there is none.
    IDXGIFactory* factory = nullptr;

    if (FAILED (CreateDXGIFactory (__uuidof (IDXGIFactory), (void**) &factory)) || factory == nullptr)
        return juce::Result::fail ("no display was found");

    factory->Release();
    return juce::Result::ok();
}

// A Windows session ends its programs with messages the framework turns into a quit.
void NativeWindow::onLostDisplay (std::function<void()>)   {}
