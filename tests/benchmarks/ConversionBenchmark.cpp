// Converts banks of 1, 100 and 10,000 programs, and for comparison writes the same
// number of files of the same size directly, so that the cost of the conversion
// itself shows as the ratio between the two.
#include "TestSupport.h"

#include <benchmark/benchmark.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    const juce::String everyParameter =
        "<EarlyReflections><EarlyDiffuse v=\"0.75\"/><EarlySize v=\"0.5\"/><EarlyLR v=\"0.75\"/></EarlyReflections>"
        "<Modulation><Modulation v=\"0.145\"/><ModulationFreq v=\"0.3\"/></Modulation><Master><EarlyLateMix v=\"0.33\"/></Master>"
        "<Equalizer><EQTrebleFreq v=\"0.5\"/><EQTreble v=\"0.75\"/><EQBassFreq v=\"0.2\"/><EQBass v=\"0\"/></Equalizer>"
        "<FeedbackDamping><DampingHiFreq v=\"0.7\"/><DampingHi v=\"0.5\"/><DampingLoFreq v=\"0.1\"/><DampingLo v=\"0.3\"/></FeedbackDamping>"
        "<LateReflections><LateDiffuse v=\"0.75\"/><LateSize v=\"0\"/><LateLR v=\"0.4975\"/></LateReflections>"
        "<Pre-Delay><PreDelay v=\"0.123\"/><PreDelayLR v=\"0.75\"/></Pre-Delay><Reverb><Decay v=\"0.5\"/></Reverb>";

    juce::File makeBank (const ScratchFolder& scratch, int numPrograms)
    {
        juce::MemoryOutputStream programs;

        for (int i = 0; i < numPrograms; ++i)
            programs << program ("Program " + juce::String (i), everyParameter);

        return scratch.write ("bank.xml", bank (programs.toUTF8()));
    }

    void convertBank (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto source = makeBank (scratch, (int) state.range (0));
        auto out = scratch.file ("out");

        for (auto _ : state)
        {
            juce::String title, message;

            if (! convertFile (source, title, message, out))
                state.SkipWithError (message.toRawUTF8());
        }

        state.counters["programs"] = (double) state.range (0);
        state.counters["sourceBytes"] = (double) source.getSize();
    }

    void writePlainFiles (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto sample = makeBank (scratch, 1);
        auto out = scratch.file ("out");
        juce::String title, message;
        convertFile (sample, title, message, out);
        juce::MemoryBlock content;
        out.getChildFile ("Program 0.xml").loadFileAsData (content);

        for (auto _ : state)
        {
            for (int i = 0; i < state.range (0); ++i)
            {
                juce::FileOutputStream stream (out.getChildFile ("Plain " + juce::String (i) + ".xml"));
                stream.setPosition (0);
                stream.truncate();
                stream.write (content.getData(), content.getSize());
                stream.flush();
            }
        }

        state.counters["files"] = (double) state.range (0);
    }
}

BENCHMARK (convertBank)->Arg (1)->Arg (100)->Arg (10000)->Unit (benchmark::kMillisecond);
BENCHMARK (writePlainFiles)->Arg (1)->Arg (100)->Arg (10000)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
