// The conversion benchmark's parts that use the system's own calls: a library deeper
// than one path takes, made a folder at a time, and the floors, the least a durable
// writer of the same files must do.
#include "benchmarks/BenchmarkRuns.h"
#include "TestSupport.h"

#include "writing/PresetFolderWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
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
}

BENCHMARK (convertDeepLibrary)->ArgsProduct ({ { deepSize, 4 * deepSize }, { (int) Target::newFolder } })
                              ->Repetitions (3)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (pairedFloor)->ArgsProduct ({ { pairedSize, 4 * pairedSize }, { (int) Target::newFolder } })
                       ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK (writeFloor)->ArgsProduct ({ { 1, 100, 10000 }, { (int) Target::newFolder, (int) Target::overEarlier },
                                       { (int) Sync::wholeFileSystem, (int) Sync::eachFile } })
                      ->Repetitions (5)->Unit (benchmark::kMillisecond)->UseRealTime();
