#include "ConvertCommand.h"

#include "ConvertedPreset.h"
#include "InputListing.h"
#include "PresetConversion.h"

#include <cctype>
#include <map>
#include <set>

namespace zorta
{

namespace
{
    using InputListing::Kind;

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
        "line per file that failed on standard error. A preset never replaces a file\n"
        "that is still to be read in the same run. Exit status: 0 all converted, 1 some\n"
        "file or preset failed, 2 usage error.\n"
        "\n"
        "Example: convert a whole library, keeping its folders:\n"
        "  zorta-convert -r -o ~/Converted ~/Presets/Velmont\n";

    /** Ends in ".xml", any letter case, read on the raw bytes of the name. */
    bool hasXmlExtension (const std::string& name)
    {
        if (name.size() < 4)
            return false;

        auto extension = name.substr (name.size() - 4);

        for (auto& c : extension)
            c = (char) std::tolower ((unsigned char) c);

        return extension == ".xml";
    }

    struct Input
    {
        juce::File file;
        juce::String relativeFolder;    // "" or "A/B": where below the output folder its presets go
        juce::String sortKey;
    };

    /** A file of this run that has not been read yet, by folder and name: a preset of
        that name in that folder would replace it.
    */
    struct UnreadInputs
    {
        void add (const juce::File& f)      { names[f.getParentDirectory().getFullPathName()].insert (f.getFileName()); }
        void remove (const juce::File& f)   { names[f.getParentDirectory().getFullPathName()].erase (f.getFileName()); }

        bool contains (const juce::File& f) const
        {
            auto it = names.find (f.getParentDirectory().getFullPathName());
            return it != names.end() && it->second.count (f.getFileName()) > 0;
        }

        std::map<juce::String, std::set<juce::String>> names;
    };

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
            else if (auto found = getOutputFolder (outputFolder); found.failed())
            {
                err << "zorta-convert: " << found.getErrorMessage() << std::endl;
                return finish (1);
            }

            // Everything is listed before anything is written: presets written during
            // the run are never taken for inputs.
            for (auto& path : paths)
                collect (path);

            for (auto& input : inputs)
                unread.add (input.file);

            for (auto& input : inputs)
                convert (input);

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

        void collect (const std::string& typed)
        {
            juce::String problem;
            auto path = InputListing::resolve (typed, problem);

            if (path == juce::File())
                return fail (typed, problem);

            switch (InputListing::kindOf (path))
            {
                case Kind::missing:     return fail (typed, "No such file or folder");
                case Kind::file:        inputs.push_back ({ path, {}, {} }); return;
                case Kind::folder:
                case Kind::folderLink:  return collectFolder (path);
                case Kind::other:       return fail (typed, "not a regular file");
            }
        }

        /** The .xml files of a folder (and of its subfolders, when recursive), in a
            stable order: by relative path.
        */
        void collectFolder (const juce::File& top)
        {
            std::vector<Input> found;
            std::vector<std::pair<juce::File, juce::String>> folders { { top, {} } };

            while (! folders.empty())
            {
                auto [folder, relative] = folders.back();
                folders.pop_back();

                std::vector<InputListing::Entry> entries;
                juce::String problem;

                if (! InputListing::list (folder, entries, problem))
                {
                    fail (folder.getFullPathName().toStdString(), problem);
                    continue;
                }

                for (auto& entry : entries)
                {
                    bool isXml = hasXmlExtension (entry.name);
                    bool wanted = (entry.kind == Kind::file && isXml) || (recursive && entry.kind == Kind::folder);

                    if (! wanted)
                        continue;

                    if (! entry.validName)
                    {
                        fail (folder.getFullPathName().toStdString() + "/" + entry.name,
                              "the name is not valid UTF-8, so its presets cannot be named: not converted");
                        continue;
                    }

                    auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
                    auto file = juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
                    auto relativePath = relative.isEmpty() ? name : relative + "/" + name;

                    if (entry.kind == Kind::folder)
                        folders.push_back ({ file, relativePath });
                    else
                        found.push_back ({ file, relative, relativePath });
                }
            }

            std::sort (found.begin(), found.end(), [] (const Input& a, const Input& b)
            {
                return a.sortKey.compare (b.sortKey) < 0;
            });

            inputs.insert (inputs.end(), found.begin(), found.end());
        }

        void convert (const Input& input)
        {
            // Read as a whole before any of its presets is written.
            unread.remove (input.file);

            ConversionOptions options;
            options.outputFolder = input.relativeFolder.isEmpty()
                                     ? outputFolder
                                     : juce::File (juce::File::addTrailingSeparator (outputFolder.getFullPathName())
                                                     + input.relativeFolder.replaceCharacter ('/', juce::File::getSeparatorChar()));
            options.dryRun = dryRun;
            options.refuseTarget = [this] (const juce::File& target) -> juce::String
            {
                return unread.contains (target) ? "a file of this run still to be converted has that name" : "";
            };
            options.onPresetWritten = [this] (const juce::File& preset)
            {
                out << preset.getFullPathName() << std::endl;
            };

            juce::String title, message;

            if (! convertFile (input.file, title, message, options))
                fail (input.file.getFullPathName().toStdString(), title + ": " + message);
        }

        std::ostream& out;
        std::ostream& err;
        bool recursive = false, dryRun = false;
        juce::File outputFolder;
        std::vector<Input> inputs;
        UnreadInputs unread;
        int status = 0;
    };
}

int runConvertCommand (const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return ConvertCommand (out, err).run (args);
}

} // namespace zorta
