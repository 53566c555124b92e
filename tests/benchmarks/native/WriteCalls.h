#pragma once

#include <cstdint>
#include <string>

// The system's plain calls that the write orders are made of, one native file per
// system. Files are FOLDER/tN.xml, moved over FOLDER/pN.xml.
namespace zorta::test
{

using FileHandle = std::intptr_t;   // the system's handle of an open file; 0 for none

/** Creates the temporary file of number i, which must not exist yet, and writes text to it. */
FileHandle createAndWrite (const std::string& folder, int i, const std::string& text);

/** Has the file's bytes on disk. */
bool flush (FileHandle file);

void closeFile (FileHandle file);

/** Moves the temporary file of number i over its target. */
bool move (const std::string& folder, int i);

} // namespace zorta::test
