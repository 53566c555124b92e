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

int NativeWindow::takeWindowPlace()
{
    // A named mutex of this session is held until the process ends, however it ends.
    static const int place = []
    {
        for (int i = 0; i < maxPlaces - 1; ++i)
        {
            auto name = "Local\\ZortaPresetConverter window " + juce::String (i);
            auto handle = CreateMutexW (nullptr, FALSE, name.toWideCharPointer());

            if (handle == nullptr)
                return 0;

            if (GetLastError() != ERROR_ALREADY_EXISTS)
                return i;   // kept open until the process ends

            CloseHandle (handle);
        }

        return maxPlaces - 1;
    }();

    return place;
}

void NativeWindow::prepareEnvironment()
{
    // The framework reads the system's settings without writing anything.
}

void NativeWindow::followDesktopScale()
{
    // The framework follows each monitor's scale as Windows sets it.
}

// A Windows session ends its programs with messages the framework turns into a quit.
void NativeWindow::onLostDisplay (std::function<void()>)   {}
