#pragma once

#include "run/ListedFolder.h"
#include "run/RunInputs.h"
#include "system/FailureHeading.h"
#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorta
{

/** The walk of one library: each folder from the top, reached from its parent by the
    exact name listed (ListedFolder), its files ending in .xml taken as inputs and, when
    recursive, its subfolders walked, all in their final order (sorted by relative path)
    without a full path kept for any of them. The output folder, known by identity, is
    left out with everything under it; what cannot be read or named is reported.
*/
class LibraryWalk
{
public:
    struct Options
    {
        bool recursive = false;

        /** True for the output folder (asked again until it exists). */
        std::function<bool (const FileIdentity& folder)> isOutputFolder;

        /** Asked before each folder: once true, the walk ends. */
        std::function<bool()> shouldStop;

        /** An input found, with the identity of its entry (a link, where it is one). */
        std::function<void (RunInputs::Input, const FileIdentity& entryIdentity)> onInput;

        /** What cannot be read or named. */
        std::function<void (const std::string& path, const juce::Result&, FailureHeading)> onFailure;
    };

    LibraryWalk (RunInputs&, Options);

    /** Walks the folder given by its index among the run's folders, opened as top. */
    void walk (std::unique_ptr<ListedFolder> top, juce::uint32 index);

    /** Ends in ".xml", any letter case, read on the raw bytes of the name. */
    static bool hasXmlExtension (const std::string& name);

    static constexpr const char* notUtf8Message = "the name is not valid UTF-8, so its presets cannot be named: not converted";

private:
    struct Child
    {
        std::string name;
        juce::String outputName;    // a subfolder's; empty for a file
        FileIdentity identity, entryIdentity;

        bool isFolder() const noexcept      { return outputName.isNotEmpty(); }

        /** By relative path: a file by its name, a subfolder by its output name followed
            by the separator, which sorts the whole paths as their text sorts.
        */
        static bool before (const Child& a, const Child& b);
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

    void listInto (Frame&);
    void leave();
    void enter (Frame&, Child);

    RunInputs& inputs;
    const Options options;
    std::vector<Frame> frames;
    size_t firstHeld = 0;
};

} // namespace zorta
