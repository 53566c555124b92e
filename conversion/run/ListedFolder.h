#pragma once

#include "reading/SourceText.h"
#include "run/InputListing.h"
#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace zorta
{

/** A folder of a walk, held open while its entries are read. Each subfolder is reached
    from its parent itself, by the exact name the parent listed and never through a
    link, so a folder can only ever lead to its own children, whatever the names.

    A deep walk needs few descriptors: a folder may let go of what holds it open and take
    it back later from one of its children, which fails when the child's parent is no
    longer this folder.

    One implementation per system (native/ListedFolder_linux.cpp,
    native/ListedFolder_windows.cpp).
*/
class ListedFolder
{
public:
    /** The folder a full path names, following links as a typed path is followed. */
    explicit ListedFolder (const juce::File& path);

    /** The subfolder of parent that parent listed as name. */
    ListedFolder (const ListedFolder& parent, const std::string& name);

    ~ListedFolder();

    /** Ok, or why the folder cannot be read, with the system's reason. */
    const juce::Result& getOpenResult() const noexcept     { return openResult; }

    FileIdentity getIdentity() const noexcept               { return identity; }

    /** Calls found for every entry (not "." or ".."), with its kind and identities, one
        at a time, so that no list of them is held; then ok, or a failure with the
        system's reason: when the folder cannot be listed, and when an entry cannot be
        looked at (a folder that may be listed but not entered).
    */
    juce::Result list (const std::function<void (InputListing::Entry&)>& found);

    /** What reading a file this folder listed found: its text, or why there is none;
        changed when what is at its name now is not the file listed.
    */
    struct ReadFile
    {
        SourceText text;
        bool changed = false;
    };

    /** Reads the file listed as name, opened from this folder itself, never through a
        link unless the listing saw a link there (throughLink), and only when it is the
        file listed (listed). A name that is gone gives the system's reason.
    */
    ReadFile readFile (const std::string& name, const FileIdentity& listed, bool throughLink) const;

    /** True when name in this folder is still the subfolder child (not a link to it). */
    bool stillLeadsTo (const std::string& name, const ListedFolder& child) const;

    /** Fills in the identities the listing did not tell (Windows asks them by path). */
    void identify (InputListing::Entry&) const;

    /** Lets go of the folder until reopenFrom. */
    void release();

    /** Takes the folder back through the parent of child; fails when that is not this
        folder any more (it was moved while the walk was below it).
    */
    juce::Result reopenFrom (const ListedFolder& child);

    bool isHeld() const noexcept;

private:
    juce::Result openResult = juce::Result::ok();
    FileIdentity identity;
    int descriptor = -1;        // Linux
    juce::String path;          // Windows: the full path, reached through its extended form

    JUCE_DECLARE_NON_COPYABLE (ListedFolder)
};

} // namespace zorta
