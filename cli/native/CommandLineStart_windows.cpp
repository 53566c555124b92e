#include "../CommandLineStart.h"
#include "ConsoleBuffer_windows.h"

#include "system/native/NativeHeaders_windows.h"
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace zorta
{

namespace
{
    void printToConsole (std::ostream& stream, DWORD which)
    {
        auto handle = GetStdHandle (which);
        DWORD mode = 0;

        // A pipe or a file gets the bytes as they are: UTF-8.
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ! GetConsoleMode (handle, &mode))
        {
            // The C runtime takes every character device (NUL among them) for a terminal
            // and writes its standard output to it a byte at a time, one system call
            // each: under Wine a listing sent to NUL cost some 30 calls per preset. The
            // lines are buffered instead, and go out when the run flushes them.
            if (which == STD_OUTPUT_HANDLE)
                std::setvbuf (stdout, nullptr, _IOFBF, 1 << 16);

            return;
        }

        // Never destroyed: the C++ library flushes the streams after static destructors.
        stream.rdbuf (new ConsoleBuffer (handle));
    }
}

juce::Result CommandLineStart::guardStandardStreams()
{
    printToConsole (std::cout, STD_OUTPUT_HANDLE);
    printToConsole (std::cerr, STD_ERROR_HANDLE);
    return juce::Result::ok();
}

// argv holds the arguments in the code page, where a name may have no spelling: the
// same arguments are read again in UTF-16, split by the system's rules.
juce::Result CommandLineStart::getArguments (int, char*[], std::vector<std::string>& arguments)
{
    int argc = 0;
    auto** argv = CommandLineToArgvW (GetCommandLineW(), &argc);

    if (argv == nullptr)
        return juce::Result::fail ("the command line could not be read");

    arguments.clear();

    for (int i = 1; i < argc; ++i)
    {
        // A lone surrogate has no UTF-8 form: refused rather than changed into another name.
        auto length = (int) wcslen (argv[i]);
        auto size = WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, argv[i], length, nullptr, 0, nullptr, nullptr);

        if (size == 0 && length > 0)
        {
            LocalFree (argv);
            return juce::Result::fail ("argument " + juce::String (i) + " is not valid Unicode");
        }

        std::string arg ((size_t) size, '\0');
        WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, argv[i], length, arg.data(), size, nullptr, nullptr);
        arguments.push_back (std::move (arg));
    }

    LocalFree (argv);
    return juce::Result::ok();
}

} // namespace zorta
