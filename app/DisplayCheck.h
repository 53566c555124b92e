#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether the application can open its window here: a display to show it on and, on
    Windows, the graphics interface the framework's windows need (a session without a
    display driver has neither, and the framework would crash creating the window).
    Says why not, in a few words, when it cannot. One implementation per system
    (native/DisplayCheck_*.cpp).
*/
juce::Result checkDisplay();
