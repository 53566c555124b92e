#include "system/native/FileIdentityOf_windows.h"

#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsPaths_windows.h"

namespace zorta
{

FileIdentity identityOfPath (const std::wstring& extendedPath, unsigned long flags)
{
    auto handle = CreateFileW (extendedPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (DWORD) flags, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    BY_HANDLE_FILE_INFORMATION info;
    FileIdentity identity;

    if (GetFileInformationByHandle (handle, &info))
        identity = { (juce::uint64) info.dwVolumeSerialNumber,
                     ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow,
                     true };

    CloseHandle (handle);
    return identity;
}

FileIdentity FileIdentity::of (const juce::File& path)
{
    return identityOfPath (WindowsPaths::extendedPath (path.getFullPathName()), 0);
}

FileIdentity FileIdentity::ofEntry (const juce::File& path)
{
    return identityOfPath (WindowsPaths::extendedPath (path.getFullPathName()), FILE_FLAG_OPEN_REPARSE_POINT);
}

} // namespace zorta
