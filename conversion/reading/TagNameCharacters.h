#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** Whether a character beyond ASCII is a letter or digit that a tag or attribute name
    may hold, by the project's own table (generated from the Unicode data at build time):
    the same answer on every system, whatever its C library or locale says.
*/
bool isTagNameLetterOrDigit (juce::juce_wchar c);

} // namespace zorta
