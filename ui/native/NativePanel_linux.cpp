#include "../NativePanel.h"

#include "../InfoBox.h"

bool NativePanel::takesEveryFileDrag()
{
    return true;
}

juce::File NativePanel::droppedFile (const juce::String& path)
{
    return juce::File (path);
}

juce::String NativePanel::shownPath (const juce::File& file)
{
    return file.getFullPathName();
}

void NativePanel::showInfoBox (const juce::String& title, const juce::String& message)
{
    InfoBox::show (title, message);
}

void NativePanel::paintPendingNow (juce::Component&)
{
    // The X11 peer hands its repaints on by a timer of its own.
}

void NativePanel::openFolder (const juce::File& folder)
{
    // Not the framework's File::startAsProcess, which hands the path to a shell with
    // only its spaces escaped: a folder named with `$(...)` or `;` would run commands.
    static std::vector<std::unique_ptr<juce::ChildProcess>> started;

    // The file managers started before that have ended are reaped as they are asked.
    started.erase (std::remove_if (started.begin(), started.end(), [] (auto& p) { return ! p->isRunning(); }), started.end());

    auto process = std::make_unique<juce::ChildProcess>();

    if (process->start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
        started.push_back (std::move (process));
}

bool NativePanel::judgesHomeAtStart()
{
    return true;
}
