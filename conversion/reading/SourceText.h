#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "system/FailureHeading.h"
#include "system/FileIdentity.h"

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

/** The text of a preset file, or why there is none: the result says what went wrong,
    and the heading whether the file is at fault (none for the system's own reasons).
*/
struct SourceText
{
    juce::String text;
    juce::Result result = juce::Result::ok();
    FailureHeading heading = FailureHeading::none;
    FileIdentity identity;      // of the file opened and read, whatever names it now

    /** A file the system does not let us open or read, with its reason: no fault of the file. */
    static SourceText refused (const juce::Result& systemReason);

    /** What is no preset file: missing, a folder, a pipe or a device, or too large. */
    static SourceText invalid (const juce::String& message);
};

/** Reads and decodes a preset file. What is not a regular file on a disk is refused as
    no preset file (a pipe or a device is never waited on), a file that cannot be opened
    or read with the system's reason in one line ("Permission denied"), and a file larger
    than maxSourceFileSize with a message that names the limit.
    One implementation per system (native/SourceText_*.cpp).
*/
SourceText readSourceText (const juce::File& file);

/** No preset file comes near this size; a larger file is refused before it is held. */
constexpr juce::int64 maxSourceFileSize = 256 * 1024 * 1024;

/** For each system's readSourceText: reads what read (destination, numBytes, numRead)
    gives (numRead bytes, 0 at the end, or a failure with the system's reason) and
    decodes it, refusing more than maxSourceFileSize bytes whatever expectedSize said.
*/
SourceText readSourceBytes (const std::function<juce::Result (char* destination, int numBytes, int& numRead)>& read,
                            juce::int64 expectedSize);

} // namespace zorta
