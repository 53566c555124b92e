#include "MainWindow.h"

#include "MainComponent.h"
#include "NativeWindow.h"

MainWindow::MainWindow (const juce::String& name)
    : DocumentWindow (name,
                      juce::Desktop::getInstance().getDefaultLookAndFeel()
                          .findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new MainComponent(), true);
    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (1.5);
    setResizeLimits (510, 340, 1020, 680);

    if (auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setBounds (startBounds (getWidth(), getHeight(), primary->userArea));
    else
        centreWithSize (getWidth(), getHeight());

    // A second copy's window beside the first's, not over it.
    if (auto place = NativeWindow::takeWindowPlace(); place > 0)
        if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds()))
            setTopLeftPosition (placeForCopy (getBounds(), place, display->userArea).getPosition());

    NativeWindow::setIcon (*this);
    setVisible (true);

    // The keyboard works from the start: the button has the focus (once the system has
    // given it to the window, see activeWindowStatusChanged).
    focusButton();

    // The native frame's size is only known once the window manager has framed the
    // window, after the start size was fitted without it.
    if (NativeWindow::fitsSizeAfterWindowManager())
        startTimer (50);
}

MainWindow::~MainWindow()
{
    stopTimer();
    cancelPendingUpdate();
}

juce::Rectangle<int> MainWindow::startBounds (int width, int height, juce::Rectangle<int> area)
{
    // Shrunk, at its ratio, to most of a screen it does not fit (a desktop scale of two
    // makes 800 x 533 larger than many screens), never below the smallest size.
    auto room = area.toFloat().reduced (area.getWidth() * 0.05f, area.getHeight() * 0.05f);

    if (width > room.getWidth() || height > room.getHeight())
    {
        auto fit = juce::jmin (room.getWidth() / (float) width, room.getHeight() / (float) height);
        auto fitted = juce::jmax (minWidth, (int) ((float) width * fit));
        height = juce::jmax (minHeight, (int) ((float) fitted * (float) height / (float) width));
        width = fitted;
    }

    // Centred, but its top left never off the screen: the title bar stays in reach.
    auto bounds = area.withSizeKeepingCentre (width, height);
    return bounds.withPosition (juce::jmax (bounds.getX(), area.getX()), juce::jmax (bounds.getY(), area.getY()));
}

juce::Rectangle<int> MainWindow::placeForCopy (juce::Rectangle<int> centred, int place, juce::Rectangle<int> area)
{
    // How many steps fit between the centred window and the area's bottom right.
    auto fitting = 1 + juce::jmin (area.getRight() - centred.getRight(), area.getBottom() - centred.getBottom()) / copyStep;
    auto steps = fitting > 0 ? place % fitting : 0;

    return centred.translated (steps * copyStep, steps * copyStep);
}

void MainWindow::focusButton()
{
    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()))
        content->getConverter().focusLocateButton();
}

void MainWindow::activeWindowStatusChanged()
{
    DocumentWindow::activeWindowStatusChanged();

    // The system may give the window the focus only once it has shown it: the button
    // takes it then, unless something in the window has it already.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (isActiveWindow() && (focused == nullptr || focused == this))
        focusButton();
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void MainWindow::stopThen (std::function<void()> whenStopped)
{
    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()))
        return content->getConverter().stopThen (std::move (whenStopped));

    whenStopped();
}

void MainWindow::stopNow()
{
    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()))
        content->getConverter().stopNow();
}

void MainWindow::resized()
{
    DocumentWindow::resized();

    // A resize the window manager makes by itself (dragging the frame) can end at any
    // ratio. Put the constraint back once the resize has been handled.
    if (NativeWindow::fitsSizeAfterWindowManager() && isOnDesktop() && ! isFullScreen() && ! isMinimised())
        triggerAsyncUpdate();
}

void MainWindow::handleAsyncUpdate()
{
    getConstrainer()->checkComponentBounds (this);
}

void MainWindow::timerCallback()
{
    auto* peer = getPeer();
    auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
    bool framed = frame && (frame->getTopAndBottom() > 0 || frame->getLeftAndRight() > 0);

    // Without a window manager no frame ever comes: give up after two seconds.
    if (framed || ++framePolls > 40)
    {
        stopTimer();
        getConstrainer()->checkComponentBounds (this);
    }
}
