#pragma once

#include "reading/SourceText.h"

namespace zorta
{

/** Reads the bytes of a regular file already opened (size as fstat gave it), as
    readSourceText reads a file: the system's reason where a read fails, the size limit
    and the decoding of readSourceBytes. The descriptor stays open.
*/
SourceText readSourceDescriptor (int fd, juce::int64 size);

} // namespace zorta
