#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the window system on Linux needs told directly: the framework names no owner
    for a window.
*/
namespace X11Window
{
    /** Marks window as a dialog of owner's window (WM_TRANSIENT_FOR): the window
        manager keeps it above its owner. Both must be on the desktop.
    */
    void setOwner (juce::Component& window, juce::Component& owner);
}
