/*
 * Checks that the main component opens at 800 by 600, keeps its converter panel filling it after a
 * resize, and paints a dark, opaque background into an image.
 */
#include "MainComponent.h"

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
