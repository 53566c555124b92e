#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

/** Why a preset file could not be read: a value beside the message, for the caller to
    tell the system's reasons from the file's own fault.
*/
enum class SourceTextFailure
{
    none,
    notAFile,       // missing, a folder, a pipe or a device: no preset file is there
    systemReason,   // a file the system does not let us open or read
    tooLarge        // larger than any preset file could be
};

/** Reads and decodes a preset file into text. Fails for what is not a regular file on a
    disk (a pipe or a device is never waited on), with the system's reason, in one line,
    for a file that cannot be opened or read ("Permission denied"), and with a message
    that names the limit for a file larger than maxSourceFileSize. failure says which.
    One implementation per system (native/SourceText_*.cpp).
*/
juce::Result readSourceText (const juce::File& file, juce::String& text, SourceTextFailure& failure);

/** No preset file comes near this size; a larger file is refused before it is held. */
constexpr juce::int64 maxSourceFileSize = 256 * 1024 * 1024;

/** For each system's readSourceText: reads what read (destination, numBytes) gives
    (the count read, 0 at the end, -1 on a failure, which readFailure then describes)
    and decodes it, refusing more than maxSourceFileSize bytes whatever expectedSize said.
*/
juce::Result readSourceBytes (const std::function<int (char*, int)>& read, juce::int64 expectedSize,
                              const std::function<juce::Result()>& readFailure, juce::String& text,
                              SourceTextFailure& failure);

/** The refusal of a file over the size limit, naming the limit. */
juce::Result sourceFileTooLarge();

} // namespace zorta
