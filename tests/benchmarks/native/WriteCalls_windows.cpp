/*
 * Makes the write steps from Win32 calls, passing the HANDLE through the integer type and back.
 */
#include "benchmarks/native/WriteCalls.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace zorta::test
{

namespace
{
    std::wstring pathOf (const std::string& folder, const char* stem, int i)
    {
        auto path = folder + "\\" + stem + std::to_string (i) + ".xml";
        // Widens each char by itself, without decoding, so the folder is expected to be plain
        // ASCII.
        return std::wstring (path.begin(), path.end());
    }

    HANDLE handleOf (FileHandle file)   { return reinterpret_cast<HANDLE> (file); }
}

FileHandle createAndWrite (const std::string& folder, int i, const std::string& text)
{
    // CREATE_NEW fails if the file exists. With no sharing allowed, the handle must be closed
    // before move can rename the file.
    auto h = CreateFileW (pathOf (folder, "t", i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    DWORD written = 0;
    return h != INVALID_HANDLE_VALUE && WriteFile (h, text.data(), (DWORD) text.size(), &written, nullptr)
               ? reinterpret_cast<FileHandle> (h) : 0;
}

bool flush (FileHandle file)        { return FlushFileBuffers (handleOf (file)) != 0; }
void closeFile (FileHandle file)    { CloseHandle (handleOf (file)); }

bool move (const std::string& folder, int i)
{
    // Write-through makes the call wait until the move has reached the disk.
    return MoveFileExW (pathOf (folder, "t", i).c_str(), pathOf (folder, "p", i).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace zorta::test
