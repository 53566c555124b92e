#pragma once

#include "reading/SourceText.h"
#include "run/ListedFolder.h"
#include "run/RunInputs.h"

#include <memory>
#include <vector>

namespace zorta
{

/** Reads the inputs of a run as its walk listed them: each from its folder itself, the
    folders reached from the top as the walk reached them, by the names listed and never
    through a link, each checked to be the folder the walk saw, and each file checked to
    be the file listed (a listed link leads to its file, checked alike). So nothing
    outside the library is read: a folder swapped for a link, moved away or renamed, and
    a file replaced by another, are told as changed while the run went on.

    Inputs are read in the walk's order, so the folders held follow the walk, each
    opened once on the way down; like the walk, a deep library holds few at once.
*/
class InputReader
{
public:
    explicit InputReader (const RunInputs&);
    ~InputReader();

    /** The text of the input, or why there is none: the system's reason (a file that is
        gone), or that it or a folder above it changed while the run went on.
    */
    SourceText read (size_t index);

    static constexpr const char* changedMessage = "changed while the run went on";

private:
    juce::Result reach (juce::uint32 folder);
    juce::Result stillListed (juce::uint32 folder);
    void forget();

    struct Held
    {
        juce::uint32 folder;
        std::unique_ptr<ListedFolder> listed;
    };

    static constexpr size_t maxHeld = 16;
    static constexpr juce::uint32 notHeld = 0xffffffff;

    const RunInputs& inputs;
    std::vector<Held> chain;                // from a top folder down
    std::vector<juce::uint32> positionOf;   // of each folder in chain, or notHeld
    size_t firstHeld = 0;
};

} // namespace zorta
