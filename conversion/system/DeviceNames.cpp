#include "system/DeviceNames.h"

namespace zorta::DeviceNames
{

int windowsDeviceNameLength (const juce::String& name)
{
    // Trailing spaces and dots of the part before the extension do not count. A colon
    // ends that part as a dot does: Win32 opens "aux:" and "NUL:stream" as the device.
    auto end = name.indexOfAnyOf (".:");
    auto stem = name.substring (0, end < 0 ? name.length() : end).trimCharactersAtEnd (" .");

    // CONIN$ and CONOUT$ are the console's input and output for every program that
    // opens them, though Win32 does not turn them into "\\.\" paths.
    for (auto* device : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" })
        if (stem.equalsIgnoreCase (device))
            return stem.length();

    const juce::String digits (juce::CharPointer_UTF8 ("123456789\xc2\xb9\xc2\xb2\xc2\xb3"));

    if (stem.length() == 4
         && (stem.startsWithIgnoreCase ("COM") || stem.startsWithIgnoreCase ("LPT"))
         && digits.containsChar (stem.getLastCharacter()))
        return stem.length();

    return 0;
}

} // namespace zorta::DeviceNames
