#include "../NativePanel.h"

#include "system/native/WindowsPaths_windows.h"

bool NativePanel::takesEveryFileDrag()
{
    return false;
}

juce::File NativePanel::droppedFile (const juce::String& path)
{
    // The desktop gives full paths ("C:\..." or "\\server\..."); the literal form keeps
    // every character of the last name.
    bool full = (path.length() >= 3 && path[1] == ':' && path[2] == '\\') || path.startsWith ("\\\\");

    if (! full)
        return juce::File (path);

    return juce::File (juce::String (zorta::WindowsPaths::extendedPath (path).c_str()));
}

juce::String NativePanel::shownPath (const juce::File& file)
{
    auto path = file.getFullPathName();

    if (path.startsWith ("\\\\?\\UNC\\"))
        return "\\\\" + path.substring (8);

    return path.startsWith ("\\\\?\\") ? path.substring (4) : path;
}

void NativePanel::showInfoBox (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, title, message, nullptr, nullptr);
}

void NativePanel::paintPendingNow (juce::Component& component)
{
    // A component that is not on the desktop has no peer.
    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}

void NativePanel::openFolder (const juce::File& folder)
{
    // ShellExecute opens a folder in the Explorer; no command line is made of the path.
    folder.startAsProcess();
}

bool NativePanel::judgesHomeAtStart()
{
    return false;
}
