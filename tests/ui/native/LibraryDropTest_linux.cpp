#include "ui/Panel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorta::test;

namespace
{
    /** A folder below `top` deeper than one path takes: `names` made a name at a time,
        since no single call could name the deepest folders. The whole tree is removed
        at the end with rm, which walks a name at a time; the framework's deletion stops
        at the system's limit.
    */
    struct DeepFolder
    {
        DeepFolder (std::string topFolder, const std::vector<std::string>& names)
            : top (std::move (topFolder)), path (top)
        {
            made = ::mkdir (top.c_str(), 0777) == 0;
            auto fd = ::open (top.c_str(), O_RDONLY | O_DIRECTORY);

            for (auto& next : names)
            {
                made = made && ::mkdirat (fd, next.c_str(), 0777) == 0;
                auto child = ::openat (fd, next.c_str(), O_RDONLY | O_DIRECTORY);
                ::close (fd);
                fd = child;
                path += "/" + next;
            }

            deepest = fd;
        }

        ~DeepFolder()
        {
            ::close (deepest);
            EXPECT_EQ (std::system (("rm -rf '" + top + "'").c_str()), 0);
        }

        std::string top, path;
        int deepest = -1;       // the deepest folder, open
        bool made = false;
    };
}

// A dropped folder whose path is longer than the system takes in one call is converted,
// as the command line converts it, instead of being skipped without a word.
TEST (LibraryDrop, AFolderDeeperThanOnePathTakesIsConverted)
{
    Panel panel;
    const std::string name (250, 'd');
    std::vector<std::string> names (18, name);
    names.push_back ("Lib");
    DeepFolder deep (panel.scratch.file ("deep").getFullPathName().toStdString(), names);
    ASSERT_TRUE (deep.made);
    const auto& path = deep.path;

    ASSERT_GT (path.size(), (size_t) PATH_MAX);
    auto text = bank (program ("A", "")).toStdString();
    auto file = ::openat (deep.deepest, "a.xml", O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_EQ (::write (file, text.data(), text.size()), (ssize_t) text.size());
    ::close (file);

    panel.drop ({ juce::File (path) });
    EXPECT_TRUE (panel.waitForTheEnd());
    ASSERT_EQ (panel.boxes.size(), 1);
    EXPECT_EQ (panel.boxes[0], "Folder converted | 1 preset written from 1 file into the folder \""
                                 + panel.converted().getChildFile ("Lib").getFullPathName() + "\".");
    EXPECT_TRUE (panel.converted().getChildFile ("Lib/A.xml").existsAsFile());
}

// A home folder deeper than one path takes is a home folder all the same: the presets go
// there, as the command line writes them, instead of a false "does not exist".
TEST (LibraryDrop, AHomeFolderDeeperThanOnePathTakesIsWrittenInto)
{
    Panel panel;
    DeepFolder deep (panel.scratch.file ("deep home").getFullPathName().toStdString(),
                     std::vector<std::string> (17, std::string (250, 'h')));
    ASSERT_TRUE (deep.made);
    const auto& home = deep.path;
    const auto& top = deep.top;
    ASSERT_GT (home.size(), (size_t) PATH_MAX);
    auto source = panel.scratch.write ("a.xml", bank (program ("Deep", "")));
    setEnvironment ("HOME", home.c_str());

    panel.converter->convertChosenFile (source);
    EXPECT_TRUE (panel.waitForTheEnd());
    EXPECT_EQ (panel.boxes, juce::StringArray ("File accepted | Do you want to convert now?"));

    auto* found = ::popen (("find '" + top + "' -name Deep.xml -path '*/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/*' | wc -l").c_str(), "r");
    ASSERT_NE (found, nullptr);
    char count[16] = {};
    EXPECT_NE (::fgets (count, sizeof (count), found), nullptr);
    ::pclose (found);
    EXPECT_EQ (std::string (count), "1\n");
}

// A dropped name that is no UTF-8 is refused as the command line refuses it, and shown
// escaped: decoded, its bytes would swallow the characters after them in the boxes.
TEST (LibraryDrop, ADroppedNameThatIsNoTextIsRefusedAndShownEscaped)
{
    const juce::String escaped ("\\xFF\\xFE.xml");

    for (bool withAnother : { false, true })
    {
        SCOPED_TRACE (withAnother ? "dropped with a good file" : "dropped alone");
        Panel panel;
        auto good = panel.scratch.write ("good.xml", bank (program ("Good", "")));
        auto raw = panel.scratch.file ("x").getParentDirectory().getFullPathName().toStdString() + "/\xff\xfe.xml";
        const std::string contents (bank (program ("Raw", "")).toRawUTF8());
        auto fd = ::open (raw.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::write (fd, contents.data(), contents.size()), (ssize_t) contents.size());
        ::close (fd);

        // As the framework hands a drop on: the decoded bytes of the URI, unchecked.
        juce::StringArray paths { juce::String (juce::CharPointer_UTF8 (raw.c_str())) };

        if (withAnother)
            paths.add (good.getFullPathName());

        panel.converter->filesDropped (paths, 10, 10);
        ASSERT_TRUE (panel.waitForTheEnd());

        auto shown = panel.scratch.file ("x").getParentDirectory().getFullPathName() + "/" + escaped;
        auto reason = juce::String ("the name is not valid UTF-8, so its presets cannot be named: not converted");

        if (withAnother)
            EXPECT_EQ (panel.boxes, juce::StringArray ("Files converted | 1 preset written from 1 file into the folder \""
                                                         + panel.converted().getFullPathName() + "\".\n\n1 file not converted:\n"
                                                         + shown + ": " + reason));
        else
            EXPECT_EQ (panel.boxes, juce::StringArray ("File not read | " + escaped + ": " + reason));

        // Only the good file's preset: the refused one is never read.
        EXPECT_EQ (panel.converted().getNumberOfChildFiles (juce::File::findFiles), withAnother ? 1 : 0);
        ::unlink (raw.c_str());
    }
}
