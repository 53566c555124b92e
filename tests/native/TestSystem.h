#pragma once

#include <juce_core/juce_core.h>

// What the tests ask of the system, each in the native file of its system.
namespace zorta::test
{

/** The processor time this process has used, every thread, in seconds, where the system
    counts it finely: other work on the machine does not count, as wall-clock time would.
    Windows counts it in steps of 15.6 ms, too coarse: there it is the wall-clock time.
*/
double processorSeconds();

/** processorSeconds(), and the processor time of the child processes that ended and
    were waited for: a program timing the programs it starts.
*/
double processorSecondsWithChildren();

/** Keeps the C library's allocator from serving large blocks with fresh pages from the
    system, whose cost per page would make a linear cost seem to grow faster past its
    threshold: every block then comes from the reused heap. Nothing where the allocator
    has no such threshold to move (Windows's stays above the sizes the tests compare),
    or is the sanitizer's.
*/
void steadyAllocator();

/** Whether the system's file names ignore letter case (Windows's do, Linux's do not). */
bool namesIgnoreLetterCase();

/** The Unicode Character Database's UnicodeData.txt of Debian's unicode-data, as this
    build reaches it (under Wine, through the host's drive Z:).
*/
juce::File unicodeDataFile();

/** Sets an environment variable of this process, or removes it when value is nullptr. */
void setEnvironment (const char* name, const char* value);

/** Takes every permission on a file away, so that only a reader with the power to
    ignore them could open it; false when the system has no such permissions.
*/
bool makeUnreadable (const juce::File& file);

} // namespace zorta::test
