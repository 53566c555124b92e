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
    centreWithSize (getWidth(), getHeight());

    NativeWindow::setIcon (*this);
    setVisible (true);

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
