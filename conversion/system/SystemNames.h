#pragma once

#include <string>

/*  Names as the system gives them: bytes on Linux, UTF-16 units on Windows. A name
    becomes text only once it is known to be text, so that no byte sequence can be read
    as another name ("/" or ".." spelled overlong); a name that is not is shown with its
    offending units escaped, never decoded.
*/

namespace zorta::SystemNames
{

/** True when the bytes are well-formed UTF-8: no overlong form, no encoded surrogate,
    nothing above U+10FFFF, no sequence cut short, and no NUL.
*/
bool isStrictUtf8 (const char* data, size_t size);

inline bool isStrictUtf8 (const std::string& name)    { return isStrictUtf8 (name.data(), name.size()); }

/** The bytes with every byte that is not part of a well-formed sequence written as
    \xHH (capital hexadecimal digits); well-formed text is kept as it is.
*/
std::string escapedUtf8 (const std::string& name);

/** True when every surrogate of the UTF-16 units is paired, and none is NUL. */
bool isPairedUtf16 (const char16_t* units, size_t size);

/** UTF-8 of the units, each unpaired surrogate written as \uHHHH. */
std::string escapedUtf16 (const char16_t* units, size_t size);

} // namespace zorta::SystemNames
