#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The system's busy cursor over a window while the message thread works.

    The framework sets cursors when its message loop handles mouse events, which it does
    not while a conversion runs, and only over the window it last saw the mouse in (a
    drop brings no mouse events): the cursor is set on the window itself, at once.
    One implementation per system (native/BusyCursor_*.cpp).
*/
namespace BusyCursor
{
    /** Shows the busy cursor over the window of component, or puts the usual one back. */
    void show (juce::Component& component, bool busy);
}
