#include "run/ConversionRun.h"

#include "presets/PresetFileName.h"
#include "run/ConversionSteps.h"
#include "run/FolderToWalk.h"
#include "run/InputListing.h"
#include "run/PendingFile.h"
#include "rules/PresetConversion.h"
#include "writing/PresetFolderWriter.h"
#include "reading/SourcePreset.h"

#include <cctype>

namespace zorta
{

namespace
{
    using InputListing::Kind;

    /** Ends in ".xml", any letter case, read on the raw bytes of the name. */
    bool hasXmlExtension (const std::string& name)
    {
        if (name.size() < 4)
            return false;

        auto extension = name.substr (name.size() - 4);

        for (auto& c : extension)
            c = (char) std::tolower ((unsigned char) c);

        return extension == ".xml";
    }

    juce::String describeFailures (const std::vector<FailedPreset>& failures,
                                   size_t numPrograms,
                                   const juce::File& outputFolder)
    {
        // Long banks can fail by the thousand (a full disk): name the first few only.
        constexpr size_t maxNamed = 10;

        juce::StringArray named;

        // A system's reason may end in a line end (Windows' do): a message is one line.
        for (size_t i = 0; i < juce::jmin (maxNamed, failures.size()); ++i)
            named.add ("\"" + failures[i].fileName + "\" ("
                         + failures[i].reason.replaceCharacters ("\r\n", "  ").trim() + ")");

        auto list = named.joinIntoString (", ");

        if (failures.size() > maxNamed)
            list << " and " << (int) (failures.size() - maxNamed) << " more";

        return juce::String ((int) failures.size()) + " of " + juce::String ((int) numPrograms)
                 + (numPrograms == 1 ? " preset" : " presets")
                 + " could not be written to the folder \"" + outputFolder.getFullPathName()
                 + "\": " + list;
    }

    juce::String joined (const juce::String& relative, const juce::String& name)
    {
        return relative.isEmpty() ? name : relative + "/" + name;
    }
}

//==============================================================================
ConversionRun::ConversionRun (const Options& o) : options (o) {}

ConversionRun::~ConversionRun()
{
    // The writer reports into pending: it goes first.
    writer.reset();
}

bool ConversionRun::isPresetFile (const juce::File& file)
{
    // Asked the way inputs are read (on Windows, aux.xml is a file, not a device).
    auto kind = Kind::missing;
    InputListing::kindOf (file.getFullPathName().toStdString(), kind);
    return kind == Kind::file && hasXmlExtension (file.getFileName().toStdString());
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

    if (auto entry = FileIdentity::ofEntry (typedEntry); entry.known)
        protectedFiles.insert (entry);

    addFile (path);
}

void ConversionRun::addFile (const juce::File& file)
{
    addInput ({ file, options.outputFolder, {}, FileIdentity::of (file) });
}

void ConversionRun::addInput (Input input)
{
    // A link that names an input is protected as well as the file it names: a move over
    // the link would replace the link, and with it the user's way to the file.
    if (auto entry = FileIdentity::ofEntry (input.file); entry.known)
        protectedFiles.insert (entry);

    // Named twice: converted once.
    if (! input.identity.known || identities.insert (input.identity).second)
    {
        if (input.identity.known)
            protectedFiles.insert (input.identity);

        inputs.push_back (std::move (input));
    }
}

/** The .xml files of a folder (and of its subfolders, when recursive), in a stable
    order: by relative path in the output folder.
*/
void ConversionRun::addFolder (const juce::File& top, const juce::File& topOutputFolder)
{
    std::vector<Input> found;
    std::vector<FolderToWalk> folders { { top, topOutputFolder, {} } };

    while (! folders.empty() && ! stopRequested())
    {
        auto [folder, outputFolder, relative] = folders.back();
        folders.pop_back();

        juce::StringArray subfolders;

        for (auto& file : listFolder (folder, subfolders))
            found.push_back ({ file, outputFolder, joined (relative, file.getFileName()), FileIdentity::of (file) });

        // Names every system takes, none shared by two subfolders.
        auto mirrored = presetFolderNames (subfolders);

        for (int i = 0; i < subfolders.size(); ++i)
        {
            auto subfolder = childFileOf (folder, subfolders[i]);

            if (mirrored[i].isEmpty())
                fail (subfolder.getFullPathName().toStdString(),
                      juce::Result::fail ("its presets would share the output subfolder \"" + presetFolderName (subfolders[i])
                                            + "\" with another folder's: not converted"),
                      FailureHeading::leftOut);
            else
                folders.push_back ({ subfolder, childFileOf (outputFolder, mirrored[i]), joined (relative, mirrored[i]) });
        }
    }

    std::sort (found.begin(), found.end(), [] (const Input& a, const Input& b)
    {
        return a.sortKey.compare (b.sortKey) < 0;
    });

    for (auto& input : found)
        addInput (std::move (input));
}

/** The .xml files of one folder, and the names of its subfolders when recursive. */
std::vector<juce::File> ConversionRun::listFolder (const juce::File& folder, juce::StringArray& subfolders)
{
    std::vector<InputListing::Entry> entries;
    std::vector<juce::File> files;

    if (auto listed = InputListing::list (folder, entries); listed.failed())
    {
        fail (folder.getFullPathName().toStdString(), listed);
        return files;
    }

    for (auto& entry : entries)
    {
        bool wanted = (entry.kind == Kind::file && hasXmlExtension (entry.name))
                        || (options.recursive && entry.kind == Kind::folder);

        if (! wanted)
            continue;

        if (! entry.validName)
        {
            fail (folder.getFullPathName().toStdString() + "/" + entry.name,
                  juce::Result::fail ("the name is not valid UTF-8, so its presets cannot be named: not converted"),
                  FailureHeading::leftOut);
            continue;
        }

        auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());

        if (entry.kind == Kind::folder)
        {
            // The output folder inside the library holds presets, not inputs.
            if (! isOutputFolder (childFileOf (folder, name)))
                subfolders.add (name);
        }
        else
            files.push_back (childFileOf (folder, name));
    }

    return files;
}

bool ConversionRun::isOutputFolder (const juce::File& folder)
{
    // Asked again until the output folder exists: another converter may make it while
    // this one walks.
    if (! outputIdentity.known)
        outputIdentity = FileIdentity::of (options.outputFolder);

    return outputIdentity.known && FileIdentity::of (folder) == outputIdentity;
}

//==============================================================================
bool ConversionRun::convertAll()
{
    pending.resize (inputs.size());

    for (size_t i = 0; i < inputs.size() && ! stopRequested(); ++i)
    {
        if (onFileStarted != nullptr)
            onFileStarted (i, inputs.size(), inputs[i].file);

        convert (i);
    }

    if (writer != nullptr)
        writer->finish();

    return allConverted;
}

void ConversionRun::convert (size_t index)
{
    auto& input = inputs[index];

    // Read and checked as a whole before any of its presets is written; its programs
    // are parsed as they are converted.
    auto loaded = SourcePreset::load (input.file);

    if (loaded.preset == nullptr)
        return fail (input.file.getFullPathName().toStdString(), loaded.result, loaded.heading);

    auto& source = loaded.preset;

    auto numPrograms = source->getNumPrograms();
    pending[index] = std::make_unique<PendingFile>();
    auto& file = *pending[index];
    file.numPrograms = numPrograms;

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
            auto target = childFileOf (input.outputFolder, program.fileName);

            if (program.result.failed())
            {
                file.failures.push_back ({ program.fileName, program.result.getErrorMessage() });
            }
            else if (options.dryRun)
            {
                noteOutcome (index, target, dryRunOutcome (input.outputFolder, target));
            }
            else
            {
                if (writer == nullptr)
                {
                    writer = std::make_unique<PresetFolderWriter>();
                    writer->protectedFiles = protectedFiles;
                    writer->onOutcome = [this] (const PresetFolderWriter::Outcome& o) { noteOutcome ((size_t) o.owner, o.preset, o.result); };
                }

                ++file.outstanding;
                writer->add (input.outputFolder, program.fileName, std::move (program.text), (int) index);
            }
        }
    }

    file.allAdded = true;

    if (file.outstanding == 0)
        finishFile (index);
}

/** What the writer would make of a preset, where the file system decides it already,
    with the writer's own messages: a file where the output folder or one of its parents
    should be, a folder in the way of the preset, an input of the run at its name.
*/
juce::Result ConversionRun::dryRunOutcome (const juce::File& folder, const juce::File& target)
{
    auto known = dryRunFolders.find (folder.getFullPathName());

    if (known == dryRunFolders.end())
    {
        // The nearest part of the path that exists must be a folder: the rest is made.
        auto result = juce::Result::ok();
        juce::StringArray missing;

        // Asked the way the writer opens them: paths of any length. Every missing folder
        // on the way shares the answer, so that a library nested deep asks about each
        // folder once, not once for each folder below it.
        for (auto f = folder; f.getParentDirectory() != f; f = f.getParentDirectory())
        {
            if (auto parent = dryRunFolders.find (f.getFullPathName()); parent != dryRunFolders.end())
            {
                result = parent->second;
                break;
            }

            auto kind = Kind::missing;
            InputListing::kindOf (f.getFullPathName().toStdString(), kind);

            if (kind == Kind::folder)
                break;

            if (kind != Kind::missing)
            {
                result = juce::Result::fail ("\"" + f.getFullPathName() + "\" is not a folder");
                break;
            }

            missing.add (f.getFullPathName());
        }

        for (auto& path : missing)
            dryRunFolders.emplace (path, result);

        known = dryRunFolders.emplace (folder.getFullPathName(), result).first;
    }

    if (known->second.failed())
        return known->second;

    // A move replaces a link or a file, never a folder.
    auto targetKind = Kind::missing;
    InputListing::kindOf (target.getFullPathName().toStdString(), targetKind);

    if (targetKind == Kind::folder && FileIdentity::ofEntry (target) == FileIdentity::of (target))
        return juce::Result::fail (PresetFolder::folderInTheWay);

    if (protectedFiles.count (FileIdentity::ofEntry (target)) > 0)
        return juce::Result::fail (PresetFolderWriter::protectedReason);

    return juce::Result::ok();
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

void ConversionRun::noteOutcome (size_t index, const juce::File& preset, const juce::Result& result)
{
    auto& file = *pending[index];

    if (file.outstanding > 0 && ! options.dryRun)
        --file.outstanding;

    if (result.failed())
        file.failures.push_back ({ preset.getFileName(), result.getErrorMessage() });
    else if (onPresetWritten != nullptr)
        onPresetWritten (preset);

    if (file.allAdded && file.outstanding == 0)
        finishFile (index);
}

void ConversionRun::finishFile (size_t index)
{
    auto file = std::move (pending[index]);

    if (file->failures.size() < file->numPrograms || file->numPrograms == 0)
        ++numFilesConverted;

    if (! file->failures.empty())
        fail (inputs[index].file.getFullPathName().toStdString(),
              juce::Result::fail (describeFailures (file->failures, file->numPrograms, inputs[index].outputFolder)),
              FailureHeading::presetsNotWritten);
}

} // namespace zorta
