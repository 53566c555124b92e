#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the window system needs told directly: the framework names no owner for a
    window. One implementation per system (native/DialogOwner_*.cpp).
*/
namespace DialogOwner
{
    /** Marks window as a dialog of owner's window, so that the window manager keeps it
        above its owner. Both must be on the desktop.
    */
    void set (juce::Component& window, juce::Component& owner);
}
