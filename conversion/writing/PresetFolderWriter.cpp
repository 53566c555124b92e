#include "writing/PresetFolderWriter.h"

#include "presets/PresetFileName.h"
#include "writing/WriterFolder.h"

#include <algorithm>
#include <map>
#include <string>

// The framework's FileOutputStream opens an existing file and appends to it (and so
// follows a link planted at its name), and its flush() syncs every file on its own.
// Presets are written here instead, through PresetFolder: temporaries created
// exclusively, one sync per batch where the system has one.

namespace zorta
{

/** A preset of the batch being filled: its temporary, or why it has none. */
struct PresetFolderWriter::Written
{
    WriterFolder* folder;
    juce::String temporaryName, fileName;
    juce::Result result;
    int owner;
    bool spelledOtherwise = false;
};

//==============================================================================
PresetFolderWriter::PresetFolderWriter()
    : commitsAside (PresetFolder::canCommitWhileWriting()),
      thread ([this] { run(); })
{
    if (commitsAside)
        committer = std::thread ([this] { commitRun(); });
}

PresetFolderWriter::~PresetFolderWriter()
{
    finish();

    {
        std::lock_guard<std::mutex> guard (lock);
        quitting = true;
    }

    changed.notify_all();
    thread.join();

    // Every batch was committed before finish returned: the committer has none left.
    if (committer.joinable())
        committer.join();

    // The locks go last, with the folders: while they exist, nobody takes our
    // temporaries for leftovers.
}

void PresetFolderWriter::add (const juce::File& folder, const juce::String& fileName, juce::MemoryBlock text, int owner)
{
    {
        std::unique_lock<std::mutex> guard (lock);

        // At most a batch, or maxQueuedBytes of text, waits for the writer besides what
        // it writes.
        changed.wait (guard, [this] { return queued.empty() || (queued.size() < batchSize && queuedBytes < maxQueuedBytes); });

        queuedBytes += text.getSize();
        queued.push_back ({ folder, fileName, std::move (text), owner });
        ++numAdded;

        if (queued.size() == 1)
            changed.notify_all();
    }

    deliver();
}

void PresetFolderWriter::finish()
{
    {
        std::unique_lock<std::mutex> guard (lock);
        finishing = true;
        changed.notify_all();
        changed.wait (guard, [this] { return numDone == numAdded; });
        finishing = false;
    }

    deliver();
}

void PresetFolderWriter::deliver()
{
    std::vector<Outcome> ready;
    std::vector<Leftover> kept;

    {
        std::lock_guard<std::mutex> guard (lock);
        ready.swap (outcomes);
        kept.swap (leftovers);
    }

    if (onLeftover != nullptr)
        for (auto& leftover : kept)
            onLeftover (leftover);

    if (onOutcome != nullptr)
        for (auto& outcome : ready)
            onOutcome (outcome);
}

void PresetFolderWriter::noteLeftover (const juce::File& folder, const juce::Result& reason)
{
    std::lock_guard<std::mutex> guard (lock);
    leftovers.push_back ({ folder, reason });
}

//==============================================================================
void PresetFolderWriter::run()
{
    for (;;)
    {
        std::deque<Queued> taken;
        bool commit = false;

        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return ! queued.empty() || (finishing && ! batch.empty()) || quitting; });

            if (quitting && queued.empty() && batch.empty())
                return;

            taken.swap (queued);
            queuedBytes = 0;
            commit = finishing && taken.empty();
            changed.notify_all();
        }

        for (auto& q : taken)
            write (q);

        if (commit)
            handOver();
    }
}

void PresetFolderWriter::handOver()
{
    if (batch.empty())
        return;

    ++numHandedOver;

    for (auto& w : batch)
        w.folder->inBatch = 0;

    if (! commitsAside)
    {
        commitBatch (batch);
        batch.clear();
        return;
    }

    // The committer takes the batch once it is done with the one before, so that at most
    // two batches of temporaries exist at once.
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait (guard, [this] { return handedOver.empty() && ! committing; });
        handedOver.swap (batch);
    }

    changed.notify_all();
    batch.clear();
}

void PresetFolderWriter::commitRun()
{
    for (;;)
    {
        std::vector<Written> taken;

        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return ! handedOver.empty() || quitting; });

            if (handedOver.empty())
                return;

            taken.swap (handedOver);
            committing = true;
        }

        commitBatch (taken);
    }
}

WriterFolder& PresetFolderWriter::folderFor (const juce::File& path)
{
    // Each open folder holds two descriptors (the folder and its lock). A library of
    // thousands of subfolders must not run out of them: once too many are open, the one
    // used longest ago is closed, the batch first finished early when it holds one of
    // its temporaries. A library's files come folder by folder, with the files of the
    // folders above in between (k001.xml beside k001/), which stay in use and open.
    static const auto maxOpen = PresetFolder::maxOpenAtOnce (maxOpenFolders);
    const auto key = path.getFullPathName();

    if (folders.size() >= maxOpen && folders.count (key) == 0)
    {
        auto oldest = std::min_element (folders.begin(), folders.end(), [] (auto& a, auto& b)
        {
            return a.second->lastUse < b.second->lastUse;
        });

        if (oldest->second->inBatch > 0)
            handOver();

        // Closed only once no batch being committed holds one of its temporaries.
        {
            std::unique_lock<std::mutex> guard (lock);
            auto last = oldest->second->lastBatch;
            changed.wait (guard, [this, last] { return numCommitted >= last; });
        }

        folders.erase (oldest);
    }

    auto& folder = folders[key];

    if (folder == nullptr)
        folder = std::make_unique<WriterFolder> (path);

    folder->lastUse = ++uses;

    if (! folder->triedToOpen)
    {
        // Made (with its parents) only once the presets before it are in place, as when
        // every batch is committed before the next is written: a folder never takes the
        // name of a preset added before it.
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return numCommitted >= numHandedOver; });
        }

        // A folder opened again is locked again, but its leftovers were removed already.
        folder->triedToOpen = true;
        folder->opened = folder->open (isProtected, cleared.insert (key).second,
                                       [this, &path] (const juce::Result& reason) { noteLeftover (path, reason); });
    }

    return *folder;
}

void PresetFolderWriter::write (Queued& q)
{
    auto& folder = folderFor (q.folder);
    // Made in one block: a name per preset, thousands of times.
    juce::String temporaryName;
    temporaryName.preallocateBytes (64);
    temporaryName << writerFilePrefix << folder.token << "-" << (juce::int64) counter++ << ".tmp";
    auto result = folder.opened;

    if (result.wasOk())
        result = folder.folder.writeTemporary (temporaryName, q.text.getData(), q.text.getSize());

    q.text.reset();
    batch.push_back ({ &folder, result.wasOk() ? temporaryName : juce::String(), q.fileName, result, q.owner });
    ++folder.inBatch;
    folder.lastBatch = numHandedOver + 1;

    if (batch.size() >= batchSize)
        handOver();
}

void PresetFolderWriter::commitBatch (std::vector<Written>& committed)
{
    // No preset replaces a file before its bytes are on disk.
    std::vector<PresetFolder::Temporary> temporaries;

    for (auto& w : committed)
        if (w.temporaryName.isNotEmpty())
            temporaries.push_back ({ &w.folder->folder, w.temporaryName });

    PresetFolder::syncTemporaries (temporaries);

    size_t next = 0;

    for (auto& w : committed)
    {
        if (w.temporaryName.isEmpty())
            continue;

        w.result = temporaries[next++].result;
        auto& folder = w.folder->folder;

        // Moved over the file as it is spelled, so that its name stays the one on disk
        // and the one reported, whatever the system does with letter case in a move.
        if (w.result.wasOk())
        {
            auto existing = folder.existingName (w.fileName);
            w.spelledOtherwise = existing != w.fileName;
            w.fileName = existing;
        }

        // Asked at the move, of the name and of the file there: whatever path named an
        // input, this name may have become one since the run began. The name is asked
        // first (no call to the system); the move itself asks of the file it replaces,
        // and never leaves a refused one replaced.
        const auto& folderIdentity = w.folder->identity;

        if (w.result.wasOk() && isProtected != nullptr && isProtected (folderIdentity, w.fileName, {}))
            w.result = juce::Result::fail (protectedReason);

        if (w.result.wasOk())
            w.result = folder.moveInto (w.temporaryName, w.fileName, [this, &folderIdentity, &w] (const FileIdentity& entry)
            {
                return isProtected == nullptr || ! isProtected (folderIdentity, w.fileName, entry);
            }, protectedReason);

        if (w.result.failed())
            if (auto removed = folder.remove (w.temporaryName); removed.failed())
                noteLeftover (folder.getFolder(), removed);

        w.folder->renamed = w.folder->renamed || w.result.wasOk();
    }

    // The folders' new entries must be on disk too before the presets count as written.
    std::map<WriterFolder*, juce::Result> folderSynced;

    for (auto& w : committed)
    {
        if (w.result.wasOk() && w.folder->renamed)
        {
            folderSynced.emplace (w.folder, w.folder->folder.syncFolder());
            w.folder->renamed = false;
        }

        if (w.result.wasOk())
            w.result = folderSynced.at (w.folder);
    }

    std::vector<Outcome> done;
    done.reserve (committed.size());

    for (auto& w : committed)
        done.push_back ({ childFileOf (w.folder->folder.getFolder(), w.fileName),
                          w.result, w.owner, w.spelledOtherwise });

    committed.clear();

    std::lock_guard<std::mutex> guard (lock);
    outcomes.insert (outcomes.end(), std::make_move_iterator (done.begin()), std::make_move_iterator (done.end()));
    numDone += done.size();
    ++numCommitted;
    committing = false;
    changed.notify_all();
}

} // namespace zorta
