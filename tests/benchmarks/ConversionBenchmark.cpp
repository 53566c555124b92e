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
#include "TestSupport.h"

#include "ConvertCommand.h"
#include "writing/PresetFolderWriter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <sstream>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/resource.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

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

    /** User and system time of the whole process so far, every thread. */
    double processSeconds()
    {
       #if JUCE_WINDOWS
        return 0.0;
       #else
        rusage usage;
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
             + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
       #endif
    }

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

            auto start = processSeconds();
            state.ResumeTiming();
            body (out);
            state.PauseTiming();
            cpu += processSeconds() - start;
            state.ResumeTiming();
        }

        state.counters["cpuSeconds"] = benchmark::Counter (cpu, benchmark::Counter::kAvgIterations);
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

    /** One recursive run of the command line over a library, which must succeed. */
    void convertRecursively (benchmark::State& state, const ScratchFolder& scratch, const juce::File& library)
    {
        runInto (state, scratch, [&] (const juce::File& out)
        {
            std::ostringstream listing, errors;

            if (runConvertCommand ({ "-r", "-o", out.getFullPathName().toStdString(), library.getFullPathName().toStdString() },
                                   listing, errors) != 0)
                state.SkipWithError (errors.str().c_str());
        });
    }

    void convertWideLibrary (benchmark::State& state)
    {
        ScratchFolder scratch;
        convertRecursively (state, scratch, makeWideLibrary (scratch, (int) state.range (0)));
    }

   #if ! JUCE_WINDOWS
    enum class Sync { wholeFileSystem, eachFile };

    /** A library depth folders deep, one bank at the bottom: made from each folder's
        parent, as the paths grow past what the system takes at once.
    */
    juce::File makeDeepLibrary (const ScratchFolder& scratch, int depth)
    {
        auto top = scratch.file ("deep");
        top.createDirectory();
        int fd = ::open (top.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        for (int i = 0; i < depth; ++i)
        {
            ::mkdirat (fd, "d", 0777);
            auto next = ::openat (fd, "d", O_RDONLY | O_DIRECTORY);
            ::close (fd);
            fd = next;
        }

        auto text = bank (program ("Bottom", everyParameter));
        int file = ::openat (fd, "bank.xml", O_WRONLY | O_CREAT | O_EXCL, 0666);
        benchmark::DoNotOptimize (::write (file, text.toRawUTF8(), text.getNumBytesAsUTF8()));
        ::close (file);
        ::close (fd);
        return top;
    }

    void convertDeepLibrary (benchmark::State& state)
    {
        ScratchFolder scratch;
        convertRecursively (state, scratch, makeDeepLibrary (scratch, (int) state.range (0)));
    }

    /** The bytes of one converted preset, as the floors write them. */
    juce::MemoryBlock samplePreset (const ScratchFolder& scratch)
    {
        juce::String title, message;
        convertFile (makeBank (scratch, 1), title, message, scratch.file ("sample"));
        juce::MemoryBlock content;
        scratch.file ("sample/Program 0.xml").loadFileAsData (content);
        return content;
    }

    /** The least a durable writer of these files must do: exclusive temporaries, one
        sync per batch (of the file system, or fdatasync of each file once all are
        written), renames, a folder sync.
    */
    void writeFloor (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto numFiles = (int) state.range (0);
        auto sync = (Sync) state.range (2);
        auto content = samplePreset (scratch);

        runInto (state, scratch, [&] (const juce::File& out)
        {
            out.createDirectory();
            int dir = ::open (out.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
            std::vector<int> open;

            for (int start = 0; start < numFiles; start += (int) PresetFolderWriter::batchSize)
            {
                auto end = juce::jmin (numFiles, start + (int) PresetFolderWriter::batchSize);

                for (int i = start; i < end; ++i)
                {
                    auto temporary = ".t" + juce::String (i);
                    int fd = ::openat (dir, temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
                    benchmark::DoNotOptimize (::write (fd, content.getData(), content.getSize()));

                    if (sync == Sync::eachFile)
                        open.push_back (fd);
                    else
                        ::close (fd);
                }

                if (sync == Sync::wholeFileSystem)
                    ::syncfs (dir);

                for (auto fd : open)
                {
                    ::fdatasync (fd);
                    ::close (fd);
                }

                open.clear();

                for (int i = start; i < end; ++i)
                    ::renameat (dir, (".t" + juce::String (i)).toRawUTF8(), dir, ("Program " + juce::String (i) + ".xml").toRawUTF8());

                ::fsync (dir);
            }

            ::close (dir);
        });
    }

    /** The least a durable writer must do for the paired library: the same presets into
        the same folders (the top folder and one new subfolder for each pair), in batches
        of the writer's size, with one sync of the file system per batch and one sync of
        each folder a batch touched.
    */
    void pairedFloor (benchmark::State& state)
    {
        ScratchFolder scratch;
        auto numPairs = (int) state.range (0);
        auto content = samplePreset (scratch);

        runInto (state, scratch, [&] (const juce::File& out)
        {
            out.createDirectory();
            int top = ::open (out.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
            auto numPresets = 2 * numPairs;

            for (int start = 0; start < numPresets; start += (int) PresetFolderWriter::batchSize)
            {
                auto end = juce::jmin (numPresets, start + (int) PresetFolderWriter::batchSize);
                std::vector<int> folders;

                // Preset 2k goes to the top folder, preset 2k + 1 to subfolder k.
                auto folderOf = [&] (int i) { return (i % 2 == 0) ? top : folders[(size_t) (i - start)]; };

                for (int i = start; i < end; ++i)
                {
                    if (i % 2 == 1)
                    {
                        auto name = "k" + juce::String (i / 2).paddedLeft ('0', 5);
                        ::mkdirat (top, name.toRawUTF8(), 0777);
                        folders.push_back (::openat (top, name.toRawUTF8(), O_RDONLY | O_DIRECTORY));
                    }
                    else
                        folders.push_back (-1);

                    int fd = ::openat (folderOf (i), (".t" + juce::String (i)).toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
                    benchmark::DoNotOptimize (::write (fd, content.getData(), content.getSize()));
                    ::close (fd);
                }

                ::syncfs (top);

                for (int i = start; i < end; ++i)
                    ::renameat (folderOf (i), (".t" + juce::String (i)).toRawUTF8(),
                                folderOf (i), ("Program " + juce::String (i) + ".xml").toRawUTF8());

                ::fsync (top);

                for (auto fd : folders)
                    if (fd >= 0)
                    {
                        ::fsync (fd);
                        ::close (fd);
                    }
            }

            ::close (top);
        });
    }
   #endif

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

        static constexpr int pairedSize = 2000, wideSize = 2500, deepSize = 1000;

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

BENCHMARK (convertPairedLibrary)->ArgsProduct ({ { RatioReporter::pairedSize, 4 * RatioReporter::pairedSize }, { (int) Target::newFolder } })
                                ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (convertWideLibrary)->ArgsProduct ({ { RatioReporter::wideSize, 4 * RatioReporter::wideSize }, { (int) Target::newFolder } })
                              ->Repetitions (3)->Unit (benchmark::kMillisecond)->UseRealTime();

#if ! JUCE_WINDOWS
BENCHMARK (convertDeepLibrary)->ArgsProduct ({ { RatioReporter::deepSize, 4 * RatioReporter::deepSize }, { (int) Target::newFolder } })
                              ->Repetitions (3)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (pairedFloor)->ArgsProduct ({ { RatioReporter::pairedSize, 4 * RatioReporter::pairedSize }, { (int) Target::newFolder } })
                       ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (writeFloor)->ArgsProduct ({ { 1, 100, 10000 }, { (int) Target::newFolder, (int) Target::overEarlier },
                                       { (int) Sync::wholeFileSystem, (int) Sync::eachFile } })
                      ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printRatios();
    reporter.printGrowth();
    benchmark::Shutdown();
    return 0;
}
