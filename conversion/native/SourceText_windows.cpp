#include "../SourceText.h"
#include "SystemError.h"

#include "WindowsHeaders.h"
#include "WindowsPaths.h"

namespace zorta
{

juce::Result readSourceText (const juce::File& file, juce::String& text, SourceTextFailure& failure)
{
    text = {};
    failure = SourceTextFailure::systemReason;

    // Opened through the path form that names no device: aux.xml is read as the file it
    // is, and only a file on a disk is read.
    WindowsPaths::InputFile in (file);

    if (! in.opened())
    {
        if (in.isNotAFile())
            failure = SourceTextFailure::notAFile;

        return in.getOpenResult();
    }

    return readSourceBytes ([&] (char* destination, int numBytes) { return in.read (destination, numBytes); },
                            in.getSize(),
                            [] { return SystemError::fail (GetLastError()); },
                            text, failure);
}

} // namespace zorta
