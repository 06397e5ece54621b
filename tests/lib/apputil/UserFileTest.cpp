/*
 * Checks that GetUserFilePath accepts only plain files below the folder named by XDG_DATA_HOME,
 * here a temporary one, and that TestFileAttributes tells a missing path from a mismatch.
 */
#include "lib/apputil/UserFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/TempDir.h"

namespace talvenia::lib {

namespace {

TEST(GetUserFilePath, OnlyPlainFilesBelowTheDocumentsFolder) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Game" / "folder");
    std::ofstream(dir.path() / "Game" / "flag.txt") << "x";
    const char* saved = getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the string getenv returned; afterwards the
    // pointer only tells whether the variable was set.
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);

    struct Case {
        const char* name;
        const char* relative;
        int expected;
    } cases[] = {
        {"plain file", "Game\\flag.txt", 0},
        {"folder", "Game\\folder", 1},
        {"missing", "Game\\none.txt", 1},
        {"climbing out", "..\\flag.txt", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no output buffer the call still reports whether the file qualifies: 0 for yes, 1
        // for no.
        EXPECT_EQ(GetUserFilePath(nullptr, c.relative, nullptr, 0), c.expected);
    }
    char out[260];
    ASSERT_EQ(GetUserFilePath(nullptr, "Game\\flag.txt", out, sizeof out), 0);
    EXPECT_EQ(std::filesystem::path(out), dir.path() / "Game" / "flag.txt");

    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(TestFileAttributes, MissingIsMinusOne) {
    fixtures::TempDir dir;
    // The missing path is asked for Directory being clear, and still gives -1 rather than counting
    // as a match.
    EXPECT_EQ(TestFileAttributes(dir.File("none").c_str(), fileattr::Directory, 0), -1);
    EXPECT_EQ(TestFileAttributes(dir.path().c_str(), fileattr::Directory, fileattr::Directory), 1);
    EXPECT_EQ(TestFileAttributes(dir.path().c_str(), fileattr::NotPlainFile, 0), 0);
}

}  // namespace

}  // namespace talvenia::lib
