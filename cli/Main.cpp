#include "ConvertCommand.h"
#include "StopRequest.h"

#if JUCE_WINDOWS
 #include "WindowsCommandLine.h"
#endif

#include <iostream>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
#endif

namespace
{
    /** Makes the run independent of the streams the shell gave it. A reader that goes
        away (`| head`) fails the writes to that stream, which fails the run, instead of
        killing the process between two batches of presets. A descriptor 0, 1 or 2 that
        is closed is opened on the null device before any file is, so that no input or
        lock file takes its number: the framework's file stream takes descriptor 0 for
        "no file", and a line meant for the terminal would land in a preset.
        False when that cannot be made sure of.
    */
    bool guardStandardStreams()
    {
       #if ! JUCE_WINDOWS
        std::signal (SIGPIPE, SIG_IGN);

        // open gives the lowest free number, and those below fd are open by now.
        for (int fd = 0; fd <= 2; ++fd)
            if (::fcntl (fd, F_GETFD) == -1 && errno == EBADF
                 && ::open ("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
                return false;
       #endif

        return true;
    }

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
    if (! guardStandardStreams())
        return 1;

    auto args = startCommandLine (argc, argv);

    if (! args)
        return 2;

    // Ctrl+C lets the batch in flight finish and releases the locks.
    zorta::StopRequest::install();

    auto status = zorta::runConvertCommand (*args, std::cout, std::cerr);

    // What is still buffered must reach its file, or the run fails (a full disk).
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
