#include "../BusyCursor.h"

#include "native/WindowsHeaders.h"

void BusyCursor::show (juce::Component&, bool busy)
{
    // The cursor belongs to the thread: it stays until the message loop sets another.
    if (busy)
        SetCursor (LoadCursor (nullptr, IDC_WAIT));
    else
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}
