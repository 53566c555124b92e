/*
 * Opens a file once and takes its size, identity and link state from that same handle, so they
 * describe what read() later reads. The handle is kept only once it has proved to be a disk file
 * with a known size; otherwise it stays null and openResult holds the reason. Call read() only on
 * an opened file.
 */
#include "system/native/WindowsInputFile_windows.h"

#include "system/native/NativeHeaders_windows.h"
#include "system/native/SystemError.h"
#include "system/native/WindowsPaths_windows.h"

namespace zorta::WindowsPaths
{

InputFile::InputFile (const juce::File& file, bool followLink)
{
    auto h = CreateFileW (extendedPath (file.getFullPathName()).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);

    if (h == INVALID_HANDLE_VALUE)
    {
        // Taken before GetFileAttributesW below, which may overwrite the thread's last error.
        auto error = GetLastError();
        openResult = juce::Result::fail (SystemError::describe (error));

        // A folder is refused with "access denied": it is no file, not a file kept from us.
        auto attributes = GetFileAttributesW (extendedPath (file.getFullPathName()).c_str());
        // An existing file that another program refuses to share leaves this false.
        notAFile = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                    || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        return;
    }

    LARGE_INTEGER length;

    // A file on a disk only: a pipe or a device would be waited on.
    if (GetFileType (h) != FILE_TYPE_DISK || ! GetFileSizeEx (h, &length))
    {
        openResult = juce::Result::fail ("not a regular file");
        notAFile = true;
        CloseHandle (h);
        return;
    }

    // From here on the destructor closes the handle.
    handle = h;
    size = (juce::int64) length.QuadPart;

    BY_HANDLE_FILE_INFORMATION info;

    // If this query fails, the file still counts as opened, with link left false.
    if (GetFileInformationByHandle (h, &info))
    {
        // The high half is widened before the shift: high 1 and low 2 give 4294967298.
        identity = { (juce::uint64) info.dwVolumeSerialNumber,
                     ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow,
                     true };
        link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
}

InputFile::~InputFile()
{
    if (handle != nullptr)
        CloseHandle ((HANDLE) handle);
}

juce::Result InputFile::read (char* destination, int numBytes, int& numRead)
{
    DWORD n = 0;
    auto ok = ReadFile ((HANDLE) handle, destination, (DWORD) numBytes, &n, nullptr);
    // A failed read gives 0 too, so check the result before taking 0 for the end.
    numRead = ok ? (int) n : 0;
    return ok ? juce::Result::ok() : SystemError::fail (GetLastError());
}

} // namespace zorta::WindowsPaths
