#pragma once

#include <juce_core/juce_core.h>

/*  The text of a number as a converted preset's PARAM value.

    Guarantees: the text is byte for byte what XmlElement::setAttribute gives the same
    double, on every system and in every build, and it never takes more than
    maxAttributeNumberTextBytes.
*/

namespace zorta
{

/** The longest attribute number text, in bytes. */
constexpr size_t maxAttributeNumberTextBytes = 32;

/** Writes the text a number gets as a PARAM value to out, which has room for
    maxAttributeNumberTextBytes, and returns its length: e.g. "33.0", "-0.0",
    "0.6000000238418579", the text XmlElement::setAttribute gives a double.
*/
size_t writeAttributeNumberText (double value, char* out) noexcept;

} // namespace zorta
