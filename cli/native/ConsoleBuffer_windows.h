#pragma once

#include "system/native/NativeHeaders_windows.h"

#include <streambuf>

namespace zorta
{

/** Writes UTF-8 text to a console as UTF-16, so that the console's code page does
    not matter. A sequence cut at the end of the buffer waits for its last bytes.
*/
class ConsoleBuffer  : public std::streambuf
{
public:
    explicit ConsoleBuffer (HANDLE);

protected:
    int_type overflow (int_type c) override;
    int sync() override;

private:
    /** Writes the whole characters held, keeping an unfinished one unless all is due. */
    bool writeOut (bool all);

    /** The bytes up to the start of a UTF-8 sequence cut short at the end. */
    static int completeLength (const char* text, int size);

    HANDLE console;
    char buffer[4096];
};

} // namespace zorta
