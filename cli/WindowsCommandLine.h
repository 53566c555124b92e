#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorta
{

/** The command line as Windows gives it: in UTF-16, whatever the code page.

    The C library's argv holds the arguments in the code page, where a name such as
    "dev ü.xml" may have no spelling (it arrives as "dev ?.xml"); these are the same
    arguments, split by the system's rules, in UTF-8.
*/
namespace WindowsCommandLine
{
    /** The arguments after the program's name, or nothing (with the reason in problem)
        when one is not valid UTF-16, and so names no file.
    */
    std::optional<std::vector<std::string>> getArguments (std::string& problem);

    /** Makes std::cout and std::cerr print UTF-8 text as the text itself in a console
        (whatever its code page), and pass it on unchanged, as UTF-8, to a pipe or file.
    */
    void printTextToConsoles();
}

} // namespace zorta
