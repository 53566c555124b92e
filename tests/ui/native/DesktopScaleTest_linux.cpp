#include "native/DesktopScale_linux.h"

#include <gtest/gtest.h>

// The scale the X resources ask for: Xft.dpi over 96, as xrdb writes them; anything else
// leaves the framework's own scale.
TEST (DesktopScale, FollowsXftDpiOfTheResources)
{
    const struct { const char* resources; double scale; } cases[] = {
        { "Xft.dpi:\t192\n",                                       2.0 },
        { "Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n",    1.5 },
        { "Xft.dpi: 96",                                           1.0 },
        { "Xft.antialias:\t1\n",                                   0.0 },
        { "Xft.dpi:\tlarge\n",                                     0.0 },
        { "Xft.dpi:\t-192\n",                                      0.0 },
        { "Xft.dpi:\t100000\n",                                    0.0 },
        { "Xft.dpix:\t192\n",                                      0.0 },
        { "",                                                      0.0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (desktopScaleFromResources (c.resources), c.scale) << c.resources;
}
