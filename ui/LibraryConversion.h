#pragma once

#include <juce_core/juce_core.h>

#include "FileFailure.h"

#include <atomic>
#include <vector>

namespace zorta
{

/** The conversion of a drop or a choice: one run for everything dropped, made as the
    command line's -r makes it, on a thread of its own that owns the run, so that the
    window keeps answering however large a file is. The window reads the progress when
    it likes; nothing is posted to it.

    Each dropped folder's presets go into a folder named after it (as presets are
    named) inside the output folder, those of its subfolders below that; the presets of
    dropped files go into the output folder itself. Two dropped folders that would share
    a name there are not mixed: the later one is reported and not converted.
*/
class LibraryConversion  : private juce::Thread
{
public:
    /** Folders and files as dropped, in their order; outputFolder is the Converted folder. */
    LibraryConversion (const juce::Array<juce::File>& dropped, const juce::File& outputFolder);

    /** Stops the run if it still goes and waits for it: the presets converted already
        are written first, so every preset is its old text or its complete new one.
    */
    ~LibraryConversion() override;

    /** Starts the run; whenDone is called on the run's thread once it has ended. */
    void start (std::function<void()> whenDone = {});

    /** Asks the run to stop after the presets converted so far are written. */
    void stop();

    /** Waits until the run has ended. */
    void waitUntilDone();

    bool isDone() const noexcept        { return done; }

    struct Progress
    {
        bool listing = true;        // the files are still being found
        size_t filesRead = 0, filesFound = 0;
        juce::String fileBeingRead; // relative to its dropped folder
        size_t programsConverted = 0, programsInFile = 0;  // of the file being read, once read
    };

    Progress getProgress() const;

    /** Once done: the summary box's title: whether anything was converted, and whether
        there was anything to convert.
    */
    juce::String getTitle() const;

    /** Once done: the summary box's message, naming the first few failures of each kind. */
    juce::String describe() const;

    /** Once done: the summary with every failure named. */
    juce::String describeAll() const;

    /** Once done: the lines for standard error when the window closed during the run:
        how far it came, the file cut short, if any, and every failure.
    */
    juce::String describeStopped() const;

    /** Once done: the inputs whose presets were written (or that held none), each file
        counted once however many dropped paths named it.
    */
    size_t getNumFilesConverted() const noexcept    { return filesConverted; }

    /** The presets written so far. */
    size_t getNumPresetsWritten() const noexcept    { return presetsWritten; }

    /** Once done: each failure, in the order the run found them. */
    const std::vector<FileFailure>& getFailures() const noexcept    { return failures; }

    /** Once done: the presets written under another name, each in one line after the
        file's name, as the summary names them.
    */
    const juce::StringArray& getRenamed() const noexcept            { return renamed; }

    /** Where the presets went: the dropped folder's own output folder when one folder
        and nothing else was dropped, else the output folder.
    */
    juce::File getDestination() const;

    /** How the summary names a file: relative to its dropped folder (after that folder's
        name when more than one was dropped), others by their full path.
    */
    juce::String relativeName (const juce::File&) const;

    /** Files named in each list of the summary; the rest are counted. */
    static constexpr size_t maxNamed = 5;

private:
    void run() override;
    juce::String describe (size_t namedOfEach) const;

    struct Dropped
    {
        juce::File path, outputFolder;     // no output folder: a file
    };

    std::vector<Dropped> dropped;
    const juce::File outputFolder;
    std::function<void()> onDone;
    int numFolders = 0;

    // Written by the run's thread until done, then only read.
    std::vector<FileFailure> failures;
    juce::StringArray notes;                // as the command line writes them
    juce::StringArray renamed, sharedNames; // each kind, as the summary names them
    size_t filesConverted = 0;

    std::atomic<bool> listing { true }, done { false };
    std::atomic<size_t> filesRead { 0 }, filesFound { 0 }, presetsWritten { 0 };
    std::atomic<size_t> programsConverted { 0 }, programsInFile { 0 };
    std::atomic<bool> fileRead { false };   // the file being read was read and checked
    juce::CriticalSection progressLock;
    juce::String fileBeingRead;
    juce::File lastFile;                    // the run's thread's own until done

    JUCE_DECLARE_NON_COPYABLE (LibraryConversion)
};

} // namespace zorta
