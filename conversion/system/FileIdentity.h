#pragma once

#include <juce_core/juce_core.h>

#include <tuple>

namespace zorta
{

/** What the system says a file is, whatever path names it: the device and inode on
    Linux, the volume serial number and file ID on Windows. Two paths name the same file
    exactly when their identities are equal: a link, another letter case or a short name
    does not make another file.

    Each system's implementation is in native/FileIdentity_linux.cpp and
    native/FileIdentity_windows.cpp.
*/
struct FileIdentity
{
    juce::uint64 volume = 0, file = 0;
    bool known = false;

    /** The identity of the file or folder a path names (following links), or an unknown
        one when nothing is there.
    */
    static FileIdentity of (const juce::File& path);

    /** The identity of the entry a path names: a link itself, not what it names. A move
        over a link replaces the link only.
    */
    static FileIdentity ofEntry (const juce::File& path);

    bool operator== (const FileIdentity& other) const noexcept
    {
        return known && other.known && volume == other.volume && file == other.file;
    }

    bool operator!= (const FileIdentity& other) const noexcept   { return ! operator== (other); }

    bool operator< (const FileIdentity& other) const noexcept
    {
        return std::tie (known, volume, file) < std::tie (other.known, other.volume, other.file);
    }
};

} // namespace zorta
