/*
 * Reads whole files in one call and checks both outcomes: the exact bytes on success, and on
 * failure a false return, the matching last error and an output string left as it was. The path of
 * the success case differs from the file on disk in letter case and separators, so the lookup has
 * to bridge both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

TEST(OsReadWholeFile, ReadsEveryByteByItsDataName) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Replay");
    // The length is given because the NUL would end a plain C string: 6 + 2 + 1 + 6 = 15 bytes.
    const std::string bytes("line 1\r\n\0line 2", 15);
    fixtures::WriteFileBytes(dir.File("Replay/session.txt"),
                             fixtures::Bytes(bytes.begin(), bytes.end()));
    std::string read;
    // The limit equals the file's size, so it is inclusive.
    ASSERT_TRUE(os::ReadWholeFile((dir.path().string() + "\\REPLAY\\Session.TXT").c_str(),
                                  bytes.size(), &read));
    EXPECT_EQ(read, bytes);
}

TEST(OsReadWholeFile, FailsWithTheLastErrorAndLeavesTheOutput) {
    fixtures::TempDir dir;
    fixtures::WriteFileText(dir.File("big"), "12345");
    const struct {
        const char* name;
        std::string path;
        std::uint64_t limit;
        std::uint32_t error;
    } cases[] = {
        {"missing", dir.File("missing"), 100, ERROR_FILE_NOT_FOUND},
        {"over the limit", dir.File("big"), 4, ERROR_FILE_TOO_LARGE},
        {"a folder", dir.path().string(), 100, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "kept";
        EXPECT_FALSE(os::ReadWholeFile(c.path.c_str(), c.limit, &out));
        EXPECT_EQ(os::GetLastError(), c.error);
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace

}  // namespace talvenia::os
