#pragma once

#include "TestSupport.h"
#include "run/ConversionRun.h"

#include <functional>
#include <string>
#include <vector>

// A run of a library whose files or folders are changed by another process at a chosen
// moment: right before the run reads a chosen input, after everything was listed.
namespace zorta::test
{

/** The library: Lib/a.xml, Lib/sub/b.xml and Lib/sub/c.xml (programs A, B, C); and,
    outside it, Outside/sub/b.xml and Outside/b.xml (program Outside), which no run of
    Lib may ever read.
*/
inline void writeChangedLibrary (const ScratchFolder& scratch)
{
    scratch.write ("Lib/a.xml", bank (program ("A", "")));
    scratch.write ("Lib/sub/b.xml", bank (program ("B", "")));
    scratch.write ("Lib/sub/c.xml", bank (program ("C", "")));
    scratch.write ("Outside/sub/b.xml", bank (program ("Outside", "")));
    scratch.write ("Outside/sub/c.xml", bank (program ("Outside", "")));
    scratch.write ("Outside/b.xml", bank (program ("Outside", "")));
}

struct ChangedRun
{
    bool allConverted = false;
    std::vector<ConversionRun::FileResult> failures;
    juce::StringArray written;      // the presets' file names

    juce::String failureText() const
    {
        juce::StringArray lines;

        for (auto& f : failures)
            lines.add (juce::String::fromUTF8 (f.path.data(), (int) f.path.size()) + ": " + f.result.getErrorMessage());

        return lines.joinIntoString ("\n");
    }
};

/** Runs -r over paths into scratch/out, calling change right before the input whose
    file name is before is read.
*/
inline ChangedRun runChanging (const ScratchFolder& scratch, const std::vector<juce::File>& paths,
                               const juce::String& before, const std::function<void()>& change)
{
    ConversionRun::Options options;
    options.outputFolder = scratch.file ("out");
    options.recursive = true;
    ConversionRun run (options);
    ChangedRun result;
    bool changed = false;

    run.onFileFailed = [&] (const ConversionRun::FileResult& r) { result.failures.push_back (r); };
    run.onPresetWritten = [&] (const juce::File& preset) { result.written.add (preset.getFileName()); };
    run.onFileStarted = [&] (size_t, size_t, const juce::File& file)
    {
        if (! changed && file.getFileName() == before)
        {
            changed = true;
            change();
        }
    };

    for (auto& path : paths)
        run.addPath (path.getFullPathName().toStdString());

    result.allConverted = run.convertAll();
    return result;
}

} // namespace zorta::test
