/*
 * Checks that DeepPath opens, makes and resolves paths as the system itself would, also when they
 * are too long for one call. Tree lays out a small folder of files and links, longPath stretches a
 * short path to an exact length without changing where it leads, and outcome turns an opened
 * descriptor into text, so that the long and the short form can be compared. The last test holds
 * realPath against the system's realpath, extended to paths whose last names do not exist.
 */
#include "system/native/DeepPath_linux.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace zorta;
using namespace zorta::test;

// Paths longer than the system takes in one call must mean what they would mean if it
// took them: each case is compared with the system's own answer for the same place.
namespace
{
    /** A folder holding a file, folders and links of every kind a path may step through. */
    struct Tree
    {
        // The relative links count from the folder that holds them. As "up" leads to a/b, "up/.."
        // is a and not the top folder: cancelling names in the text would give another place than
        // following the link.
        Tree()
        {
            auto top = scratch.file ({}).getFullPathName().toStdString();
            scratch.write ("f.xml", "bytes");
            scratch.file ("a/b").createDirectory();
            EXPECT_EQ (::symlink ("a/b", (top + "/up").c_str()), 0);
            EXPECT_EQ (::symlink ("a", (top + "/la").c_str()), 0);
            EXPECT_EQ (::symlink ("f.xml", (top + "/lf").c_str()), 0);
            // symlink does not look at its target, so a link to nothing and a link to itself can
            // both be made.
            EXPECT_EQ (::symlink ("nowhere", (top + "/dangling").c_str()), 0);
            EXPECT_EQ (::symlink ("loop", (top + "/loop").c_str()), 0);
            EXPECT_EQ (::symlink ((top + "/a").c_str(), (top + "/abs").c_str()), 0);
            // The relative paths in the tests are opened from this descriptor, whatever the
            // working directory is.
            fd = ::open (top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }

        // Runs before the members are destroyed, so the descriptor is closed before the scratch
        // folder goes.
        ~Tree()     { ::close (fd); }

        ScratchFolder scratch;
        int fd = -1;
    };

    /** head, then text repeated until the path with tail is length bytes long; extra
        slashes make up the difference, as the system takes "a//b" for "a/b".
    */
    std::string longPath (const std::string& head, const std::string& text, const std::string& tail, size_t length)
    {
        auto path = head;

        while (path.size() + text.size() + tail.size() <= length)
            path += text;

        // With no head, "a/../", "f.xml" and length 23, three repeats make 15 bytes and three
        // slashes fill the gap before the tail. The text must fit at least once when the head is
        // empty, or the filling slashes would make the path absolute; head and tail must fit
        // together, or the subtraction wraps.
        return path + std::string (length - path.size() - tail.size(), '/') + tail;
    }

    /** What open gives: the bytes read, or the error's name. */
    std::string outcome (int fd)
    {
        // errno is still that of the open only if nothing else is called in between, so callers
        // pass the open's result straight in.
        if (fd < 0)
            return "errno " + std::to_string (errno);

        // Zeroed, and read one byte short, so the text is always terminated.
        char bytes[16] = {};
        auto numRead = ::read (fd, bytes, sizeof (bytes) - 1);
        ::close (fd);
        // A folder opens but cannot be read, so for it the error of the read is what gets
        // compared.
        return numRead >= 0 ? std::string ("read ") + bytes : "errno " + std::to_string (errno);
    }
}

TEST (DeepPath, LongPathsOpenWhatTheirShortFormsOpen)
{
    Tree tree;

    // Links in the head are met in the first piece the system resolves, links in the
    // tail in the last call, with the caller's flags.
    struct Case { const char* what; std::string head, repeated, tail; int flags; };

    // Unless the head is meant to fail, the repeated part leads back to where it starts. In
    // "up/../b/../../" the steps go to a/b, a, a/b, a and the top. "missing/" is followed by "../"
    // because cancelling the two as text would hide that the folder is missing.
    const Case cases[] {
        { "a file",                                     "",               "./",         "f.xml",            O_RDONLY },
        { "\"..\" after a folder",                      "",               "a/../",      "f.xml",            O_RDONLY },
        { "\"..\" after a link: its target's parent",   "up/../b/../../", "a/b/../../", "up/../b/../../f.xml", O_RDONLY },
        { "a link to a folder on the way",              "la/b/../../",    "./",         "la/../f.xml",      O_RDONLY },
        { "an absolute link on the way",                "abs/../",        "./",         "abs/../f.xml",     O_RDONLY },
        { "a link at the end, followed",                "",               "./",         "lf",               O_RDONLY },
        { "a link at the end, not followed",            "",               "./",         "lf",               O_RDONLY | O_NOFOLLOW },
        { "an existing file made exclusively",          "",               "./",         "f.xml",            O_WRONLY | O_CREAT | O_EXCL },
        { "through a link, made exclusively",           "",               "./",         "dangling",         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW },
        { "through a file",                             "",               "./",         "f.xml/x",          O_RDONLY },
        { "through a file, early",                      "f.xml/",         "./",         "f.xml",            O_RDONLY },
        { "a missing folder",                           "",               "./",         "missing/f.xml",    O_RDONLY },
        { "a missing folder, early",                    "missing/",       "../",        "f.xml",            O_RDONLY },
        { "a link loop",                                "",               "./",         "loop/f.xml",       O_RDONLY },
        { "a link loop, early",                         "loop/",          "./",         "f.xml",            O_RDONLY },
        { "a dangling link on the way",                 "dangling/",      "./",         "f.xml",            O_RDONLY },
        { "a folder, with a final slash",               "",               "./",         "a/",               O_RDONLY | O_DIRECTORY },
    };

    for (auto& c : cases)
    {
        // The short form leaves the repeated part out. The cases that create files all name
        // something that exists and ask for O_EXCL, so none of them alters the tree for the next.
        const auto expected = outcome (::openat (tree.fd, (c.head + c.tail).c_str(), c.flags, 0600));

        // PATH_MAX counts the closing NUL, so PATH_MAX - 1 is the longest path one call takes and
        // PATH_MAX the first it refuses. The last length needs several pieces.
        for (size_t length : { (size_t) PATH_MAX - 1, (size_t) PATH_MAX, (size_t) PATH_MAX + 1, (size_t) 3 * PATH_MAX + 7 })
        {
            auto path = longPath (c.head, c.repeated, c.tail, length);
            ASSERT_EQ (path.size(), length) << c.what;

            EXPECT_EQ (outcome (DeepPath (path.c_str(), tree.fd).open (c.flags, 0600)), expected)
                << c.what << ", " << length << " bytes";
        }
    }
}

TEST (DeepPath, LongPathsMadeExclusivelyLandWhereTheShortFormPoints)
{
    Tree tree;
    // The tail steps to a/b through the link and up to a, so the file belongs in a; dropping
    // "up/.." as text would put it in the top folder.
    auto path = longPath ("", "a/../", "up/../made.xml", 2 * PATH_MAX);
    auto fd = DeepPath (path.c_str(), tree.fd).open (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);

    EXPECT_GE (fd, 0);
    ::close (fd);
    EXPECT_FALSE (tree.scratch.file ("made.xml").exists());
    EXPECT_TRUE (tree.scratch.file ("a/made.xml").existsAsFile());
    // The same path now names the file just made, so EEXIST shows that mkdir resolves it to the
    // same place as open.
    EXPECT_EQ (DeepPath (path.c_str(), tree.fd).mkdir (0700), -1);
    EXPECT_EQ (errno, EEXIST);
}

TEST (DeepPath, RealPathAgreesWithTheSystemsResolution)
{
    Tree tree;
    const auto top = tree.scratch.file ({}).getFullPathName().toStdString();

    // The system's realpath, with the names that do not exist taken off the end.
    auto systemAnswer = [] (std::string path)
    {
        // Filled from the end of the path: "missing/x" gives "x", then "missing", with the top
        // folder as the resolved part.
        std::vector<std::string> missing;

        for (;;)
        {
            char real[PATH_MAX];

            if (::realpath (path.c_str(), real) != nullptr)
                return std::make_tuple (0, std::string (real), missing);

            // Kept at once, before a later call can overwrite it.
            auto error = errno;
            auto slash = path.rfind ('/');

            // Other errors, such as the one for a link loop, are the answer themselves. The root
            // is not cut further, as it would give "/" again without end.
            if ((error != ENOENT && error != ENOTDIR) || slash == std::string::npos || path.size() <= 1)
                return std::make_tuple (error, std::string(), missing);

            // What follows the last slash is kept as it stands: ".." in "missing/../f.xml" counts
            // as a name, and a final slash gives an empty one.
            missing.push_back (path.substr (slash + 1));
            path = slash == 0 ? "/" : path.substr (0, slash);
        }
    };

    for (auto* typed : { "a", "a/../f.xml", "la/..", "up/..", "up/../b", "abs/b/..", "lf", "a//b", "a/./b/",
                         "missing", "missing/x", "missing/../f.xml", "f.xml/x", "f.xml/", "f.xml/.",
                         "dangling/x", "loop/x", "up/missing/x", "la/missing/../x" })
    {
        auto path = top + "/" + typed;
        std::string resolved;
        std::vector<std::string> missing;
        auto result = DeepPath::realPath (path, resolved, missing);
        auto [error, expectedPath, expectedMissing] = systemAnswer (path);

        EXPECT_EQ (result.getErrorMessage(), error == 0 ? juce::String() : juce::String (std::strerror (error))) << typed;

        // After an error only the message is compared; what the two outputs hold then is left
        // open.
        if (error == 0)
            EXPECT_EQ (std::make_tuple (resolved, missing), std::make_tuple (expectedPath, expectedMissing)) << typed;
    }
}
