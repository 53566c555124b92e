#include "presets/ConvertedPreset.h"

#include <cstring>
#include <string_view>

namespace zorta
{

namespace
{
    const char* const presetStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmontReverbParams presetName=\"\"";
    const char* const presetEnd = "</VelmontReverbParams>\r\n";
}

ConvertedPreset::ConvertedPreset()
{
    // A preset of every parameter the rules know takes about a kilobyte: room for it at
    // once, rather than growing through six sizes for each of thousands of presets.
    paramLines.reserve (1536);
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
    // An element without children is closed in its own tag.
    const std::string_view start (presetStart), end (presetEnd);
    const std::string_view open (paramLines.empty() ? "/>\r\n" : ">\r\n");
    const auto close = paramLines.empty() ? std::string_view() : end;

    juce::MemoryBlock text (start.size() + open.size() + paramLines.size() + close.size());
    auto* out = static_cast<char*> (text.getData());

    for (auto part : { start, open, std::string_view (paramLines), close })
    {
        if (! part.empty())
            std::memcpy (out, part.data(), part.size());

        out += part.size();
    }

    return text;
}

} // namespace zorta
