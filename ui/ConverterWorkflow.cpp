#include "Converter.h"

#include "BusyWhileConverting.h"
#include "folders/OutputFolder.h"
#include "LibraryConversion.h"
#include "NativePanel.h"
#include "run/ConversionRun.h"
#include "Texts.h"

#include <map>
#include <set>

namespace zorta
{

//==============================================================================
bool Converter::isInterestedInFileDrag (const juce::StringArray& files)
{
    // filesDropped keeps the .xml files and folders among what it is given.
    if (NativePanel::takesEveryFileDrag())
        return ! files.isEmpty();

    if (library != nullptr)
        return false;

    for (auto& path : files)
        if (juce::File (path).hasFileExtension (".xml") || ConversionRun::isFolder (juce::File (path)))
            return true;

    return false;
}

void Converter::filesDropped (const juce::StringArray& files, int, int)
{
    // One run at a time: the library that converts holds the output folders.
    if (library != nullptr)
        return;

    juce::Array<juce::File> toConvert;
    bool anyFolder = false;

    // A folder whose name ends in .xml is no library: such a drop is skipped, as before.
    for (auto& path : files)
    {
        if (juce::File file (path); path.isNotEmpty() && ConversionRun::isPresetFile (file))
            toConvert.add (file);
        else if (path.isNotEmpty() && ConversionRun::isFolder (file) && ! file.hasFileExtension (".xml"))
        {
            toConvert.add (file);
            anyFolder = true;
        }
    }

    if (anyFolder)
        return convertLibrary (toConvert);

    if (toConvert.isEmpty())
        return;

    bool anySucceeded = false;

    {
        BusyWhileConverting busy (*this);

        anySucceeded = convertAndReport (toConvert);
    }

    if (anySucceeded)
        requestAcceptanceBox();
}

void Converter::browseForFile()
{
    if (library != nullptr)
        return;

    chooser = std::make_unique<juce::FileChooser> (Texts::chooserTitle,
                                                   juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                   "*.xml", true, false, nullptr);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& fc) { fileChosen (fc); });
}

void Converter::fileChosen (const juce::FileChooser& fileChooser)
{
    convertChosenFile (fileChooser.getResult());
}

void Converter::convertChosenFile (const juce::File& file)
{
    // Cancelled (an empty File), missing, or a folder: nothing to do; nor while a
    // library converts (a dialog opened before its drop).
    if (! file.existsAsFile() || library != nullptr)
        return;

    bool converted;

    {
        BusyWhileConverting busy (*this);
        converted = convertAndReport (file);
    }

    if (converted)
        requestAcceptanceBox();
}

bool Converter::convertAndReport (const juce::File& file)
{
    return convertAndReport (juce::Array<juce::File> { file });
}

bool Converter::convertAndReport (const juce::Array<juce::File>& files)
{
    auto failures = convertFiles (files);
    std::set<juce::File> failed;

    for (auto& failure : failures)
    {
        // A file the system does not let us read comes with the system's reason alone.
        if (failure.heading == FailureHeading::none)
            requestInfoBox (Texts::notReadTitle, failure.file.getFileName() + ": " + failure.result.getErrorMessage());
        else
            requestInfoBox (getHeadingText (failure.heading), failure.result.getErrorMessage());

        failed.insert (failure.file);
    }

    return std::any_of (files.begin(), files.end(), [&] (const juce::File& f) { return failed.count (f) == 0; });
}

FileFailure Converter::convertFile (const juce::File& file)
{
    auto failures = convertFiles ({ file });
    return failures.empty() ? FileFailure { file, juce::Result::ok(), FailureHeading::none } : failures.front();
}

std::vector<FileFailure> Converter::convertFiles (const juce::Array<juce::File>& files)
{
    std::vector<FileFailure> failures;
    ConversionRun::Options options;

    if (auto found = getOutputFolder (options.outputFolder); found.failed())
    {
        for (auto& file : files)
            failures.push_back ({ file, found, FailureHeading::presetsNotWritten });

        return failures;
    }

    ConversionRun run (options);
    run.onFileFailed = [&] (const ConversionRun::FileResult& r)
    {
        failures.push_back ({ juce::File (juce::String::fromUTF8 (r.path.data(), (int) r.path.size())),
                              r.result, r.heading });
    };

    for (auto& file : files)
        run.addFile (file);

    run.convertAll();

    // A file's write failures are known only once its last preset is written, maybe
    // after later files were read: the boxes keep the order of the drop.
    std::map<juce::File, int> positions;

    for (int i = files.size(); --i >= 0;)
        positions[files.getReference (i)] = i;

    std::stable_sort (failures.begin(), failures.end(), [&] (const FileFailure& a, const FileFailure& b)
    {
        return positions[a.file] < positions[b.file];
    });

    return failures;
}

//==============================================================================
void Converter::requestAcceptanceBox()
{
    requestInfoBox (Texts::acceptedTitle, Texts::acceptedMessage);
}

void Converter::convertLibrary (const juce::Array<juce::File>& dropped)
{
    juce::File outputFolder;

    if (auto found = getOutputFolder (outputFolder); found.failed())
        return requestInfoBox (getHeadingText (FailureHeading::presetsNotWritten), found.getErrorMessage());

    library = std::make_unique<LibraryConversion> (dropped, outputFolder);
    library->start();

    locateButton.setEnabled (false);
    repaint (getProgressArea());

    // A few times a second: often enough to see it move, seldom enough to cost nothing.
    startTimerHz (5);
}

void Converter::timerCallback()
{
    updateLibraryProgress();
}

void Converter::updateLibraryProgress()
{
    if (library == nullptr)
        return;

    if (! library->isDone())
    {
        repaint (getProgressArea());
        return NativePanel::paintPendingNow (*this);
    }

    stopTimer();
    library->waitUntilDone();
    auto summary = library->describe();
    library.reset();

    locateButton.setEnabled (true);
    repaint (getProgressArea());
    NativePanel::paintPendingNow (*this);
    requestInfoBox (Texts::libraryTitle, summary);
}

} // namespace zorta
