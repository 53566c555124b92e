#pragma once

#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

/*  Windows only: implemented in native/WindowsInputFile_windows.cpp. */

namespace zorta::WindowsPaths
{

/** An existing regular file opened for reading through its extended path: never a
    device, a pipe or a folder. It shares reading, writing and deleting, so that it never
    makes another program's move over it fail for long.
*/
class InputFile
{
public:
    /** Opens the file; where followLink is false, a link (a reparse point) at the path
        is opened itself, and told by isLink, so that nothing it leads to is read.
    */
    explicit InputFile (const juce::File&, bool followLink = true);
    ~InputFile();

    bool opened() const noexcept            { return handle != nullptr; }

    /** Why it could not be opened, as the system says it. */
    const juce::Result& getOpenResult() const noexcept   { return openResult; }

    /** True when it could not be opened because no file is there: nothing, a folder, a
        pipe or a device.
    */
    bool isNotAFile() const noexcept        { return notAFile; }
    juce::int64 getSize() const noexcept    { return size; }

    /** What was opened, asked of the open handle: the file read, whatever names it now. */
    FileIdentity getIdentity() const noexcept   { return identity; }

    /** True when what was opened is a link itself (only where followLink was false). */
    bool isLink() const noexcept            { return link; }

    /** Reads up to numBytes into destination: numRead is 0 at the end. Fails with the
        system's reason.
    */
    juce::Result read (char* destination, int numBytes, int& numRead);

private:
    void* handle = nullptr;
    juce::int64 size = 0;
    juce::Result openResult = juce::Result::ok();
    bool notAFile = false, link = false;
    FileIdentity identity;

    JUCE_DECLARE_NON_COPYABLE (InputFile)
};

} // namespace zorta::WindowsPaths
