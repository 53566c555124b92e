/*
 * Stretches one picture over the whole component and gives the converter panel the same bounds, so
 * both follow the window's size.
 */
#include "MainComponent.h"

#include "BinaryData.h"

MainComponent::MainComponent()
{
    // This already calls resized, which may use converter because members are built before this
    // body.
    setSize (800, 600);
    addAndMakeVisible (converter);
}

void MainComponent::paint (juce::Graphics& g)
{
    auto background = juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize);

    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight(), false);
}

void MainComponent::resized()
{
    converter.setBounds (0, 0, getWidth(), getHeight());
}
