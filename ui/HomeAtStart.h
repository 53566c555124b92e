#pragma once

#include <juce_core/juce_core.h>

/** The output folder judged from the home folder as it was when the program started,
    before anything of its own (the desktop's open dialog among them) could make it: a
    home folder missing then stays refused, however a file comes in, with the reason
    given then, and nothing is written into it.
*/
namespace HomeAtStart
{
    /** Judges the home folder now: called as the program starts, before the framework
        reads the desktop's settings.
    */
    void remember();

    /** The output folder, as getOutputFolder finds it, unless the home folder was refused
        when remember was called: then that refusal. Judged afresh each time when
        remember was never called.
    */
    juce::Result getOutputFolder (juce::File& folder);
}
