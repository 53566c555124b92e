#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FileFailure.h"
#include "FocusRingLook.h"
#include "OutputFolderLine.h"

namespace zorta
{

class LibraryConversion;

/** The converter panel: the texts, the arrow and the button on the window, the drop
    target for the whole window, and the conversion of each file dropped or chosen.

    Its layout and painting are in Converter.cpp, its workflow (drop, browse, convert,
    report) in ConverterWorkflow.cpp.

    Every drop or choice is converted on a thread of its own (LibraryConversion), with
    its progress drawn on the panel, so that the window keeps answering. A single file,
    dropped or chosen, is reported as it always was once its run has ended: a box for
    each failure, then the acceptance box when its presets were written; a drop of
    several files, or one that holds a folder, gets one summary box. After each run a
    line on the panel says where the presets went, and opens that folder. A drop or
    choice made during a run waits its turn, shown on the panel; one made while the
    panel stops is reported with the others that waited.
*/
class Converter  : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   private juce::Timer,
                   private juce::AsyncUpdater
{
public:
    Converter();

    /** Stops a run that still goes, as stopNow does. */
    ~Converter() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Space presses the focused button, as Return does. */
    bool keyPressed (const juce::KeyPress&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    /** Opens the open dialog; the chosen file is converted when it closes. */
    void browseForFile();

    /** Gives the button the keyboard focus, as the window opens. */
    void focusLocateButton();

    /** Opens the dialog that chooses a folder; the chosen folder is converted as a
        dropped folder is, once the dialog closes.
    */
    void browseForFolder();

    /** What the folder dialog's completion does with its result (an empty File when
        cancelled).
    */
    void convertChosenFolder (const juce::File& folder);

    /** The open dialog's completion handler. */
    void fileChosen (const juce::FileChooser& fileChooser);

    /** What fileChosen does with the dialog's result (an empty File when cancelled). */
    void convertChosenFile (const juce::File& file);

    /** Converts files in one run, so that they share one writer and no preset replaces
        another file of the drop, or queues them behind the run that goes. A library (a
        drop that holds a folder) or several files end with a summary box; a single file
        ends with an information box for each of its failures, then the acceptance box
        when its presets were written.
    */
    void convertAndReport (const juce::Array<juce::File>& files, bool isLibrary);

    //==============================================================================
    /** Asks the run that goes to stop, shows at once that the panel is stopping, and
        calls whenStopped once the presets converted so far are written and what was done
        went to standard error; at once when nothing runs. Waiting drops are dropped.
    */
    void stopThen (std::function<void()> whenStopped);

    /** Stops the run that goes and waits for it, then writes what was done to standard
        error: for an end that cannot wait for the message loop (a lost display).
    */
    void stopNow();

    //==============================================================================
    /** Requests an information box with OK and Cancel, shown once the message loop
        runs. Replaceable, so that tests can see what would be shown: a box needs a
        display.
    */
    std::function<void (const juce::String& title, const juce::String& message)> requestInfoBox;

    /** Requests the box that sums up a folder's conversion: firstView is shown first,
        everything on request. Replaceable for tests, as requestInfoBox is.
    */
    std::function<void (const juce::String& title, const juce::String& firstView, const juce::String& everything)> requestSummaryBox;

    /** Opens a folder in the desktop's file manager: what the output folder's line does.
        Replaceable for tests.
    */
    std::function<void (const juce::File& folder)> openFolder;

    /** Called with true before the files of a drop or a choice are converted, and with
        false once they are. Replaceable for tests; by default it shows the busy cursor.
    */
    std::function<void (bool busy)> showBusy;

    /** True from a drop or a choice until its last box is requested, and while others wait. */
    bool isConverting() const noexcept                        { return conversion != nullptr || ! waiting.empty(); }

    /** Draws the progress anew, reports a run once it has ended and starts the next one
        waiting. Run by a timer while a run goes.
    */
    void updateProgress();

    /** The first line of the progress: how far the run is and what waits, or that it
        stops; empty while nothing runs.
    */
    juce::String getStatus() const;

    /** Where the progress is drawn. */
    juce::Rectangle<int> getProgressArea() const;

    /** The line that says where the last run's presets went. */
    OutputFolderLine& getOutputFolderLine() noexcept    { return outputLine; }

    /** The progress's second line as drawn in width: the file being read, shortened in
        its middle, and its presets done, never shortened.
    */
    juce::String getFileLine (float width) const;

private:
    struct Request
    {
        juce::Array<juce::File> files;
        bool summedUp;      // a library or several files: one summary box
    };

    void start (const Request&);
    void finish();
    void reportFiles (const LibraryConversion&);
    void requestAcceptanceBox();
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void paintProgress (juce::Graphics&);
    juce::String describeStopped (const LibraryConversion&) const;

    FocusRingLook look;
    juce::TextButton locateButton;
    juce::Label titleLabel, dropLabel, locateLabel, versionLabel;
    juce::TextButton locateFolderButton;
    OutputFolderLine outputLine;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<LibraryConversion> conversion;
    Request current;
    std::vector<Request> waiting;
    std::function<void()> onStopped;
    bool stopping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Converter)
};

} // namespace zorta
