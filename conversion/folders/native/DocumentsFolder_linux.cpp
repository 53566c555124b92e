#include "folders/DocumentsFolder.h"

#include <pwd.h>
#include <unistd.h>

namespace zorta
{

// The framework's userDocumentsDirectory is not used: without a home folder it gives
// "/Documents", or a path in the working folder.

namespace
{
    bool isFullPath (const juce::String& path)     { return path.startsWithChar ('/'); }

    juce::String findHomeFolder()
    {
        if (auto* home = getenv ("HOME"); home != nullptr && isFullPath (home))
            return juce::String::fromUTF8 (home);

        std::vector<char> buffer (16384);
        passwd entry {};
        passwd* account = nullptr;

        if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &account) == 0
             && account != nullptr && account->pw_dir != nullptr && isFullPath (account->pw_dir))
            return juce::String::fromUTF8 (account->pw_dir);

        return {};
    }

    // As the desktop looks for it: $XDG_CONFIG_HOME when it is a full path, else ~/.config.
    juce::File findConfigFolder (const juce::String& home)
    {
        if (auto* config = getenv ("XDG_CONFIG_HOME"); config != nullptr && isFullPath (config))
            return juce::File (juce::String::fromUTF8 (config));

        return juce::File (home).getChildFile (".config");
    }
}

juce::Result findDocumentsFolder (juce::File& documents)
{
    auto home = findHomeFolder();

    if (home.isEmpty())
        return juce::Result::fail ("Your Documents folder could not be found: there is no home folder ($HOME is not set and the account names none)");

    // A home folder is the user's to make: one that is not there means nowhere to write.
    // Removed after this look, the writer's own make of the output folder says why.
    if (! juce::File (home).isDirectory())
        return juce::Result::fail ("Your Documents folder could not be found: the home folder \"" + home + "\" does not exist");

    // As the desktop reads it: XDG_DOCUMENTS_DIR="$HOME/Documents", when that folder exists.
    juce::StringArray lines;
    findConfigFolder (home).getChildFile ("user-dirs.dirs").readLines (lines);

    for (auto& line : lines)
    {
        auto trimmed = line.trimStart();

        if (! trimmed.startsWith ("XDG_DOCUMENTS_DIR"))
            continue;

        auto path = trimmed.fromFirstOccurrenceOf ("=", false, false).trim().unquoted().replace ("$HOME", home);

        // Removed after this look: the writer makes the folders, or says why it cannot.
        if (isFullPath (path) && juce::File (path).isDirectory())
        {
            documents = juce::File (path);
            return juce::Result::ok();
        }
    }

    documents = juce::File (home).getChildFile ("Documents");
    return juce::Result::ok();
}

} // namespace zorta
