#pragma once

#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace zorta
{

/** What the command line learns of the paths it is given, straight from the system:
    names as raw bytes (Linux allows any), paths taken as the shell gave them, links to
    folders told apart from folders.
*/
namespace InputListing
{
    enum class Kind { missing, file, folder, folderLink, other };

    /** The kind of what the user typed names, as the system opens the path as written
        (relative to the working folder, following a link at the end of it, so never
        folderLink): missing,
        and a failure with the system's own reason as cat or ls give it, when it cannot.
    */
    juce::Result kindOf (const std::string& typed, Kind& kind);

    /** An absolute path for what the user typed: relative to the working folder, with
        ".." stepping to the parent the system would step to (through symbolic links),
        and "~" an ordinary name. What does not exist yet may follow what exists, as
        long as the system could walk it once made: a failure, and an empty resolved,
        after a file or with ".." after a missing name, or when the text cannot name a
        path here.
    */
    juce::Result resolve (const std::string& typed, juce::File& resolved);

    /** The path of the file that a link finally leads to (through every link on the
        way), or a failure with the system's reason when it leads nowhere.
    */
    juce::Result linkTarget (const juce::File& link, juce::File& target);

    /** resolve() for a folder to write into: also a failure, and an empty resolved, when
        the system would open a device for a name in the path (on Windows, NUL or COM1).
    */
    juce::Result resolveOutputFolder (const std::string& typed, juce::File& resolved);

    /** The name of the entry at file's path as its folder lists it (on Windows, an
        entry whose name is equal but for letter case), or file's own name when there is
        none.
    */
    juce::String listedName (const juce::File& file);

    /** One entry of a folder, as the folder lists it. */
    struct Entry
    {
        std::string name;           // the exact bytes listed (escaped text where not validName)
        bool validName;             // strict UTF-8: only such names become text
        Kind kind;                  // of the entry itself; a link to a file is a file
        FileIdentity identity;      // of what it names, where the listing tells it
        FileIdentity entryIdentity; // of the entry itself (a link, not what it names)
    };
}

} // namespace zorta
