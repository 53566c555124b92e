#include "Converter.h"

#include "BinaryData.h"
#include "BusyCursor.h"
#include "FittedText.h"
#include "LibraryConversion.h"
#include "NativePanel.h"
#include "SummaryBox.h"
#include "PanelScale.h"
#include "Texts.h"

namespace zorta
{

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
}

//==============================================================================
Converter::Converter()
    : requestInfoBox (NativePanel::showInfoBox),
      requestSummaryBox (SummaryBox::show),
      openFolder (NativePanel::openFolder),
      showBusy ([this] (bool busy) { BusyCursor::show (*this, busy); })
{
    addAndMakeVisible (locateButton);
    locateButton.setButtonText (Texts::locateButton);
    locateButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    locateButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff808080));
    locateButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    locateButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    locateButton.onClick = [this] { browseForFile(); };
    locateButton.setLookAndFeel (&look);
    locateButton.setWantsKeyboardFocus (true);

    setUpLabel (*this, titleLabel, Texts::title, juce::Font (22.0f, juce::Font::plain));
    setUpLabel (*this, dropLabel, Texts::dropHere, italic (22.0f));
    setUpLabel (*this, locateLabel, Texts::locate, italic (22.0f));
    setUpLabel (*this, versionLabel, juce::String (ZORTA_PRODUCT_NAME) + " " + ZORTA_VERSION + " ",
                juce::Font (16.0f, juce::Font::plain).withTypefaceStyle ("Regular"));

    // The open dialogs of the systems pick files or folders, never both: a folder, as
    // it would be dropped, is chosen with a button of its own, below the first. It
    // gives its place to the progress while a run goes.
    addAndMakeVisible (locateFolderButton);
    locateFolderButton.setButtonText (Texts::locateFolderButton);
    locateFolderButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    locateFolderButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    locateFolderButton.onClick = [this] { browseForFolder(); };
    locateFolderButton.setLookAndFeel (&look);
    locateFolderButton.setWantsKeyboardFocus (true);

    // Below the texts, out of the progress's way: shown once the first run has ended.
    addChildComponent (outputLine);
    outputLine.onClick = [this]
    {
        if (outputLine.getFolder() != juce::File() && openFolder != nullptr)
            openFolder (outputLine.getFolder());
    };
}

Converter::~Converter()
{
    // Closed during a run: it stops once the presets converted so far are written, and
    // what it did goes to standard error, as no box can show it.
    stopNow();
    cancelPendingUpdate();
}

void Converter::paint (juce::Graphics& g)
{
    PanelScale scale (getWidth());
    auto arrow = juce::ImageCache::getFromMemory (BinaryData::arrow_png, BinaryData::arrow_pngSize);

    g.drawImage (arrow, scale.inDoublePrecision (230.0), scale (80.0f), scale (50.0f), scale (50.0f), 0, 0, 100, 100, false);

    if (conversion != nullptr)
        paintProgress (g);
}

juce::Rectangle<int> Converter::getProgressArea() const
{
    PanelScale scale (getWidth());
    return { 0, scale (238.0f), scale.inDoublePrecision (510.0), scale (54.0f) };
}

/** Files done of files found (and what waits), a bar, and the file being read with its
    presets done, in the panel's white; once closed, that it is stopping.
*/
void Converter::paintProgress (juce::Graphics& g)
{
    PanelScale scale (getWidth());
    auto progress = conversion->getProgress();
    auto area = getProgressArea();

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font (16.0f, juce::Font::plain));
    g.drawFittedText (getStatus(), area.getX(), area.getY(), area.getWidth(), scale (20.0f), juce::Justification::centred, 1);

    juce::Rectangle<float> bar ((float) scale.inDoublePrecision (130.0), (float) scale (262.0f), (float) scale.inDoublePrecision (250.0), (float) juce::jmax (3, scale (6.0f)));
    g.drawRoundedRectangle (bar, bar.getHeight() / 2.0f, 1.0f);

    // The file being read counts with the share of its programs converted.
    auto inFile = progress.programsInFile > 0 ? (double) progress.programsConverted / (double) progress.programsInFile : 0.0;

    if (progress.filesFound > 0)
        g.fillRoundedRectangle (bar.withWidth ((float) (bar.getWidth() * ((double) progress.filesRead + inFile) / (double) progress.filesFound)),
                                bar.getHeight() / 2.0f);

    g.setFont (italic (14.0f));
    g.drawText (getFileLine ((float) scale.inDoublePrecision (408.0)), scale.inDoublePrecision (51.0), scale (272.0f),
                scale.inDoublePrecision (408.0), scale (20.0f), juce::Justification::centred, false);
}

juce::String Converter::getFileLine (float width) const
{
    if (conversion == nullptr)
        return {};

    auto progress = conversion->getProgress();
    juce::String counts;

    if (progress.programsInFile > 0)
        counts << " (" << Texts::presetsDone (progress.programsConverted, progress.programsInFile) << ")";

    // A narrow window shortens the file's path in its middle, never the counts.
    return fitInTheMiddle ({}, progress.fileBeingRead, counts, italic (14.0f), width);
}

juce::String Converter::getStatus() const
{
    if (conversion == nullptr)
        return {};

    if (stopping)
        return Texts::stopping;

    auto progress = conversion->getProgress();
    juce::String status (progress.listing ? juce::String (Texts::lookingForPresets)
                                          : Texts::filesDone (progress.filesRead, progress.filesFound));

    if (! waiting.empty())
        status << "; " << Texts::waiting (waiting.size());

    return status;
}

void Converter::resized()
{
    PanelScale scale (getWidth());

    locateButton.setBounds (scale.inDoublePrecision (205.0), scale (210.0f), scale (100.0f), scale (24.0f));
    titleLabel.setBounds (scale.inDoublePrecision (51.0), scale (10.0f), scale.inDoublePrecision (408.0), scale (24.0f));
    dropLabel.setBounds (scale.inDoublePrecision (51.0), scale (50.0f), scale.inDoublePrecision (408.0), scale (24.0f));
    locateLabel.setBounds (0, scale (170.0f), scale.inDoublePrecision (510.0), scale (24.0f));
    versionLabel.setBounds (0, scale.inDoublePrecision (296.0), scale.inDoublePrecision (510.0), scale (24.0f));
    locateFolderButton.setBounds (scale.inDoublePrecision (205.0), scale (244.0f), scale (100.0f), scale (20.0f));
    outputLine.setBounds (scale.inDoublePrecision (20.0), scale (268.0f), scale.inDoublePrecision (470.0), scale (24.0f));
}

} // namespace zorta
