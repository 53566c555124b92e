#include "system/native/SystemError.h"

#include "system/native/NativeHeaders_windows.h"

namespace zorta::SystemError
{

juce::String describe (unsigned long code)
{
    wchar_t* text = nullptr;

    FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                    nullptr, (DWORD) code, 0, (LPWSTR) &text, 0, nullptr);

    // An HRESULT is known by its hexadecimal form, a Win32 code by its number.
    auto unknown = code > 0xffff ? "error 0x" + juce::String::toHexString ((int) code)
                                 : "error " + juce::String ((int) code);

    // The system's text ends in a line end: a reason is one line.
    juce::String result (text != nullptr ? juce::String (text).trim() : unknown);
    LocalFree (text);
    return result.trimCharactersAtEnd (".");
}

juce::Result fail (unsigned long code)
{
    return juce::Result::fail (describe (code));
}

} // namespace zorta::SystemError
