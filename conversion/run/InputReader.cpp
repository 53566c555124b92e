// The reading of each input from its folder, the folders checked against the walk's.

#include "run/InputReader.h"

namespace zorta
{

InputReader::InputReader (const RunInputs& i)
    : inputs (i), positionOf (i.getFolders().size(), notHeld)
{
}

InputReader::~InputReader() = default;

SourceText InputReader::read (size_t index)
{
    auto& input = inputs.getInputs()[index];

    if (auto reached = reach (input.folder); reached.failed())
        return SourceText::refused (reached);

    // Held since an earlier input, the folder may have been moved or renamed since: its
    // name in its parent, and the top folder's path, still lead to it, or nothing of it
    // is read. A move after this look leaves the file read the one listed, in the
    // library's own folder.
    if (auto moved = stillListed (input.folder); moved.failed())
        return SourceText::refused (moved);

    // A link is followed only where the walk saw one: what the walk recorded for it is
    // the file it led to, not the link.
    auto read = chain.back().listed->readFile (input.name, input.identity, input.throughLink);

    if (read.changed)
        return SourceText::refused (juce::Result::fail (juce::String ("the file ") + changedMessage + ": not converted"));

    return std::move (read.text);
}

juce::Result InputReader::stillListed (juce::uint32 folder)
{
    auto& folders = inputs.getFolders();

    // Its whole path still leads to it: a folder above it moved away or renamed, with
    // this one inside, is no longer the library's. The path is as long as the input's
    // own, which the run names anyway. Moved after this look, the file read is still
    // the one listed.
    bool listed = FileIdentity::of (inputs.pathOf (folder, false)) == folders[folder].identity;

    if (listed && chain.size() > 1)
    {
        // On the way up a deep library, the parent may have been let go of: it is taken
        // back from the folder, which fails when the folder is no longer in it.
        auto& parent = *chain[chain.size() - 2].listed;

        if (! parent.isHeld())
        {
            listed = parent.reopenFrom (*chain.back().listed).wasOk();
            firstHeld = chain.size() - 2;
        }

        // The path is followed through links; the name in its parent is not.
        listed = listed && parent.stillLeadsTo (folders[folder].name, *chain.back().listed);
    }

    if (listed)
        return juce::Result::ok();

    // Reached again from the top by the names listed, the first folder that is not the
    // one listed is told; put back meanwhile, the folders are the library's again.
    forget();
    return reach (folder);
}

void InputReader::forget()
{
    for (auto& held : chain)
        positionOf[held.folder] = notHeld;

    chain.clear();
    firstHeld = 0;
}

/** Holds the folder open, with the folders above it, each checked to be the one listed. */
juce::Result InputReader::reach (juce::uint32 target)
{
    auto& folders = inputs.getFolders();

    // The deepest folder held above the target (or the target itself).
    auto above = target;

    while (positionOf[above] == notHeld && folders[above].parent != RunInputs::noParent)
        above = folders[above].parent;

    size_t keep = positionOf[above] == notHeld ? 0 : positionOf[above] + 1;

    while (chain.size() > keep)
    {
        auto done = std::move (chain.back());
        chain.pop_back();
        positionOf[done.folder] = notHeld;

        if (chain.empty() || chain.back().listed->isHeld())
            continue;

        // Taken back from the child: it fails when the child is no longer in it. Then
        // everything is reached again from the top, each folder checked on the way.
        if (chain.back().listed->reopenFrom (*done.listed).failed())
        {
            forget();
            return reach (target);
        }

        firstHeld = chain.size() - 1;
    }

    std::vector<juce::uint32> down;

    for (auto f = target; positionOf[f] == notHeld; f = folders[f].parent)
    {
        down.push_back (f);

        if (folders[f].parent == RunInputs::noParent)
            break;
    }

    for (auto it = down.rbegin(); it != down.rend(); ++it)
    {
        auto& folder = folders[*it];
        auto listed = folder.parent == RunInputs::noParent
                        ? std::make_unique<ListedFolder> (juce::File (juce::String::fromUTF8 (folder.name.data(), (int) folder.name.size())))
                        : std::make_unique<ListedFolder> (*chain.back().listed, folder.name);

        // Opened by the name listed, then known by what was opened: a folder swapped,
        // moved or renamed after the walk fails one or the other.
        if (listed->getOpenResult().failed() || listed->getIdentity() != folder.identity)
        {
            auto reason = listed->getOpenResult().failed() ? " (" + listed->getOpenResult().getErrorMessage() + ")" : juce::String();
            return juce::Result::fail ("its folder \"" + inputs.pathOf (*it, false).getFullPathName() + "\" "
                                         + changedMessage + reason + ": not converted");
        }

        positionOf[*it] = (juce::uint32) chain.size();
        chain.push_back ({ *it, std::move (listed) });

        if (chain.size() - firstHeld > maxHeld)
            chain[firstHeld++].listed->release();
    }

    return juce::Result::ok();
}

} // namespace zorta
