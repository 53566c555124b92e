#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the converter panel does the way each system's desktop needs it.
    One implementation per system (native/NativePanel_*.cpp).
*/
namespace NativePanel
{
    /** True where every file drag must be taken, whatever its files: on Linux the X11
        layer shows every drag as accepted, and when the panel refuses one its peer keeps
        refusing the next drag over the same spot without asking again, so a good drop
        after a refused one would be lost. filesDropped then keeps what it converts.
    */
    bool takesEveryFileDrag();

    /** The file a dropped path names, exactly as the desktop gave it. On Windows a path
        is reached through its literal form, so that a folder "Halls." is that folder,
        not "Halls" beside it, as Win32 would read it with the trailing dot dropped.
    */
    juce::File droppedFile (const juce::String& path);

    /** A path as the user knows it, for a report: a dropped file's as the desktop gave
        it, without the literal form's prefix that droppedFile put before it.
    */
    juce::String shownPath (const juce::File& file);

    /** Shows an information box with OK and Cancel that leaves the window usable, as the
        native boxes do on Windows (on Linux the framework's native box would block it).
    */
    void showInfoBox (const juce::String& title, const juce::String& message);

    /** Paints what has been marked for repainting in the component's window now. On
        Windows the framework hands its repaints to the window only when it is told of
        the display's vertical blank; where it is not told (as under Wine on a virtual
        display), the progress would never be drawn, nor taken away.
    */
    void paintPendingNow (juce::Component& component);

    /** Opens folder in the desktop's file manager, without waiting for it: xdg-open on
        Linux, given the path as one argument (no shell reads it), the Explorer on Windows.
    */
    void openFolder (const juce::File& folder);

    /** True where the home folder may be missing as the program starts and be made by the
        desktop's programs meanwhile (Linux: $HOME, which the open dialog makes), so that
        it is judged as it was at start. On Windows the profile folder is the session's
        own, and the Documents folder is the system's to make when it is first asked for,
        not as the program starts.
    */
    bool judgesHomeAtStart();
}
