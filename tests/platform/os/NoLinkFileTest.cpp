// Opening the files the program writes never writes through a link and
// never waits on something that is not a regular file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

namespace fs = std::filesystem;

std::string TextOf(const std::string& path) {
    const fixtures::Bytes b = fixtures::ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

// What stands at the path before it is opened. A dangling link points to a name that does not
// exist, so following it would create a file there.
enum class Entry { None, File, Link, DanglingLink, Fifo, Folder };

// CreateAlways clears whatever stands at the path, except a folder, and makes a new file.
// OpenAlways accepts a regular file but refuses links and FIFOs, and CreateNew takes even a link
// as a sign that the name is in use.
TEST(OsNoLinkFile, LinksAndOddEntriesAreNeverWrittenThrough) {
    using D = os::FileDisposition;
    struct Case {
        const char* name;
        Entry entry;
        D disposition;
        std::uint32_t error;  // ERROR_SUCCESS: opens a regular file of its own
        // Compared only when the open succeeds; the 0 in the failing rows is never read.
        // ERROR_ALREADY_EXISTS tells the caller that something stood at the path, even if it was
        // removed to make room.
        std::uint32_t lastError;
    } cases[] = {
        {"a new file", Entry::None, D::CreateAlways, ERROR_SUCCESS, ERROR_SUCCESS},
        {"a stale file is replaced", Entry::File, D::CreateAlways, ERROR_SUCCESS,
         ERROR_ALREADY_EXISTS},
        {"a link is removed, not followed", Entry::Link, D::CreateAlways, ERROR_SUCCESS,
         ERROR_ALREADY_EXISTS},
        {"a dangling link is removed", Entry::DanglingLink, D::CreateAlways, ERROR_SUCCESS,
         ERROR_ALREADY_EXISTS},
        {"a FIFO is removed", Entry::Fifo, D::CreateAlways, ERROR_SUCCESS, ERROR_ALREADY_EXISTS},
        {"a folder stays", Entry::Folder, D::CreateAlways, ERROR_ACCESS_DENIED, 0},
        {"appending to a file", Entry::File, D::OpenAlways, ERROR_SUCCESS, ERROR_ALREADY_EXISTS},
        {"appending through a link", Entry::Link, D::OpenAlways, ERROR_ACCESS_DENIED, 0},
        {"appending through a dangling link", Entry::DanglingLink, D::OpenAlways,
         ERROR_ACCESS_DENIED, 0},
        {"appending to a FIFO", Entry::Fifo, D::OpenAlways, ERROR_ACCESS_DENIED, 0},
        {"a new file only", Entry::Link, D::CreateNew, ERROR_FILE_EXISTS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir dir;
        const std::string path = dir.File("out.bin");
        const std::string target = dir.File("target.txt");
        // Stands behind the link, so a write that followed it would change this text.
        fixtures::WriteFileText(target, "keep");
        switch (c.entry) {
            case Entry::None:
                break;
            case Entry::File:
                fixtures::WriteFileText(path, "old");
                break;
            case Entry::Link:
                fs::create_symlink(target, path);
                break;
            case Entry::DanglingLink:
                fs::create_symlink(dir.File("nowhere"), path);
                break;
            case Entry::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case Entry::Folder:
                fs::create_directory(path);
                break;
        }
        const auto start = std::chrono::steady_clock::now();
        const os::FileHandle h =
            os::CreateFileNoLink(path.c_str(), os::kAccessReadWrite, os::kShareNone, c.disposition);
        // A plain open of a FIFO can block until another process opens the other end, and no
        // process does so here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        if (c.error != ERROR_SUCCESS) {
            EXPECT_EQ(h, os::kInvalidFile);
            EXPECT_EQ(os::GetLastError(), c.error);
        } else {
            ASSERT_NE(h, os::kInvalidFile);
            EXPECT_EQ(os::GetLastError(), c.lastError);
            std::uint32_t done = 0;
            // Moving to the end turns the write into an append where the contents were kept: "old"
            // becomes "oldnew" under OpenAlways, while CreateAlways starts empty and leaves "new".
            EXPECT_TRUE(os::SetFilePointer(h, 0, os::kSeekEnd, nullptr));
            EXPECT_TRUE(os::WriteFile(h, "new", 3, &done));
            os::CloseFile(h);
            // symlink_status looks at the entry itself, so a link that leads to a regular file
            // would not pass.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_EQ(TextOf(path),
                      c.entry == Entry::File && c.disposition == D::OpenAlways ? "oldnew" : "new");
        }
        EXPECT_EQ(TextOf(target), "keep");
        // A file here would mean that the dangling link was followed and its target created.
        EXPECT_FALSE(fs::exists(dir.File("nowhere")));
    }
}

TEST(OsNoLinkFile, TakesPartInTheSharingRules) {
    fixtures::TempDir dir;
    const std::string path = dir.File("held");
    // Held open with no sharing while the two attempts below run into it.
    const os::FileHandle h = os::CreateFileNoLink(path.c_str(), os::kAccessWrite, os::kShareNone,
                                                  os::FileDisposition::CreateAlways);
    ASSERT_NE(h, os::kInvalidFile);
    EXPECT_EQ(os::CreateFileNoLink(path.c_str(), os::kAccessWrite, os::kShareNone,
                                   os::FileDisposition::OpenAlways),
              os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_SHARING_VIOLATION);
    // CreateAlways normally removes what it finds, so the sharing rules have to be checked before
    // the removal. Otherwise the name would pass to a new file while the first handle went on
    // writing to the old one.
    EXPECT_EQ(os::CreateFileNoLink(path.c_str(), os::kAccessWrite, os::kShareNone,
                                   os::FileDisposition::CreateAlways),
              os::kInvalidFile)
        << "an open file is not removed";
    EXPECT_EQ(os::GetLastError(), ERROR_SHARING_VIOLATION);
    os::CloseFile(h);
}

}  // namespace

}  // namespace talvenia::os
