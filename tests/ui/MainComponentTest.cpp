#include "MainComponent.h"
#include "MainWindow.h"

#include <gtest/gtest.h>

TEST (MainComponent, AsksFor800By600AndGivesThePanelItsWholeArea)
{
    MainComponent content;
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_EQ (content.getConverter().getBounds(), content.getLocalBounds());
    EXPECT_TRUE (content.getConverter().isVisible());
    EXPECT_EQ (content.getConverter().getParentComponent(), &content);

    content.setSize (612, 408);
    EXPECT_EQ (content.getConverter().getBounds(), juce::Rectangle<int> (0, 0, 612, 408));
}

TEST (MainComponent, BackgroundCoversTheWholeAreaOpaquely)
{
    MainComponent content;
    content.setSize (1020, 680);

    // The last argument clears the image to transparent, so a pixel that paint leaves alone keeps
    // alpha 0 and fails the check below.
    juce::Image image (juce::Image::ARGB, 1020, 680, true);
    {
        juce::Graphics g (image);
        content.paint (g);
    }

    // Scaling softens the outermost pixels; everything inside is fully covered.
    for (auto [x, y] : { std::pair { 2, 2 }, { 1016, 2 }, { 2, 676 }, { 1016, 676 }, { 510, 340 } })
    {
        auto pixel = image.getPixelAt (x, y);
        EXPECT_EQ (pixel.getAlpha(), 255) << x << "," << y;
        EXPECT_LT (pixel.getBrightness(), 0.3f) << "a dark background";
    }
}

TEST (MainWindow, EachCopyOpensAStepFromTheOneBefore)
{
    const juce::Rectangle<int> area (0, 0, 1920, 1080), centred (560, 273, 800, 533);
    struct Case { const char* name; juce::Rectangle<int> area; int place; juce::Point<int> expected; };

    // 1080 - 806 leaves room for 274 / 40 = 6 steps down; the seventh starts over.
    for (auto& c : { Case { "the first copy", area, 0, { 560, 273 } },
                     Case { "the second copy", area, 1, { 600, 313 } },
                     Case { "the third copy", area, 2, { 640, 353 } },
                     Case { "the last that fits", area, 6, { 800, 513 } },
                     Case { "one past it starts over", area, 7, { 560, 273 } },
                     Case { "then steps again", area, 8, { 600, 313 } },
                     Case { "no room for a step", { 0, 0, 1360, 806 }, 3, { 560, 273 } },
                     Case { "a window larger than its screen", { 0, 0, 640, 480 }, 2, { 560, 273 } } })
    {
        auto placed = MainWindow::placeForCopy (centred, c.place, c.area);
        EXPECT_EQ (placed.getPosition(), c.expected) << c.name;
        EXPECT_EQ (placed.getWidth(), 800) << c.name;
    }
}

// The window starts centred, and on the screen whatever the desktop's scale: at a scale of
// two 800 x 533 is larger than a 1280 x 1024 screen (640 x 512), and centred it would
// begin left of the screen's edge, its title bar out of reach.
TEST (MainWindow, StartsCentredOnItsScreenAndWithinIt)
{
    struct Case { const char* name; juce::Rectangle<int> area; juce::Rectangle<int> expected; };

    for (auto& c : { Case { "a screen it fits", { 0, 0, 1920, 1080 }, { 560, 273, 800, 533 } },
                     Case { "a second screen it fits", { 1920, 0, 1280, 1024 }, { 2160, 245, 800, 533 } },
                     Case { "a scale of two on 1280 x 1024", { 0, 0, 640, 512 }, { 32, 64, 576, 383 } },
                     Case { "a screen below the smallest size", { 0, 0, 400, 300 }, { 0, 0, 510, 340 } },
                     Case { "such a screen right of another", { 1920, 24, 400, 300 }, { 1920, 24, 510, 340 } } })
    {
        EXPECT_EQ (MainWindow::startBounds (800, 533, c.area), c.expected) << c.name;
    }
}
