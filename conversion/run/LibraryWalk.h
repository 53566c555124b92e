#pragma once

#include "run/ListedFolder.h"
#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zorta
{

/** A walk of one library: the folders from the top to the one being read, each with
    its children sorted by relative path (a file by its name, a subfolder by its output
    name and a separator, which sorts the whole paths as their text sorts), so that the
    inputs come in their final order without a full path kept for any of them.
*/
struct LibraryWalk
{
    struct Child
    {
        std::string name;
        juce::String outputName;    // a subfolder's; empty for a file
        FileIdentity identity, entryIdentity;

        bool isFolder() const noexcept      { return outputName.isNotEmpty(); }

        /** By relative path: a file by its name, a subfolder by its output name followed
            by the separator.
        */
        static bool before (const Child& a, const Child& b)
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
    };

    struct Frame
    {
        std::unique_ptr<ListedFolder> folder;
        juce::uint32 index;
        bool listed = false;
        std::vector<Child> children;    // the next one last
    };

    /** Folders held open at once, at the most: a walk deeper than this lets go of the
        folders above, and takes each back from its child on the way up.
    */
    static constexpr size_t maxHeld = 16;

    std::vector<Frame> frames;
    size_t firstHeld = 0;
};

} // namespace zorta
