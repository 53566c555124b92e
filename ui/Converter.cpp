#include "Converter.h"

#include "BinaryData.h"
#include "BusyCursor.h"
#include "run/ConversionRun.h"
#include "folders/OutputFolder.h"
#include "presets/PresetFileName.h"
#include "LibraryConversion.h"
#include "NativePanel.h"
#include "SummaryBox.h"
#include "Texts.h"

#include <iostream>
#include <map>
#include <set>

namespace
{
    void setUpLabel (juce::Component& parent, juce::Label& label, const juce::String& text, const juce::Font& font)
    {
        label.setText (text, juce::dontSendNotification);
        parent.addAndMakeVisible (label);
        label.setFont (font);
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (false, false, false);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        label.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    }

    juce::Font italic (float height)
    {
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Italic", height);
    }

    /** Everything is laid out for a 510 pixel wide panel and scaled with the width.
        Positions given as a double are formed in double precision (inDoublePrecision),
        the others in single, each then truncated to a whole pixel.
    */
    struct Scale
    {
        explicit Scale (int width) : s ((float) (width / 510.0)) {}

        int operator() (float constant) const     { return (int) (s * constant); }
        int inDoublePrecision (double constant) const  { return (int) ((double) s * constant); }

        float s;
    };

    /** The busy cursor for as long as it exists. */
    struct BusyWhileConverting
    {
        explicit BusyWhileConverting (Converter& c) : converter (c)     { notify (true); }
        ~BusyWhileConverting()                                           { notify (false); }

        void notify (bool busy)
        {
            if (converter.showBusy != nullptr)
                converter.showBusy (busy);
        }

        Converter& converter;
    };
}

//==============================================================================
Converter::Converter()
    : requestInfoBox (NativePanel::showInfoBox),
      requestSummaryBox (zorta::SummaryBox::show),
      showBusy ([this] (bool busy) { BusyCursor::show (*this, busy); })
{
    addAndMakeVisible (locateButton);
    locateButton.setButtonText (Texts::locateButton);
    locateButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    locateButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff808080));
    locateButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    locateButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    locateButton.onClick = [this] { browseForFile(); };

    setUpLabel (*this, titleLabel, Texts::title, juce::Font (22.0f, juce::Font::plain));
    setUpLabel (*this, dropLabel, Texts::dropHere, italic (22.0f));
    setUpLabel (*this, locateLabel, Texts::locate, italic (22.0f));
    setUpLabel (*this, versionLabel, juce::String (ZORTA_PRODUCT_NAME) + " " + ZORTA_VERSION + " ",
                juce::Font (16.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
}

Converter::~Converter()
{
    // Closed during a folder's conversion: the run stops once the presets converted so
    // far are written, and what it did goes to standard error, as no box can show it.
    if (library != nullptr)
    {
        stopTimer();
        library->stop();
        library->waitUntilDone();
        std::cerr << library->describeStopped() << std::endl;
    }
}

void Converter::paint (juce::Graphics& g)
{
    Scale scale (getWidth());
    auto arrow = juce::ImageCache::getFromMemory (BinaryData::arrow_png, BinaryData::arrow_pngSize);

    g.drawImage (arrow, scale.inDoublePrecision (230.0), scale (80.0f), scale (50.0f), scale (50.0f), 0, 0, 100, 100, false);

    if (library != nullptr)
        paintProgress (g);
}

juce::Rectangle<int> Converter::getProgressArea() const
{
    Scale scale (getWidth());
    return { 0, scale (238.0f), scale.inDoublePrecision (510.0), scale (54.0f) };
}

/** Files done of files found, a bar, and the file being read, in the panel's white. */
void Converter::paintProgress (juce::Graphics& g)
{
    Scale scale (getWidth());
    auto progress = library->getProgress();
    auto area = getProgressArea();

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font (16.0f, juce::Font::plain));
    g.drawFittedText (progress.listing ? juce::String (Texts::lookingForPresets)
                                       : Texts::filesDone (progress.filesRead, progress.filesFound),
                      area.getX(), area.getY(), area.getWidth(), scale (20.0f), juce::Justification::centred, 1);

    juce::Rectangle<float> bar ((float) scale.inDoublePrecision (130.0), (float) scale (262.0f), (float) scale.inDoublePrecision (250.0), (float) juce::jmax (3, scale (6.0f)));
    g.drawRoundedRectangle (bar, bar.getHeight() / 2.0f, 1.0f);

    if (progress.filesFound > 0)
        g.fillRoundedRectangle (bar.withWidth (bar.getWidth() * (float) progress.filesRead / (float) progress.filesFound),
                                bar.getHeight() / 2.0f);

    g.setFont (italic (14.0f));
    g.drawFittedText (progress.fileBeingRead, scale.inDoublePrecision (51.0), scale (272.0f), scale.inDoublePrecision (408.0), scale (20.0f),
                      juce::Justification::centred, 1, 0.7f);
}

void Converter::resized()
{
    Scale scale (getWidth());

    locateButton.setBounds (scale.inDoublePrecision (205.0), scale (210.0f), scale (100.0f), scale (24.0f));
    titleLabel.setBounds (scale.inDoublePrecision (51.0), scale (10.0f), scale.inDoublePrecision (408.0), scale (24.0f));
    dropLabel.setBounds (scale.inDoublePrecision (51.0), scale (50.0f), scale.inDoublePrecision (408.0), scale (24.0f));
    locateLabel.setBounds (0, scale (170.0f), scale.inDoublePrecision (510.0), scale (24.0f));
    versionLabel.setBounds (0, scale.inDoublePrecision (296.0), scale.inDoublePrecision (510.0), scale (24.0f));
}

void Converter::changeListenerCallback (juce::ChangeBroadcaster*)
{
}

//==============================================================================
bool Converter::isInterestedInFileDrag (const juce::StringArray& files)
{
    // filesDropped keeps the .xml files and folders among what it is given.
    if (NativePanel::takesEveryFileDrag())
        return ! files.isEmpty();

    if (library != nullptr)
        return false;

    for (auto& path : files)
        if (juce::File (path).hasFileExtension (".xml") || zorta::ConversionRun::isFolder (juce::File (path)))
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
        if (juce::File file (path); path.isNotEmpty() && zorta::ConversionRun::isPresetFile (file))
            toConvert.add (file);
        else if (path.isNotEmpty() && zorta::ConversionRun::isFolder (file) && ! file.hasFileExtension (".xml"))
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
        if (failure.heading == zorta::FailureHeading::none)
            requestInfoBox (Texts::notReadTitle, failure.file.getFileName() + ": " + failure.result.getErrorMessage());
        else
            requestInfoBox (zorta::getHeadingText (failure.heading), failure.result.getErrorMessage());

        failed.insert (failure.file);
    }

    return std::any_of (files.begin(), files.end(), [&] (const juce::File& f) { return failed.count (f) == 0; });
}

bool Converter::convertFile (const juce::File& file, juce::String& title, juce::String& message)
{
    auto failures = convertFiles ({ file });

    if (failures.empty())
        return true;

    title = zorta::getHeadingText (failures.front().heading);
    message = failures.front().result.getErrorMessage();
    return false;
}

std::vector<Converter::Failure> Converter::convertFiles (const juce::Array<juce::File>& files)
{
    std::vector<Failure> failures;
    zorta::ConversionRun::Options options;

    if (auto found = zorta::getOutputFolder (options.outputFolder); found.failed())
    {
        for (auto& file : files)
            failures.push_back ({ file, found, zorta::FailureHeading::presetsNotWritten });

        return failures;
    }

    zorta::ConversionRun run (options);
    run.onFileFailed = [&] (const zorta::ConversionRun::FileResult& r)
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

    std::stable_sort (failures.begin(), failures.end(), [&] (const Failure& a, const Failure& b)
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

    if (auto found = zorta::getOutputFolder (outputFolder); found.failed())
        return requestInfoBox (zorta::getHeadingText (zorta::FailureHeading::presetsNotWritten), found.getErrorMessage());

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
    auto title = library->getTitle();
    auto summary = library->describe();
    auto everything = library->describeAll();
    library.reset();

    locateButton.setEnabled (true);
    repaint (getProgressArea());
    NativePanel::paintPendingNow (*this);
    requestSummaryBox (title, summary, everything);
}

