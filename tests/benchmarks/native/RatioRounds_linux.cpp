// The ratios that say whether a conversion runs at the disk's speed: each workload (a
// bank of 10,000 programs; a library of 2,000 files of 5 programs; each into a new folder
// and over an earlier conversion) against its floor, a minimal program writing the same
// bytes into the same files just as durably (exclusive temporaries, one sync of the file
// system per batch of the writer's size, renames, a sync of the folder), on tmpfs and on
// the disk. Rounds alternate the two, so that both meet the same load; each round gives
// a ratio, and the median and the range of those are printed.
#include "benchmarks/BenchmarkRuns.h"
#include "TestSupport.h"

#include "ConvertCommand.h"
#include "writing/PresetFolderWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zorta::test
{

namespace
{
    // Asks the file system that holds the folder for its type. A failed statfs, as for a folder
    // that does not exist, counts as "not tmpfs".
    bool isTmpfs (const juce::File& folder)
    {
        struct statfs info;
        return ::statfs (folder.getFullPathName().toRawUTF8(), &info) == 0 && info.f_type == TMPFS_MAGIC;
    }

    /** The converted presets, name and bytes, as the floor writes them. */
    struct Preset
    {
        std::string name;
        juce::MemoryBlock bytes;
    };

    // Takes the files directly in the folder, not those in subfolders. They are sorted by name
    // because the search promises no order, so the floor writes them in the same order each time.
    std::vector<Preset> presetsIn (const juce::File& folder)
    {
        std::vector<Preset> presets;

        for (auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        {
            presets.push_back ({ f.getFileName().toStdString(), {} });
            f.loadFileAsData (presets.back().bytes);
        }

        std::sort (presets.begin(), presets.end(), [] (auto& a, auto& b) { return a.name < b.name; });
        return presets;
    }

    // For each batch the bytes are synced before any final name points to them, and the sync of
    // the folder afterwards makes the new names durable. Another order of steps would compare the
    // conversion with a weaker promise.
    void writeFloor (const juce::File& out, const std::vector<Preset>& presets)
    {
        out.createDirectory();
        // One descriptor of the folder serves for the whole run: the files are opened and renamed
        // relative to it, and it also tells syncfs which file system is meant.
        int dir = ::open (out.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Taken from the writer itself, so that a change of its batch size changes the number of
        // syncs here too.
        const auto batch = PresetFolderWriter::batchSize;

        for (size_t start = 0; start < presets.size(); start += batch)
        {
            auto end = std::min (presets.size(), start + batch);

            for (auto i = start; i < end; ++i)
            {
                // The index counts through the whole list and not just the batch, so no two
                // temporaries share a name; the rename builds the same name again from it. O_EXCL
                // refuses a file that already exists.
                auto temporary = ".t" + std::to_string (i);
                int fd = ::openat (dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                benchmark::DoNotOptimize (::write (fd, presets[i].bytes.getData(), presets[i].bytes.getSize()));
                ::close (fd);
            }

            ::syncfs (dir);

            // renameat replaces a file that already has the name, which is what lets the floor run
            // over its own earlier output.
            for (auto i = start; i < end; ++i)
                ::renameat (dir, (".t" + std::to_string (i)).c_str(), dir, presets[i].name.c_str());

            ::fsync (dir);
        }

        ::close (dir);
    }

    // The steady clock does not jump when the system's time is set, so a long run cannot come out
    // too short or negative.
    double millisecondsOf (const std::function<void()>& body)
    {
        auto start = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    struct Workload
    {
        const char* name;
        bool library;
        Target target;
    };

    // Source, reference and output all lie in one scratch folder under base, so reading and
    // writing both meet the file system being measured. The time of making the source and the
    // reference is not counted.
    void measure (const juce::File& base, const char* place, const Workload& w, int rounds)
    {
        auto scratch = base.getChildFile ("zorta-ratio-" + juce::Uuid().toString());
        scratch.createDirectory();
        auto source = scratch.getChildFile (w.library ? "library" : "bank.xml");

        if (w.library)
        {
            for (int f = 0; f < 2000; ++f)
            {
                // File f holds the programs f * 5 to f * 5 + 4: file 3 has "Program 15" to
                // "Program 19", and the last, file 1999, ends with "Program 9999". No name occurs
                // twice, so the library gives 10,000 presets just as the bank does.
                juce::MemoryOutputStream programs;

                for (int i = 0; i < 5; ++i)
                    programs << program ("Program " + juce::String (f * 5 + i), everyParameter);

                // create also makes the missing "library" folder, which has to be there before the
                // text can be written.
                source.getChildFile (juce::String (f).paddedLeft ('0', 5) + ".xml").create();
                source.getChildFile (juce::String (f).paddedLeft ('0', 5) + ".xml").replaceWithText (bank (programs.toUTF8()), false, false, nullptr);
            }
        }
        else
        {
            juce::MemoryOutputStream programs;

            for (int i = 0; i < 10000; ++i)
                programs << program ("Program " + juce::String (i), everyParameter);

            source.replaceWithText (bank (programs.toUTF8()), false, false, nullptr);
        }

        bool failed = false;

        // A failed run only sets the flag: the loop over the rounds stops at it, and the figures
        // are then not printed. The listing goes to memory, so a terminal's speed does not enter
        // the time.
        auto convert = [&] (const juce::File& out)
        {
            std::ostringstream listing, errors;

            if (runConvertCommand ({ "-o", out.getFullPathName().toStdString(), source.getFullPathName().toStdString() },
                                   listing, errors) != 0)
            {
                std::fprintf (stderr, "%s\n", errors.str().c_str());
                failed = true;
            }
        };

        auto reference = scratch.getChildFile ("reference");
        // This untimed conversion supplies the names and bytes that the floor writes. If it fails,
        // no round is run.
        convert (reference);
        auto presets = presetsIn (reference);
        auto out = scratch.getChildFile ("out");

        // Each timing starts from a deleted output folder. For overEarlier the same body fills it
        // first, untimed, so that conversion and floor each replace files of their own making. The
        // sync then clears what is still unwritten, which would otherwise be paid for inside the
        // timed call.
        auto timed = [&] (const std::function<void (const juce::File&)>& body)
        {
            out.deleteRecursively();

            if (w.target == Target::overEarlier)
                body (out);

            ::sync();
            return millisecondsOf ([&] { body (out); });
        };

        std::vector<double> ratios, converted, floors;

        for (int r = 0; r < rounds && ! failed; ++r)
        {
            double floor = 0, conversion = 0;
            auto floorBody = [&] (const juce::File& o) { writeFloor (o, presets); };

            // Even rounds start with the floor and odd ones with the conversion, so an advantage
            // of going second does not fall to one side alone.
            if (r % 2 == 0)
            {
                floor = timed (floorBody);
                conversion = timed (convert);
            }
            else
            {
                conversion = timed (convert);
                floor = timed (floorBody);
            }

            // Both times come from the same round: 300 ms against 240 ms gives 1.25, a conversion
            // that takes a quarter longer than its floor.
            ratios.push_back (conversion / floor);
            converted.push_back (conversion);
            floors.push_back (floor);
        }

        // Comes before the check for failure, so the scratch folder goes in either case.
        scratch.deleteRecursively();

        if (failed || ratios.empty())
        {
            std::printf ("ratio %s, %s: the conversion failed\n", w.name, place);
            return;
        }

        // Takes a copy, so sorting leaves the rounds as they were. Of an even number of values it
        // gives the upper middle one, v[2] of four; an empty list must not get here, which the
        // return before it ensures.
        auto median = [] (std::vector<double> v) { std::sort (v.begin(), v.end()); return v[v.size() / 2]; };
        auto [low, high] = std::minmax_element (ratios.begin(), ratios.end());

        // The three medians are taken separately, so the printed times need not divide to exactly
        // the printed ratio.
        std::printf ("ratio %s, %s, to its floor: %.2f (range %.2f-%.2f; %.1f ms against %.1f ms; %zu presets, %d rounds)\n",
                     w.name, place, median (ratios), *low, *high, median (converted), median (floors), presets.size(), rounds);
        std::fflush (stdout);
    }
}

void printRatioRounds (int rounds)
{
    // tmpfs where the system has one at the usual place; the disk where temporary files go
    // (ZORTA_DISK_FOLDER to choose another).
    auto tmpfs = juce::File ("/dev/shm");
    auto disk = juce::File (juce::SystemStats::getEnvironmentVariable ("ZORTA_DISK_FOLDER", "/var/tmp"));

    const Workload workloads[] = {
        { "bank of 10,000 programs, new folder", false, Target::newFolder },
        { "bank of 10,000 programs, over an earlier conversion", false, Target::overEarlier },
        { "library of 2,000 files of 5 programs, new folder", true, Target::newFolder },
        { "library of 2,000 files of 5 programs, over an earlier conversion", true, Target::overEarlier },
    };

    for (auto [folder, place] : { std::pair { tmpfs, "tmpfs" }, std::pair { disk, "disk" } })
    {
        // A folder has to be of the kind its label says: where /var/tmp is itself a tmpfs, it is
        // passed over rather than reported as the disk.
        if (! folder.isDirectory() || isTmpfs (folder) != (juce::String (place) == "tmpfs"))
        {
            std::printf ("ratios on %s: no such folder at %s\n", place, folder.getFullPathName().toRawUTF8());
            continue;
        }

        for (auto& w : workloads)
            measure (folder, place, w, rounds);
    }
}

} // namespace zorta::test
