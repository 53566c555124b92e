#include "folders/DocumentsFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // Looks for the documents folder with $HOME and $XDG_CONFIG_HOME (unset when null) as given.
    juce::Result findDocumentsWithHome (const char* home, juce::File& documents, const char* configHome = nullptr)
    {
        auto* previousConfig = getenv ("XDG_CONFIG_HOME");
        juce::String previous (getenv ("HOME")), previousConfigText (previousConfig);
        setenv ("HOME", home, 1);

        if (configHome != nullptr)
            setenv ("XDG_CONFIG_HOME", configHome, 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        auto found = findDocumentsFolder (documents);
        setenv ("HOME", previous.toRawUTF8(), 1);

        if (previousConfig != nullptr)
            setenv ("XDG_CONFIG_HOME", previousConfigText.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        return found;
    }
}

// The home folder comes from $HOME, else from the account; the documents folder from the
// desktop's settings when they name an existing folder by a full path.
TEST (PresetFiles, DocumentsFolderFollowsHomeAndDesktopSettings)
{
    ScratchFolder scratch;
    auto home = scratch.file ("home");
    auto config = home.getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (home.getChildFile ("Papers").createDirectory().wasOk());

    struct Case { const char* name; const char* settings; const char* expected; };

    for (auto& c : { Case { "no settings", nullptr, "Documents" },
                     Case { "settings with $HOME", "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers" },
                     Case { "a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", "Documents" },
                     Case { "a relative path", "XDG_DOCUMENTS_DIR=\"Papers\"\n", "Documents" } })
    {
        config.deleteFile();

        if (c.settings != nullptr)
            ASSERT_TRUE (config.create().wasOk() && config.replaceWithText (c.settings));

        juce::File documents;
        ASSERT_TRUE (findDocumentsWithHome (home.getFullPathName().toRawUTF8(), documents).wasOk()) << c.name;
        EXPECT_EQ (documents, home.getChildFile (c.expected)) << c.name;
    }

    // $XDG_CONFIG_HOME names the desktop's settings folder when it is a full path; then
    // ~/.config is not read at all.
    auto configHome = scratch.file ("config");
    ASSERT_TRUE (configHome.getChildFile ("user-dirs.dirs").create().wasOk());
    ASSERT_TRUE (configHome.getChildFile ("user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    ASSERT_TRUE (config.replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Music\"\n"));
    ASSERT_TRUE (home.getChildFile ("Music").createDirectory().wasOk());

    struct ConfigCase { const char* name; juce::String configHome; const char* expected; };

    for (auto& c : { ConfigCase { "XDG_CONFIG_HOME set", configHome.getFullPathName(), "Papers" },
                     ConfigCase { "XDG_CONFIG_HOME relative", "config", "Music" },
                     ConfigCase { "XDG_CONFIG_HOME empty", "", "Music" } })
    {
        juce::File documents;
        ASSERT_TRUE (findDocumentsWithHome (home.getFullPathName().toRawUTF8(), documents, c.configHome.toRawUTF8()).wasOk()) << c.name;
        EXPECT_EQ (documents, home.getChildFile (c.expected)) << c.name;
    }

    // A $HOME that is not there is not the account's either: nothing is found, and
    // nothing is made on the way.
    {
        auto gone = scratch.file ("gone");
        juce::File documents;
        auto found = findDocumentsWithHome (gone.getFullPathName().toRawUTF8(), documents);
        EXPECT_EQ (found.getErrorMessage(), "Your Documents folder could not be found: the home folder \""
                                              + gone.getFullPathName() + "\" does not exist");
        EXPECT_FALSE (gone.exists());
    }

    // A $HOME that names a file is said to be one, not to be missing.
    {
        auto file = scratch.file ("home-file");
        ASSERT_TRUE (file.replaceWithText ("not a folder"));
        juce::File documents;
        auto found = findDocumentsWithHome (file.getFullPathName().toRawUTF8(), documents);
        EXPECT_EQ (found.getErrorMessage(), "Your Documents folder could not be found: the home folder \""
                                              + file.getFullPathName() + "\" is a file, not a folder");
    }

    // Never a folder in the working folder: a relative or empty $HOME gives the account's.
    for (auto* unusable : { "relative/home", "" })
    {
        juce::File documents;
        auto found = findDocumentsWithHome (unusable, documents);
        EXPECT_TRUE (found.failed() || documents.getParentDirectory().getFullPathName() == juce::String (getpwuid (getuid())->pw_dir))
            << unusable << " gave " << documents.getFullPathName();
    }
}
