// What the writer would make of a dry run's presets, asked of the file system and of what
// the run would have made by then, kept while each folder is written.
#include "run/DryRunWriter.h"

#include "presets/PresetFileName.h"
#include "run/InputListing.h"

#include <limits>

namespace zorta
{

namespace
{
    /** The names of a full path, split at the system's separator, with where each ends. */
    template <typename Visit>
    void forEachName (const std::string& path, Visit&& visit)
    {
        const auto separator = (char) juce::File::getSeparatorChar();

        for (size_t start = 0; start < path.size();)
        {
            auto end = path.find (separator, start);

            if (end == std::string::npos)
                end = path.size();

            if (end > start)
                visit (path.substr (start, end - start), end);

            start = end + 1;
        }
    }
}

DryRunWriter::DryRunWriter()
    : maxOpen (PresetFolder::maxOpenAtOnce (PresetFolderWriter::maxOpenFolders)),
      mayBeSpelledOtherwise (FileNameOrder::same ("a", "A"))
{
}

void DryRunWriter::expect (const RunInputs& inputs)
{
    // Each folder comes after its parent, so each costs one name.
    std::vector<juce::uint32> wayOf;
    wayOf.reserve (inputs.getFolders().size());

    for (auto& f : inputs.getFolders())
    {
        juce::uint32 at = 0;

        auto step = [&] (std::string name)
        {
            auto next = (juce::uint32) ways.size();
            auto child = ways[at].emplace (std::move (name), next);

            if (child.second)
                ways.emplace_back();

            at = child.first->second;
        };

        if (f.parent == RunInputs::noParent)
            forEachName (f.outputName.toStdString(), [&] (std::string name, size_t) { step (std::move (name)); });
        else
            at = wayOf[f.parent], step (f.outputName.toStdString());

        wayOf.push_back (at);
    }
}

void DryRunWriter::folderDone (const juce::File& folder)
{
    // Its last presets may wait in the batch: they are told first.
    doneFolders.push_back (folder);
}

void DryRunWriter::forget (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    opened.erase (path);

    auto* found = findNode (path);

    if (found == nullptr)
        return;

    auto at = (size_t) (found - nodes.data());
    const std::map<std::string, juce::uint32, FileNameOrder>* way = &ways[0];

    forEachName (path, [&] (const std::string& name, size_t)
    {
        if (way == nullptr)
            return;

        auto child = way->find (name);
        way = child == way->end() ? nullptr : &ways[child->second];
    });

    auto& children = nodes[at].children;

    for (auto child = children.begin(); child != children.end();)
    {
        auto& made = nodes[child->second];

        if (! made.isKnown || made.state != Known::madeFile || ! made.children.empty()
             || (way != nullptr && way->count (child->first) != 0))
        {
            ++child;
            continue;
        }

        if (mayBeSpelledOtherwise)
            madeSpellings.erase (childFileOf (folder, juce::String::fromUTF8 (child->first.data(), (int) child->first.size())).getFullPathName());

        made = PathNode();
        freeNodes.push_back (child->second);
        child = children.erase (child);
    }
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

std::vector<juce::uint32> DryRunWriter::nodesOf (const std::string& path, std::vector<size_t>* ends)
{
    std::vector<juce::uint32> chain;
    juce::uint32 at = 0;

    forEachName (path, [&] (std::string name, size_t end)
    {
        auto child = nodes[at].children.find (name);
        const bool isNew = child == nodes[at].children.end();
        auto next = isNew ? newNode() : child->second;   // may move the nodes: child is not used after

        if (isNew)
            nodes[at].children.emplace (std::move (name), next);

        at = next;
        chain.push_back (at);

        if (ends != nullptr)
            ends->push_back (end);
    });

    return chain;
}

juce::uint32 DryRunWriter::newNode()
{
    if (freeNodes.empty())
    {
        nodes.emplace_back();
        return (juce::uint32) nodes.size() - 1;
    }

    auto reused = freeNodes.back();
    freeNodes.pop_back();
    return reused;
}

const DryRunWriter::PathNode* DryRunWriter::findNode (const std::string& path) const
{
    const PathNode* at = &nodes[0];

    forEachName (path, [&] (const std::string& name, size_t)
    {
        if (at == nullptr)
            return;

        auto child = at->children.find (name);
        at = child == at->children.end() ? nullptr : &nodes[child->second];
    });

    return at;
}

/** What the writer's open and lock would say: from what the run made where it made the
    folder or one of its parents, else from the file system.
*/
juce::Result DryRunWriter::open (const juce::File& folder)
{
    // The nearest folder on the way that is known, and those below it that are not:
    // each folder is asked about once, so that a library nested deep costs linear time.
    const auto path = folder.getFullPathName().toStdString();
    std::vector<size_t> ends;
    const auto chain = nodesOf (path, &ends);
    auto firstUnseen = chain.size();

    while (firstUnseen > 0 && ! nodes[chain[firstUnseen - 1]].isKnown)
        --firstUnseen;

    if (firstUnseen > 0)
    {
        auto nearest = nodes[chain[firstUnseen - 1]].state;

        if (nearest == Known::madeFile)
            return juce::Result::fail ("\"" + juce::String::fromUTF8 (path.data(), (int) ends[firstUnseen - 1]) + "\" is not a folder");

        if (nearest == Known::madeFolder)
        {
            for (auto i = firstUnseen; i < chain.size(); ++i)
                nodes[chain[i]].isKnown = true, nodes[chain[i]].state = Known::madeFolder;

            return juce::Result::ok();
        }
    }

    juce::File firstMissing;
    auto result = PresetFolder::probe (folder, firstMissing);

    // The unseen are the folder and its parents: the first missing one and those below
    // it are folders the writer would make.
    size_t missingDepth = std::numeric_limits<size_t>::max();

    if (firstMissing != juce::File())
    {
        missingDepth = 0;
        forEachName (firstMissing.getFullPathName().toStdString(), [&] (const std::string&, size_t) { ++missingDepth; });
    }

    if (result.wasOk())
        for (auto i = firstUnseen; i < chain.size(); ++i)
            nodes[chain[i]].isKnown = true, nodes[chain[i]].state = i + 1 >= missingDepth ? Known::madeFolder : Known::folder;

    return result;
}

/** The name of the folder the run would have made at target's path, as the run first
    spelled it; empty when it made none there.
*/
juce::String DryRunWriter::madeName (const juce::File& target) const
{
    auto* parent = findNode (target.getParentDirectory().getFullPathName().toStdString());

    if (parent == nullptr)
        return {};

    auto child = parent->children.find (target.getFileName().toStdString());

    if (child == parent->children.end() || ! nodes[child->second].isKnown || nodes[child->second].state != Known::madeFolder)
        return {};

    return juce::String::fromUTF8 (child->first.data(), (int) child->first.size());
}

/** What moving a preset over target would give, in the writer's order of checks. */
juce::Result DryRunWriter::moveOutcome (const juce::File& target)
{
    if (isProtected != nullptr
         && isProtected (FileIdentity::of (target.getParentDirectory()), target.getFileName(), FileIdentity::ofEntry (target)))
        return juce::Result::fail (PresetFolderWriter::protectedReason);

    // A move replaces a link or a file, never a folder.
    if (auto* at = findNode (target.getFullPathName().toStdString()); at != nullptr && at->isKnown && at->state == Known::madeFolder)
        return juce::Result::fail (PresetFolder::folderInTheWay);

    auto kind = InputListing::Kind::missing;
    InputListing::kindOf (target.getFullPathName().toStdString(), kind);

    if (kind == InputListing::Kind::folder && FileIdentity::ofEntry (target) == FileIdentity::of (target))
        return juce::Result::fail (PresetFolder::folderInTheWay);

    // What the run made there itself, it may replace.
    if (auto* at = findNode (target.getFullPathName().toStdString()); at != nullptr && at->isKnown && at->state == Known::madeFile)
        return juce::Result::ok();

    return replacing (target);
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
        // system takes for the same (on Windows, equal but for letter case), or as the
        // file already there is spelled.
        if (auto spelled = madeSpellings.find (asked); q.result.wasOk() && spelled != madeSpellings.end())
        {
            spelledOtherwise = spelled->second != asked;
            target = juce::File (spelled->second);
        }
        else if (q.result.wasOk())
        {
            auto listed = madeName (target);

            if (listed.isEmpty())
                listed = InputListing::listedName (target);

            spelledOtherwise = listed != q.fileName;
            target = childFileOf (q.folder, listed);
        }

        auto result = q.result.wasOk() ? moveOutcome (target) : q.result;

        if (result.wasOk())
        {
            auto& made = nodes[nodesOf (target.getFullPathName().toStdString()).back()];
            made.isKnown = true;
            made.state = Known::madeFile;

            // Kept only where a name may be spelled otherwise: elsewhere it would cost
            // memory for every preset of the run.
            if (mayBeSpelledOtherwise)
                madeSpellings.emplace (asked, target.getFullPathName());
        }

        done.push_back ({ target, result, q.owner, spelledOtherwise });

        if (auto folder = folders.find (q.folder.getFullPathName().toStdString()); folder != folders.end())
            folder->second.inBatch = 0;
    }

    batch.clear();

    for (auto& folder : doneFolders)
        forget (folder);

    doneFolders.clear();

    if (onOutcome != nullptr)
        for (auto& outcome : done)
            onOutcome (outcome);
}

} // namespace zorta
