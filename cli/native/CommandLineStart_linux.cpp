#include "../CommandLineStart.h"
#include "StoppableOutput_linux.h"
#include "system/StopRequest.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>

namespace zorta
{

namespace
{
    // A stop asked for while the program is still being loaded, before main and the
    // framework's static objects, ends the run as one asked for later: the handlers go
    // first of this program's own code (main installs them again, which does nothing).
    [[gnu::constructor (101)]] void installStopHandlersFirst()
    {
        StopRequest::install();
    }
}

juce::Result CommandLineStart::guardStandardStreams()
{
    std::signal (SIGPIPE, SIG_IGN);

    // The framework's file stream takes descriptor 0 for "no file", and a line meant for
    // the terminal would land in a preset. open gives the lowest free number, and those
    // below fd are open by now.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl (fd, F_GETFD) == -1 && errno == EBADF
             && ::open ("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            return juce::Result::fail ("the standard streams could not be opened on /dev/null");

    // A stop never waits on a reader that stalled.
    static StoppableOutput output (1), error (2);
    std::cout.rdbuf (&output);
    std::cerr.rdbuf (&error);
    return juce::Result::ok();
}

juce::Result CommandLineStart::getArguments (int argc, char* argv[], std::vector<std::string>& arguments)
{
    arguments.assign (argv + 1, argv + argc);
    return juce::Result::ok();
}

} // namespace zorta
