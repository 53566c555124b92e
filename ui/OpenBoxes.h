#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Owns the open information boxes; whatever is still open at shutdown goes with the
    framework.
*/
class OpenBoxes  : private juce::DeletedAtShutdown
{
public:
    ~OpenBoxes() override;

    juce::OwnedArray<juce::AlertWindow> boxes;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (OpenBoxes)
};
