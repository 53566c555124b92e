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
