#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorta
{

/** The framework's default look, with a ring drawn inside a button while it has the
    keyboard focus, so that a person using the keyboard sees what Space and Return press,
    and around a text field while it has it, read-only or not.
*/
class FocusRingLook  : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** The ring's colour: a blue that stands out on the white button and the dark window. */
    static constexpr juce::uint32 ringColour = 0xff2f7de1;
};

} // namespace zorta
