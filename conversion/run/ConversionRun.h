#pragma once

#include "run/ConversionSteps.h"
#include "run/PresetNames.h"
#include "run/ProtectedInputs.h"
#include "run/RunInputs.h"
#include "run/RunOutcomes.h"
#include "run/StepConverter.h"
#include "system/FailureHeading.h"
#include "system/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

namespace zorta
{

class PresetFolderWriter;
class DryRunWriter;
class InputReader;
struct ConvertedProgram;

/** One conversion of a set of old preset files: the inputs it chose, the output folder
    of each, the writer it owns, and a result per file.

    Everything is chosen before anything is written, so a preset written during the run
    is never taken for an input, and a folder walk leaves out the output folder and
    everything under it when it finds it among the subfolders (known by identity,
    whatever path names it), so the presets of an earlier run into a folder inside the
    library are never taken for inputs either. A folder the user names is walked as
    named, even when it is the output folder; a run whose presets of a subfolder would
    go into another folder it reads is refused before anything is written, as a second
    run would take them for inputs.

    A walk reaches each subfolder from its parent by the exact name listed (ListedFolder),
    and a name becomes text only once it is strict UTF-8; one that is not is reported,
    escaped. Each input is kept as its name in a folder named once. Inputs are known by
    what the system says a file is (FileIdentity), not by their spelling: a file named
    twice (directly, through a link, by its folder and by its name) is converted once,
    and no preset ever replaces an input of the run, read or still to be read, the file
    that was actually read, or whatever lies at an input's name when the preset would be
    moved; such a preset is reported as not written, with the reason.

    Within one output folder, no preset replaces another file's preset of the run: it is
    written under the next free name (PresetNames), and the run says so.

    The presets of all files share one writer, so one lock, one leftovers scan and one
    sync per batch serve the whole run.

    The subjects of a run each have their file: the walk of a library (LibraryWalk), the
    inputs chosen and the paths made from them (RunInputs), the reading of each input
    as the walk listed it (InputReader), the refusal of crossed outputs (CrossedOutputs), what no preset may replace (ProtectedInputs) and what
    became of each input (RunOutcomes); this class holds the run itself.
*/
class ConversionRun
{
public:
    struct Options
    {
        /** Where the presets go (created, with its parents, on the first write). */
        juce::File outputFolder;

        /** Folders are walked into their subfolders; the presets of a file in subfolder
            S go into subfolder S of the output folder.
        */
        bool recursive = false;

        /** Read and convert everything, but write nothing and create no folder: the
            presets that would be written are still reported, and what the file system
            would refuse is reported as the writer would report it (DryRunWriter).
        */
        bool dryRun = false;
    };

    explicit ConversionRun (const Options&);
    ~ConversionRun();

    /** What became of one input, or of a path that named none. */
    struct FileResult
    {
        std::string path;           // as the system names it: raw bytes
        juce::Result result;        // ok, or what to tell the user
        FailureHeading heading;     // the heading it is shown under
    };

    /** Called for every preset once it is durably written, in program order, then file
        order, with its path as the system spells it. Where the system takes names equal
        but for letter case for one (Windows), a preset that replaced one of the run's
        so spelled is not given again.
    */
    std::function<void (const juce::File& preset)> onPresetWritten;

    /** Called once per input when its fate is known (which may be after later files
        were read), and for every path that names no input; only failures are reported.
    */
    std::function<void (const FileResult&)> onFileFailed;

    /** Called, without failing the run, for each preset written under another name than
        its program's because the run gave that name to a preset of another file in the
        same folder, and once a file is converted for each name that several of its
        programs had.
    */
    struct FileNote
    {
        enum class Kind { writtenUnderAnotherName, programsOfOneName };

        Kind kind;
        std::string path;           // the input's, as the system names it: raw bytes
        juce::String programName;
        juce::String fileName;      // written under
        juce::String heldName;      // writtenUnderAnotherName: the name taken, and by which input
        std::string holderPath;
        int count = 0;              // programsOfOneName: how many had the name

        /** The note in one line, after the input's name: "\"Hall\" written as \"Hall (2).xml\":
            \"Hall.xml\" holds the preset from HOLDER", or "2 programs named \"Hall\": the
            later one is kept".
        */
        juce::String describe (const juce::String& holderName) const;
    };

    std::function<void (const FileNote&)> onFileNoted;

    /** Asked before each folder of a walk and each step of programs: once it returns
        true, the walk ends, no more programs are converted, and convertAll returns after
        the presets already converted are written (their temporaries removed where they
        fail) and reported.
    */
    std::function<bool()> shouldStop;

    /** True when shouldStop ended the run before every input was converted. */
    bool wasStopped() const noexcept            { return stopped; }

    /** Called before each input is read, on the thread that converts: how many inputs
        were read before it, of how many, so that a window can show how far the run is.
    */
    std::function<void (size_t numRead, size_t numInputs, const juce::File& file)> onFileStarted;

    /** Called on the same thread once a file is read, and after each step of its
        programs: how many of its programs are converted so far, of how many.
    */
    std::function<void (size_t numConverted, size_t numPrograms)> onProgramsConverted;

    /** Adds what a path names: a file, converted whatever its name, or a folder, whose
        files ending in .xml are converted, sorted by relative path. typed is the path
        as the user gave it (raw bytes), checked as the system opens it: relative to the
        working folder, and refused with the system's reason where the system refuses it.
    */
    void addPath (const std::string& typed);

    /** Adds one file as it is, whatever it is: reading it tells what is wrong with it. */
    void addFile (const juce::File& file);

    /** Adds a folder as addPath does, with its presets (and, when recursive, its
        subfolders') going into outputFolder instead of the options' output folder.
    */
    void addFolder (const juce::File& folder, const juce::File& outputFolder);

    /** A file the window may convert: an existing file whose name ends in .xml. */
    static bool isPresetFile (const juce::File&);

    /** A folder (or a link to one) the window may convert as a library, asked the way
        inputs are read: at any depth of path.
    */
    static bool isFolder (const juce::File&);

    /** Converts every input in order. Returns true when every input was converted
        completely and every preset written (false when stopped).
    */
    bool convertAll();

    /** The inputs found so far. */
    size_t getNumInputs() const noexcept                { return inputs.size(); }

    /** The inputs read whose presets were written: at least one of them, or the file
        held no program.
    */
    size_t getNumFilesConverted() const noexcept        { return outcomes.getNumFilesConverted(); }

private:
    void fail (const std::string& path, const juce::Result&, FailureHeading = FailureHeading::none);
    void addInput (RunInputs::Input, const FileIdentity& entryIdentity);
    bool isOutputFolder (const FileIdentity& folder);
    void convert (size_t index);
    void finishStep();
    void endFile (size_t index);
    std::vector<PresetNames::SharedName> finishNames (size_t index);
    template <typename Writer> void connect (Writer&);
    bool stopRequested();
    void write (size_t index, const juce::File& outputFolder, ConvertedProgram&);
    void nameProgram (size_t index, ConvertedProgram&);
    void note (size_t index, FileNote);

    const Options options;
    RunInputs inputs;                       // the folders and files chosen (RunInputs)
    ProtectedInputs protectedInputs;        // what no preset may replace (ProtectedInputs)
    RunOutcomes outcomes { inputs };        // what became of each input (RunOutcomes)
    std::unique_ptr<InputReader> reader;    // each input read as listed (InputReader)
    PresetNames presetNames;                // no preset lost to another file's name (PresetNames)
    std::unique_ptr<PresetFolderWriter> writer;
    std::unique_ptr<DryRunWriter> dryRunWriter;
    FileIdentity outputIdentity;            // once the output folder exists
    bool allConverted = true, stopped = false;
    StepConverter stepConverter;            // the step in hand, converted on a thread of its own
    ConversionSteps steps;                  // of the file being parsed
    size_t stepsOf = 0;

    JUCE_DECLARE_NON_COPYABLE (ConversionRun)
};

} // namespace zorta
