// The device names Windows opens whatever else a path says, as Win32 reads a name: its
// part before the first dot or colon, the spaces and dots it ends with left out.

#include "system/DeviceNames.h"

#include <gtest/gtest.h>

using namespace zorta;

TEST (DeviceNames, ANameIsADeviceAsWin32ReadsIt)
{
    const struct { const char* name; int length; } cases[] = {
        { "NUL",            3 },
        { "nul.xml",        3 },
        { "Aux .txt",       3 },
        { "PRN..",          3 },
        { "COM1",           4 },
        { "CONIN$",         6 },
        // A colon ends the name as a dot does: "aux:" is the device, as "CON:" was in DOS.
        { "aux:",           3 },
        { "Con :",          3 },
        { "NUL:stream",     3 },
        { "LPT3:.txt",      4 },
        // Names that only start like a device's.
        { "NULL",           0 },
        { "CONSOLE:",       0 },
        { "My NUL",         0 },
        { "COM10",          0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (DeviceNames::windowsDeviceNameLength (c.name), c.length) << c.name;
}
