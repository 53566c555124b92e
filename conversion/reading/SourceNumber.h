#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

#include "reading/ProgramTree.h"

/*  Source values: the numbers in an old preset file's attributes.

    Guarantees: a text reads as the same number on every system, correctly rounded,
    whatever the system's locale or C library.
*/

namespace zorta
{

/** The white space skipped before a number, and the only white space the markup check
    accepts in tags: the ASCII space, tab, line feed, vertical tab, form feed and
    carriage return. Systems disagree on white space beyond ASCII (Windows counts a
    no-break space, Linux does not), so none of it counts anywhere.
*/
constexpr bool isSourceSpace (juce::juce_wchar c)    { return c == ' ' || (c >= 9 && c <= 13); }

/** Reads a number the way the old plug-in's files hold them: ASCII white space, a sign,
    digits with an optional point and an optional exponent, and what follows ignored;
    "inf" and "nan" in any letter case; 0 when no number begins the text (a no-break
    space before the digits included). The digits are converted exactly (correctly
    rounded), the same on every system.
*/
double readSourceNumber (std::string_view text);

/** The number in an element's first attribute, narrowed to single precision. */
float readSourceValue (const ProgramTree& tree, const ProgramTree::Element& element);

} // namespace zorta
