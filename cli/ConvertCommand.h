#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace zorta
{

/** The command-line converter: zorta-convert [--output-dir DIR] PATH...

    Prints the path of every preset written to out and one line per failed file to err.
    Returns 0 when every file was converted completely, 1 when any file was rejected or
    any preset not written, and 2 on a usage error.
*/
int runConvertCommand (const juce::StringArray& args, std::ostream& out, std::ostream& err);

} // namespace zorta
