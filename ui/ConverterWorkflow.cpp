#include "Converter.h"

#include "folders/OutputFolder.h"
#include "LibraryConversion.h"
#include "NativePanel.h"
#include "run/ConversionRun.h"
#include "Texts.h"

#include <iostream>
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

    for (auto& path : files)
        if (auto file = NativePanel::droppedFile (path); file.hasFileExtension (".xml") || ConversionRun::isFolder (file))
            return true;

    return false;
}

void Converter::filesDropped (const juce::StringArray& files, int, int)
{
    juce::Array<juce::File> toConvert;
    bool anyFolder = false;

    // A folder whose name ends in .xml is no library: such a drop is skipped, as before.
    for (auto& path : files)
    {
        if (auto file = NativePanel::droppedFile (path); path.isNotEmpty() && ConversionRun::isPresetFile (file))
            toConvert.add (file);
        else if (path.isNotEmpty() && ConversionRun::isFolder (file) && ! file.hasFileExtension (".xml"))
        {
            toConvert.add (file);
            anyFolder = true;
        }
    }

    if (! toConvert.isEmpty())
        convertAndReport (toConvert, anyFolder);
}

void Converter::browseForFile()
{
    chooser = std::make_unique<juce::FileChooser> (Texts::chooserTitle,
                                                   juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                   "*.xml", true, false, nullptr);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& fc) { fileChosen (fc); });
}

void Converter::browseForFolder()
{
    chooser = std::make_unique<juce::FileChooser> (Texts::folderChooserTitle,
                                                   juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                   juce::String(), true, false, nullptr);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [this] (const juce::FileChooser& fc) { convertChosenFolder (fc.getResult()); });
}

void Converter::convertChosenFolder (const juce::File& folder)
{
    // Cancelled (an empty File) or gone meanwhile: nothing to do.
    if (folder != juce::File() && ConversionRun::isFolder (folder))
        convertAndReport ({ folder }, true);
}

bool Converter::keyPressed (const juce::KeyPress& key)
{
    // The framework's buttons take Return only; a button passes Space on to the panel.
    for (auto* button : { &locateButton, &locateFolderButton })
    {
        if (key == juce::KeyPress::spaceKey && button->hasKeyboardFocus (false) && button->isEnabled())
        {
            button->triggerClick();
            return true;
        }
    }

    return false;
}

void Converter::focusLocateButton()
{
    locateButton.grabKeyboardFocus();
}

void Converter::fileChosen (const juce::FileChooser& fileChooser)
{
    convertChosenFile (fileChooser.getResult());
}

void Converter::convertChosenFile (const juce::File& file)
{
    // Cancelled (an empty File), missing, or a folder: nothing to do.
    if (file.existsAsFile())
        convertAndReport ({ file }, false);
}

void Converter::convertAndReport (const juce::Array<juce::File>& files, bool isLibrary)
{
    // Closing: nothing new starts.
    if (stopping)
        return;

    // One run at a time: the run that goes holds the output folders.
    if (conversion != nullptr)
    {
        waiting.push_back ({ files, isLibrary });
        repaint (getProgressArea());
        return;
    }

    start ({ files, isLibrary });
}

//==============================================================================
void Converter::start (const Request& request)
{
    juce::File outputFolder;

    if (auto found = getOutputFolder (outputFolder); found.failed())
    {
        // As a run would report it: once for a library, once per file otherwise.
        for (int i = 0; i < (request.isLibrary ? 1 : request.files.size()); ++i)
            requestInfoBox (getHeadingText (FailureHeading::presetsNotWritten), found.getErrorMessage());

        return;
    }

    current = request;
    conversion = std::make_unique<LibraryConversion> (request.files, outputFolder);
    conversion->start();
    locateFolderButton.setVisible (false);

    if (! request.isLibrary && showBusy != nullptr)
        showBusy (true);

    repaint (getProgressArea());

    // A few times a second: often enough to see it move, seldom enough to cost nothing.
    startTimerHz (5);
}

void Converter::timerCallback()
{
    updateProgress();
}

void Converter::updateProgress()
{
    if (conversion == nullptr)
        return;

    if (! conversion->isDone())
    {
        repaint (getProgressArea());
        return NativePanel::paintPendingNow (*this);
    }

    finish();
}

void Converter::finish()
{
    stopTimer();
    conversion->waitUntilDone();
    auto ended = std::move (conversion);
    locateFolderButton.setVisible (true);

    repaint (getProgressArea());
    NativePanel::paintPendingNow (*this);

    if (stopping)
    {
        std::cerr << describeStopped (*ended) << std::endl;
        waiting.clear();
        stopping = false;

        if (auto whenStopped = std::move (onStopped))
            whenStopped();

        return;
    }

    if (current.isLibrary)
        requestSummaryBox (ended->getTitle(), ended->describe(), ended->describeAll());
    else
        reportFiles (*ended);

    // The next that waits; one that cannot start (no output folder) has said why.
    while (conversion == nullptr && ! waiting.empty())
    {
        auto next = waiting.front();
        waiting.erase (waiting.begin());
        start (next);
    }
}

/** A box for each file that failed, in the order given, then the acceptance box when any
    file was converted.
*/
void Converter::reportFiles (const LibraryConversion& ended)
{
    // A file's write failures are known only once its last preset is written, maybe
    // after later files were read: the boxes keep the order of the drop.
    std::map<juce::File, int> positions;

    for (int i = current.files.size(); --i >= 0;)
        positions[current.files.getReference (i)] = i;

    auto failures = ended.getFailures();

    std::stable_sort (failures.begin(), failures.end(), [&] (const FileFailure& a, const FileFailure& b)
    {
        return positions[a.file] < positions[b.file];
    });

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

    // No preset was lost to another file's of the same name: the user learns where it went.
    if (! ended.getRenamed().isEmpty())
        requestInfoBox (juce::String (Texts::writtenUnderAnotherName).dropLastCharacters (1), ended.getRenamed().joinIntoString ("\n"));

    if (showBusy != nullptr)
        showBusy (false);

    if (std::any_of (current.files.begin(), current.files.end(), [&] (const juce::File& f) { return failed.count (f) == 0; }))
        requestAcceptanceBox();
}

void Converter::requestAcceptanceBox()
{
    requestInfoBox (Texts::acceptedTitle, Texts::acceptedMessage);
}

//==============================================================================
void Converter::stopThen (std::function<void()> whenStopped)
{
    if (conversion == nullptr)
    {
        waiting.clear();
        return whenStopped();
    }

    onStopped = std::move (whenStopped);

    if (stopping)
        return;

    stopping = true;
    conversion->stop();
    repaint (getProgressArea());
    NativePanel::paintPendingNow (*this);

    // Seen within a few hundredths of a second once the run has stopped.
    startTimerHz (50);
}

void Converter::stopNow()
{
    if (conversion == nullptr)
        return;

    stopTimer();
    conversion->stop();
    conversion->waitUntilDone();
    std::cerr << describeStopped (*conversion) << std::endl;
    conversion.reset();
    waiting.clear();
    stopping = false;
}

/** The run's own lines, and how many drops were left waiting. */
juce::String Converter::describeStopped (const LibraryConversion& stopped) const
{
    auto text = stopped.describeStopped();

    if (! waiting.empty())
        text << "\n" << Texts::notStarted (waiting.size());

    return text;
}

} // namespace zorta
