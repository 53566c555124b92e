// The walk of a library, folder by folder from its top, each reached from its parent by
// the name it listed; the inputs found come out in their final order.

#include "run/LibraryWalk.h"

#include "presets/PresetFileName.h"
#include "system/SystemNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zorta
{

using InputListing::Kind;

bool LibraryWalk::hasXmlExtension (const std::string& name)
{
    if (name.size() < 4)
        return false;

    auto extension = name.substr (name.size() - 4);

    for (auto& c : extension)
        c = (char) std::tolower ((unsigned char) c);

    return extension == ".xml";
}

bool LibraryWalk::Child::before (const Child& a, const Child& b)
{
    auto* pa = a.isFolder() ? a.outputName.toRawUTF8() : a.name.data();
    auto* pb = b.isFolder() ? b.outputName.toRawUTF8() : b.name.data();
    size_t na = a.isFolder() ? a.outputName.getNumBytesAsUTF8() : a.name.size();
    size_t nb = b.isFolder() ? b.outputName.getNumBytesAsUTF8() : b.name.size();
    auto common = std::min (na, nb);

    if (auto c = std::memcmp (pa, pb, common); c != 0)
        return c < 0;

    size_t la = na + (a.isFolder() ? 1 : 0), lb = nb + (b.isFolder() ? 1 : 0);

    for (auto i = common; i < std::min (la, lb); ++i)
    {
        auto ca = i < na ? (unsigned char) pa[i] : (unsigned char) '/';
        auto cb = i < nb ? (unsigned char) pb[i] : (unsigned char) '/';

        if (ca != cb)
            return ca < cb;
    }

    return la < lb;
}

LibraryWalk::LibraryWalk (RunInputs& i, Options o) : inputs (i), options (std::move (o)) {}

void LibraryWalk::walk (std::unique_ptr<ListedFolder> top, juce::uint32 index)
{
    frames.push_back ({ std::move (top), index });

    while (! frames.empty() && ! options.shouldStop())
    {
        auto& frame = frames.back();

        if (! frame.listed)
        {
            listInto (frame);
            continue;
        }

        if (frame.children.empty())
        {
            leave();
            continue;
        }

        auto child = std::move (frame.children.back());
        frame.children.pop_back();

        if (frame.children.size() < frame.children.capacity() / 4)
            frame.children.shrink_to_fit();

        if (! child.isFolder())
        {
            options.onInput ({ frame.index, std::move (child.name), child.identity }, child.entryIdentity);
            continue;
        }

        enter (frame, std::move (child));
    }
}

/** Done with the folder on top: its parent is taken back if it was let go of. */
void LibraryWalk::leave()
{
    auto done = std::move (frames.back());
    frames.pop_back();

    if (frames.empty() || frames.back().folder->isHeld())
        return;

    auto& parent = frames.back();

    if (auto reopened = parent.folder->reopenFrom (*done.folder); reopened.failed())
    {
        options.onFailure (inputs.pathOf (parent.index, false).getFullPathName().toStdString(), reopened, FailureHeading::leftOut);
        frames.clear();
    }

    firstHeld = frames.empty() ? 0 : frames.size() - 1;
}

void LibraryWalk::enter (Frame& frame, Child child)
{
    // Opened by the name listed, never through a link; swapped for another folder since
    // the listing, it is not walked.
    auto subfolder = std::make_unique<ListedFolder> (*frame.folder, child.name);
    auto index = inputs.addSubfolder (frame.index, std::move (child.name), child.outputName, subfolder->getIdentity());

    if (subfolder->getOpenResult().failed())
        return options.onFailure (inputs.pathOf (index, false).getFullPathName().toStdString(),
                                  subfolder->getOpenResult(), FailureHeading::none);

    if (child.identity.known && subfolder->getIdentity() != child.identity)
        return options.onFailure (inputs.pathOf (index, false).getFullPathName().toStdString(),
                                  juce::Result::fail ("the folder changed while the run went on: not converted"), FailureHeading::none);

    frames.push_back ({ std::move (subfolder), index });

    if (frames.size() - firstHeld > maxHeld)
        frames[firstHeld++].folder->release();
}

/** The children of the folder: its .xml files, and its subfolders when recursive,
    sorted; what cannot be read or named is reported.
*/
void LibraryWalk::listInto (Frame& frame)
{
    frame.listed = true;

    // Its full path only where a message or a lookup by path needs it: made for every
    // folder, it would cost a deep library time that grows with the square of its depth.
    juce::File folderPathIfMade;
    auto folderPath = [&]() -> const juce::File&
    {
        if (folderPathIfMade == juce::File())
            folderPathIfMade = inputs.pathOf (frame.index, false);

        return folderPathIfMade;
    };
    juce::StringArray subfolderNames;
    std::vector<Child> subfolders;
    std::vector<std::string> invalidNames;

    auto listed = frame.folder->list ([&] (InputListing::Entry& entry)
    {
        bool wanted = (entry.kind == Kind::file && hasXmlExtension (entry.name))
                        || (options.recursive && entry.kind == Kind::folder);

        if (! wanted)
            return;

        // Told once the folder is listed, sorted as every other name: the system lists
        // in an order of its own.
        if (! entry.validName)
            return invalidNames.push_back (SystemNames::escapedUtf8 (entry.name));

        auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());

        // What the listing does not tell is asked of the folder.
        if (! entry.identity.known)
            frame.folder->identify (entry);

        // The output folder inside the library holds presets, not inputs.
        if (entry.kind == Kind::file)
            frame.children.push_back ({ std::move (entry.name), {}, entry.identity, entry.entryIdentity });
        else if (! options.isOutputFolder (entry.identity))
        {
            subfolderNames.add (name);
            subfolders.push_back ({ std::move (entry.name), {}, entry.identity, entry.entryIdentity });
        }
    });

    std::sort (invalidNames.begin(), invalidNames.end());

    for (auto& name : invalidNames)
        options.onFailure (juce::File::addTrailingSeparator (folderPath().getFullPathName()).toStdString() + name,
                           juce::Result::fail (notUtf8Message), FailureHeading::leftOut);

    if (listed.failed())
    {
        frame.children.clear();
        return options.onFailure (folderPath().getFullPathName().toStdString(), listed, FailureHeading::none);
    }

    // Names every system takes, none shared by two subfolders.
    auto mirrored = presetFolderNames (subfolderNames);

    for (int i = 0; i < subfolderNames.size(); ++i)
    {
        if (mirrored[i].isEmpty())
            options.onFailure (childFileOf (folderPath(), subfolderNames[i]).getFullPathName().toStdString(),
                               juce::Result::fail ("its presets would share the output subfolder \"" + presetFolderName (subfolderNames[i])
                                                     + "\" with another folder's: not converted"),
                               FailureHeading::leftOut);
        else
            frame.children.push_back ({ std::move (subfolders[(size_t) i].name), mirrored[i],
                                        subfolders[(size_t) i].identity, subfolders[(size_t) i].entryIdentity });
    }

    // Taken from the back, the first last: what is taken gives its memory back.
    std::sort (frame.children.rbegin(), frame.children.rend(), Child::before);
}

} // namespace zorta
