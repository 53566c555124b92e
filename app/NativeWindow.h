#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the main window needs from each system's desktop.
    One implementation per system (native/NativeWindow_*.cpp).
*/
namespace NativeWindow
{
    /** Whether the application can open its window here: a display to show it on and, on
        Windows, the graphics interface the framework's windows need (a session without a
        display driver has neither, and the framework would crash creating the window).
        Says why not, in a few words, when it cannot.
    */
    juce::Result checkDisplay();

    /** Gives the window its icon where no executable resource carries it. */
    void setIcon (juce::DocumentWindow& window);

    /** True where a window manager frames the window only after it is shown, and is told
        the size limits but not the ratio, so that the window must fit its size to the
        constraint again once framed and after every resize the manager makes itself.
    */
    bool fitsSizeAfterWindowManager();

    /** Which window place this copy of the program holds among the copies running for
        this user (on Linux, on this display): 0 in the first, 1 in the next that starts while the first runs, and so
        on, up to maxPlaces - 1 (then every later copy shares the last). Taken on the
        first call and held until the process ends; a copy that ends frees its place.
    */
    int takeWindowPlace();

    constexpr int maxPlaces = 16;

    /** Called before the framework starts: keeps its reads of the desktop's settings from
        writing into the user's folders.
    */
    void prepareEnvironment();

    /** Calls lastWords on the message thread when the connection to the display is lost
        (a logout), before the process ends, as it then must. Call once the window is open.
    */
    void onLostDisplay (std::function<void()> lastWords);

    /** Scales the program's windows as the desktop asks where the framework does not
        follow it by itself: on Linux the Xft.dpi of the X resources, which KDE and many
        window managers set (the framework reads the scale of XSETTINGS and GNOME's
        settings only). Called once the display is known, before the window opens.
    */
    void followDesktopScale();
}
