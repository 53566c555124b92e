#include "ConvertCommand.h"

#if JUCE_WINDOWS
 #include "WindowsCommandLine.h"
#endif

#include <iostream>

namespace
{
    /** The arguments in UTF-8 (on Windows read in UTF-16, whatever the code page), or
        nothing when they name no file (reported).
    */
    std::optional<std::vector<std::string>> startCommandLine (int argc, char* argv[])
    {
       #if JUCE_WINDOWS
        juce::ignoreUnused (argc, argv);
        zorta::WindowsCommandLine::printTextToConsoles();
        std::string problem;
        auto args = zorta::WindowsCommandLine::getArguments (problem);

        if (! args)
            std::cerr << "zorta-convert: " << problem << std::endl;

        return args;
       #else
        return std::vector<std::string> (argv + 1, argv + argc);
       #endif
    }
}

int main (int argc, char* argv[])
{
    auto args = startCommandLine (argc, argv);

    if (! args)
        return 2;

    auto status = zorta::runConvertCommand (*args, std::cout, std::cerr);

    // What is still buffered must reach its file, or the run fails (a full disk).
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
