#include "MainWindow.h"
#include "NativeWindow.h"

#include <iostream>

/** The application object: one main window, any number of running copies. */
class ZortaPresetConverterApplication  : public juce::JUCEApplication
{
public:
    ZortaPresetConverterApplication()
    {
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

        mainWindow.reset (new MainWindow (getApplicationName()));
    }

    void shutdown() override
    {
        mainWindow = nullptr;
    }

    void anotherInstanceStarted (const juce::String&) override {}

    void systemRequestedQuit() override
    {
        quit();
    }

private:
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (ZortaPresetConverterApplication)
