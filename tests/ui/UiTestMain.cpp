#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Components need the framework's GUI side set up; no window is ever shown.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
