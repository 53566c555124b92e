#include "ConvertCommand.h"

#include <iostream>

int main (int argc, char* argv[])
{
    std::vector<std::string> args (argv + 1, argv + argc);
    auto status = zorta::runConvertCommand (args, std::cout, std::cerr);

    // What is still buffered must reach its file, or the run fails (a full disk).
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
