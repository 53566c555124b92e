#include "../DialogOwner.h"

// Windows shows the system's own message boxes, which need no owner of ours.
void DialogOwner::set (juce::Component&, juce::Component&) {}
