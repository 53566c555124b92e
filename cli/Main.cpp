#include "CommandLineStart.h"
#include "ConvertCommand.h"
#include "system/StopRequest.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (zorta::CommandLineStart::guardStandardStreams().failed())
        return 1;

    std::vector<std::string> args;

    if (auto read = zorta::CommandLineStart::getArguments (argc, argv, args); read.failed())
    {
        std::cerr << "zorta-convert: " << read.getErrorMessage() << std::endl;
        return 2;
    }

    // Ctrl+C lets the batch in flight finish and releases the locks.
    zorta::StopRequest::install();

    auto status = zorta::runConvertCommand (args, std::cout, std::cerr);

    // What is still buffered must reach its file, or the run fails (a full disk).
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
