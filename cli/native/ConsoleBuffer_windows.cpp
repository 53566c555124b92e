/*
 * Gathers stream output in a fixed buffer and, when that fills or is flushed, converts it to
 * UTF-16 for the console; a character cut off by a full buffer moves to the front and goes out
 * with the next round.
 */
#include "ConsoleBuffer_windows.h"

#include <string>

namespace zorta
{

ConsoleBuffer::ConsoleBuffer (HANDLE h) : console (h)
{
    setp (buffer, buffer + sizeof (buffer));
}

ConsoleBuffer::int_type ConsoleBuffer::overflow (int_type c)
{
    if (! writeOut (false))
        return traits_type::eof();

    // At most three bytes stay behind after writeOut (false), so c has room.
    if (! traits_type::eq_int_type (c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type (c);
        pbump (1);
    }

    return traits_type::not_eof (c);
}

int ConsoleBuffer::sync()
{
    return writeOut (true) ? 0 : -1;
}

bool ConsoleBuffer::writeOut (bool all)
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
            // The console may take only part of the text; taking none counts as failure, or the
            // loop might never end.
            ok = WriteConsoleW (console, wide.data() + done, (DWORD) (wide.size() - done), &written, nullptr) != 0
                   && written > 0;
            done += written;
        }
    }

    // Reached after a failure too: text that failed is dropped, not retried.
    std::char_traits<char>::move (buffer, pbase() + complete, (size_t) (size - complete));
    setp (buffer, buffer + sizeof (buffer));
    pbump (size - complete);
    return ok;
}

int ConsoleBuffer::completeLength (const char* text, int size)
{
    for (int back = 1; back <= 3 && back <= size; ++back)
    {
        auto byte = (unsigned char) text[size - back];

        if ((byte & 0xc0) != 0x80)
        {
            // With 0xc3 as the last byte, length is 2 and back is 1, so size - 1 is returned.
            auto length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
            return length > back ? size - back : size;
        }
    }

    return size;
}

} // namespace zorta
