// The framework's own X11 declarations, which it offers behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "../BusyCursor.h"

void BusyCursor::show (juce::Component& component, bool busy)
{
    auto windowH = (::Window) (juce::pointer_sized_uint) component.getTopLevelComponent()->getWindowHandle();

    if (windowH == 0)
        return;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        static const Cursor watch = x->xCreateFontCursor (display, XC_watch);

        // None: the window's own cursor is the one of its parent, as the framework's usual.
        x->xDefineCursor (display, windowH, busy ? watch : None);

        // Sent now: the message loop, which would send it, waits for the conversion.
        x->xFlush (display);
    }

    if (! busy)
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}
