// Converts a file of every shape in ShapeFiles.h at 1 MB and at 4 MB (reading, the
// check, parsing, the rules, names and preset texts: everything but writing), and
// prints the median times, their ratio to a floor measured in the same run (reading
// and decoding the same file), and the growth from 1 MB to 4 MB, which stays near 4
// when the cost is linear. Given the path of zorta-convert, it also times its dry run
// (-n) on each file. Times are processor time (of this process, or of the command
// line's process), so that other work on the machine does not blur the figures.
//
// usage: shape_benchmark [ZORTA_CONVERT [RUNS [SHAPE_NAME_PART]]]
//        shape_benchmark --write FOLDER BYTES    (writes each shape's file, to try by hand)
#include "CostGrowth.h"
#include "ShapeFiles.h"

#include <algorithm>
#include <cstdio>

using namespace zorta;
using namespace zorta::test;

namespace
{
    template <typename Body>
    double medianSeconds (int runs, Body&& body)
    {
        std::vector<double> times;

        for (int i = 0; i < runs; ++i)
        {
            auto start = processorSecondsWithChildren();
            body();
            times.push_back (processorSecondsWithChildren() - start);
        }

        std::sort (times.begin(), times.end());
        return times[times.size() / 2];
    }

    /** The conversion of a file as the window makes it, writing nothing. */
    juce::String convertInMemory (const juce::File& file)
    {
        ConversionRun::Options options;
        options.dryRun = true;
        options.outputFolder = file.getSiblingFile ("out");     // asked about, never made
        ConversionRun run (options);
        int presets = 0;
        juce::String message;
        run.onPresetWritten = [&] (const juce::File&) { ++presets; };
        run.onFileFailed = [&] (const ConversionRun::FileResult& r) { message = r.result.getErrorMessage(); };
        run.addFile (file);

        if (! run.convertAll())
            return "refused: " + message.substring (0, 60);

        return juce::String (presets) + " presets";
    }

    bool runCommandLine (const juce::String& convert, const juce::File& file)
    {
        juce::ChildProcess process;

        if (! process.start (juce::StringArray { convert, "-n", "-o", "/nonexistent-zorta-out", file.getFullPathName() },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return false;

        process.readAllProcessOutput();
        return process.waitForProcessToFinish (3600 * 1000);
    }

    struct Measure
    {
        double floor, convert, commandLine = 0;
    };

    Measure measure (const juce::File& file, const juce::String& convert, int runs)
    {
        Measure m;
        m.floor = medianSeconds (runs, [&] { readSourceText (file); });
        m.convert = medianSeconds (runs, [&] { convertInMemory (file); });

        if (convert.isNotEmpty())
            m.commandLine = medianSeconds (runs, [&] { runCommandLine (convert, file); });

        return m;
    }
}

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--write")
    {
        juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        folder.createDirectory();

        for (size_t i = 0; i < shapes().size(); ++i)
            folder.getChildFile (juce::String ((int) i + 1).paddedLeft ('0', 2) + ".xml")
                  .replaceWithText (shapes()[i].make ((size_t) juce::String (argv[3]).getLargeIntValue()), false, false, nullptr);

        return 0;
    }

    juce::String convert = argc > 1 ? juce::String (argv[1]) : juce::String();
    int runs = argc > 2 ? juce::jmax (1, juce::String (argv[2]).getIntValue()) : 5;
    juce::String only = argc > 3 ? juce::String (argv[3]) : juce::String();

    // Every block from the reused heap, so that 1 MB and 4 MB are served alike (see
    // steadyAllocator); the command line runs with the allocator as it comes.
    steadyAllocator();

    ScratchFolder scratch;
    const size_t small = 1 << 20, large = 4 << 20;
    bool allLinear = true;

    std::printf ("%-46s %9s %9s %7s %7s %7s | %9s %9s %7s  %s\n", "shape", "1 MB s", "4 MB s", "/floor", "/floor",
                 "growth", "-n 1 MB", "-n 4 MB", "growth", "result");

    for (auto& shape : shapes())
    {
        if (! juce::String (shape.name).contains (only))
            continue;

        auto smallFile = scratch.write ("small.xml", shape.make (small));
        auto largeFile = scratch.write ("large.xml", shape.make (large));

        measure (smallFile, convert, 1);    // a first run, to warm up the caches
        auto a = measure (smallFile, convert, runs);
        auto b = measure (largeFile, convert, runs);
        auto growth = b.convert / a.convert;
        auto cliGrowth = convert.isNotEmpty() ? b.commandLine / a.commandLine : 0.0;
        allLinear = allLinear && growth < 6.0 && cliGrowth < 6.0;

        std::printf ("%-46s %9.4f %9.4f %7.1f %7.1f %7.2f | %9.4f %9.4f %7.2f  %s\n", shape.name, a.convert, b.convert,
                     a.convert / a.floor, b.convert / b.floor, growth, a.commandLine, b.commandLine, cliGrowth,
                     convertInMemory (largeFile).toRawUTF8());
        std::printf ("%-46s %9.4f %9.4f   (floor: reading and decoding the file)\n", "", a.floor, b.floor);
        std::fflush (stdout);
    }

    std::printf ("%s\n", allLinear ? "every shape grows less than 6x for 4x the bytes"
                                   : "SOME SHAPE GROWS 6x OR MORE FOR 4x THE BYTES");
    return allLinear ? 0 : 1;
}
