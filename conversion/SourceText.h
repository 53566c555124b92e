#pragma once

#include <juce_core/juce_core.h>

/*  The text of a preset file, decoded once.

    Guarantees: the string holds well-formed UTF-8 whatever the bytes were, so that no
    broken sequence can ever stand for '<', '>' or '&'; and a file is read only up to a
    size no preset file reaches, so that a device or an endless pipe is never read
    forever.
*/

namespace zorta
{

/** Decodes the bytes of a preset file: UTF-8 with or without byte-order mark, or
    UTF-16 with a byte-order mark (surrogate pairs joined). UTF-8 is decoded strictly:
    bytes that are not well-formed UTF-8 (an overlong form, a surrogate, a sequence cut
    short) make the whole file read byte by byte as the Windows code page, as the
    framework reads such files, so that no broken sequence can stand for markup.
*/
juce::String decodeSourceText (const void* data, size_t size);

/** The decoded text of a preset file, or an empty string for a file that cannot be
    read, is larger than any preset file could be, or (on Linux) is no regular file:
    a pipe or a device is never waited on.
*/
juce::String readSourceText (const juce::File& file);

/** The same, and for a file larger than maxSourceFileSize sets tooLarge to the message
    that names the limit (an empty text otherwise has no message of its own).
*/
juce::String readSourceText (const juce::File& file, juce::String& tooLarge);

/** No preset file comes near this size; a larger file is refused before it is held. */
constexpr juce::int64 maxSourceFileSize = 256 * 1024 * 1024;

} // namespace zorta
