#pragma once

#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace zorta
{

/** The folders and inputs a run chose, each named once: a folder is its parent's and its
    name, and an input its name in a folder, so that no input keeps a full path. Paths
    are made from them only where a message, a read or a lookup needs one.
*/
class RunInputs
{
public:
    /** A folder that holds inputs, or leads to one. */
    struct Folder
    {
        juce::uint32 parent;        // noParent for a folder added by its full path
        std::string name;           // the bytes listed, or the full path
        juce::String outputName;    // the subfolder of the parent's output folder, or its full path
        FileIdentity identity;
        bool hasInputs = false;
    };

    static constexpr juce::uint32 noParent = 0xffffffff;

    struct Input
    {
        juce::uint32 folder;
        std::string name;           // the bytes listed
        FileIdentity identity;      // of the file it names
        bool throughLink = false;   // listed as a link to that file
    };

    /** A folder named by its full path, whose presets go into outputFolder; files
        added one after the other from one folder share it.
    */
    juce::uint32 addFolderNamed (const juce::File& folder, const juce::File& outputFolder, const FileIdentity&);

    /** A subfolder listed in parent, whose presets go into outputName under the parent's. */
    juce::uint32 addSubfolder (juce::uint32 parent, std::string name, const juce::String& outputName, const FileIdentity&);

    void addInput (Input);

    /** The folder's full path, as read (output false) or as its presets' folder (true). */
    juce::File pathOf (juce::uint32 folder, bool output) const;

    juce::File inputFile (size_t index) const;
    juce::File outputFolderOf (size_t index) const;

    const std::vector<Folder>& getFolders() const noexcept     { return folders; }
    const std::vector<Input>& getInputs() const noexcept       { return inputs; }
    size_t size() const noexcept                                { return inputs.size(); }

private:
    std::vector<Folder> folders;
    std::vector<Input> inputs;
};

} // namespace zorta
