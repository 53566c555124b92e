#pragma once

#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace zorta
{

/** The system's calls that PresetFolderWriter makes in one output folder, each done the
    safe way on that system: names are plain names inside the folder, files are created
    exclusively and never through a link, and the folder is held open (or by its path on
    Windows) while this object lives.

    One implementation per system (native/PresetFolder_linux.cpp,
    native/PresetFolder_windows.cpp), chosen by the build.
*/
class PresetFolder
{
public:
    explicit PresetFolder (const juce::File& folder);

    /** Releases the lock (its file goes with it) and closes the folder. */
    ~PresetFolder();

    const juce::File& getFolder() const noexcept    { return folder; }

    /** Opens the folder, creating it and its missing parents. What is opened is the
        folder named: a path that leads to no folder (a dangling link, a loop, a link
        through a file) fails with the system's reason.
    */
    juce::Result open();

    /** What open() and the lock would say of folder, for the user who runs this,
        creating nothing. firstMissing is the first folder of the path that open() would
        make, or no file when the folder exists.
    */
    static juce::Result probe (const juce::File& folder, juce::File& firstMissing);

    /** Creates a lock file exclusively, under the first name nextLockName gives that is
        free, and holds it while this object lives. A name that is taken (a file of that
        name exists, or another writer took it for a dead writer's and removed it before
        it was locked) is followed by the next, up to maxLockNames names.
    */
    juce::Result lock (const std::function<juce::String()>& nextLockName);

    static constexpr int maxLockNames = 8;
    static constexpr const char* notLocked = "the folder could not be locked";

    /** False when the file system cannot lock: the lock file exists, but cannot tell a
        live writer from a dead one.
    */
    bool holdsLock() const noexcept                 { return lockHeld; }

    /** Finds the names in the folder that start with prefix, as the system spells them. */
    juce::Result listNames (const std::string& prefix, std::vector<std::string>& names);

    /** When the writer that made lockName is gone (its lock can be taken, or there is no
        lock file), removes its temporaries and then its lock file; otherwise nothing.
        Fails, naming the file, when one of them stays: it could not be removed, or its
        lock could not be looked at.
    */
    juce::Result removeIfWriterGone (const juce::String& lockName, const std::vector<std::string>& temporaries);

    /** Creates the temporary name exclusively with these bytes. On failure nothing of it
        is left behind, or the failure also names what stays.
    */
    juce::Result writeTemporary (const juce::String& name, const void* data, size_t numBytes);

    /** A temporary of a batch, with what became of it. */
    struct Temporary
    {
        PresetFolder* folder;
        juce::String name;
        juce::Result result = juce::Result::ok();
    };

    /** True where one thread may sync and move a batch's temporaries while another writes
        new ones into the same folders.
    */
    static bool canCommitWhileWriting();

    /** Makes the bytes of every temporary of a batch durable (the batch may span folders);
        a temporary whose result is set to a failure must not be moved into place.
    */
    static void syncTemporaries (std::vector<Temporary>& batch);

    /** Asked of the file at a target, the entry itself (a link, not what it names):
        false for one that must never be replaced.
    */
    using MayReplace = std::function<bool (const FileIdentity& entry)>;

    /** Moves temporary to target. Where nothing is there, nothing that appears there
        meanwhile is replaced. Where a file is there, mayReplace is asked of it, and a file
        it refuses is never left replaced: the move fails with refusal (on Linux, a file
        that takes the target's place between the look and the move is put back; what
        remains on each system is told in the README). On failure the caller removes the
        temporary.
    */
    juce::Result moveInto (const juce::String& temporary, const juce::String& target,
                           const MayReplace& mayReplace, const juce::String& refusal);

    /** The name of the folder's existing entry that name reaches, as the system spells
        it: on Windows, where names equal but for letter case are one, it may be
        "Hall.xml" for "HALL.xml" (known from one listing of the folder, kept up to date
        with the moves made here). name itself when nothing is there.
    */
    juce::String existingName (const juce::String& name);

    /** Removes a file of the folder; ok when it is not there. A failure names the file. */
    juce::Result remove (const juce::String& name);

    /** Makes the folder's entries durable: the renames done so far. */
    juce::Result syncFolder();

    /** What the system says the folder's entry name is (a link itself, not what it names,
        as a move over it replaces the link); unknown when there is none.
    */
    FileIdentity identityOf (const juce::String& name);

    /** This process's id, to tell writers apart. */
    static int processId();

    /** How many folders may be open at once (each holds the folder and its lock) with
        room left for the inputs and the streams, at most upTo.
    */
    static size_t maxOpenAtOnce (size_t upTo);

    static constexpr const char* folderInTheWay = "a folder of that name is in the way";

    /** Where tests act as another process would, between two calls that another process
        may come between: called, when set, with the moment's name and the folder's path
        ("folder missing": an open found no folder; "nothing followed": nor did a look that
        follows links, before the look at the entry itself; "before move": right before each call
        that moves a temporary to its target). Never set in a real run.
    */
    static inline void (*betweenCalls) (const char* moment, const juce::File& folder) = nullptr;

private:
    struct Native;

    const juce::File folder;
    bool lockHeld = false;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (PresetFolder)
};

} // namespace zorta
