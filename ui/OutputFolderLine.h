#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorta
{

/** The line below the panel's texts that says where the last run's presets went: how
    many were written into which folder, the folder's path shortened in the middle
    where it does not fit, never the counts. A click, Return or Space on it opens that
    folder in the desktop's file manager (onClick). Empty and out of the way until
    show is first called; when no preset was written it says so, names no folder and
    opens nothing.
*/
class OutputFolderLine  : public juce::Button
{
public:
    OutputFolderLine();

    /** After a run: how many presets were written into folder. */
    void show (size_t presets, const juce::File& folder);

    /** The whole text, with the whole path. */
    const juce::String& getText() const noexcept        { return text; }

    /** The folder a click opens: none when no preset was written. */
    const juce::File& getFolder() const noexcept        { return folder; }

    /** The text as drawn in width: the path shortened in the middle until it fits. */
    juce::String getFittedText (float width) const;

    /** text with its middle characters from the first quote to the last replaced by
        an ellipsis until it fits in width; the parts outside the quotes are kept.
    */
    static juce::String shortenInTheMiddle (const juce::String& text, const juce::Font&, float width);

    juce::Font getLineFont() const                      { return juce::Font (15.0f, juce::Font::underlined); }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::String text;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (OutputFolderLine)
};

} // namespace zorta
