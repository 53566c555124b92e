#pragma once

// What the conversion benchmarks and their floors share: the sample programs, and the
// runs into a new folder or over an earlier conversion.
#include "TestSupport.h"
#include "native/TestSystem.h"

#include "ConvertCommand.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace zorta::test
{

inline const juce::String everyParameter =
    "<EarlyReflections><EarlyDiffuse v=\"0.75\"/><EarlySize v=\"0.5\"/><EarlyLR v=\"0.75\"/></EarlyReflections>"
    "<Modulation><Modulation v=\"0.145\"/><ModulationFreq v=\"0.3\"/></Modulation><Master><EarlyLateMix v=\"0.33\"/></Master>"
    "<Equalizer><EQTrebleFreq v=\"0.5\"/><EQTreble v=\"0.75\"/><EQBassFreq v=\"0.2\"/><EQBass v=\"0\"/></Equalizer>"
    "<FeedbackDamping><DampingHiFreq v=\"0.7\"/><DampingHi v=\"0.5\"/><DampingLoFreq v=\"0.1\"/><DampingLo v=\"0.3\"/></FeedbackDamping>"
    "<LateReflections><LateDiffuse v=\"0.75\"/><LateSize v=\"0\"/><LateLR v=\"0.4975\"/></LateReflections>"
    "<Pre-Delay><PreDelay v=\"0.123\"/><PreDelayLR v=\"0.75\"/></Pre-Delay><Reverb><Decay v=\"0.5\"/></Reverb>";

inline juce::File makeBank (const ScratchFolder& scratch, int numPrograms)
{
    juce::MemoryOutputStream programs;

    for (int i = 0; i < numPrograms; ++i)
        programs << program ("Program " + juce::String (i), everyParameter);

    return scratch.write ("bank.xml", bank (programs.toUTF8()));
}

/** The smaller of each growing library's two sizes (pairs, files, folders deep); the
    larger is four times it.
*/
inline constexpr int pairedSize = 2000, wideSize = 2500, deepSize = 1000;

enum class Target { newFolder, overEarlier };

/** Runs the body once per iteration into out, which is new or holds an earlier
    conversion of the same bank, as asked.
*/
template <typename Body>
void runInto (benchmark::State& state, const ScratchFolder& scratch, Body&& body)
{
    auto out = scratch.file ("out");
    auto target = (Target) state.range (1);
    double cpu = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        out.deleteRecursively();

        if (target == Target::overEarlier)
            body (out);

        auto start = processorSeconds();
        state.ResumeTiming();
        body (out);
        state.PauseTiming();
        cpu += processorSeconds() - start;
        state.ResumeTiming();
    }

    state.counters["cpuSeconds"] = benchmark::Counter (cpu, benchmark::Counter::kAvgIterations);
}

/** One recursive run of the command line over a library, which must succeed. */
inline void convertRecursively (benchmark::State& state, const ScratchFolder& scratch, const juce::File& library)
{
    runInto (state, scratch, [&] (const juce::File& out)
    {
        std::ostringstream listing, errors;

        if (runConvertCommand ({ "-r", "-o", out.getFullPathName().toStdString(), library.getFullPathName().toStdString() },
                               listing, errors) != 0)
            state.SkipWithError (errors.str().c_str());
    });
}

/** Runs each bank and library workload against its floor, rounds times in turns, on
    tmpfs and on the disk, and prints each ratio's median and range.
*/
void printRatioRounds (int rounds);

} // namespace zorta::test
