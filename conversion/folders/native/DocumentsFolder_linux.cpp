#include "folders/DocumentsFolder.h"

#include "system/native/DeepPath_linux.h"

#include <cerrno>
#include <cstring>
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

    /** 0 when path names a folder, EEXIST when it names another file, else the
        system's reason.
        Asked a piece at a time where the path is longer than one call takes: a home
        folder may lie at any depth.
    */
    int folderError (const juce::String& path)
    {
        const std::string bytes (path.toRawUTF8());
        struct stat info {};

        if (DeepPath (bytes.c_str()).stat (info) != 0)
            return errno;

        return S_ISDIR (info.st_mode) ? 0 : EEXIST;
    }
}

juce::Result findDocumentsFolder (juce::File& documents)
{
    auto home = findHomeFolder();

    if (home.isEmpty())
        return juce::Result::fail ("Your Documents folder could not be found: there is no home folder ($HOME is not set and the account names none)");

    // A home folder is the user's to make: one that is not there means nowhere to write.
    // Removed after this look, the writer's own make of the output folder says why.
    if (auto error = folderError (home); error == ENOENT || error == ENOTDIR)
        return juce::Result::fail ("Your Documents folder could not be found: the home folder \"" + home + "\" does not exist");
    else if (error == EEXIST)
        return juce::Result::fail ("Your Documents folder could not be found: the home folder \"" + home + "\" is a file, not a folder");
    else if (error != 0)
        return juce::Result::fail ("Your Documents folder could not be found: the home folder \"" + home + "\" cannot be reached: "
                                     + juce::String::fromUTF8 (std::strerror (error)));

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
        if (isFullPath (path) && folderError (path) == 0)
        {
            documents = juce::File (path);
            return juce::Result::ok();
        }
    }

    documents = juce::File (home).getChildFile ("Documents");
    return juce::Result::ok();
}

} // namespace zorta
