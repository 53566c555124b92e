// The run itself: the paths it is given, the conversion of each input in order, and the
// hand-over of each converted program to the writer (or, with -n, to the dry run).

#include "run/ConversionRun.h"

#include "presets/PresetFileName.h"
#include "run/ConversionSteps.h"
#include "run/CrossedOutputs.h"
#include "run/DryRunWriter.h"
#include "run/InputListing.h"
#include "run/LibraryWalk.h"
#include "run/ListedFolder.h"
#include "system/SystemNames.h"
#include "rules/PresetConversion.h"
#include "writing/PresetFolderWriter.h"
#include "reading/SourcePreset.h"

namespace zorta
{

using InputListing::Kind;

//==============================================================================
ConversionRun::ConversionRun (const Options& o) : options (o)
{
    outcomes.onPresetWritten = [this] (const juce::File& preset)
    {
        if (onPresetWritten != nullptr)
            onPresetWritten (preset);
    };
    outcomes.onFileFailed = [this] (const std::string& path, const juce::Result& result)
    {
        fail (path, result, FailureHeading::presetsNotWritten);
    };
}

ConversionRun::~ConversionRun()
{
    // The writers report into the outcomes: they go first.
    writer.reset();
    dryRunWriter.reset();
}

bool ConversionRun::isPresetFile (const juce::File& file)
{
    // Asked the way inputs are read (on Windows, aux.xml is a file, not a device).
    auto kind = Kind::missing;
    InputListing::kindOf (file.getFullPathName().toStdString(), kind);
    return kind == Kind::file && LibraryWalk::hasXmlExtension (file.getFileName().toStdString());
}

bool ConversionRun::isFolder (const juce::File& file)
{
    auto kind = Kind::missing;
    InputListing::kindOf (file.getFullPathName().toStdString(), kind);
    return kind == Kind::folder;
}

void ConversionRun::fail (const std::string& path, const juce::Result& result, FailureHeading heading)
{
    allConverted = false;

    if (onFileFailed != nullptr)
        onFileFailed ({ path, result, heading });
}

void ConversionRun::addPath (const std::string& typed)
{
    // A name becomes text only once it is known to be text.
    if (! SystemNames::isStrictUtf8 (typed))
        return fail (SystemNames::escapedUtf8 (typed), juce::Result::fail (LibraryWalk::notUtf8Message), FailureHeading::leftOut);

    // Checked as written: "missing/../a.xml" or "a.xml/" are no paths to the system.
    auto kind = Kind::missing;
    juce::File path;
    auto found = InputListing::kindOf (typed, kind);

    if (found.wasOk())
        found = InputListing::resolve (typed, path);

    if (found.failed())
        return fail (typed, found);

    if (kind == Kind::folder)
        return addFolder (path, options.outputFolder);

    if (kind != Kind::file)
        return fail (typed, juce::Result::fail ("not a regular file"), FailureHeading::leftOut);

    // The path as typed may be a link that resolving stepped through: the link is the
    // user's input as much as the file it names.
    auto typedEntry = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (typed.data(), (int) typed.size()));

    if (auto entry = FileIdentity::ofEntry (typedEntry); entry.known && entry != FileIdentity::of (path))
        protectedInputs.protect (entry);

    addFile (path);
}

void ConversionRun::addFile (const juce::File& file)
{
    auto parent = file.getParentDirectory();
    auto folder = inputs.addFolderNamed (parent, options.outputFolder, FileIdentity::of (parent));
    addInput ({ folder, file.getFileName().toStdString(), FileIdentity::of (file) }, FileIdentity::ofEntry (file));
}

void ConversionRun::addInput (RunInputs::Input input, const FileIdentity& entryIdentity)
{
    // Named twice: converted once. A link's own identity is never a file's.
    bool isNew = ! input.identity.known || protectedInputs.add (input.identity);

    // A link that names an input is protected as well as the file it names: a move over
    // the link would replace the link, and with it the user's way to the file.
    if (entryIdentity.known)
        protectedInputs.protect (entryIdentity);

    if (isNew)
        inputs.addInput (std::move (input));
}

void ConversionRun::addFolder (const juce::File& top, const juce::File& topOutputFolder)
{
    auto folder = std::make_unique<ListedFolder> (top);

    if (folder->getOpenResult().failed())
        return fail (top.getFullPathName().toStdString(), folder->getOpenResult());

    LibraryWalk::Options walkOptions;
    walkOptions.recursive = options.recursive;
    walkOptions.isOutputFolder = [this] (const FileIdentity& f) { return isOutputFolder (f); };
    walkOptions.shouldStop = [this] { return stopRequested(); };
    walkOptions.onInput = [this] (RunInputs::Input input, const FileIdentity& entry) { addInput (std::move (input), entry); };
    walkOptions.onFailure = [this] (const std::string& path, const juce::Result& result, FailureHeading heading)
    {
        fail (path, result, heading);
    };

    auto index = inputs.addFolderNamed (top, topOutputFolder, folder->getIdentity());
    LibraryWalk (inputs, std::move (walkOptions)).walk (std::move (folder), index);
}

bool ConversionRun::isOutputFolder (const FileIdentity& folder)
{
    // Asked again until the output folder exists: another converter may make it while
    // this one walks.
    if (! outputIdentity.known)
        outputIdentity = FileIdentity::of (options.outputFolder);

    return outputIdentity.known && folder == outputIdentity;
}

//==============================================================================
bool ConversionRun::convertAll()
{
    if (CrossedOutputs::findAny (inputs, [this] (const std::string& path, const juce::Result& result)
                                         {
                                             fail (path, result, FailureHeading::leftOut);
                                         }))
        return false;

    protectedInputs.indexNames (inputs);
    outcomes.prepare (inputs.size());
    presetNames.prepare (inputs);

    for (size_t i = 0; i < inputs.size() && ! stopRequested(); ++i)
    {
        if (onFileStarted != nullptr)
            onFileStarted (i, inputs.size(), inputs.inputFile (i));

        convert (i);
    }

    if (writer != nullptr)
        writer->finish();

    if (dryRunWriter != nullptr)
        dryRunWriter->finish();

    return allConverted;
}

void ConversionRun::convert (size_t index)
{
    auto file = inputs.inputFile (index);
    auto outputFolder = inputs.outputFolderOf (index);

    // Read and checked as a whole before any of its presets is written; its programs
    // are parsed as they are converted.
    auto loaded = SourcePreset::load (file);

    // What was read is an input, whatever its name held when the run was listed (an
    // editor saves by writing a new file and moving it over the old one).
    if (loaded.identity.known)
        protectedInputs.protect (loaded.identity);

    if (loaded.preset == nullptr)
    {
        presetNames.finish (index);     // the folder's names go with its last input, read or not
        return fail (file.getFullPathName().toStdString(), loaded.result, loaded.heading);
    }

    auto& source = loaded.preset;

    auto numPrograms = source->getNumPrograms();
    auto& pendingFile = outcomes.start (index, numPrograms);

    ConversionSteps steps;

    if (onProgramsConverted != nullptr)
        onProgramsConverted (0, numPrograms);

    for (size_t begin = 0, end; begin < numPrograms && ! stopRequested(); begin = end)
    {
        end = steps.end (*source, begin);
        auto converted = convertPrograms (*source, begin, end);

        if (onProgramsConverted != nullptr)
            onProgramsConverted (end, numPrograms);
        size_t bytes = 0;

        for (auto i = begin; i < end; ++i)
            bytes += source->getProgramSize (i) + converted[i - begin].text.getSize();

        steps.converted (end - begin, bytes);

        for (auto& program : converted)
        {
            if (program.result.failed())
            {
                pendingFile.failures.push_back ({ program.fileName, program.result.getErrorMessage() });
            }
            else
            {
                nameProgram (index, program);
                ++pendingFile.outstanding;
                write (index, outputFolder, program);
            }
        }
    }

    for (auto& shared : presetNames.finish (index))
        note (index, { FileNote::Kind::programsOfOneName, {}, shared.programName, {}, {}, {}, shared.count });

    outcomes.allAdded (index);
}

/** Gives the program the name its preset goes under: its own, unless the run gave that
    name in the folder to a preset of another file.
*/
void ConversionRun::nameProgram (size_t index, ConvertedProgram& program)
{
    std::optional<PresetNames::Renamed> renamed;
    program.fileName = presetNames.nameFor (index, program.programName, program.fileName, renamed);

    if (renamed.has_value())
        note (index, { FileNote::Kind::writtenUnderAnotherName, {}, program.programName, renamed->fileName, renamed->heldName,
                       inputs.inputFile (renamed->holder).getFullPathName().toStdString() });
}

void ConversionRun::note (size_t index, FileNote fileNote)
{
    fileNote.path = inputs.inputFile (index).getFullPathName().toStdString();

    if (onFileNoted != nullptr)
        onFileNoted (fileNote);
}

juce::String ConversionRun::FileNote::describe (const juce::String& holderName) const
{
    if (kind == Kind::programsOfOneName)
        return juce::String (count) + " programs named \"" + programName + "\": the " + (count == 2 ? "later" : "last") + " one is kept";

    return "\"" + programName + "\" written as \"" + fileName + "\": \"" + heldName + "\" holds the preset from " + holderName;
}

/** Hands a converted program to the writer, or, in a dry run, to what tells what the
    writer would make of it.
*/
void ConversionRun::write (size_t index, const juce::File& outputFolder, ConvertedProgram& program)
{
    auto isProtected = [this] (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)
    {
        return protectedInputs.isInput (folder, name, entry);
    };
    auto noted = [this] (const PresetFolderWriter::Outcome& o)
    {
        outcomes.note ((size_t) o.owner, o.preset, o.result, o.spelledOtherwise);
    };

    if (options.dryRun)
    {
        if (dryRunWriter == nullptr)
        {
            dryRunWriter = std::make_unique<DryRunWriter>();
            dryRunWriter->isProtected = isProtected;
            dryRunWriter->onOutcome = noted;
        }

        return dryRunWriter->add (outputFolder, program.fileName, (int) index);
    }

    if (writer == nullptr)
    {
        writer = std::make_unique<PresetFolderWriter>();
        writer->isProtected = isProtected;
        writer->onOutcome = noted;
        // A file that should have gone and stays is told, so that nothing is left
        // without a word; the reason names the file.
        writer->onLeftover = [this] (const PresetFolderWriter::Leftover& l)
        {
            fail (l.folder.getFullPathName().toStdString(), l.reason, FailureHeading::leftOut);
        };
    }

    writer->add (outputFolder, program.fileName, std::move (program.text), (int) index);
}

bool ConversionRun::stopRequested()
{
    if (! stopped && shouldStop != nullptr && shouldStop())
    {
        stopped = true;
        allConverted = false;
    }

    return stopped;
}

} // namespace zorta
