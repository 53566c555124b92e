#include "LibraryConversion.h"

#include "NativePanel.h"

#include "run/ConversionRun.h"
#include "run/LibraryWalk.h"
#include "presets/PresetFileName.h"
#include "system/SystemNames.h"
#include "system/FileNameOrder.h"
#include "Texts.h"

#include <limits>

namespace zorta
{

LibraryConversion::LibraryConversion (const juce::Array<juce::File>& paths, const juce::File& output)
    : juce::Thread ("Library conversion"), outputFolder (output)
{
    juce::StringArray folderNames;
    juce::Array<juce::File> named;

    // A name becomes text only once it is known to be text, as on the command line: a
    // dropped name that is not is refused, and shown escaped, never decoded.
    for (auto& path : paths)
    {
        if (auto bytes = path.getFullPathName().toStdString(); SystemNames::isStrictUtf8 (bytes))
            named.add (path);
        else
            failures.push_back ({ juce::File (juce::String::fromUTF8 (SystemNames::escapedUtf8 (bytes).c_str())),
                                  juce::Result::fail (LibraryWalk::notUtf8Message), FailureHeading::leftOut });
    }

    for (auto& path : named)
        if (ConversionRun::isFolder (path))
            folderNames.add (path.getFileName());

    // Named as the run names subfolders; two that would share a name are not mixed.
    auto mirrored = presetFolderNames (folderNames);
    int folderIndex = 0;

    for (auto& path : named)
    {
        if (! ConversionRun::isFolder (path))
        {
            dropped.push_back ({ path, {} });
            continue;
        }

        auto name = mirrored[folderIndex++];

        // Of two names that are one folder to the system (on Windows, equal but for
        // letter case), the earlier drop keeps it, as of two names alike: left to the
        // check below, not to the names' order.
        if (name.isEmpty() && presetFolderName (path.getFileName()) == path.getFileName())
            name = path.getFileName();

        auto target = childFileOf (outputFolder, name);
        bool again = false, taken = false;

        for (auto& earlier : dropped)
        {
            again = again || earlier.path == path;
            taken = taken || (earlier.outputFolder != juce::File()
                               && FileNameOrder::same (earlier.outputFolder.getFullPathName(), target.getFullPathName()));
        }

        if (again)
            continue;

        ++numFolders;

        if (name.isEmpty() || taken)
            failures.push_back ({ path,
                                  juce::Result::fail ("its presets would share the output folder \""
                                                        + NativePanel::shownPath (childFileOf (outputFolder, presetFolderName (path.getFileName())))
                                                        + "\" with another dropped folder's: not converted"),
                                  FailureHeading::leftOut });
        else
            dropped.push_back ({ path, target });
    }
}

LibraryConversion::~LibraryConversion()
{
    // The thread uses this object's members, so it must have ended before they are destroyed.
    stop();
    waitUntilDone();
}

void LibraryConversion::start (std::function<void()> whenDone)
{
    onDone = std::move (whenDone);
    startThread();
}

void LibraryConversion::stop()
{
    signalThreadShouldExit();
}

void LibraryConversion::waitUntilDone()
{
    waitForThreadToExit (-1);
}

LibraryConversion::Progress LibraryConversion::getProgress() const
{
    Progress progress;
    progress.listing = listing;
    progress.filesRead = filesRead;
    progress.filesFound = filesFound;
    progress.programsConverted = programsConverted;
    progress.programsInFile = fileRead ? programsInFile.load() : 0;

    const juce::ScopedLock sl (progressLock);
    progress.fileBeingRead = fileBeingRead;
    return progress;
}

//==============================================================================
void LibraryConversion::run()
{
    ConversionRun::Options options;
    options.outputFolder = outputFolder;
    options.recursive = true;

    ConversionRun conversion (options);
    size_t started = 0;

    conversion.onFileFailed = [this] (const ConversionRun::FileResult& r)
    {
        failures.push_back ({ juce::File (juce::String::fromUTF8 (r.path.data(), (int) r.path.size())),
                              r.result, r.heading });

        // A file rejected as it was read is done with, not cut short.
        if (failures.back().file == lastFile && ! fileRead)
        {
            programsInFile = 0;
            programsConverted = 0;
            fileRead = true;
        }
    };

    conversion.onPresetWritten = [this] (const juce::File&) { ++presetsWritten; };

    conversion.onFileNoted = [this] (const ConversionRun::FileNote& n)
    {
        auto file = [] (const std::string& p) { return juce::File (juce::String::fromUTF8 (p.data(), (int) p.size())); };
        notes.add (file (n.path).getFullPathName() + ": " + n.describe (file (n.holderPath).getFullPathName()));
        (n.kind == ConversionRun::FileNote::Kind::writtenUnderAnotherName ? renamed : sharedNames)
            .add (relativeName (file (n.path)) + ": " + n.describe (relativeName (file (n.holderPath))));
    };

    conversion.onFileStarted = [this, &started] (size_t numRead, size_t numInputs, const juce::File& file)
    {
        started = numRead + 1;
        filesFound = numInputs;
        filesRead = numRead;
        fileRead = false;
        programsConverted = 0;
        lastFile = file;

        auto name = relativeName (file);
        const juce::ScopedLock sl (progressLock);
        fileBeingRead = name;
    };

    conversion.onProgramsConverted = [this] (size_t numConverted, size_t numPrograms)
    {
        programsInFile = numPrograms;
        programsConverted = numConverted;
        fileRead = true;
    };

    conversion.shouldStop = [this] { return threadShouldExit(); };

    for (auto& d : dropped)
    {
        if (d.outputFolder == juce::File())
            conversion.addFile (d.path);
        else
            conversion.addFolder (d.path, d.outputFolder);
    }

    filesFound = conversion.getNumInputs();
    listing = false;

    conversion.convertAll();

    // Every file begun is done once the run returns, its presets written, unless the
    // run stopped before the last one was read or all its programs converted.
    bool lastCut = conversion.wasStopped() && started > 0 && ! (fileRead && programsConverted == programsInFile);
    filesRead = lastCut ? started - 1 : started;

    if (! lastCut)
        lastFile = juce::File();

    filesConverted = conversion.getNumFilesConverted();
    done = true;

    if (onDone != nullptr)
        onDone();
}

//==============================================================================
juce::File LibraryConversion::getDestination() const
{
    if (numFolders == 1 && dropped.size() == 1 && dropped.front().outputFolder != juce::File())
        return dropped.front().outputFolder;

    return outputFolder;
}

juce::String LibraryConversion::relativeName (const juce::File& file) const
{
    for (auto& d : dropped)
    {
        if (d.outputFolder == juce::File() || ! (file == d.path || file.isAChildOf (d.path)))
            continue;

        auto inside = file == d.path ? juce::String() : file.getRelativePathFrom (d.path);

        if (numFolders == 1)
            return inside.isEmpty() ? d.path.getFileName() : inside;

        return inside.isEmpty() ? d.path.getFileName()
                                : d.path.getFileName() + juce::File::getSeparatorString() + inside;
    }

    return NativePanel::shownPath (file);
}

juce::String LibraryConversion::getTitle() const
{
    if (filesFound == 0 && failures.empty())
        return Texts::noPresetFilesTitle;

    if (presetsWritten == 0)
        return Texts::nothingConvertedTitle;

    return numFolders > 0 ? Texts::libraryTitle : Texts::filesTitle;
}

juce::String LibraryConversion::describe() const        { return describe (maxNamed); }
juce::String LibraryConversion::describeAll() const     { return describe (std::numeric_limits<size_t>::max()); }

juce::String LibraryConversion::describe (size_t namedOfEach) const
{
    // Nothing found: no folder was made, and none is named as the presets' home.
    if (filesFound == 0 && failures.empty())
    {
        if (numFolders == 1 && dropped.size() == 1)
            return Texts::noPresetFilesIn (juce::File (NativePanel::shownPath (dropped.front().path)));

        return Texts::noPresetFilesInDropped;
    }

    juce::StringArray notConverted, notWritten;

    // A file with presets that could not be written was converted: its presets are
    // listed apart, as the command line reports them.
    for (auto& f : failures)
    {
        if (f.heading == FailureHeading::presetsNotWritten)
            notWritten.add (relativeName (f.file) + ": " + f.result.getErrorMessage());
        else
            notConverted.add (relativeName (f.file) + ": " + describeFailure (f.heading, f.result));
    }

    juce::StringArray lines;
    // Nothing written: the output folder may never have been made, and is not named.
    lines.add (presetsWritten > 0 ? Texts::presetsWritten (presetsWritten, filesConverted, getDestination())
                                  : Texts::nothingWritten (filesConverted));

    auto addList = [&lines, namedOfEach] (const juce::String& heading, const juce::StringArray& items)
    {
        if (items.isEmpty())
            return;

        lines.add ({});

        if (heading.isNotEmpty())
            lines.add (heading);

        auto named = juce::jmin (namedOfEach, (size_t) items.size());

        for (size_t i = 0; i < named; ++i)
            lines.add (items[(int) i]);

        if ((size_t) items.size() > named)
            lines.add (Texts::andMore ((size_t) items.size() - named));
    };

    // Programs of one name in one file: the later one replaced the earlier, as in a
    // single file's conversion; one line each, under no heading.
    addList ({}, sharedNames);
    addList (Texts::filesNotConverted ((size_t) notConverted.size()), notConverted);
    addList (Texts::presetsNotWritten, notWritten);
    addList (Texts::writtenUnderAnotherName, renamed);

    return lines.joinIntoString ("\n");
}

juce::String LibraryConversion::describeStopped() const
{
    juce::StringArray lines;
    lines.add (Texts::stopped (filesRead, filesFound, presetsWritten, getDestination()));

    if (lastFile != juce::File())
        lines.add (Texts::cutShort (juce::File (NativePanel::shownPath (lastFile)), fileRead ? programsConverted.load() : 0, fileRead ? programsInFile.load() : 0));

    // Each failure as the command line writes it.
    for (auto& f : failures)
        lines.add (NativePanel::shownPath (f.file) + ": " + describeFailure (f.heading, f.result));

    lines.addArray (notes);

    return lines.joinIntoString ("\n");
}

} // namespace zorta
