#include "PresetFolderWriter.h"

#include <map>
#include <string>

// The framework's FileOutputStream opens an existing file and appends to it (and so
// follows a link planted at its name), and its flush() syncs every file on its own.
// Presets are written here instead, through PresetFolder: temporaries created
// exclusively, one sync per batch where the system has one.

namespace zorta
{

namespace
{
    /** The writer's own part of a temporary or lock name, or empty for other names.
        Temporaries are PREFIX TOKEN "-" NUMBER ".tmp", locks PREFIX TOKEN ".lock", and
        a token is two groups of hexadecimal digits joined by "-".
    */
    std::string tokenOf (const std::string& name, bool& isLock)
    {
        const std::string prefix (PresetFolderWriter::temporaryPrefix);

        if (name.compare (0, prefix.size(), prefix) != 0)
            return {};

        auto rest = name.substr (prefix.size());
        std::string token;

        if (rest.size() > 5 && rest.compare (rest.size() - 5, 5, ".lock") == 0)
        {
            isLock = true;
            token = rest.substr (0, rest.size() - 5);
        }
        else if (rest.size() > 4 && rest.compare (rest.size() - 4, 4, ".tmp") == 0)
        {
            isLock = false;
            rest = rest.substr (0, rest.size() - 4);
            auto dash = rest.rfind ('-');

            if (dash == std::string::npos || dash + 1 == rest.size()
                 || rest.find_first_not_of ("0123456789", dash + 1) != std::string::npos)
                return {};

            token = rest.substr (0, dash);
        }
        else
        {
            return {};
        }

        auto dash = token.find ('-');

        if (dash == std::string::npos || dash == 0 || dash + 1 == token.size()
             || token.find_first_not_of ("0123456789abcdef-") != std::string::npos
             || token.find ('-', dash + 1) != std::string::npos)
            return {};

        return token;
    }

    juce::String newToken()
    {
        juce::Random random;
        random.setSeedRandomly();

        return juce::String::toHexString (PresetFolder::processId()) + "-" + juce::String::toHexString (random.nextInt());
    }

    juce::String lockNameOf (const juce::String& token)
    {
        return PresetFolderWriter::temporaryPrefix + token + ".lock";
    }
}

//==============================================================================
PresetFolderWriter::PresetFolderWriter (const juce::File& f) : folder (f) {}

PresetFolderWriter::~PresetFolderWriter()
{
    // The lock goes last (with folder): while it exists, nobody takes our temporaries
    // for leftovers.
    flush();
}

void PresetFolderWriter::fail (const juce::String& fileName, const juce::String& reason)
{
    if (onFailed != nullptr)
        onFailed (fileName, reason);
}

juce::Result PresetFolderWriter::open()
{
    auto result = folder.open();

    if (result.failed())
        return result;

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        token = newToken();
        result = folder.lock (lockNameOf (token));

        if (result.getErrorMessage() != PresetFolder::nameTaken)
            break;
    }

    if (result.getErrorMessage() == PresetFolder::nameTaken)
        return juce::Result::fail ("the folder could not be locked");

    if (result.failed())
        return result;

    if (folder.holdsLock())
        removeLeftovers();

    return juce::Result::ok();
}

void PresetFolderWriter::removeLeftovers()
{
    // Every other writer's token seen, with the temporaries named after it.
    std::map<std::string, std::vector<std::string>> temporaries;
    const auto own = token.toStdString();

    for (auto& name : folder.listNames (temporaryPrefix))
    {
        bool isLock = false;
        auto t = tokenOf (name, isLock);

        if (t.empty() || t == own)
            continue;

        auto& list = temporaries[t];

        if (! isLock)
            list.push_back (name);
    }

    for (auto& [t, names] : temporaries)
        folder.removeIfWriterGone (lockNameOf (juce::String (t)), names);
}

void PresetFolderWriter::add (const juce::String& fileName, const void* text, size_t numBytes)
{
    if (! opened)
    {
        opened = true;
        openResult = open();
    }

    if (openResult.failed())
    {
        fail (fileName, openResult.getErrorMessage());
        return;
    }

    auto temporaryName = temporaryPrefix + token + "-" + juce::String (counter++) + ".tmp";
    auto written = folder.writeTemporary (temporaryName, text, numBytes);

    if (written.failed())
    {
        fail (fileName, written.getErrorMessage());
        return;
    }

    pending.push_back ({ &folder, temporaryName });
    pendingNames.push_back (fileName);

    if (pending.size() >= batchSize)
        flush();
}

void PresetFolderWriter::flush()
{
    if (pending.empty())
        return;

    auto batch = std::move (pending);
    auto names = std::move (pendingNames);
    pending.clear();
    pendingNames.clear();

    // No preset replaces a file before its bytes are on disk.
    PresetFolder::syncTemporaries (batch);

    std::vector<juce::String> moved;
    moved.reserve (batch.size());

    for (size_t i = 0; i < batch.size(); ++i)
    {
        auto& t = batch[i];
        auto result = t.result;

        if (result.wasOk())
            result = folder.moveOver (t.name, names[i]);
        else
            folder.remove (t.name);

        if (result.wasOk())
            moved.push_back (names[i]);
        else
            fail (names[i], result.getErrorMessage());
    }

    // The folder's new entries must be on disk too before the presets count as written.
    auto folderSynced = moved.empty() ? juce::Result::ok() : folder.syncFolder();

    for (auto& name : moved)
    {
        if (folderSynced.failed())
            fail (name, folderSynced.getErrorMessage());
        else if (onWritten != nullptr)
            onWritten (juce::File (juce::File::addTrailingSeparator (folder.getFolder().getFullPathName()) + name));
    }
}

} // namespace zorta
