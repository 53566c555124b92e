#include "reading/SourceText.h"
#include "reading/MarkupCheck.h"
#include "system/native/SystemError.h"

#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsInputFile_windows.h"

namespace zorta
{

SourceText readSourceText (const juce::File& file)
{
    // Opened through the path form that names no device: aux.xml is read as the file it
    // is, and only a file on a disk is read.
    WindowsPaths::InputFile in (file);

    if (! in.opened())
        return in.isNotAFile() ? SourceText::invalid (notPresetFileMessage)
                               : SourceText::refused (in.getOpenResult());

    return readSourceBytes ([&] (char* destination, int numBytes) { return in.read (destination, numBytes); },
                            in.getSize(),
                            [] { return SystemError::fail (GetLastError()); });
}

} // namespace zorta
