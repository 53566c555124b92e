#include "reading/SourceText.h"
#include "reading/MarkupCheck.h"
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

    // Asked while the file is held open: what is read is this file.
    auto identity = FileIdentity::of (file);
    auto read = readSourceBytes ([&] (char* destination, int numBytes, int& numRead) { return in.read (destination, numBytes, numRead); },
                                 in.getSize());
    read.identity = identity;
    return read;
}

} // namespace zorta
