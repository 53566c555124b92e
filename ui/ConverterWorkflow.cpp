#include "Converter.h"

#include "HomeAtStart.h"
#include "LibraryConversion.h"
#include "NativePanel.h"
#include "run/ConversionRun.h"
#include "Texts.h"

#include <iostream>

namespace zorta
{

//==============================================================================
bool Converter::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Closing: nothing new is taken where the system lets a drag be refused. Where it
    // does not (X11 shows every drag as taken), the drop is taken, and reported with the
    // drops that waited.
    if (stopping && ! NativePanel::takesEveryFileDrag())
        return false;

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
    for (auto* button : std::initializer_list<juce::Button*> { &locateButton, &locateFolderButton, &outputLine })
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
    // Several files are summed up in one box, as a folder is.
    Request request { files, isLibrary || files.size() > 1 };

    // One run at a time: the run that goes holds the output folders. Once closing,
    // nothing new starts: what comes waits, and is reported with what waited.
    if (conversion != nullptr)
    {
        waiting.push_back (request);
        repaint (getProgressArea());
        return;
    }

    start (request);
}

//==============================================================================
void Converter::start (const Request& request)
{
    juce::File outputFolder;

    // The home folder as it was at start: a dialog of the desktop may have made it since.
    if (auto found = HomeAtStart::getOutputFolder (outputFolder); found.failed())
    {
        requestInfoBox (getHeadingText (FailureHeading::presetsNotWritten), found.getErrorMessage());
        return;
    }

    current = request;
    conversion = std::make_unique<LibraryConversion> (request.files, outputFolder);
    // The end is reported at once, not at the timer's next tick: a run of a second
    // would otherwise wait up to a fifth of one more for its boxes.
    conversion->start ([this] { triggerAsyncUpdate(); });
    locateFolderButton.setVisible (false);
    outputLine.setVisible (false);

    if (! request.summedUp && showBusy != nullptr)
        showBusy (true);

    repaint (getProgressArea());

    // A few times a second: often enough to see it move, seldom enough to cost nothing.
    startTimerHz (5);
}

void Converter::timerCallback()
{
    updateProgress();
}

void Converter::handleAsyncUpdate()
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

    if (! stopping)
        outputLine.show (ended->getNumPresetsWritten(), ended->getDestination());
    else if (outputLine.getText().isNotEmpty())
        outputLine.setVisible (true);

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

    if (current.summedUp)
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

/** A box for each failure of the one file, then the acceptance box when its presets
    were written.
*/
void Converter::reportFiles (const LibraryConversion& ended)
{
    for (auto& failure : ended.getFailures())
    {
        // A file the system does not let us read, or one the run left out, comes with
        // its name and the reason alone: neither heading has a title of its own.
        if (failure.heading == FailureHeading::none || failure.heading == FailureHeading::leftOut)
            requestInfoBox (Texts::notReadTitle, failure.file.getFileName() + ": " + failure.result.getErrorMessage());
        else
            requestInfoBox (getHeadingText (failure.heading), failure.result.getErrorMessage());
    }

    // No preset was lost to another file's of the same name: the user learns where it went.
    if (! ended.getRenamed().isEmpty())
        requestInfoBox (juce::String (Texts::writtenUnderAnotherName).dropLastCharacters (1), ended.getRenamed().joinIntoString ("\n"));

    if (showBusy != nullptr)
        showBusy (false);

    // What the run counts as converted, by what it read, not how the file was named:
    // accepted only once its presets are written, every one.
    if (ended.getNumFilesConverted() > 0 && ended.getFailures().empty())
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

    for (auto& request : waiting)
        for (auto& file : request.files)
            text << "\n" << Texts::notStartedFile (file);

    return text;
}

} // namespace zorta
