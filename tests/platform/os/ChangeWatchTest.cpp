#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/os/ChangeWatch.h"

namespace talvenia::os {

namespace {

namespace fs = std::filesystem;

// Every way the file at a path can come to be another or to read otherwise
// steps the count before the change's own call returns; reading it does not.
TEST(OsChangeWatch, EveryChangeToTheFileOrItsFolderIsSeen) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder, const fs::path& file, const fs::path& other)>
            change;
    };
    const Case cases[] = {
        {"rewritten",
         [](auto&, auto& file, auto&) { fixtures::WriteFileText(file.string(), "b"); }},
        {"time put back",
         [](auto&, auto& file, auto&) {
             fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
         }},
        {"replaced by a rename",
         [](auto& folder, auto& file, auto&) {
             fixtures::WriteFileText((folder / "next").string(), "a");
             fs::rename(folder / "next", file);
         }},
        {"removed", [](auto&, auto& file, auto&) { fs::remove(file); }},
        {"written through a link in another folder",
         [](auto&, auto& file, auto& other) {
             fs::create_hard_link(file, other / "link");
             std::ofstream(other / "link", std::ios::binary | std::ios::in) << "z";
         }},
        {"its folder moved away",
         [](auto& folder, auto&, auto& other) { fs::rename(folder, other / "moved"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::TempDir dir, elsewhere;
        const fs::path folder = dir.path() / "data";
        fs::create_directories(folder);
        const fs::path file = folder / "a.arc";
        fixtures::WriteFileText(file.string(), "a");

        const std::uint64_t count = WatchFile(file.string().c_str());
        ASSERT_NE(count, 0u);
        std::string text;
        std::ifstream(file) >> text;
        EXPECT_EQ(text, "a");
        EXPECT_TRUE(UnchangedSince(count));
        c.change(folder, file, elsewhere.path());
        EXPECT_FALSE(UnchangedSince(count));
    }
}

// No count for a path that names no file: the caller checks as before.
TEST(OsChangeWatch, AMissingFileHasNoCount) {
    const fixtures::TempDir dir;
    EXPECT_EQ(WatchFile(dir.File("none.arc").c_str()), 0u);
    EXPECT_EQ(WatchFile(nullptr), 0u);
    EXPECT_FALSE(UnchangedSince(0));
}

// Dropped watches free their room in the table (it holds a few hundred), and
// a count from before the drop, no longer watched, is not unchanged.
TEST(OsChangeWatch, DroppedWatchesLeaveRoomAndNoCountHolds) {
    const fixtures::TempDir dir;
    const auto watchAll = [&](const char* prefix) {
        int watched = 0;
        for (int i = 0; i < 200; ++i) {
            const std::string file = dir.File(prefix + std::to_string(i));
            fixtures::WriteFileText(file, "a");
            watched += WatchFile(file.c_str()) != 0 ? 1 : 0;
        }
        return watched;
    };
    EXPECT_EQ(watchAll("a"), 200);
    const std::uint64_t count = WatchFile(dir.File("a0").c_str());
    ASSERT_TRUE(UnchangedSince(count));
    DropWatches();
    EXPECT_FALSE(UnchangedSince(count));
    EXPECT_EQ(watchAll("b"), 200);
    const std::uint64_t again = WatchFile(dir.File("b0").c_str());
    EXPECT_TRUE(UnchangedSince(again));
    fixtures::WriteFileText(dir.File("b0"), "b");
    EXPECT_FALSE(UnchangedSince(again));
}

}  // namespace

}  // namespace talvenia::os
