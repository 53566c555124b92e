#include "HomeAtStart.h"
#include "MainWindow.h"
#include "NativeWindow.h"
#include "system/StopRequest.h"

#include <iostream>

/** The application object: one main window, any number of running copies. */
class ZortaPresetConverterApplication  : public juce::JUCEApplication,
                                         private juce::Timer
{
public:
    ZortaPresetConverterApplication()
    {
        // Before anything could make a missing home folder: the framework's reading of
        // the desktop's settings, or the desktop's open dialog.
        HomeAtStart::remember();

        // Made before the framework starts, which reads the desktop's settings.
        NativeWindow::prepareEnvironment();
    }

    const juce::String getApplicationName() override       { return ZORTA_PRODUCT_NAME; }
    const juce::String getApplicationVersion() override    { return ZORTA_VERSION; }
    bool moreThanOneInstanceAllowed() override             { return true; }

    void initialise (const juce::String&) override
    {
        // Without a display the framework would crash opening the window: say so instead.
        if (auto display = NativeWindow::checkDisplay(); display.failed())
        {
            std::cerr << getApplicationName() << ": the window cannot be opened: " << display.getErrorMessage() << std::endl;
            setApplicationReturnValue (1);
            quit();
            return;
        }

        NativeWindow::followDesktopScale();

        // SIGTERM, SIGHUP and SIGINT stop a conversion as they stop the command line's.
        zorta::StopRequest::install();
        startTimer (50);

        mainWindow.reset (new MainWindow (getApplicationName()));

        // A lost display ends the process at once: the run is stopped cleanly before.
        NativeWindow::onLostDisplay ([this]
        {
            if (mainWindow != nullptr)
                mainWindow->stopNow();
        });
    }

    void shutdown() override
    {
        stopTimer();
        mainWindow = nullptr;
    }

    void anotherInstanceStarted (const juce::String&) override {}

    /** A close during a conversion: the window shows that it stops, and quits once the
        presets converted so far are written.
    */
    void systemRequestedQuit() override
    {
        if (mainWindow == nullptr)
            return quit();

        mainWindow->stopThen ([] { quit(); });
    }

private:
    void timerCallback() override
    {
        // A stop asked for from outside: as a close, with the command line's exit status.
        if (auto signal = zorta::StopRequest::received(); signal != 0)
        {
            stopTimer();
            setApplicationReturnValue (128 + signal);
            systemRequestedQuit();
        }
    }

    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (ZortaPresetConverterApplication)
