#include "../BusyCursor.h"

#include "system/native/NativeHeaders_windows.h"

void BusyCursor::show (juce::Component&, bool busy)
{
    // The cursor belongs to the thread: it stays until the message loop sets another.
    if (busy)
        SetCursor (LoadCursor (nullptr, IDC_WAIT));
    else
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}
