#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace zorta
{

/** What the command line does before its run, which each system does its own way.
    One implementation per system (native/CommandLineStart_*.cpp).
*/
namespace CommandLineStart
{
    /** Makes the run independent of the streams the shell gave it. A reader that goes
        away (`| head`) fails the writes to that stream, which fails the run, instead of
        killing the process between two batches of presets. A descriptor 0, 1 or 2 that
        is closed is opened on the null device before any file is, so that no input or
        lock file takes its number. On Linux, a write to standard output or error that
        would wait for its reader is given up once a stop is asked for. On Windows, std::cout and std::cerr print UTF-8 text
        as the text itself to a console, whatever its code page, and pass it on
        unchanged to a pipe or a file. Fails when that cannot be made sure of.
    */
    juce::Result guardStandardStreams();

    /** The arguments after the program's name, in UTF-8: on Windows read in UTF-16 as
        the system gives them, whatever the code page, so that a name such as "dev ü.xml"
        is never changed into "dev ?.xml". Fails when one is not valid Unicode, and so
        names no file.
    */
    juce::Result getArguments (int argc, char* argv[], std::vector<std::string>& arguments);
}

} // namespace zorta
