#pragma once

#include <juce_core/juce_core.h>

/** Every text the window shows, in one place. */
namespace Texts
{
    // The panel.
    constexpr const char* title       = "Convert your Velmont Reverb presets to Velmont Reverb II format";
    constexpr const char* dropHere    = "Drop your xml-file here";
    constexpr const char* locate      = "or locate your xml-file with the file manager";
    constexpr const char* locateButton = "locate presets ...";
    constexpr const char* locateFolderButton = "locate a folder ...";

    // The open dialog.
    constexpr const char* chooserTitle = "Choose an xml-file to convert...";
    constexpr const char* folderChooserTitle = "Choose a folder of presets to convert...";

    // The boxes.
    constexpr const char* acceptedTitle   = "File accepted";
    constexpr const char* acceptedMessage = "Do you want to convert now?";
    constexpr const char* notReadTitle    = "File not read";

    // A dropped folder, while it converts.
    constexpr const char* lookingForPresets = "Looking for presets ...";

    /** "3 files", "1 file". */
    inline juce::String count (size_t n, const char* one, const char* many)
    {
        return juce::String ((juce::int64) n) + " " + (n == 1 ? one : many);
    }

    inline juce::String filesDone (size_t done, size_t found)
    {
        return juce::String ((juce::int64) done) + " of " + count (found, "file", "files") + " converted";
    }

    /** Within the file being read: "52000 of 100000 presets". */
    inline juce::String presetsDone (size_t done, size_t inFile)
    {
        return juce::String ((juce::int64) done) + " of " + count (inFile, "preset", "presets");
    }

    /** After the progress, while other drops or choices wait their turn. */
    inline juce::String waiting (size_t n)
    {
        return n == 1 ? juce::String ("1 more drop waits its turn")
                      : juce::String ((juce::int64) n) + " more drops wait their turn";
    }

    /** Instead of the progress once the window was closed during a conversion. */
    constexpr const char* stopping = "Stopping: writing the presets converted so far ...";

    // The summary of a dropped folder.
    constexpr const char* libraryTitle = "Folder converted";
    constexpr const char* filesTitle = "Files converted";
    constexpr const char* nothingConvertedTitle = "Nothing converted";
    constexpr const char* noPresetFilesTitle = "No preset files found";

    inline juce::String noPresetFilesIn (const juce::File& folder)
    {
        return "There are no preset files (.xml) in the folder \"" + folder.getFullPathName() + "\" or its subfolders, so nothing was written.";
    }

    constexpr const char* noPresetFilesInDropped = "There are no preset files (.xml) in the dropped folders or their subfolders, so nothing was written.";

    inline juce::String presetsWritten (size_t presets, size_t files, const juce::File& folder)
    {
        return count (presets, "preset", "presets") + " written from " + count (files, "file", "files")
                 + " into the folder \"" + folder.getFullPathName() + "\".";
    }

    /** Where nothing was written, no folder is named: it may never have been made. */
    constexpr const char* noPresetsWritten = "No presets were written.";

    inline juce::String nothingWritten (size_t files)
    {
        return juce::String (noPresetsWritten) + (files > 0 ? " " + count (files, "file was", "files were") + " read, but held no preset." : juce::String());
    }

    /** The panel's line after a run. */
    inline juce::String presetsWrittenInto (size_t presets, const juce::File& folder)
    {
        return count (presets, "preset", "presets") + " written into the folder \"" + folder.getFullPathName() + "\"";
    }

    inline juce::String filesNotConverted (size_t n)    { return count (n, "file", "files") + " not converted:"; }
    constexpr const char* presetsNotWritten = "Presets not written:";
    constexpr const char* writtenUnderAnotherName = "Written under another name:";
    inline juce::String andMore (size_t n)              { return "and " + juce::String ((juce::int64) n) + " more"; }

    /** The first line on standard error when the window is closed during a conversion.
        The folder is named only once a preset is in it: one closed while the library was
        still being listed was never made.
    */
    inline juce::String stopped (size_t done, size_t found, size_t presets, const juce::File& folder)
    {
        return "Zorta Preset Converter: stopped after " + juce::String ((juce::int64) done) + " of "
                 + count (found, "file", "files") + ": " + count (presets, "preset", "presets") + " written"
                 + (presets > 0 ? " into \"" + folder.getFullPathName() + "\"" : juce::String());
    }

    /** The line that names the file the close cut short. */
    inline juce::String cutShort (const juce::File& file, size_t converted, size_t programs)
    {
        if (programs == 0)
            return file.getFullPathName() + ": not converted: stopped while it was read";

        return file.getFullPathName() + ": cut short: " + juce::String ((juce::int64) converted) + " of "
                 + count (programs, "preset", "presets") + " converted, the others not";
    }

    /** The line for drops and choices that were still waiting when the window closed. */
    inline juce::String notStarted (size_t n)
    {
        return count (n, "waiting drop", "waiting drops") + " not converted";
    }

    /** A file or folder of a drop that was still waiting when the window closed. */
    inline juce::String notStartedFile (const juce::File& file)
    {
        return file.getFullPathName() + ": not converted: the window was closed before its turn";
    }
}
