#pragma once

#include "Converter.h"

/** The window's content: the background picture, with the converter panel on top. */
class MainComponent  : public juce::Component
{
public:
    MainComponent();

    void paint (juce::Graphics&) override;
    void resized() override;

    zorta::Converter& getConverter() noexcept      { return converter; }

private:
    zorta::Converter converter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
