/*
 * Takes a file's identity from the device and inode numbers the system reports; a failed lookup
 * gives a default-constructed identity.
 */
#include "FileIdentityOf.h"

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

    if (::stat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return identityOf (info);
}

FileIdentity FileIdentity::ofEntry (const juce::File& path)
{
    struct stat info;

    // lstat does not follow a final link, so a link gets its own identity.
    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return identityOf (info);
}

} // namespace zorta
