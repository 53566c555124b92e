#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FileFailure.h"

namespace zorta
{

class LibraryConversion;

/** The converter panel: the texts, the arrow and the button on the window, the drop
    target for the whole window, and the conversion of each file dropped or chosen.

    Its layout and painting are in Converter.cpp, its workflow (drop, browse, convert,
    report) in ConverterWorkflow.cpp.

    Dropped or chosen files are converted at once, on the message thread. A drop that
    holds a folder is converted on a thread of its own (LibraryConversion), with its
    progress drawn on the panel and one summary box at the end; until then another
    drop or browse is refused.
*/
class Converter  : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   private juce::Timer
{
public:
    Converter();
    ~Converter() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    /** Opens the open dialog; the chosen file is converted when it closes. */
    void browseForFile();

    /** The open dialog's completion handler. */
    void fileChosen (const juce::FileChooser& fileChooser);

    /** What fileChosen does with the dialog's result (an empty File when cancelled). */
    void convertChosenFile (const juce::File& file);

    /** Converts one file, showing an information box when it fails. */
    bool convertAndReport (const juce::File& file);

    /** Converts the files of a drop in one run, so that they share one writer and no
        preset replaces another file of the drop; then shows an information box for each
        file that failed, in the order given. True when any file was converted.
    */
    bool convertAndReport (const juce::Array<juce::File>& files);

    /** Converts one file into the output folder: ok, or what went wrong and its heading. */
    FileFailure convertFile (const juce::File& file);

    //==============================================================================
    /** Requests an information box with OK and Cancel, shown once the message loop
        runs. Replaceable, so that tests can see what would be shown: a box needs a
        display.
    */
    std::function<void (const juce::String& title, const juce::String& message)> requestInfoBox;

    /** Called with true before the files of a drop or a choice are converted, and with
        false once they are. Replaceable for tests; by default it shows the busy cursor.
    */
    std::function<void (bool busy)> showBusy;

    /** True from a folder drop until its summary box is requested. */
    bool isConvertingLibrary() const noexcept                 { return library != nullptr; }

    /** Draws the progress of a folder drop anew, and requests the summary box once it has
        ended. Run a few times a second by a timer while a folder converts.
    */
    void updateLibraryProgress();

    /** Where the progress of a folder drop is drawn. */
    juce::Rectangle<int> getProgressArea() const;

private:
    /** Converts files in one run; returns each failure, in the order of files. */
    std::vector<FileFailure> convertFiles (const juce::Array<juce::File>& files);

    void requestAcceptanceBox();
    void convertLibrary (const juce::Array<juce::File>& dropped);
    void timerCallback() override;
    void paintProgress (juce::Graphics&);

    juce::TextButton locateButton;
    juce::Label titleLabel, dropLabel, locateLabel, versionLabel;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<LibraryConversion> library;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Converter)
};

} // namespace zorta
