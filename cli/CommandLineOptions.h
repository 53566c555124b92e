#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CommandLineOption.h"

namespace zorta
{

using CommandLineOptions = std::vector<CommandLineOption>;

/** Applies the options in args in their order and collects the other arguments, raw
    bytes as the shell gave them, taking options as getopt_long does: anywhere among
    the arguments; "-oDIR" and "-o DIR", "--output-dir=DIR" and "--output-dir DIR";
    short options grouped ("-rn", "-rnoDIR"); a long option by any beginning of its
    name that no other option's name shares ("--out"). "--" ends the options, "-" is
    an argument. Returns an exit status when the run ends here: the first option that
    ends it, or what unknownOption returns for an option no declared one matches
    (given "-x" for a short one, the whole argument for a long one).
*/
std::optional<int> parseCommandLine (const std::vector<std::string>& args, const CommandLineOptions& options,
                                     std::vector<std::string>& arguments,
                                     const std::function<int (const std::string& unknown)>& unknownOption);

/** The options for a usage line: "[-r] [-n] [-o DIR]", switches first. */
std::string usageOf (const CommandLineOptions& options);

/** The lines of --help for the options, in their order, after the given rows of
    arguments (names, help).
*/
std::string describe (const std::vector<std::pair<std::string, std::string>>& arguments, const CommandLineOptions& options);

} // namespace zorta
