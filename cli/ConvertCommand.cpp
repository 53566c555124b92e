#include "ConvertCommand.h"

#include "CommandLineOptions.h"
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

            if (auto ended = parseCommandLine (args, options(), paths, [this] (const std::string& unknown)
                {
                    return usageError ("unknown option " + juce::String::fromUTF8 (unknown.data(), (int) unknown.size()));
                }))
                return *ended;

            if (paths.empty())
                return usageError ("no preset file or folder given");

            for (auto& path : paths)
                if (path.empty())
                    return usageError ("an empty PATH names no file or folder");

            if (! outputDir.empty())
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
                  [this] (auto&) { recursive = true; return std::optional<int>(); } },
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
                  [this] (auto&) { dryRun = true; return std::optional<int>(); } },
                { '\0', "help", "", "show this text",
                  [this] (auto&) { out << usage() << "\n\n" << help(); return std::optional<int> (finish (0)); } },
                { '\0', "version", "", "show the version",
                  [this] (auto&) { out << ZORTA_PRODUCT_NAME << " " << ZORTA_VERSION << "\n"; return std::optional<int> (finish (0)); } },
            };
        }

        std::string usage()     { return "usage: zorta-convert " + usageOf (options()) + " PATH..."; }

        std::string help()
        {
            return "Converts old Velmont Reverb preset files into Velmont Reverb 2 presets, one file\n"
                   "per program, named after the program.\n"
                   "\n"
                 + describe ({ { "PATH", "a preset file (converted whatever its name), or a folder\n"
                                         "whose files ending in .xml are converted, sorted by name" } },
                             options())
                 + "\n"
                   "Prints the path of every preset written, one per line as it is written, and one\n"
                   "line per file that failed on standard error. A preset never replaces a file\n"
                   "that is still to be read in the same run. Exit status: 0 all converted, 1 some\n"
                   "file or preset failed, 2 usage error.\n"
                   "\n"
                   "Example: convert a whole library, keeping its folders:\n"
                   "  zorta-convert -r -o ~/Converted ~/Presets/Velmont\n";
        }

        int usageError (const juce::String& problem)
        {
            err << "zorta-convert: " << problem << "\n" << usage() << std::endl;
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
            // Checked as written: "missing/../a.xml" or "a.xml/" are no paths to the system.
            juce::String problem;
            auto kind = InputListing::kindOf (typed, problem);
            auto path = kind == Kind::missing ? juce::File() : InputListing::resolve (typed, problem);

            if (path == juce::File())
                return fail (typed, problem);

            switch (kind)
            {
                case Kind::missing:     return;     // reported above, with the reason
                case Kind::file:        inputs.push_back ({ path, {}, {} }); return;
                case Kind::folder:
                case Kind::folderLink:  return collectFolder (path);
                case Kind::other:       return fail (typed, "not a regular file");
            }
        }

        /** The .xml files of a folder (and of its subfolders, when recursive), in a
            stable order: by relative path in the output folder.
        */
        void collectFolder (const juce::File& top)
        {
            std::vector<Input> found;
            std::vector<std::pair<juce::File, juce::String>> folders { { top, {} } };

            while (! folders.empty())
            {
                auto [folder, relative] = folders.back();
                folders.pop_back();

                juce::StringArray subfolders;

                for (auto& file : listFolder (folder, subfolders))
                    found.push_back ({ file, relative, joined (relative, file.getFileName()) });

                // Names every system takes, none shared by two subfolders.
                auto mirrored = presetFolderNames (subfolders);

                for (int i = 0; i < subfolders.size(); ++i)
                {
                    auto subfolder = childOf (folder, subfolders[i]);

                    if (mirrored[i].isEmpty())
                        fail (subfolder.getFullPathName().toStdString(),
                              "its presets would share the output subfolder \"" + presetFolderName (subfolders[i])
                                + "\" with another folder's: not converted");
                    else
                        folders.push_back ({ subfolder, joined (relative, mirrored[i]) });
                }
            }

            std::sort (found.begin(), found.end(), [] (const Input& a, const Input& b)
            {
                return a.sortKey.compare (b.sortKey) < 0;
            });

            inputs.insert (inputs.end(), found.begin(), found.end());
        }

        /** The .xml files of one folder, and the names of its subfolders when recursive. */
        std::vector<juce::File> listFolder (const juce::File& folder, juce::StringArray& subfolders)
        {
            std::vector<InputListing::Entry> entries;
            std::vector<juce::File> files;
            juce::String problem;

            if (! InputListing::list (folder, entries, problem))
            {
                fail (folder.getFullPathName().toStdString(), problem);
                return files;
            }

            for (auto& entry : entries)
            {
                bool wanted = (entry.kind == Kind::file && hasXmlExtension (entry.name))
                                || (recursive && entry.kind == Kind::folder);

                if (! wanted)
                    continue;

                if (! entry.validName)
                {
                    fail (folder.getFullPathName().toStdString() + "/" + entry.name,
                          "the name is not valid UTF-8, so its presets cannot be named: not converted");
                    continue;
                }

                auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());

                if (entry.kind == Kind::folder)
                    subfolders.add (name);
                else
                    files.push_back (childOf (folder, name));
            }

            return files;
        }

        static juce::File childOf (const juce::File& folder, const juce::String& name)
        {
            return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
        }

        static juce::String joined (const juce::String& relative, const juce::String& name)
        {
            return relative.isEmpty() ? name : relative + "/" + name;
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
        std::string outputDir;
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
