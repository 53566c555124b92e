#include "run/StepConverter.h"

#include "rules/PresetConversion.h"

#include <system_error>

namespace zorta
{

StepConverter::~StepConverter()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        quitting = true;
    }

    changed.notify_all();

    if (thread.joinable())
        thread.join();
}

void StepConverter::convert (Step& step)
{
    step.converted.resize (step.programs.size());

    for (size_t i = 0; i < step.programs.size(); ++i)
    {
        if (step.programs[i] != nullptr)
        {
            step.converted[i] = convertProgram (*step.programs[i]);
        }
        else
        {
            // The whole document was checked and parsed: each of its programs parses.
            jassertfalse;
            step.converted[i].result = juce::Result::fail ("the program could not be read");
        }
    }
}

void StepConverter::start (std::unique_ptr<Step> step)
{
    jassert (inHand == nullptr);

    if (! thread.joinable() && ! noThread && step->programs.size() >= minProgramsToHandOver)
    {
        try
        {
            thread = std::thread ([this] { run(); });
        }
        catch (const std::system_error&)
        {
            noThread = true;
        }
    }

    // A step of a few programs (a library's small files) takes less time to convert than
    // to hand over to another thread and back: converted here.
    if (noThread || step->programs.size() < minProgramsToHandOver)
    {
        convert (*step);

        // Under the lock all the same: a thread started for an earlier step reads both
        // whenever it wakes, and taking this one for its own would convert it twice.
        std::lock_guard<std::mutex> guard (lock);
        inHand = std::move (step);
        converted = true;
        return;
    }

    {
        std::lock_guard<std::mutex> guard (lock);
        inHand = std::move (step);
        converted = false;
    }

    changed.notify_all();
}

std::unique_ptr<StepConverter::Step> StepConverter::take()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return inHand == nullptr || converted; });
    converted = false;
    return std::move (inHand);
}

void StepConverter::run()
{
    for (;;)
    {
        Step* step = nullptr;

        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return quitting || (inHand != nullptr && ! converted); });

            if (quitting)
                return;

            step = inHand.get();
        }

        // Only this thread touches the step until it is marked converted.
        convert (*step);

        {
            std::lock_guard<std::mutex> guard (lock);
            converted = true;
        }

        changed.notify_all();
    }
}

} // namespace zorta
