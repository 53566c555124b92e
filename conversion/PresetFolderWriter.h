#pragma once

#include "PresetFolder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace zorta
{

/** Writes preset files into one folder, safely and in batches.

    Each text goes to a temporary file of this writer's own, created new (never an
    existing file, never through a link); a batch of them is made durable with one sync,
    then moved over its target in the order added (so a later preset of the same name
    wins), and the folder itself is synced. An existing file is only ever replaced by a
    complete new one, and a preset counts as written only once it is on disk.

    Several writers, in this or other processes, may write into one folder at once.
    Temporaries left by a writer that was killed are removed by the next writer into the
    same folder; those of a writer that is still running are never touched.

    The folder (with its missing parents) is created when the first preset is added.
*/
class PresetFolderWriter
{
public:
    explicit PresetFolderWriter (const juce::File& folder);

    /** Writes what is still queued. */
    ~PresetFolderWriter();

    /** Called once a preset is written, in the order added. */
    std::function<void (const juce::File& preset)> onWritten;

    /** Called for a preset that could not be written, with the system's reason. */
    std::function<void (const juce::String& fileName, const juce::String& reason)> onFailed;

    /** Queues the complete text of the file fileName (a plain name, no separators). */
    void add (const juce::String& fileName, const void* text, size_t numBytes);

    /** Makes every queued preset durable and moves it into place. */
    void flush();

    /** Presets written per sync: bounds the temporaries that exist at once. */
    static constexpr size_t batchSize = 1024;

    /** Temporary and lock files start with this; users never see it otherwise. */
    static constexpr const char* temporaryPrefix = ".zorta-convert-";

private:
    juce::Result open();
    void removeLeftovers();
    void fail (const juce::String& fileName, const juce::String& reason);

    PresetFolder folder;
    bool opened = false;
    juce::Result openResult = juce::Result::ok();
    juce::String token;
    juce::uint64 counter = 0;
    std::vector<PresetFolder::Temporary> pending;
    std::vector<juce::String> pendingNames;

    JUCE_DECLARE_NON_COPYABLE (PresetFolderWriter)
};

} // namespace zorta
