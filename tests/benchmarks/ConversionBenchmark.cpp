// Converts banks of 1, 100 and 10,000 programs, and a library of 2,000 files of 5
// programs with the command line's code, and compares each with its floor: a minimal
// program writing the same bytes into as many files with the same durability
// (exclusive temporaries, one sync per batch, renames, a folder sync). All run into a
// new folder and over an earlier conversion; at the end the medians and their ratios
// are printed. A library of banks beside subfolders of the same names is converted at
// 2,000 and 8,000 pairs, and the growth of its cost printed (linear is 4) beside the
// growth of its floor's. A wide library (2,500 and 10,000 files in one folder) and a deep
// one (1,000 and 4,000 folders deep, a bank at the bottom) print the growth of their
// cost too: each must stay linear.
// cpuSeconds counts the whole process, every thread.
#include "benchmarks/BenchmarkRuns.h"
#include "TestSupport.h"

#include "ConvertCommand.h"
#include "writing/PresetFolderWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <sstream>

using namespace zorta;
using namespace zorta::test;

namespace
{
    /** A library: numFiles files of programsPerFile programs, all names distinct. */
    juce::File makeLibrary (const ScratchFolder& scratch, int numFiles, int programsPerFile)
    {
        for (int f = 0; f < numFiles; ++f)
        {
            juce::MemoryOutputStream programs;

            for (int i = 0; i < programsPerFile; ++i)
                programs << program ("Program " + juce::String (f * programsPerFile + i), everyParameter);

            scratch.write ("library/" + juce::String (f).paddedLeft ('0', 5) + ".xml", bank (programs.toUTF8()));
        }

        return scratch.file ("library");
    }

    void convertBank (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto source = makeBank (scratch, (int) state.range (0));

        runInto (state, scratch, [&] (const juce::File& out)
        {
            juce::String title, message;

            if (! convertFile (source, title, message, out))
                state.SkipWithError (message.toRawUTF8());
        });

        state.counters["sourceBytes"] = (double) source.getSize();
    }

    constexpr int programsPerLibraryFile = 5;

    /** One run of the command line over a library folder. */
    void convertLibrary (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto library = makeLibrary (scratch, (int) state.range (0), programsPerLibraryFile);

        runInto (state, scratch, [&] (const juce::File& out)
        {
            std::ostringstream listing, errors;

            if (runConvertCommand ({ "-o", out.getFullPathName().toStdString(), library.getFullPathName().toStdString() },
                                   listing, errors) != 0)
                state.SkipWithError (errors.str().c_str());
        });
    }

    /** A library sorted by category: each bank beside a subfolder of the same name
        (k00001.xml beside k00001/), one program in each file, so that the presets go to
        the top output folder and to a subfolder by turns.
    */
    juce::File makePairedLibrary (const ScratchFolder& scratch, int numPairs)
    {
        for (int f = 0; f < numPairs; ++f)
        {
            auto name = "paired/k" + juce::String (f).paddedLeft ('0', 5);
            scratch.write (name + ".xml", bank (program ("Program " + juce::String (f), everyParameter)));
            scratch.write (name + "/a.xml", bank (program ("Program " + juce::String (f), everyParameter)));
        }

        return scratch.file ("paired");
    }

    /** One recursive run of the command line over such a library. */
    void convertPairedLibrary (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto library = makePairedLibrary (scratch, (int) state.range (0));

        runInto (state, scratch, [&] (const juce::File& out)
        {
            std::ostringstream listing, errors;

            if (runConvertCommand ({ "-r", "-o", out.getFullPathName().toStdString(), library.getFullPathName().toStdString() },
                                   listing, errors) != 0)
                state.SkipWithError (errors.str().c_str());
        });
    }

    /** A library of numFiles banks of one program side by side in one folder. */
    juce::File makeWideLibrary (const ScratchFolder& scratch, int numFiles)
    {
        for (int f = 0; f < numFiles; ++f)
            scratch.write ("wide/" + juce::String (f).paddedLeft ('0', 6) + ".xml",
                           bank (program ("Program " + juce::String (f), everyParameter)));

        return scratch.file ("wide");
    }

    void convertWideLibrary (benchmark::State& state)
    {
        ScratchFolder scratch;
        convertRecursively (state, scratch, makeWideLibrary (scratch, (int) state.range (0)));
    }


    /** Collects the medians of the repeated runs and prints each conversion's ratio to
        its floor at the end.
    */
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (auto& run : runs)
                if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                {
                    medians[run.run_name.str()] = run.GetAdjustedRealTime();

                    if (auto cpu = run.counters.find ("cpuSeconds"); cpu != run.counters.end())
                        cpuMedians[run.run_name.str()] = cpu->second;
                }
        }

        /** The growth of the paired library's cost from N pairs to 4N (linear is 4), and
            of its floor's: what the file system itself adds as its folders grow.
        */
        void printGrowth() const
        {
            auto at = [] (const std::map<std::string, double>& m, const std::string& kind, int pairs)
            {
                auto prefix = kind + "/" + std::to_string (pairs) + "/";

                for (auto& [name, value] : m)
                    if (name.compare (0, prefix.size(), prefix) == 0)
                        return value;

                return 0.0;
            };

            struct Grown { const char* kind; int size; const char* unit; };

            for (auto [kind, size, unit] : { Grown { "convertPairedLibrary", pairedSize, "pairs" }, Grown { "pairedFloor", pairedSize, "pairs" },
                                             Grown { "convertWideLibrary", wideSize, "files" }, Grown { "convertDeepLibrary", deepSize, "folders deep" } })
                for (auto [what, m] : { std::pair { "time", &medians }, std::pair { "CPU time", &cpuMedians } })
                    if (at (*m, kind, size) > 0)
                        std::printf ("growth of %s's %s from %d to %d %s: %.2f (%.3f against %.3f)\n",
                                     kind, what, size, 4 * size, unit,
                                     at (*m, kind, 4 * size) / at (*m, kind, size),
                                     at (*m, kind, 4 * size), at (*m, kind, size));
        }

        void printRatios() const
        {
            for (auto& [name, time] : medians)
            {
                auto slash = name.find ('/');
                auto kind = name.substr (0, slash);

                if (kind != "convertBank" && kind != "convertLibrary")
                    continue;

                // The floor that syncs the way the writer does (the whole file system),
                // writing as many presets: a library file holds several.
                auto args = name.substr (slash + 1);
                auto numPresets = std::stoi (args) * (kind == "convertLibrary" ? programsPerLibraryFile : 1);
                args = std::to_string (numPresets) + args.substr (args.find ('/'));
                auto floorName = "writeFloor/" + args.substr (0, args.find ("/repeats")) + "/0" + args.substr (args.find ("/repeats"));
                auto floor = medians.find (floorName);

                if (floor != medians.end() && floor->second > 0)
                    std::printf ("ratio %s to its floor: %.2f (%.1f ms against %.1f ms)\n",
                                 name.c_str(), time / floor->second, time, floor->second);
            }
        }

    private:
        std::map<std::string, double> medians, cpuMedians;
    };
}

BENCHMARK (convertBank)->ArgsProduct ({ { 1, 100, 10000 }, { (int) Target::newFolder, (int) Target::overEarlier } })
                       ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (convertLibrary)->ArgsProduct ({ { 2000 }, { (int) Target::newFolder, (int) Target::overEarlier } })
                          ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (convertPairedLibrary)->ArgsProduct ({ { pairedSize, 4 * pairedSize }, { (int) Target::newFolder } })
                                ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (convertWideLibrary)->ArgsProduct ({ { wideSize, 4 * wideSize }, { (int) Target::newFolder } })
                              ->Repetitions (3)->Unit (benchmark::kMillisecond)->UseRealTime();

// usage: conversion_benchmark [--ratios-only] [--rounds=N] [benchmark options]
//   first the ratios of each workload to its floor, N rounds in turns (5 by default), on
//   tmpfs and on the disk; then, unless --ratios-only, every benchmark above.
int main (int argc, char** argv)
{
    int rounds = 5;
    bool ratiosOnly = false;
    std::vector<char*> rest;

    for (int i = 0; i < argc; ++i)
    {
        std::string arg (argv[i]);

        if (arg == "--ratios-only")
            ratiosOnly = true;
        else if (arg.rfind ("--rounds=", 0) == 0)
            rounds = std::max (1, std::stoi (arg.substr (9)));
        else
            rest.push_back (argv[i]);
    }

    printRatioRounds (rounds);

    if (ratiosOnly)
        return 0;

    argc = (int) rest.size();
    argv = rest.data();
    benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printRatios();
    reporter.printGrowth();
    benchmark::Shutdown();
    return 0;
}
