// The run itself: the paths it is given, the conversion of each input in order, and the
// hand-over of each converted program to the writer (or, with -n, to the dry run).

#include "run/ConversionRun.h"

#include "presets/PresetFileName.h"
#include "run/ConversionSteps.h"
#include "run/CrossedOutputs.h"
#include "run/DryRunWriter.h"
#include "run/InputListing.h"
#include "run/InputReader.h"
#include "run/LibraryWalk.h"
#include "run/ListedFolder.h"
#include "run/StepConverter.h"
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

    // Changed between the look and the resolving: resolving fails with the system's
    // reason, or what it leads to is read only if it is what it is when the run reads.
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

    // A link changed between the two looks protects one more file, never one less.
    if (auto entry = FileIdentity::ofEntry (typedEntry); entry.known && entry != FileIdentity::of (path))
        protectedInputs.protect (entry);

    addFile (path);
}

void ConversionRun::addFile (const juce::File& file)
{
    // The folder and the file are looked at one after the other: changed in between,
    // the reader finds one of them is not what was recorded and says so.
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

    input.throughLink = entryIdentity.known && entryIdentity != input.identity;

    // A listed link leads to a file that is an input too, as a typed path's target is:
    // its name is protected, so that a file saved there anew while the run goes on is
    // never replaced either.
    if (input.throughLink)
    {
        juce::File target;

        // Led elsewhere since the listing: the reader finds another file and reads none.
        if (InputListing::linkTarget (childFileOf (inputs.pathOf (input.folder, false),
                                                   juce::String::fromUTF8 (input.name.data(), (int) input.name.size())),
                                      target).wasOk())
            protectedInputs.protectName (FileIdentity::of (target.getParentDirectory()), target.getFileName());
    }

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
    reader = std::make_unique<InputReader> (inputs);
    outcomes.prepare (inputs.size());
    presetNames.prepare (inputs);

    // The output folder is looked up by its path when its first preset is named: one
    // made or moved there after it is no run folder, and the writer, which asks
    // protectedInputs of the folder it opened, still refuses an input's name.
    presetNames.inputNamesBeside = [this] (size_t index)
    {
        return protectedInputs.namesIn (FileIdentity::of (inputs.outputFolderOf (index)));
    };

    if (options.dryRun)
    {
        dryRunWriter = std::make_unique<DryRunWriter>();
        connect (*dryRunWriter);
        dryRunWriter->expect (inputs);
    }

    for (size_t i = 0; i < inputs.size() && ! stopRequested(); ++i)
    {
        if (onFileStarted != nullptr)
            onFileStarted (i, inputs.size(), inputs.inputFile (i));

        convert (i);
    }

    finishStep();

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
    auto loaded = SourcePreset::fromText (reader->read (index));

    // What is read is the file the walk listed (the reader tells any other as changed),
    // and that one is protected already.

    if (loaded.preset == nullptr)
    {
        // The files before are done with first: everything is told in the run's order.
        finishStep();
        finishNames (index);            // the folder's names go with its last input, read or not
        return fail (file.getFullPathName().toStdString(), loaded.result, loaded.heading);
    }

    auto& source = loaded.preset;
    auto numPrograms = source->getNumPrograms();
    bool started = false, lastStepEndsFile = false;

    auto startFile = [&]
    {
        outcomes.start (index, numPrograms);
        steps = {};
        stepsOf = index;

        if (onProgramsConverted != nullptr)
            onProgramsConverted (0, numPrograms);

        started = true;
    };

    // Each step is parsed here while the step before (of this file or the one before) is
    // converted on the step converter's thread; what is told and written of each step
    // comes in the run's order all the same.
    for (size_t begin = 0, end; begin < numPrograms && ! stopRequested(); begin = end)
    {
        end = steps.end (*source, begin);
        auto step = std::make_unique<StepConverter::Step>();
        step->index = index;
        step->begin = begin;
        step->end = end;
        step->numPrograms = numPrograms;
        step->outputFolder = outputFolder;
        step->programs = parsePrograms (*source, begin, end);

        for (auto i = begin; i < end; ++i)
            step->sourceBytes += source->getProgramSize (i);

        lastStepEndsFile = end == numPrograms;

        finishStep();

        if (! started)
            startFile();

        stepConverter.start (std::move (step));
    }

    if (! started)
    {
        finishStep();
        startFile();
    }

    // Unless its last step is in hand (which ends it), the file ends here: it held no
    // program, or a stop came before its last step.
    if (! lastStepEndsFile)
    {
        finishStep();
        endFile (index);
    }
}

void ConversionRun::finishStep()
{
    auto step = stepConverter.take();

    if (step == nullptr)
        return;

    auto index = step->index;

    if (onProgramsConverted != nullptr)
        onProgramsConverted (step->end, step->numPrograms);

    if (stepsOf == index)
    {
        auto bytes = step->sourceBytes;

        for (auto& program : step->converted)
            bytes += program.text.getSize();

        steps.converted (step->end - step->begin, bytes);
    }

    auto& pendingFile = outcomes.pendingOf (index);

    for (auto& program : step->converted)
    {
        if (program.result.failed())
        {
            pendingFile.failures.push_back ({ program.fileName, program.result.getErrorMessage() });
        }
        else
        {
            nameProgram (index, program);
            ++pendingFile.outstanding;
            write (index, step->outputFolder, program);
        }
    }

    if (step->end == step->numPrograms)
        endFile (index);

    // The trees go here, on the thread that made them.
    step.reset();
}

/** Every program of the input is converted or failed. */
void ConversionRun::endFile (size_t index)
{
    for (auto& shared : finishNames (index))
        note (index, { FileNote::Kind::programsOfOneName, {}, shared.programName, {}, {}, {}, shared.count });

    outcomes.allAdded (index);
}

/** The input's presets are all named: its folder's names go with its last input, and so
    does what a dry run would have made there.
*/
std::vector<PresetNames::SharedName> ConversionRun::finishNames (size_t index)
{
    if (dryRunWriter != nullptr && presetNames.endsFolder (index))
        dryRunWriter->folderDone (inputs.outputFolderOf (index));

    return presetNames.finish (index);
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

/** Either writer asks the run which files are inputs, and tells it each preset's outcome. */
template <typename Writer>
void ConversionRun::connect (Writer& w)
{
    w.isProtected = [this] (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)
    {
        return protectedInputs.isInput (folder, name, entry);
    };
    w.onOutcome = [this] (const PresetFolderWriter::Outcome& o)
    {
        outcomes.note ((size_t) o.owner, o.preset, o.result, o.spelledOtherwise);
    };
}

/** Hands a converted program to the writer, or, in a dry run, to what tells what the
    writer would make of it.
*/
void ConversionRun::write (size_t index, const juce::File& outputFolder, ConvertedProgram& program)
{
    if (options.dryRun)
        return dryRunWriter->add (outputFolder, program.fileName, (int) index);

    if (writer == nullptr)
    {
        writer = std::make_unique<PresetFolderWriter>();
        connect (*writer);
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
