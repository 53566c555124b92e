#pragma once

#include <juce_core/juce_core.h>

#include <ostream>
#include <string>
#include <vector>

namespace zorta
{

/** The command-line converter: zorta-convert [-r] [-n] [-o DIR] PATH...

    Prints the path of every preset written to out, as it is written, and one line per
    failed file to err. Returns 0 when every file was converted completely, 1 when any
    file was rejected or missing, any preset not written, or a stream could not be
    written, and 2 on a usage error.

    The arguments are the raw bytes the shell gave: names need not be valid UTF-8.
*/
int runConvertCommand (const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace zorta
