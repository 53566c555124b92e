#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include "presets/AttributeNumberText.h"

/*  A converted preset and the text of its file.

    Guarantees: the text is byte for byte what the framework's XmlElement::writeTo
    gives the same element with the default header, a line wrap length of 60 and CRLF
    line ends, without ever building that element.
*/

namespace zorta
{

/** A converted preset being built: the root element VelmontReverbParams with its
    empty presetName, and its PARAM elements in the order they were appended.

    The PARAMs are kept as the text XmlElement::writeTo gives them in that format,
    made as each is appended: a bank's presets are built and
    written many thousands of times, and building element trees and serialising them
    cost more than all the rest of a conversion together.
*/
class ConvertedPreset
{
public:
    ConvertedPreset();

    /** Appends a PARAM element with the given id and value (writeAttributeNumberText) after
        the others. The id is one of the rules' identifiers: plain ASCII that the
        framework's writer escapes in no way.
    */
    void appendParam (juce::StringRef id, double value);

    /** The complete text of the preset's file, byte for byte what XmlElement::writeTo
        gives the same element in that format.
    */
    juce::MemoryBlock getText() const;

private:
    std::string paramLines;

    JUCE_LEAK_DETECTOR (ConvertedPreset)
};

} // namespace zorta
