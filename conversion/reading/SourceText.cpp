#include "reading/SourceText.h"

#include <cstring>
#include <vector>

namespace zorta
{

namespace
{
    /** Decodes UTF-8 strictly: only the shortest form of each character, no surrogates,
        nothing above U+10FFFF, no sequence cut short. Returns false for anything else.
    */
    bool isStrictUtf8 (const juce::uint8* data, size_t size)
    {
        for (size_t i = 0; i < size;)
        {
            // Eight bytes of ASCII at a time: most files are nothing else.
            if (juce::uint64 eight; size - i >= 8 && (std::memcpy (&eight, data + i, 8), (eight & 0x8080808080808080ull) == 0))
            {
                i += 8;
                continue;
            }

            auto b = data[i];

            if (b < 0x80)
            {
                ++i;
                continue;
            }

            size_t length;
            juce::uint32 c, minimum;

            if      ((b & 0xe0) == 0xc0)  { length = 2; c = b & 0x1fu; minimum = 0x80; }
            else if ((b & 0xf0) == 0xe0)  { length = 3; c = b & 0x0fu; minimum = 0x800; }
            else if ((b & 0xf8) == 0xf0)  { length = 4; c = b & 0x07u; minimum = 0x10000; }
            else                          return false;

            if (size - i < length)
                return false;

            for (size_t k = 1; k < length; ++k)
            {
                if ((data[i + k] & 0xc0) != 0x80)
                    return false;

                c = (c << 6) | (data[i + k] & 0x3fu);
            }

            if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
                return false;

            i += length;
        }

        return true;
    }

    juce::String fromCodePoints (const std::vector<juce::juce_wchar>& codePoints)
    {
        return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
    }

    /** UTF-16 after its byte-order mark, surrogate pairs joined; a lone surrogate reads
        as U+FFFD, and an odd last byte is ignored.
    */
    juce::String decodeUtf16 (const juce::uint8* data, size_t size, bool bigEndian)
    {
        std::vector<juce::juce_wchar> codePoints;
        codePoints.reserve (size / 2 + 1);

        auto unit = [&] (size_t i) -> juce::uint32
        {
            return bigEndian ? (juce::uint32) ((data[i] << 8) | data[i + 1])
                             : (juce::uint32) ((data[i + 1] << 8) | data[i]);
        };

        for (size_t i = 0; i + 1 < size; i += 2)
        {
            auto u = unit (i);

            if (u >= 0xd800 && u <= 0xdbff && i + 3 < size)
            {
                auto low = unit (i + 2);

                if (low >= 0xdc00 && low <= 0xdfff)
                {
                    codePoints.push_back ((juce::juce_wchar) (0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00)));
                    i += 2;
                    continue;
                }
            }

            codePoints.push_back ((juce::juce_wchar) (u >= 0xd800 && u <= 0xdfff ? 0xfffd : u));
        }

        codePoints.push_back (0);
        return fromCodePoints (codePoints);
    }
}

juce::String decodeSourceText (const void* bytes, size_t size)
{
    auto* data = static_cast<const juce::uint8*> (bytes);

    if (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff)))
        return decodeUtf16 (data + 2, size - 2, data[0] == 0xfe);

    if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    // The text ends at its first NUL for the parser: the encoding is decided on the
    // bytes it reads, never on those after.
    if (auto* nul = std::memchr (data, 0, size))
        size = (size_t) (static_cast<const juce::uint8*> (nul) - data);

    // The framework's String (start, end) reads the first byte even when the range is
    // empty: a file of nothing but a byte-order mark would be read past its end.
    if (size == 0)
        return {};

    if (isStrictUtf8 (data, size))
        return juce::String (juce::CharPointer_UTF8 ((const char*) data), juce::CharPointer_UTF8 ((const char*) data + size));

    // Not UTF-8: read byte by byte as the Windows code page, as the framework does, so
    // that no byte of a broken sequence can ever be read as markup.
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (size + 1);

    for (size_t i = 0; i < size; ++i)
        codePoints.push_back (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (data[i]));

    codePoints.push_back (0);
    return fromCodePoints (codePoints);
}

SourceText SourceText::refused (const juce::Result& systemReason)
{
    return { {}, systemReason, FailureHeading::none };
}

SourceText SourceText::invalid (const juce::String& message)
{
    return { {}, juce::Result::fail (message), FailureHeading::invalidFile };
}

SourceText readSourceBytes (const std::function<juce::Result (char* destination, int numBytes, int& numRead)>& read,
                            juce::int64 expectedSize)
{
    auto tooLarge = []
    {
        return SourceText::invalid ("This file is larger than " + juce::String (maxSourceFileSize / (1024 * 1024))
                                      + " MB, far larger than any preset file");
    };

    if (expectedSize > maxSourceFileSize)
        return tooLarge();

    // Reading one byte past the limit tells a file at the limit from a larger one, and
    // keeps a file that grows while it is read from being read forever. The block
    // doubles as it fills: the framework's own reading grows it by at most 1 MB at a
    // time, copying it each time, when the length is not known beforehand.
    constexpr size_t limit = (size_t) maxSourceFileSize + 1;
    juce::MemoryBlock data ((size_t) juce::jlimit<juce::int64> (1, (juce::int64) limit, expectedSize + 1));
    size_t size = 0;

    for (;;)
    {
        if (size == data.getSize())
            data.setSize (juce::jmin (limit, data.getSize() * 2));

        auto wanted = (int) juce::jmin (data.getSize() - size, (size_t) (1 << 20));
        int numRead = 0;

        if (auto readResult = read (static_cast<char*> (data.getData()) + size, wanted, numRead); readResult.failed())
            return SourceText::refused (readResult);

        if (numRead == 0)
            break;

        size += (size_t) numRead;

        if (size >= limit)
            return tooLarge();
    }

    return { decodeSourceText (data.getData(), size), juce::Result::ok(), FailureHeading::none };
}

} // namespace zorta
