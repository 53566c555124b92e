#pragma once

#include "reading/ProgramTree.h"
#include "rules/ConvertedProgram.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zorta
{

/** Converts the parsed programs of one step of a run (a file, or a part of a large bank)
    on a thread of its own while the run's thread reads and parses the next, and gives it
    back with its presets in program order, the same byte for byte as converting them
    one by one on the run's thread.

    Only the presets are made on this thread: the trees are made and freed on the run's
    (a program the framework's parser reads takes its lock for every name, and memory
    freed on another thread than it was taken on costs the allocator dearly). A small
    step, or any step without a thread to be had, is converted on the run's thread when
    it is handed over.
*/
class StepConverter
{
public:
    StepConverter() = default;
    ~StepConverter();

    /** The programs begin..end of input index (of numPrograms), parsed: null where a
        program could not be parsed.
    */
    struct Step
    {
        size_t index = 0, begin = 0, end = 0, numPrograms = 0;
        size_t sourceBytes = 0;     // of the programs' text
        juce::File outputFolder;
        std::vector<std::unique_ptr<ProgramTree>> programs;
        std::vector<ConvertedProgram> converted;
    };

    /** Hands a step over to be converted; the one before must have been taken. */
    void start (std::unique_ptr<Step>);

    /** Waits for the step handed over and gives it back converted, with its trees; null
        when none is in hand.
    */
    std::unique_ptr<Step> take();

    static void convert (Step&);

    static constexpr size_t minProgramsToHandOver = 64;

private:
    void run();

    std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<Step> inHand;
    bool converted = false, quitting = false, noThread = false;
    std::thread thread;     // from the first step on

    JUCE_DECLARE_NON_COPYABLE (StepConverter)
};

} // namespace zorta
