#pragma once

#include "writing/WriterFolder.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zorta
{

/** Writes the presets of a run into their output folders, safely, in batches, on a
    thread of its own so that the disk works while the caller converts.

    Each text goes to a temporary file of this writer's own, created new (never an
    existing file, never through a link); a batch of them (from any number of files and
    folders) is made durable with one sync, then moved over its target in the order
    added (so a later preset of the same name wins, and where the system takes names
    equal but for letter case for one, the later of those wins too, under the spelling
    the file has on disk), and each folder that received one is synced. An existing file is only ever replaced by a complete new one, and a
    preset counts as written only once it is on disk.

    Each output folder is opened, locked and cleared of dead writers' leftovers when its
    first preset arrives, and kept open while it is in use: it is cleared once per run,
    and opened again only when more folders are in use at once than descriptors allow. Several writers, in this or other processes, may
    write into one folder at once: temporaries left by a writer that was killed are
    removed by the next writer into the same folder; those of a writer that is still
    running are never touched.

    Where the system allows it, a batch is made durable and moved into place on a second
    thread while the temporaries of the next are written: at most two batches of
    temporaries exist at once.

    The caller queues at most about two batches ahead of the disk, and at most about
    twice maxQueuedBytes of text, so memory stays bounded whatever the size of the run
    and of its presets.
*/
class PresetFolderWriter
{
public:
    PresetFolderWriter();

    /** Writes what is still queued and reports it. */
    ~PresetFolderWriter();

    /** What became of one preset. */
    struct Outcome
    {
        juce::File preset;      // as the system spells it once written
        juce::Result result;    // ok once the preset is durably in place
        int owner;              // as given to add

        /** The name was taken by a file spelled otherwise (equal but for letter case, on
            Windows): the preset replaced it and kept its spelling.
        */
        bool spelledOtherwise = false;
    };

    /** Called for every preset added, in the order added, on the thread that calls add
        and finish (never on the writer's own).
    */
    std::function<void (const Outcome&)> onOutcome;

    /** A file of a writer's that stays in an output folder when it should have gone: a
        dead writer's leftovers that could not be listed or removed, or a temporary of
        this writer's that could not be removed after its preset failed. The result
        names the file and says why.
    */
    struct Leftover
    {
        juce::File folder;
        juce::Result reason;
    };

    /** Called for every leftover that stays, as onOutcome is, on the caller's thread. */
    std::function<void (const Leftover&)> onLeftover;

    /** Tells the files that no preset may replace, whatever their path: asked, on the
        writer's own thread, right before each move with the identity of the output
        folder, the preset's file name and the identity of the entry there (unknown when
        there is none); a preset it names fails with protectedReason. Asked also of
        leftovers before they are removed. Set before the first add.
    */
    std::function<bool (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)> isProtected;

    /** Queues the complete text of folder/fileName (a plain name, no separators); the
        folder (with its missing parents) is created when its first preset is written.
    */
    void add (const juce::File& folder, const juce::String& fileName, juce::MemoryBlock text, int owner);

    /** Returns once every preset added is written or has failed, and has been reported. */
    void finish();

    /** Output folders held open at once (each holds two descriptors), at the most: fewer
        where the system's limit on open files is low. Half a batch, so that a batch
        fills across the many small subfolders of a library under the usual limit.
    */
    static constexpr size_t maxOpenFolders = 512;

    /** Presets written per sync: bounds the temporaries that exist at once. */
    static constexpr size_t batchSize = 1024;

    /** Text waiting for the writer besides what it writes (at least one preset). */
    static constexpr size_t maxQueuedBytes = 8 * 1024 * 1024;

    /** Every file a writer makes (temporaries and lock) starts with this; users never see it. */
    static constexpr const char* writerFilePrefix = WriterFolder::filePrefix;

    static constexpr const char* protectedReason = "a file this run converts has that name, and an input is never replaced";

private:
    struct Queued
    {
        juce::File folder;
        juce::String fileName;
        juce::MemoryBlock text;
        int owner;
    };

    struct Written;

    void run();
    void write (Queued&);
    void handOver();
    void commitRun();
    void commitBatch (std::vector<Written>&);
    WriterFolder& folderFor (const juce::File&);
    void deliver();
    void noteLeftover (const juce::File& folder, const juce::Result& reason);

    // Shared with the writer's thread, under lock.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Queued> queued;
    std::vector<Outcome> outcomes;
    std::vector<Leftover> leftovers;
    size_t numAdded = 0, numDone = 0, queuedBytes = 0;
    bool finishing = false, quitting = false;

    // Shared with the committing thread, under lock: the batch handed over, and how many
    // batches are committed.
    std::vector<Written> handedOver;
    juce::uint64 numCommitted = 0;
    bool committing = false;

    // The writer's thread only.
    std::map<juce::String, std::unique_ptr<WriterFolder>> folders;
    std::vector<Written> batch;
    juce::uint64 counter = 0, uses = 0, numHandedOver = 0;
    std::set<juce::String> cleared;     // folders whose leftovers were removed

    // A batch is synced and moved into place on a thread of its own while the next one's
    // temporaries are written, where the system lets both work on one folder at once.
    const bool commitsAside;
    std::thread thread, committer;

    JUCE_DECLARE_NON_COPYABLE (PresetFolderWriter)
};

} // namespace zorta
