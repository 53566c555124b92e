#pragma once

#include <juce_core/juce_core.h>

/*  The names Windows keeps for devices. Whatever folder it stands in and whatever
    extension follows, a name such as CON, nul.xml, COM1 or CONIN$ opens the device
    (the console, a serial port, nothing), never a file of that name: so no preset or
    folder is ever made under one. The same rule on every system, so that a library
    gives the same names everywhere.
*/

namespace zorta::DeviceNames
{

/** The length of the device name a file name starts with (its part before the first
    dot or colon, trailing spaces and dots left out, in any letter case), or 0 when it
    names no device.
*/
int windowsDeviceNameLength (const juce::String& name);

} // namespace zorta::DeviceNames
