#include "CommandLineStart.h"
#include "ConvertCommand.h"
#include "system/StopRequest.h"

#include <iostream>

int main (int argc, char* argv[])
{
    // Ctrl+C lets the batch in flight finish and releases the locks; asked for at any
    // moment, from the first one on, it ends the run the same way.
    zorta::StopRequest::install();

    if (zorta::CommandLineStart::guardStandardStreams().failed())
        return 1;

    std::vector<std::string> args;

    if (auto read = zorta::CommandLineStart::getArguments (argc, argv, args); read.failed())
    {
        std::cerr << "zorta-convert: " << read.getErrorMessage() << std::endl;
        return 2;
    }

    auto status = zorta::runConvertCommand (args, std::cout, std::cerr);

    // What is still buffered must reach its file, or the run fails (a full disk).
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
