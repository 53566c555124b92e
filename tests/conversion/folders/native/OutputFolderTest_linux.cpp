/*
 * Checks the full path getOutputFolder gives when the home and settings variables point into a
 * scratch folder. The first case has no desktop settings, the second has settings that name
 * another documents folder. Each case builds an Environment, asks for the folder while it lives,
 * and leaves its destructor to put the earlier values back.
 */
#include "folders/OutputFolder.h"
#include "TestSupport.h"
#include "native/TestSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zorta;
using namespace zorta::test;

namespace
{
    /** $HOME and $XDG_CONFIG_HOME as given (unset when null) while it lives. */
    struct Environment
    {
        // The initialisers copy the old values before the body overwrites the variables.
        Environment (const juce::String& home, const char* configHome)
            : previousHome (std::getenv ("HOME")), previousConfig (std::getenv ("XDG_CONFIG_HOME")),
              hadConfig (std::getenv ("XDG_CONFIG_HOME") != nullptr)
        {
            setEnvironment ("HOME", home.toRawUTF8());
            setEnvironment ("XDG_CONFIG_HOME", configHome);
        }

        ~Environment()
        {
            setEnvironment ("HOME", previousHome.toRawUTF8());
            setEnvironment ("XDG_CONFIG_HOME", hadConfig ? previousConfig.toRawUTF8() : nullptr);
        }

        const juce::String previousHome, previousConfig;
        // Unset and empty both leave previousConfig empty, so this tells the destructor which of
        // the two to restore.
        const bool hadConfig;
    };
}

// The presets go to Kavrel/Velmont Reverb 2/User Presets/Converted in the documents
// folder: ~/Documents, or the one the desktop's settings name.
TEST (PresetFiles, DefaultOutputFolderIsUnderTheUsersDocuments)
{
    ScratchFolder scratch;
    const auto top = scratch.folder.getFullPathName();
    // The settings count only if the folder they name exists, so a file is written to put Papers
    // there.
    scratch.write ("home/Papers/notes.txt", "");
    scratch.write ("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");

    const struct { const char* what; const char* configHome; juce::String expected; } cases[] = {
        { "no settings", nullptr, top + "/home/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted" },
        { "settings naming Papers", "config", top + "/home/Papers/Kavrel/Velmont Reverb 2/User Presets/Converted" },
    };

    for (auto& c : cases)
    {
        const auto configHome = c.configHome != nullptr ? top + "/" + c.configHome : juce::String();
        // Ends with each pass, also when the ASSERT below returns early, so no case sees another's
        // variables.
        Environment environment (top + "/home", c.configHome != nullptr ? configHome.toRawUTF8() : nullptr);
        juce::File folder;
        ASSERT_TRUE (getOutputFolder (folder).wasOk()) << c.what;
        EXPECT_EQ (folder.getFullPathName(), c.expected) << c.what;
    }
}
