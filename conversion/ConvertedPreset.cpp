#include "ConvertedPreset.h"

#include "DocumentsFolder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace zorta
{

namespace
{
    /** Drops the zeros that end the digits after the point, keeping one digit there, as
        the framework shortens the text of a double. Returns the new end.
    */
    char* trimFractionZeros (char* point, char* end) noexcept
    {
        while (end > point + 2 && end[-1] == '0')
            --end;

        return end;
    }

    /** The framework's shortening of a number in scientific notation: zeros that end the
        mantissa's fraction go (one digit stays after the point), the exponent loses its
        "+" and its leading zeros, and an exponent of zero goes together with its "e".
    */
    size_t shortenScientific (char* text, char* end) noexcept
    {
        auto* e = std::find (text, end, 'e');
        auto* mantissaEnd = trimFractionZeros (std::find (text, e, '.'), e);

        auto* exponent = e + 1;
        bool negative = (*exponent == '-');
        exponent += (*exponent == '-' || *exponent == '+') ? 1 : 0;

        while (exponent < end && *exponent == '0')
            ++exponent;

        auto* out = mantissaEnd;

        if (exponent < end)
        {
            *out++ = 'e';

            if (negative)
                *out++ = '-';

            out = std::copy (exponent, end, out);
        }

        return (size_t) (out - text);
    }

    /** The digits after the point the framework writes for a magnitude in
        (0.00001, 1000000): fifteen after the first significant digit, so one more for
        each power of ten the magnitude lies below 1 and one fewer for each it reaches
        above 1, never fewer than 10 nor more than 20.
    */
    int decimalPlacesFor (double magnitude) noexcept
    {
        // Literals rather than a running product, which would drift off the exact powers.
        static constexpr double powersOfTen[] = { 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0,
                                                  1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5 };
        int places = 20;

        for (auto power : powersOfTen)
            if (magnitude >= power)
                --places;

        return places;
    }

    const char* const presetStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmontReverbParams presetName=\"\"";
    const char* const presetEnd = "</VelmontReverbParams>\r\n";
}

size_t writeAttributeNumberText (double value, char* out) noexcept
{
    // The same text the framework gives a double in XmlElement::setAttribute, made with
    // std::to_chars rather than the framework's stream: it is many times faster, and
    // its digits are correctly rounded by the same code in every build, where a stream
    // formats with the system's C library.
    auto copy = [out] (const char* text)
    {
        auto length = std::strlen (text);
        std::memcpy (out, text, length);
        return length;
    };

    // The framework's own double-to-text conversion has no defined result for
    // infinities and not-a-number; these texts read back as the same values.
    if (std::isnan (value))
        return copy ("nan");

    if (std::isinf (value))
        return copy (value < 0 ? "-inf" : "inf");

    auto* end = out + maxAttributeNumberTextBytes;
    auto magnitude = std::abs (value);

    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        return shortenScientific (out, std::to_chars (out, end, value, std::chars_format::scientific, 15).ptr);

    if ((double) (int) value == value)
        return (size_t) (std::to_chars (out, end, value, std::chars_format::fixed, 1).ptr - out);

    auto* textEnd = std::to_chars (out, end, value, std::chars_format::fixed, decimalPlacesFor (magnitude)).ptr;
    return (size_t) (trimFractionZeros (std::find (out, textEnd, '.'), textEnd) - out);
}

juce::String attributeNumberText (double value)
{
    char text[maxAttributeNumberTextBytes];
    return juce::String (text, writeAttributeNumberText (value, text));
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
    ++numParams;
}

juce::MemoryBlock ConvertedPreset::getText() const
{
    juce::MemoryOutputStream text (std::strlen (presetStart) + paramLines.size() + std::strlen (presetEnd) + 8);
    text << presetStart;

    // An element without children is closed in its own tag.
    if (numParams == 0)
        return text << "/>\r\n", text.getMemoryBlock();

    text << ">\r\n";
    text.write (paramLines.data(), paramLines.size());
    text << presetEnd;
    return text.getMemoryBlock();
}

juce::Result getOutputFolder (juce::File& folder)
{
    juce::File documents;
    auto found = findDocumentsFolder (documents);

    if (found.wasOk())
        folder = documents.getChildFile ("Kavrel")
                          .getChildFile ("Velmont Reverb 2")
                          .getChildFile ("User Presets")
                          .getChildFile ("Converted");

    return found;
}

namespace
{
    /** Windows opens a device, not a file, for names such as CON or LPT1, whatever
        extension follows. Returns the length of the device name a file name starts
        with, or 0 when it names no device.
    */
    int windowsDeviceNameLength (const juce::String& name)
    {
        // Trailing spaces and dots of the part before the extension do not count.
        auto stem = name.upToFirstOccurrenceOf (".", false, false).trimCharactersAtEnd (" .");

        for (auto* device : { "CON", "PRN", "AUX", "NUL" })
            if (stem.equalsIgnoreCase (device))
                return stem.length();

        const juce::String digits (juce::CharPointer_UTF8 ("123456789\xc2\xb9\xc2\xb2\xc2\xb3"));

        if (stem.length() == 4
             && (stem.startsWithIgnoreCase ("COM") || stem.startsWithIgnoreCase ("LPT"))
             && digits.containsChar (stem.getLastCharacter()))
            return stem.length();

        return 0;
    }

    bool isForbiddenInFileName (juce::juce_wchar c)
    {
        return c < 32 || (c < 128 && std::strchr ("<>:\"/\\|?*", (int) c) != nullptr);
    }

    /** A name too long for the file system could never be written: it is cut, between
        two characters, to maxStemBytes. Counting UTF-8 bytes gives the same names on
        every system, as no character takes more UTF-16 units than bytes.
    */
    juce::String shortenedToFit (const juce::String& stem, size_t maxStemBytes)
    {
        if (stem.getNumBytesAsUTF8() <= maxStemBytes)
            return stem;

        auto start = stem.getCharPointer();
        auto end = start;

        for (size_t bytes = 0;;)
        {
            auto next = end;
            next.getAndAdvance();
            bytes += (size_t) (next.getAddress() - end.getAddress());

            if (bytes > maxStemBytes)
                break;

            end = next;
        }

        return juce::String (start, end);
    }

    /** name as an ordinary name of a file or folder on every system, of at most maxBytes. */
    juce::String legalName (const juce::String& name, size_t maxBytes)
    {
        // Separators and what Windows forbids in a name are replaced everywhere, so that
        // a library gives the same names on every system, and what is converted can be
        // copied to the computer the new plug-in runs on.
        // Built in one pass: appending to a String measures the whole string each time.
        juce::MemoryOutputStream replaced (name.getNumBytesAsUTF8() + 1);

        for (auto c : name)
            replaced.appendUTF8Char (isForbiddenInFileName (c) ? (juce::juce_wchar) '_' : c);

        auto legal = replaced.toUTF8();

        if (auto deviceNameLength = windowsDeviceNameLength (legal))
            legal = legal.replaceSection (deviceNameLength, 0, "_");

        return shortenedToFit (legal, maxBytes);
    }
}

juce::String presetFileName (const juce::String& programName)
{
    return legalName (programName, maxFileNameBytes - 4) + ".xml";
}

juce::String presetFolderName (const juce::String& folderName)
{
    auto name = legalName (folderName, maxFileNameBytes);

    // Windows drops the spaces and dots a name ends with (".xml" keeps preset names
    // clear of it): "Halls." would become another folder's name there.
    auto kept = name.trimCharactersAtEnd (" .").length();
    return name.substring (0, kept) + juce::String::repeatedString ("_", name.length() - kept);
}

juce::StringArray presetFolderNames (const juce::StringArray& folderNames)
{
    juce::StringArray names;
    std::map<juce::String, int> uses;

    for (auto& folderName : folderNames)
    {
        names.add (presetFolderName (folderName));
        ++uses[names[names.size() - 1]];
    }

    for (int i = 0; i < names.size(); ++i)
        if (names[i] != folderNames[i] && uses[names[i]] > 1)
            names.set (i, {});

    return names;
}

juce::File childFileOf (const juce::File& folder, const juce::String& name)
{
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

juce::File getPresetFile (const juce::File& folder, const juce::String& programName)
{
    return childFileOf (folder, presetFileName (programName));
}

juce::XmlElement::TextFormat presetTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

} // namespace zorta
