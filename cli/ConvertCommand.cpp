#include "ConvertCommand.h"

#include "CommandLineOptions.h"
#include "run/ConversionRun.h"
#include "run/InputListing.h"
#include "folders/OutputFolder.h"
#include "system/StopRequest.h"
#include "system/SystemNames.h"

namespace zorta
{

namespace
{

    class ConvertCommand
    {
    public:
        ConvertCommand (std::ostream& o, std::ostream& e) : out (o), err (e) {}

        int run (const std::vector<std::string>& args)
        {
            std::vector<std::string> paths;

            if (auto ended = parseCommandLine (args, options(), paths, [this] (const std::string& unknown)
                {
                    // As the system gave it, bytes that are no text escaped as \xHH.
                    return usageError ("unknown option " + juce::String::fromUTF8 (SystemNames::escapedUtf8 (unknown).c_str()));
                }))
                return *ended;

            if (paths.empty())
                return usageError ("no preset file or folder given");

            for (auto& path : paths)
                if (path.empty())
                    return usageError ("an empty PATH names no file or folder");

            if (! outputDir.empty())
            {
                if (auto resolved = InputListing::resolveOutputFolder (outputDir, runOptions.outputFolder); resolved.failed())
                {
                    err << "zorta-convert: " << SystemNames::escapedUtf8 (outputDir) << ": " << resolved.getErrorMessage() << std::endl;
                    return finish (1);
                }
            }
            else if (auto found = getOutputFolder (runOptions.outputFolder); found.failed())
            {
                err << "zorta-convert: " << found.getErrorMessage() << std::endl;
                return finish (1);
            }

            ConversionRun conversion (runOptions);
            // A batch's presets come together once on disk: their lines go out together
            // (at the run's next look for a stop, before any line on stderr, and at the
            // end), not with a write of each.
            conversion.onPresetWritten = [this] (const juce::File& preset)
            {
                // The line with its end, in one piece: the C runtime under Wine writes its
                // buffer out at every '\n' put on its own, a system call per preset.
                auto line = preset.getFullPathName().toStdString();
                line += '\n';
                out << line;
            };
            conversion.onFileFailed = [this] (const ConversionRun::FileResult& r)
            {
                fail (r.path, describeFailure (r.heading, r.result));
            };
            // Told, but no failure: every preset is written.
            conversion.onFileNoted = [this] (const ConversionRun::FileNote& n)
            {
                err << n.path << ": " << n.describe (juce::String::fromUTF8 (n.holderPath.data(), (int) n.holderPath.size())) << std::endl;
            };

            // A stop asked for (Ctrl+C) ends the walk, or the run once what it converted
            // is written.
            conversion.shouldStop = [this]
            {
                out.flush();
                return StopRequest::received() != 0;
            };

            // Everything is listed before anything is written: presets written during
            // the run are never taken for inputs.
            for (auto& path : paths)
                conversion.addPath (path);

            conversion.convertAll();

            // Also when the stop came while the last presets were listed: the listing
            // was given up for it.
            if (conversion.wasStopped() || StopRequest::received() != 0)
            {
                out.flush();
                err << (runOptions.dryRun ? "zorta-convert: stopped: the presets listed would be written, the other files not converted"
                                          : "zorta-convert: stopped: the presets listed were written, the other files not converted")
                    << std::endl;
                finish (status);
                return 128 + StopRequest::received();
            }

            return finish (status);
        }

    private:
        /** Every option, once: the parser, the usage line and --help all read this. */
        CommandLineOptions options()
        {
            return {
                { 'r', "recursive", "",
                  "also convert the .xml files in every subfolder of a\n"
                  "folder PATH, sorted by relative path; the presets of a\n"
                  "file in subfolder S go into subfolder S of the output\n"
                  "folder, named as presets are (links to folders are not\n"
                  "followed)",
                  [this] (auto&) { runOptions.recursive = true; return std::optional<int>(); } },
                { 'o', "output-dir", "DIR",
                  "where to write the presets (created when missing); by\n"
                  "default Documents/Kavrel/Velmont Reverb 2/User Presets/Converted",
                  [this] (auto& value)
                  {
                      outputDir = value;
                      return value.empty() ? usageError ("--output-dir needs a folder") : std::optional<int>();
                  } },
                { 'n', "dry-run", "",
                  "read and convert everything, but write nothing: list the\n"
                  "presets that would be written and the files that would\n"
                  "be rejected",
                  [this] (auto&) { runOptions.dryRun = true; return std::optional<int>(); } },
                { '\0', "help", "", "show this text",
                  [this] (auto&) { out << "Usage: " << synopsis() << "\n" << help(); return std::optional<int> (finish (0)); } },
                { '\0', "version", "", "show the version",
                  [this] (auto&) { out << ZORTA_PRODUCT_NAME << " " << ZORTA_VERSION << "\n"; return std::optional<int> (finish (0)); } },
            };
        }

        std::string synopsis()  { return "zorta-convert " + usageOf (options()) + " PATH..."; }

        std::string help()
        {
            return "Converts old Velmont Reverb preset files into Velmont Reverb 2 presets, one file\n"
                   "per program, named after the program.\n"
                   "\n"
                 + describe ({ { "PATH", "a preset file (converted whatever its name), or a folder\n"
                                         "whose files ending in .xml are converted, sorted by name" } },
                             {})
                 + "\n"
                   "Options:\n"
                 + describe ({}, options())
                 + "\n"
                   "Prints the path of every preset written, one per line as it is written, and one\n"
                   "line per file that failed on standard error. A file named twice is converted\n"
                   "once, and a preset never replaces a file of the run.\n"
                   "\n"
                   "Name clashes:\n"
                   "  A preset never replaces another preset of the same run. When a program would\n"
                   "  land on a name that the run already wrote from another file into the same\n"
                   "  folder, it is written under the next free name, \"Hall (2).xml\", \"Hall (3).xml\"\n"
                   "  and so on (letter case counts as the system counts it), and one line on\n"
                   "  standard error says so:\n"
                   "    lib/b.xml: \"Hall\" written as \"Hall (2).xml\": \"Hall.xml\" holds the preset from lib/a.xml\n"
                   "  Within one file the later of two programs of one name is kept, and one line\n"
                   "  says so:\n"
                   "    lib/a.xml: 2 programs named \"Hall\": the later one is kept\n"
                   "  Neither changes the exit status. The names depend only on the inputs in\n"
                   "  their sorted order, so a second run writes the same names and bytes. Files\n"
                   "  left by an earlier run are replaced.\n"
                   "\n"
                   "Exit status:\n"
                   "  0 all converted, 1 some file or preset failed, 2 usage error.\n"
                   "\n"
                   "Examples:\n"
                   "  Convert a whole library, keeping its folders:\n"
                   "    zorta-convert -r -o ~/Converted ~/Presets/Velmont\n";
        }

        int usageError (const juce::String& problem)
        {
            err << "zorta-convert: " << problem << "\nusage: " << synopsis() << std::endl;
            return finish (2);
        }

        /** A failed write to either stream fails the run: the shell must not read a
            partial list as the whole.
        */
        int finish (int result)
        {
            // Buffered text may fail only when it is flushed, so the test has to come after. A
            // result that is already nonzero is kept: a usage error stays 2 even when its message
            // could not be written.
            out.flush();
            err.flush();
            return (out.fail() || err.fail()) && result == 0 ? 1 : result;
        }

        /** One line on stderr; the path as raw bytes, as the system named it. The line
            goes out in one write: standard error takes each << as a write of its own,
            and another writer of the same stream (under Wine, Wine's own messages)
            could otherwise cut into it.
        */
        void fail (const std::string& path, const juce::String& problem)
        {
            out.flush();
            err << (path + ": " + problem.toStdString() + "\n") << std::flush;
            status = 1;
        }

        std::ostream& out;
        std::ostream& err;
        ConversionRun::Options runOptions;
        std::string outputDir;
        // Becomes 1 at the first failure and is never set back.
        int status = 0;
    };
}

int runConvertCommand (const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // A new object for each call, so no option or status carries over to another run.
    return ConvertCommand (out, err).run (args);
}

} // namespace zorta
