#pragma once

#include "run/RunInputs.h"
#include "system/FileIdentity.h"
#include "system/FileNameOrder.h"
#include "writing/PresetFolderWriter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorta
{

/** Tells what PresetFolderWriter would make of the presets of a dry run, writing and
    creating nothing: the same outcomes, with the same messages, at the same points.

    It asks the file system as the writer's calls would (folders that cannot be opened
    or made, folders the user may not write into, folders in the way of a preset, inputs
    at a preset's name), and keeps what the run itself would have made by then: the
    folders, made as their first preset is written, and the presets, in place once
    their batch is committed, in batches of the writer's size and order.

    A folder's presets are kept while the run writes into it and forgotten once it is
    done, so that memory follows the folders being written, not the library; a preset
    made on the way to a folder the run is still to write (Halls.xml where Halls.xml/
    will be) is kept, since that folder's opening fails on it.
*/
class DryRunWriter
{
public:
    DryRunWriter();

    /** Called for every preset added, in the order added, once its batch is committed. */
    std::function<void (const PresetFolderWriter::Outcome&)> onOutcome;

    /** As PresetFolderWriter's: tells the files that no preset may replace, asked with
        the identity of the output folder (unknown for one the run would make), the
        preset's file name and the identity of the entry there.
    */
    std::function<bool (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)> isProtected;

    /** Before the first preset: the output folders of the run's inputs. */
    void expect (const RunInputs&);

    /** The run adds nothing more to folder: what it would have made there is forgotten
        once committed, but for presets on the way to an output folder.
    */
    void folderDone (const juce::File& folder);

    /** Takes folder/fileName as the writer's add would. */
    void add (const juce::File& folder, const juce::String& fileName, int owner);

    /** Commits what is left and reports it. */
    void finish();

    /** The names of folders and presets held now. */
    size_t getNumNamesHeld() const noexcept     { return nodes.size() - freeNodes.size() - 1; }

private:
    /** What is at a path, as far as the run knows: a folder of the file system, or
        what the run would have made there by now.
    */
    enum class Known { folder, madeFolder, madeFile };

    struct Folder
    {
        juce::uint64 lastUse = 0;
        size_t inBatch = 0;
    };

    struct Queued
    {
        juce::File folder;
        juce::String fileName;
        juce::Result result;
        int owner;
    };

    /** What the run knows of one name of a path, below its parent's: paths deep in a
        library share their beginnings, and each name is kept once, so memory grows
        with the folders, not with the length of their paths.
    */
    struct PathNode
    {
        // Names the system takes for one are one node: on Windows, "hall.xml" and HALL.xml.
        std::map<std::string, juce::uint32, FileNameOrder> children;
        Known state = Known::folder;
        bool isKnown = false;
    };

    /** The node of each name of a full path, from the root on, made where missing; and
        where each name ends in the path, for the text of a path up to it.
    */
    std::vector<juce::uint32> nodesOf (const std::string& path, std::vector<size_t>* ends = nullptr);
    const PathNode* findNode (const std::string& path) const;

    juce::String madeName (const juce::File& target) const;
    void useFolder (const std::string& key);
    juce::Result open (const juce::File& folder);
    juce::Result moveOutcome (const juce::File& target);

    /** What the system would say to a move over the existing entry target, beyond what
        the folder's permissions tell: a file that may not be replaced (immutable or
        append-only), or another user's in a folder where only the owner may rename
        (sticky, mode 1777). Ok when nothing there refuses it, or nothing is there.
        One implementation per system (native/DryRunWriter_*.cpp).
    */
    static juce::Result replacing (const juce::File& target);
    void commit();
    void forget (const juce::File& folder);
    juce::uint32 newNode();

    // Keyed by full path, compared byte by byte: paths deep in a library share long
    // beginnings.
    const size_t maxOpen;
    const bool mayBeSpelledOtherwise;               // the system takes names equal but for case for one
    std::map<std::string, Folder> folders;          // open in the writer: for its early commits
    std::map<std::string, juce::Result> opened;     // what opening each folder gave
    std::vector<PathNode> nodes { PathNode() };    // nodes[0]: where every full path starts
    std::vector<juce::uint32> freeNodes;            // forgotten, for the next made
    std::vector<std::map<std::string, juce::uint32, FileNameOrder>> ways { {} };   // the output folders' names, from ways[0]
    std::vector<juce::File> doneFolders;                  // forgotten after the next commit
    std::map<juce::String, juce::String, FileNameOrder> madeSpellings;   // each file made, as first spelled
    std::vector<Queued> batch;
    juce::uint64 uses = 0;

    JUCE_DECLARE_NON_COPYABLE (DryRunWriter)
};

} // namespace zorta
