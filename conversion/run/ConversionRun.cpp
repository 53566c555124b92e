#include "run/ConversionRun.h"

#include "presets/PresetFileName.h"
#include "run/ConversionSteps.h"
#include "run/DryRunWriter.h"
#include "run/InputListing.h"
#include "run/LibraryWalk.h"
#include "run/ListedFolder.h"
#include "run/PendingFile.h"
#include "system/SystemNames.h"
#include "rules/PresetConversion.h"
#include "writing/PresetFolderWriter.h"
#include "reading/SourcePreset.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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

    constexpr const char* notUtf8Message = "the name is not valid UTF-8, so its presets cannot be named: not converted";
}

//==============================================================================
ConversionRun::ConversionRun (const Options& o) : options (o) {}

ConversionRun::~ConversionRun()
{
    // The writers report into pending: they go first.
    writer.reset();
    dryRunWriter.reset();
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
    // A name becomes text only once it is known to be text.
    if (! SystemNames::isStrictUtf8 (typed))
        return fail (SystemNames::escapedUtf8 (typed), juce::Result::fail (notUtf8Message), FailureHeading::leftOut);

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
        protectedFiles.insert (entry);

    addFile (path);
}

void ConversionRun::addFile (const juce::File& file)
{
    auto parent = file.getParentDirectory();
    auto folder = addFolderNamed (parent, options.outputFolder, FileIdentity::of (parent));
    addInput ({ folder, file.getFileName().toStdString(), FileIdentity::of (file) }, FileIdentity::ofEntry (file));
}

juce::uint32 ConversionRun::addFolderNamed (const juce::File& folder, const juce::File& outputFolder, const FileIdentity& identity)
{
    // Files dropped together share their folder.
    auto name = folder.getFullPathName().toStdString();
    auto outputName = outputFolder.getFullPathName();

    if (! folders.empty() && folders.back().parent == noParent && folders.back().name == name
         && folders.back().outputName == outputName)
        return (juce::uint32) folders.size() - 1;

    folders.push_back ({ noParent, std::move (name), outputName, identity });
    return (juce::uint32) folders.size() - 1;
}

void ConversionRun::addInput (Input input, const FileIdentity& entryIdentity)
{
    // Named twice: converted once. A link's own identity is never a file's.
    bool isNew = ! input.identity.known || protectedFiles.insert (input.identity).second;

    // A link that names an input is protected as well as the file it names: a move over
    // the link would replace the link, and with it the user's way to the file.
    if (entryIdentity.known)
        protectedFiles.insert (entryIdentity);

    if (isNew)
    {
        folders[input.folder].hasInputs = true;
        inputs.push_back (std::move (input));
    }
}

//==============================================================================
void ConversionRun::addFolder (const juce::File& top, const juce::File& topOutputFolder)
{
    auto folder = std::make_unique<ListedFolder> (top);

    if (folder->getOpenResult().failed())
        return fail (top.getFullPathName().toStdString(), folder->getOpenResult());

    LibraryWalk w;
    auto index = addFolderNamed (top, topOutputFolder, folder->getIdentity());
    w.frames.push_back ({ std::move (folder), index });
    walk (w);
}

void ConversionRun::walk (LibraryWalk& w)
{
    while (! w.frames.empty() && ! stopRequested())
    {
        auto& frame = w.frames.back();

        if (! frame.listed)
        {
            listInto (w);
            continue;
        }

        if (frame.children.empty())
        {
            auto done = std::move (w.frames.back());
            w.frames.pop_back();

            if (! w.frames.empty() && ! w.frames.back().folder->isHeld())
            {
                auto& parent = w.frames.back();

                if (auto reopened = parent.folder->reopenFrom (*done.folder); reopened.failed())
                {
                    fail (pathOf (parent.index, false).getFullPathName().toStdString(), reopened, FailureHeading::leftOut);
                    w.frames.clear();
                }

                w.firstHeld = w.frames.empty() ? 0 : w.frames.size() - 1;
            }

            continue;
        }

        auto child = std::move (frame.children.back());
        frame.children.pop_back();

        if (frame.children.size() < frame.children.capacity() / 4)
            frame.children.shrink_to_fit();

        if (! child.isFolder())
        {
            addInput ({ frame.index, std::move (child.name), child.identity }, child.entryIdentity);
            continue;
        }

        auto subfolder = std::make_unique<ListedFolder> (*frame.folder, child.name);
        auto index = (juce::uint32) folders.size();
        folders.push_back ({ frame.index, std::move (child.name), child.outputName, subfolder->getIdentity() });

        if (subfolder->getOpenResult().failed())
        {
            fail (pathOf (index, false).getFullPathName().toStdString(), subfolder->getOpenResult());
            continue;
        }

        w.frames.push_back ({ std::move (subfolder), index });

        if (w.frames.size() - w.firstHeld > LibraryWalk::maxHeld)
            w.frames[w.firstHeld++].folder->release();
    }
}

/** The children of the folder on top of the walk: its .xml files, and its subfolders
    when recursive, sorted; what cannot be read or named is reported.
*/
void ConversionRun::listInto (LibraryWalk& w)
{
    auto& frame = w.frames.back();
    frame.listed = true;

    // Its full path only where a message or a lookup by path needs it: made for every
    // folder, it would cost a deep library time that grows with the square of its depth.
    juce::File folderPathIfMade;
    auto folderPath = [&]() -> const juce::File&
    {
        if (folderPathIfMade == juce::File())
            folderPathIfMade = pathOf (frame.index, false);

        return folderPathIfMade;
    };
    juce::StringArray subfolderNames;
    std::vector<LibraryWalk::Child> subfolders;
    std::vector<std::string> invalidNames;

    auto listed = frame.folder->list ([&] (InputListing::Entry& entry)
    {
        bool wanted = (entry.kind == Kind::file && hasXmlExtension (entry.name))
                        || (options.recursive && entry.kind == Kind::folder);

        if (! wanted)
            return;

        // Told once the folder is listed, sorted as every other name: the system lists
        // in an order of its own.
        if (! entry.validName)
            return invalidNames.push_back (SystemNames::escapedUtf8 (entry.name));

        auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());

        // What the listing does not tell is asked by path (Windows).
        if (! entry.identity.known)
        {
            entry.identity = FileIdentity::of (childFileOf (folderPath(), name));
            entry.entryIdentity = FileIdentity::ofEntry (childFileOf (folderPath(), name));
        }

        // The output folder inside the library holds presets, not inputs.
        if (entry.kind == Kind::file)
            frame.children.push_back ({ std::move (entry.name), {}, entry.identity, entry.entryIdentity });
        else if (! isOutputFolder (entry.identity))
        {
            subfolderNames.add (name);
            subfolders.push_back ({ std::move (entry.name), {}, entry.identity, entry.entryIdentity });
        }
    });

    std::sort (invalidNames.begin(), invalidNames.end());

    for (auto& name : invalidNames)
        fail (juce::File::addTrailingSeparator (folderPath().getFullPathName()).toStdString() + name,
              juce::Result::fail (notUtf8Message), FailureHeading::leftOut);

    if (listed.failed())
    {
        frame.children.clear();
        return fail (folderPath().getFullPathName().toStdString(), listed);
    }

    // Names every system takes, none shared by two subfolders.
    auto mirrored = presetFolderNames (subfolderNames);

    for (int i = 0; i < subfolderNames.size(); ++i)
    {
        if (mirrored[i].isEmpty())
            fail (childFileOf (folderPath(), subfolderNames[i]).getFullPathName().toStdString(),
                  juce::Result::fail ("its presets would share the output subfolder \"" + presetFolderName (subfolderNames[i])
                                        + "\" with another folder's: not converted"),
                  FailureHeading::leftOut);
        else
            frame.children.push_back ({ std::move (subfolders[(size_t) i].name), mirrored[i],
                                        subfolders[(size_t) i].identity, subfolders[(size_t) i].entryIdentity });
    }

    // Taken from the back, the first last: what is taken gives its memory back.
    std::sort (frame.children.rbegin(), frame.children.rend(), LibraryWalk::Child::before);
}

bool ConversionRun::isOutputFolder (const FileIdentity& folder)
{
    // Asked again until the output folder exists: another converter may make it while
    // this one walks.
    if (! outputIdentity.known)
        outputIdentity = FileIdentity::of (options.outputFolder);

    return outputIdentity.known && folder == outputIdentity;
}

juce::File ConversionRun::pathOf (juce::uint32 folder, bool output) const
{
    std::vector<juce::uint32> chain;

    for (auto f = folder;; f = folders[f].parent)
    {
        chain.push_back (f);

        if (folders[f].parent == noParent)
            break;
    }

    const std::string separator (juce::String (juce::File::getSeparatorString()).toStdString());
    std::string path;

    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (! path.empty() && path.compare (path.size() - separator.size(), separator.size(), separator) != 0)
            path += separator;

        path += output ? folders[*it].outputName.toStdString() : folders[*it].name;
    }

    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

juce::File ConversionRun::inputFile (size_t index) const
{
    auto& input = inputs[index];
    return childFileOf (pathOf (input.folder, false), juce::String::fromUTF8 (input.name.data(), (int) input.name.size()));
}

juce::File ConversionRun::outputFolderOf (size_t index) const
{
    return pathOf (inputs[index].folder, true);
}

/** When the presets of a subfolder of a library would go into another folder that the
    run reads (-r -o P P/Lib, where Lib holds a subfolder Lib), a second run would take
    them for inputs: such a run is refused before anything is written.
*/
bool ConversionRun::refusedAsCrossed()
{
    std::map<FileIdentity, juce::uint32> read;

    for (juce::uint32 i = 0; i < folders.size(); ++i)
        if (folders[i].identity.known)
            read.emplace (folders[i].identity, i);

    bool refused = false;

    for (juce::uint32 i = 0; i < folders.size(); ++i)
    {
        if (folders[i].parent == noParent || ! folders[i].hasInputs)
            continue;

        auto output = pathOf (i, true);
        auto into = read.find (FileIdentity::of (output));

        if (into != read.end() && into->first != folders[i].identity)
        {
            fail (pathOf (i, false).getFullPathName().toStdString(),
                  juce::Result::fail ("its presets would go into \"" + output.getFullPathName()
                                        + "\", a folder this run reads, and a second run would take them for inputs: nothing converted"),
                  FailureHeading::leftOut);
            refused = true;
        }
    }

    return refused;
}

void ConversionRun::indexInputNames()
{
    inputsByFolder.assign (folders.size(), {});

    for (juce::uint32 i = 0; i < inputs.size(); ++i)
        inputsByFolder[inputs[i].folder].push_back (i);

    for (juce::uint32 f = 0; f < folders.size(); ++f)
    {
        auto& list = inputsByFolder[f];
        std::sort (list.begin(), list.end(), [this] (auto a, auto b) { return inputs[a].name < inputs[b].name; });

        if (! list.empty() && folders[f].identity.known)
            foldersByIdentity.emplace (folders[f].identity, f);
    }
}

/** Whatever is at the name of an input, read or still to be read, and whatever the run
    read (also a file saved over an input while the run went on), is never replaced.
*/
bool ConversionRun::isInput (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)
{
    {
        std::lock_guard<std::mutex> guard (protectedLock);

        if (entry.known && protectedFiles.count (entry) > 0)
            return true;
    }

    const auto bytes = name.toStdString();

    for (auto [it, end] = foldersByIdentity.equal_range (folder); it != end; ++it)
    {
        auto& list = inputsByFolder[it->second];
        auto found = std::lower_bound (list.begin(), list.end(), bytes, [this] (auto i, auto& n) { return inputs[i].name < n; });

        if (found != list.end() && inputs[*found].name == bytes)
            return true;
    }

    return false;
}

//==============================================================================
bool ConversionRun::convertAll()
{
    if (refusedAsCrossed())
        return false;

    indexInputNames();
    pending.resize (inputs.size());

    for (size_t i = 0; i < inputs.size() && ! stopRequested(); ++i)
    {
        if (onFileStarted != nullptr)
            onFileStarted (i, inputs.size(), inputFile (i));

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
    auto file = inputFile (index);
    auto outputFolder = outputFolderOf (index);

    // Read and checked as a whole before any of its presets is written; its programs
    // are parsed as they are converted.
    auto loaded = SourcePreset::load (file);

    // What was read is an input, whatever its name held when the run was listed (an
    // editor saves by writing a new file and moving it over the old one).
    if (loaded.identity.known)
    {
        std::lock_guard<std::mutex> guard (protectedLock);
        protectedFiles.insert (loaded.identity);
    }

    if (loaded.preset == nullptr)
        return fail (file.getFullPathName().toStdString(), loaded.result, loaded.heading);

    auto& source = loaded.preset;

    auto numPrograms = source->getNumPrograms();
    pending[index] = std::make_unique<PendingFile>();
    auto& pendingFile = *pending[index];
    pendingFile.numPrograms = numPrograms;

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
                ++pendingFile.outstanding;
                write (index, outputFolder, program);
            }
        }
    }

    pendingFile.allAdded = true;

    if (pendingFile.outstanding == 0)
        finishFile (index);
}

/** Hands a converted program to the writer, or, in a dry run, to what tells what the
    writer would make of it.
*/
void ConversionRun::write (size_t index, const juce::File& outputFolder, ConvertedProgram& program)
{
    auto isProtected = [this] (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)
    {
        return isInput (folder, name, entry);
    };
    auto noted = [this] (const PresetFolderWriter::Outcome& o)
    {
        noteOutcome ((size_t) o.owner, o.preset, o.result, o.spelledOtherwise);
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

void ConversionRun::noteOutcome (size_t index, const juce::File& preset, const juce::Result& result, bool spelledOtherwise)
{
    auto& file = *pending[index];

    if (file.outstanding > 0)
        --file.outstanding;

    // A preset that replaced one of this run's spelled otherwise (where the system takes
    // names equal but for letter case for one) is listed once, as its file is spelled.
    bool firstListing = result.wasOk() && listedPresets.insert (preset.getFullPathName()).second;

    if (result.failed())
        file.failures.push_back ({ preset.getFileName(), result.getErrorMessage() });
    else if (onPresetWritten != nullptr && (firstListing || ! spelledOtherwise))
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
        fail (inputFile (index).getFullPathName().toStdString(),
              juce::Result::fail (describeFailures (file->failures, file->numPrograms, outputFolderOf (index))),
              FailureHeading::presetsNotWritten);
}

} // namespace zorta
