/*
 * Asks for a path's device and inode through DeepPath, so that long paths work too; when stat
 * fails for any reason, the identity is unknown and equals no other.
 */
#include "system/native/DeepPath_linux.h"
#include "system/native/FileIdentityOf_linux.h"

#include <sys/stat.h>

namespace zorta
{

FileIdentity identityOf (const struct stat& info)
{
    return { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino, true };
}

FileIdentity FileIdentity::of (const juce::File& path)
{
    struct stat info;

    if (DeepPath (path.getFullPathName().toRawUTF8()).stat (info) != 0)
        return {};

    return identityOf (info);
}

FileIdentity FileIdentity::ofEntry (const juce::File& path)
{
    struct stat info;

    // Without following, a dangling link still has an identity.
    if (DeepPath (path.getFullPathName().toRawUTF8()).stat (info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};

    return identityOf (info);
}

} // namespace zorta
