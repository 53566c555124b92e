#include "MainWindow.h"

#include "BinaryData.h"
#include "MainComponent.h"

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

   #if JUCE_LINUX || JUCE_BSD
    // No executable resources here to carry the icon: give it to the window.
    setIcon (juce::ImageCache::getFromMemory (BinaryData::icon256_png, BinaryData::icon256_pngSize));
   #endif

    setVisible (true);

   #if JUCE_LINUX || JUCE_BSD
    // The native frame's size is only known once the window manager has framed the
    // window, after the start size was fitted without it.
    startTimer (50);
   #endif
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

void MainWindow::resized()
{
    DocumentWindow::resized();

   #if JUCE_LINUX || JUCE_BSD
    // The window manager is told the size limits but not the ratio, so a resize it
    // makes by itself (dragging the frame) can end at any ratio. Put the constraint
    // back once the resize has been handled.
    if (isOnDesktop() && ! isFullScreen() && ! isMinimised())
        triggerAsyncUpdate();
   #endif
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
