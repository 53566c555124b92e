#include "ConvertCommand.h"

#include <iostream>

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    auto status = zorta::runConvertCommand (args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
