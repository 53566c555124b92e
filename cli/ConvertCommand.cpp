#include "ConvertCommand.h"

#include "ConversionRun.h"
#include "ConvertedPreset.h"
#include "InputListing.h"

namespace zorta
{

namespace
{
    const char* const usage = "usage: zorta-convert [-r] [-n] [-o DIR] PATH...";

    const char* const help =
        "Converts old Velmont Reverb preset files into Velmont Reverb 2 presets, one file\n"
        "per program, named after the program.\n"
        "\n"
        "  PATH                  a preset file (converted whatever its name), or a folder\n"
        "                        whose files ending in .xml are converted, sorted by name\n"
        "  -r, --recursive       also convert the .xml files in every subfolder of a\n"
        "                        folder PATH, sorted by relative path; the presets of a\n"
        "                        file in subfolder S go into subfolder S of the output\n"
        "                        folder (links to folders are not followed)\n"
        "  -o, --output-dir DIR  where to write the presets (created when missing); by\n"
        "                        default Documents/Kavrel/Velmont Reverb 2/User Presets/Converted\n"
        "  -n, --dry-run         read and convert everything, but write nothing: list the\n"
        "                        presets that would be written and the files that would\n"
        "                        be rejected\n"
        "  --help                show this text\n"
        "  --version             show the version\n"
        "\n"
        "Prints the path of every preset written, one per line as it is written, and one\n"
        "line per file that failed on standard error. A file named twice is converted\n"
        "once, and a preset never replaces a file of the run. Exit status: 0 all\n"
        "converted, 1 some file or preset failed, 2 usage error.\n"
        "\n"
        "Example: convert a whole library, keeping its folders:\n"
        "  zorta-convert -r -o ~/Converted ~/Presets/Velmont\n";

    class ConvertCommand
    {
    public:
        ConvertCommand (std::ostream& o, std::ostream& e) : out (o), err (e) {}

        int run (const std::vector<std::string>& args)
        {
            std::vector<std::string> paths;
            std::string outputDir;
            bool hasOutputDir = false, optionsEnded = false;

            for (size_t i = 0; i < args.size(); ++i)
            {
                auto& arg = args[i];

                if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-")
                {
                    paths.push_back (arg);
                }
                else if (arg == "--")
                {
                    optionsEnded = true;
                }
                else if (arg == "--help")
                {
                    out << usage << "\n\n" << help;
                    return finish (0);
                }
                else if (arg == "--version")
                {
                    out << ZORTA_PRODUCT_NAME << " " << ZORTA_VERSION << "\n";
                    return finish (0);
                }
                else if (arg == "-r" || arg == "--recursive")
                {
                    recursive = true;
                }
                else if (arg == "-n" || arg == "--dry-run")
                {
                    dryRun = true;
                }
                else if (arg == "-o" || arg == "--output-dir" || arg.rfind ("--output-dir=", 0) == 0)
                {
                    if (arg.find ('=') != std::string::npos)
                        outputDir = arg.substr (arg.find ('=') + 1);
                    else if (i + 1 < args.size())
                        outputDir = args[++i];
                    else
                        return usageError ("--output-dir needs a folder");

                    if (outputDir.empty())
                        return usageError ("--output-dir needs a folder");

                    hasOutputDir = true;
                }
                else if (arg.size() > 2 && arg[1] != '-' && arg.find_first_not_of ("rn", 1) == std::string::npos)
                {
                    recursive = recursive || arg.find ('r') != std::string::npos;
                    dryRun = dryRun || arg.find ('n') != std::string::npos;
                }
                else
                {
                    return usageError ("unknown option " + juce::String::fromUTF8 (arg.data(), (int) arg.size()));
                }
            }

            if (paths.empty())
                return usageError ("no preset file or folder given");

            for (auto& path : paths)
                if (path.empty())
                    return usageError ("an empty PATH names no file or folder");

            if (hasOutputDir)
            {
                juce::String problem;
                outputFolder = InputListing::resolve (outputDir, problem);

                if (outputFolder == juce::File())
                {
                    err << "zorta-convert: " << outputDir << ": " << problem << std::endl;
                    return finish (1);
                }
            }
            else
            {
                outputFolder = getOutputFolder();
            }

            ConversionRun::Options options;
            options.outputFolder = outputFolder;
            options.recursive = recursive;
            options.dryRun = dryRun;

            ConversionRun conversion (options);
            conversion.onPresetWritten = [this] (const juce::File& preset)
            {
                out << preset.getFullPathName() << std::endl;
            };
            conversion.onFileFailed = [this] (const ConversionRun::FileResult& r)
            {
                fail (r.path, r.title.isEmpty() ? r.result.getErrorMessage() : r.title + ": " + r.result.getErrorMessage());
            };

            // Everything is listed before anything is written: presets written during
            // the run are never taken for inputs.
            for (auto& path : paths)
            {
                juce::String problem;
                auto resolved = InputListing::resolve (path, problem);

                if (resolved == juce::File())
                    fail (path, problem);
                else
                    conversion.addPath (resolved, path);
            }

            conversion.convertAll();
            return finish (status);
        }

    private:
        int usageError (const juce::String& problem)
        {
            err << "zorta-convert: " << problem << "\n" << usage << std::endl;
            return finish (2);
        }

        /** A failed write to either stream fails the run: the shell must not read a
            partial list as the whole.
        */
        int finish (int result)
        {
            out.flush();
            err.flush();
            return (out.fail() || err.fail()) && result == 0 ? 1 : result;
        }

        /** One line on stderr; the path as raw bytes, as the system named it. */
        void fail (const std::string& path, const juce::String& problem)
        {
            err << path << ": " << problem << std::endl;
            status = 1;
        }

        std::ostream& out;
        std::ostream& err;
        bool recursive = false, dryRun = false;
        juce::File outputFolder;
        int status = 0;
    };
}

int runConvertCommand (const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return ConvertCommand (out, err).run (args);
}

} // namespace zorta
