#include "presets/ConvertedPreset.h"

#include <cstring>

namespace zorta
{

namespace
{
    const char* const presetStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmontReverbParams presetName=\"\"";
    const char* const presetEnd = "</VelmontReverbParams>\r\n";
}

void ConvertedPreset::appendParam (juce::StringRef id, double value)
{
    char number[maxAttributeNumberTextBytes];
    auto numberLength = writeAttributeNumberText (value, number);
    auto idLength = std::strlen (id.text.getAddress());

    paramLines.append ("  <PARAM id=\"");
    paramLines.append (id.text.getAddress(), idLength);
    paramLines.append ("\"");

    // The framework's writer starts a new line before an attribute once the attributes
    // already on the line take more than the wrap length (60), indented past the tag.
    if (idLength + 6 > 60)
        paramLines.append ("\r\n        ");

    paramLines.append (" value=\"");
    paramLines.append (number, numberLength);
    paramLines.append ("\"/>\r\n");
}

juce::MemoryBlock ConvertedPreset::getText() const
{
    juce::MemoryOutputStream text (std::strlen (presetStart) + paramLines.size() + std::strlen (presetEnd) + 8);
    text << presetStart;

    // An element without children is closed in its own tag.
    if (paramLines.empty())
        return text << "/>\r\n", text.getMemoryBlock();

    text << ">\r\n";
    text.write (paramLines.data(), paramLines.size());
    text << presetEnd;
    return text.getMemoryBlock();
}

} // namespace zorta
