#include "../CommandLineStart.h"

#include "system/native/NativeHeaders_windows.h"
#include <shellapi.h>

#include <iostream>
#include <streambuf>

namespace zorta
{

namespace
{
    /** Writes UTF-8 text to a console as UTF-16, so that the console's code page does
        not matter. A sequence cut at the end of the buffer waits for its last bytes.
    */
    class ConsoleBuffer  : public std::streambuf
    {
    public:
        explicit ConsoleBuffer (HANDLE h) : console (h)
        {
            setp (buffer, buffer + sizeof (buffer));
        }

    protected:
        int_type overflow (int_type c) override
        {
            if (! writeOut (false))
                return traits_type::eof();

            if (! traits_type::eq_int_type (c, traits_type::eof()))
            {
                *pptr() = traits_type::to_char_type (c);
                pbump (1);
            }

            return traits_type::not_eof (c);
        }

        int sync() override     { return writeOut (true) ? 0 : -1; }

    private:
        /** Writes the whole characters held, keeping an unfinished one unless all is due. */
        bool writeOut (bool all)
        {
            auto size = (int) (pptr() - pbase());
            auto complete = all ? size : completeLength (pbase(), size);
            bool ok = true;

            if (complete > 0)
            {
                auto numWide = MultiByteToWideChar (CP_UTF8, 0, pbase(), complete, nullptr, 0);
                std::wstring wide ((size_t) numWide, L'\0');
                MultiByteToWideChar (CP_UTF8, 0, pbase(), complete, wide.data(), numWide);

                for (size_t done = 0; ok && done < wide.size();)
                {
                    DWORD written = 0;
                    ok = WriteConsoleW (console, wide.data() + done, (DWORD) (wide.size() - done), &written, nullptr) != 0
                           && written > 0;
                    done += written;
                }
            }

            std::char_traits<char>::move (buffer, pbase() + complete, (size_t) (size - complete));
            setp (buffer, buffer + sizeof (buffer));
            pbump (size - complete);
            return ok;
        }

        /** The bytes up to the start of a UTF-8 sequence cut short at the end. */
        static int completeLength (const char* text, int size)
        {
            for (int back = 1; back <= 3 && back <= size; ++back)
            {
                auto byte = (unsigned char) text[size - back];

                if ((byte & 0xc0) != 0x80)
                {
                    auto length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
                    return length > back ? size - back : size;
                }
            }

            return size;
        }

        HANDLE console;
        char buffer[4096];
    };

    void printToConsole (std::ostream& stream, DWORD which)
    {
        auto handle = GetStdHandle (which);
        DWORD mode = 0;

        // A pipe or a file gets the bytes as they are: UTF-8.
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ! GetConsoleMode (handle, &mode))
            return;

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
