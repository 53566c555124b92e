// What a move over an existing entry would be refused for on Linux, asked without
// moving: the entry's attributes and the sticky folder's owners, as rename(2) checks.
#include "run/DryRunWriter.h"

#include "system/native/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorta
{

namespace
{
    /** Whether this process may act on files it does not own as their owner would. */
    bool mayActAsAnyOwner()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

        return ::syscall (SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER)) != 0;
    }
}

juce::Result DryRunWriter::replacing (const juce::File& target)
{
    const auto folderPath = target.getParentDirectory().getFullPathName();
    const auto name = target.getFileName();
    struct statx entry, folder;

    if (::statx (AT_FDCWD, target.getFullPathName().toRawUTF8(), AT_SYMLINK_NOFOLLOW, STATX_UID, &entry) != 0
         || ::statx (AT_FDCWD, folderPath.toRawUTF8(), 0, STATX_UID | STATX_MODE, &folder) != 0)
        return juce::Result::ok();   // nothing there, or nothing to tell before the move

    constexpr auto fixed = (decltype (entry.stx_attributes)) (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
    bool entryFixed = (entry.stx_attributes & entry.stx_attributes_mask & fixed) != 0;

    // In a sticky folder, only the entry's owner, the folder's owner, or a process that
    // may act as any owner moves another name over an entry.
    auto me = ::geteuid();
    bool stickyRefuses = (folder.stx_mode & S_ISVTX) != 0 && entry.stx_uid != me && folder.stx_uid != me && ! mayActAsAnyOwner();

    return entryFixed || stickyRefuses ? SystemError::fail ((unsigned long) EPERM) : juce::Result::ok();
}

} // namespace zorta
