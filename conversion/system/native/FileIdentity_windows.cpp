#include "system/native/FileIdentityOf_windows.h"

#include "system/native/NativeHeaders_windows.h"
#include "system/native/WindowsPaths_windows.h"

namespace zorta
{

namespace
{
    /** The identity, with the attributes, of what the path names when opened with the flags. */
    FileIdentity lookAt (const std::wstring& extendedPath, unsigned long flags, DWORD& attributes)
    {
        auto handle = CreateFileW (extendedPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (DWORD) flags, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return {};

        BY_HANDLE_FILE_INFORMATION info;
        FileIdentity identity;

        if (GetFileInformationByHandle (handle, &info))
        {
            identity = { (juce::uint64) info.dwVolumeSerialNumber,
                         ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow,
                         true };
            attributes = info.dwFileAttributes;
        }

        CloseHandle (handle);
        return identity;
    }
}

FileIdentity identityOfPath (const std::wstring& extendedPath, unsigned long flags)
{
    DWORD attributes = 0;
    return lookAt (extendedPath, flags, attributes);
}

void identitiesOfPath (const std::wstring& extendedPath, FileIdentity& target, FileIdentity& entry)
{
    // Under Wine each GetFileInformationByHandle asks the mount manager, another process,
    // for the volume's serial number: some 0.6 ms, where the open and close take 0.1. An
    // entry that is no link is what it names, and one look tells both. Replaced between
    // this look and a later one, the entry is another file, and whatever opens it next
    // compares what it opened with these.
    DWORD attributes = 0;
    entry = lookAt (extendedPath, FILE_FLAG_OPEN_REPARSE_POINT, attributes);
    target = entry.known && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ? entry : identityOfPath (extendedPath, 0);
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
