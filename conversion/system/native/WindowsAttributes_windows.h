#pragma once

#include <juce_core/juce_core.h>

namespace zorta::WindowsPaths
{

/** What a full path names, as WindowsPaths::attributesOf finds it. */
struct Attributes
{
    bool exists = false, isFolder = false, isLink = false;
    juce::Result reached = juce::Result::ok();     // the system's reason, when it does not exist
};

} // namespace zorta::WindowsPaths
