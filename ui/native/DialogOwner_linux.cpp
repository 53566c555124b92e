// The framework's own X11 declarations, which it offers behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "../DialogOwner.h"

void DialogOwner::set (juce::Component& window, juce::Component& owner)
{
    // WM_TRANSIENT_FOR, set on the X window itself.
    auto windowH = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    auto ownerH = (::Window) (juce::pointer_sized_uint) owner.getTopLevelComponent()->getWindowHandle();
    auto* display = windowH != 0 && ownerH != 0 ? juce::XWindowSystem::getInstance()->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xChangeProperty (display, windowH, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32,
                                                      PropModeReplace, (unsigned char*) &ownerH, 1);
}
