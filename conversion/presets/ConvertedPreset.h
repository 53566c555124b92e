#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include "presets/AttributeNumberText.h"

/*  A converted preset and the text of its file.

    Guarantees: the text is byte for byte what the framework's XmlElement::writeTo
    gives the same element with presetTextFormat(), without ever building that element.
*/

namespace zorta
{

/** A converted preset being built: the root element VelmontReverbParams with its
    empty presetName, and its PARAM elements in the order they were appended.

    The PARAMs are kept as the text XmlElement::writeTo gives them with
    presetTextFormat(), made as each is appended: a bank's presets are built and
    written many thousands of times, and building element trees and serialising them
    cost more than all the rest of a conversion together.
*/
class ConvertedPreset
{
public:
    ConvertedPreset() = default;

    /** Appends a PARAM element with the given id and value (attributeNumberText) after
        the others. The id is one of the rules' identifiers: plain ASCII that the
        framework's writer escapes in no way.
    */
    void appendParam (juce::StringRef id, double value);

    int getNumParams() const noexcept     { return numParams; }

    /** The complete text of the preset's file, byte for byte what XmlElement::writeTo
        gives the same element with presetTextFormat().
    */
    juce::MemoryBlock getText() const;

private:
    std::string paramLines;
    int numParams = 0;

    JUCE_LEAK_DETECTOR (ConvertedPreset)
};

/** Appends a PARAM element with the given id and value as the preset's last child. */
inline void appendParam (ConvertedPreset& preset, juce::StringRef id, double value)    { preset.appendParam (id, value); }

/** The text layout of every converted preset: default header, CRLF line ends. */
juce::XmlElement::TextFormat presetTextFormat();

/** The complete text of a preset's file. */
inline juce::MemoryBlock presetText (const ConvertedPreset& preset)    { return preset.getText(); }

} // namespace zorta
