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

    /** Calls lastWords on the message thread when the connection to the display is lost
        (a logout), before the process ends, as it then must. Call once the window is open.
    */
    void onLostDisplay (std::function<void()> lastWords);
}
