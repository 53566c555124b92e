#include "run/DryRunWriter.h"

#include "presets/PresetFileName.h"
#include "run/InputListing.h"

#include <limits>

namespace zorta
{

DryRunWriter::DryRunWriter()
    : maxOpen (PresetFolder::maxOpenAtOnce (PresetFolderWriter::maxOpenFolders))
{
}

void DryRunWriter::add (const juce::File& folder, const juce::String& fileName, int owner)
{
    auto key = folder.getFullPathName().toStdString();
    useFolder (key);

    auto result = opened.find (key);

    if (result == opened.end())
        result = opened.emplace (key, open (folder)).first;

    batch.push_back ({ folder, fileName, result->second, owner });
    ++folders[key].inBatch;

    if (batch.size() >= PresetFolderWriter::batchSize)
        commit();
}

void DryRunWriter::finish()
{
    commit();
}

void DryRunWriter::useFolder (const std::string& key)
{
    // The writer closes the folder used longest ago when too many are open, and commits
    // its batch first when that folder has a temporary in it.
    if (folders.size() >= maxOpen && folders.count (key) == 0)
    {
        auto oldest = std::min_element (folders.begin(), folders.end(), [] (auto& a, auto& b)
        {
            return a.second.lastUse < b.second.lastUse;
        });

        if (oldest->second.inBatch > 0)
            commit();

        folders.erase (oldest);
    }

    folders[key].lastUse = ++uses;
}

/** What the writer's open and lock would say: from what the run made where it made the
    folder or one of its parents, else from the file system.
*/
juce::Result DryRunWriter::open (const juce::File& folder)
{
    // The nearest path that is known, and those below it that are not: each folder is
    // asked about once, so that a library nested deep costs linear time.
    std::vector<std::string> unseen;
    auto nearest = known.end();

    for (auto f = folder;; f = f.getParentDirectory())
    {
        auto path = f.getFullPathName().toStdString();
        nearest = known.find (path);

        if (nearest != known.end() || f.getParentDirectory() == f)
            break;

        unseen.push_back (std::move (path));
    }

    if (nearest != known.end() && nearest->second == Known::madeFile)
        return juce::Result::fail ("\"" + juce::String::fromUTF8 (nearest->first.data(), (int) nearest->first.size()) + "\" is not a folder");

    if (nearest != known.end() && nearest->second == Known::madeFolder)
    {
        for (auto& path : unseen)
            known[path] = Known::madeFolder;

        return juce::Result::ok();
    }

    juce::File firstMissing;
    auto result = PresetFolder::probe (folder, firstMissing);

    // The unseen are the folder and its parents: those as long as the first missing one
    // or longer are it and the folders below it, which the writer would make.
    auto missingLength = firstMissing == juce::File() ? std::numeric_limits<size_t>::max()
                                                      : firstMissing.getFullPathName().toStdString().size();

    if (result.wasOk())
        for (auto& path : unseen)
            known[path] = path.size() >= missingLength ? Known::madeFolder : Known::folder;

    return result;
}

/** What moving a preset over target would give, in the writer's order of checks. */
juce::Result DryRunWriter::moveOutcome (const juce::File& target)
{
    if (isProtected != nullptr
         && isProtected (FileIdentity::of (target.getParentDirectory()), target.getFileName(), FileIdentity::ofEntry (target)))
        return juce::Result::fail (PresetFolderWriter::protectedReason);

    // A move replaces a link or a file, never a folder.
    if (auto at = known.find (target.getFullPathName().toStdString()); at != known.end() && at->second == Known::madeFolder)
        return juce::Result::fail (PresetFolder::folderInTheWay);

    auto kind = InputListing::Kind::missing;
    InputListing::kindOf (target.getFullPathName().toStdString(), kind);

    if (kind == InputListing::Kind::folder && FileIdentity::ofEntry (target) == FileIdentity::of (target))
        return juce::Result::fail (PresetFolder::folderInTheWay);

    return juce::Result::ok();
}

void DryRunWriter::commit()
{
    std::vector<PresetFolderWriter::Outcome> done;

    for (auto& q : batch)
    {
        auto target = childFileOf (q.folder, q.fileName);
        const auto asked = target.getFullPathName();
        bool spelledOtherwise = false;

        // Named as the writer would name it: as the run first spelled a name that the
        // system takes for the same (on Windows, equal but for letter case).
        if (auto spelled = madeSpellings.find (asked); q.result.wasOk() && spelled != madeSpellings.end())
        {
            spelledOtherwise = spelled->second != asked;
            target = juce::File (spelled->second);
        }

        auto result = q.result.wasOk() ? moveOutcome (target) : q.result;

        if (result.wasOk())
        {
            known[target.getFullPathName().toStdString()] = Known::madeFile;
            madeSpellings.emplace (asked, asked);
        }

        done.push_back ({ target, result, q.owner, spelledOtherwise });

        if (auto folder = folders.find (q.folder.getFullPathName().toStdString()); folder != folders.end())
            folder->second.inBatch = 0;
    }

    batch.clear();

    if (onOutcome != nullptr)
        for (auto& outcome : done)
            onOutcome (outcome);
}

} // namespace zorta
