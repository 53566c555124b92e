#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zorta
{

/** One option of a command line, declared once: how it is written, what --help says of
    it, and what it does, side by side (as the framework's ConsoleApplication keeps a
    command's help beside its handler), so that the parser and --help cannot drift apart.
*/
struct CommandLineOption
{
    char shortName;             // '\0' when it has none
    std::string longName;       // without its "--"
    std::string valueName;      // "" for a switch; else its value, as in "-o DIR", "-oDIR", "--output-dir=DIR"
    std::string help;           // its lines, each fitting beside the names in 80 columns

    /** Applies the option ("" for a value that is missing), and returns an exit status
        when the run ends here (--help, or a value that will not do).
    */
    std::function<std::optional<int> (const std::string& value)> apply;
};

} // namespace zorta
