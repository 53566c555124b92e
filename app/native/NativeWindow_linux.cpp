// The framework's own X11 declarations, which it offers behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "../NativeWindow.h"

#include "BinaryData.h"
#include "DesktopScale_linux.h"

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

int NativeWindow::takeWindowPlace()
{
    // A name in the abstract socket space is held for as long as its socket is open, by
    // this process alone, and freed when it ends however it ends; no file is left.
    static const int place = []
    {
        for (int i = 0; i < maxPlaces - 1; ++i)
        {
            auto fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

            if (fd < 0)
                return 0;

            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // Per user and display: windows on two displays never lie over each other.
            auto* display = getenv ("DISPLAY");
            auto name = "zorta-preset-converter-window-" + juce::String ((int) getuid()) + "-"
                          + juce::String::fromUTF8 (display != nullptr ? display : "") + "-" + juce::String (i);
            name.copyToUTF8 (address.sun_path + 1, sizeof (address.sun_path) - 1);
            auto bytes = juce::jmin ((size_t) name.getNumBytesAsUTF8(), sizeof (address.sun_path) - 2);
            auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + bytes);

            if (bind (fd, reinterpret_cast<sockaddr*> (&address), length) == 0)
                return i;   // kept open until the process ends

            close (fd);
        }

        return maxPlaces - 1;
    }();

    return place;
}

void NativeWindow::prepareEnvironment()
{
    // Where the desktop publishes no XSETTINGS, the framework asks gsettings for the
    // display's scale and the theme at start. Without a runtime folder the settings
    // store then makes ~/.cache/dconf (and a missing home folder with it): there it
    // reads the defaults from memory instead.
    auto* runtime = getenv ("XDG_RUNTIME_DIR");

    if (runtime == nullptr || runtime[0] != '/' || ! juce::File (juce::String::fromUTF8 (runtime)).isDirectory())
        setenv ("GSETTINGS_BACKEND", "memory", 0);
}

void NativeWindow::followDesktopScale()
{
    // A scale the framework found (XSETTINGS, GNOME, the monitor's dpi) is the desktop's own.
    auto& desktop = juce::Desktop::getInstance();
    auto* primary = desktop.getDisplays().getPrimaryDisplay();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (primary == nullptr || primary->scale != 1.0 || display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::String resources;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto atom = x11->xInternAtom (display, "RESOURCE_MANAGER", True);

        if (atom == None)
            return;

        juce::XWindowSystemUtilities::GetXProperty property (display, x11->xDefaultRootWindow (display), atom,
                                                             0, 1 << 20, false, XA_STRING);

        if (property.success && property.data != nullptr && property.actualFormat == 8)
            resources = juce::String::fromUTF8 ((const char*) property.data, (int) property.numItems);
    }

    if (auto scale = desktopScaleFromResources (resources); scale > 0.0 && scale != 1.0)
        desktop.setGlobalScaleFactor ((float) scale);
}
