#include "ConvertCommand.h"

#include "ConvertedPresetWriter.h"
#include "PresetConversion.h"

namespace zorta
{

namespace
{
    const char* const usage = "usage: zorta-convert [--output-dir DIR] PATH...";

    const char* const help =
        "Converts old Velmont Reverb preset files into Velmont Reverb 2 presets, one file\n"
        "per program, named after the program.\n"
        "\n"
        "  PATH              a preset file, or a folder whose .xml files are converted\n"
        "  --output-dir DIR  where to write the presets (created when missing); by default\n"
        "                    Documents/Kavrel/Velmont Reverb 2/User Presets/Converted\n"
        "  --help            show this text\n"
        "  --version         show the version\n"
        "\n"
        "Prints the path of every preset written, and one line per file that failed on\n"
        "standard error. Exit status: 0 all converted, 1 some file or preset failed,\n"
        "2 usage error.\n";

    int usageError (std::ostream& err, const juce::String& problem)
    {
        err << "zorta-convert: " << problem << "\n" << usage << "\n";
        return 2;
    }

    /** A folder contributes its own .xml files, sorted by name; anything else is
        converted as given, like a file picked in the open dialog.
    */
    juce::Array<juce::File> expandPath (const juce::File& path)
    {
        if (! path.isDirectory())
            return { path };

        auto files = path.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
        files.removeIf ([] (const juce::File& f) { return ! f.getFileName().endsWithIgnoreCase (".xml"); });

        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compare (b.getFileName()) < 0;
        });

        return files;
    }
}

int runConvertCommand (const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    juce::StringArray paths;
    juce::String outputDir;
    bool hasOutputDir = false, optionsEnded = false;

    for (int i = 0; i < args.size(); ++i)
    {
        auto& arg = args[i];

        if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
        {
            paths.add (arg);
        }
        else if (arg == "--")
        {
            optionsEnded = true;
        }
        else if (arg == "--help")
        {
            out << usage << "\n\n" << help;
            return 0;
        }
        else if (arg == "--version")
        {
            out << ZORTA_PRODUCT_NAME << " " << ZORTA_VERSION << "\n";
            return 0;
        }
        else if (arg == "--output-dir" || arg.startsWith ("--output-dir="))
        {
            if (arg.containsChar ('='))
                outputDir = arg.fromFirstOccurrenceOf ("=", false, false);
            else if (i + 1 < args.size())
                outputDir = args[++i];
            else
                return usageError (err, "--output-dir needs a folder");

            if (outputDir.isEmpty())
                return usageError (err, "--output-dir needs a folder");

            hasOutputDir = true;
        }
        else
        {
            return usageError (err, "unknown option " + arg);
        }
    }

    if (paths.isEmpty())
        return usageError (err, "no preset file or folder given");

    auto cwd = juce::File::getCurrentWorkingDirectory();
    auto outputFolder = hasOutputDir ? cwd.getChildFile (outputDir) : getOutputFolder();

    int status = 0;

    for (auto& path : paths)
    {
        for (auto& file : expandPath (cwd.getChildFile (path)))
        {
            juce::String title, message;
            juce::Array<juce::File> written;

            auto ok = convertFile (file, title, message, outputFolder, &written);

            for (auto& preset : written)
                out << preset.getFullPathName() << "\n";

            if (! ok)
            {
                err << file.getFullPathName() << ": " << title << ": " << message << "\n";
                status = 1;
            }
        }
    }

    return status;
}

} // namespace zorta
