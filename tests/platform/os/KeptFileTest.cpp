/*
 * Tests handles that read one kept file, and the identity that tells whether the file at a path is
 * still the same. The fixture's Keep writes the file and turns a short-lived handle into a
 * KeptFile, from which Open then makes handles. Those handles are held against ordinary ones on
 * the same path for their pointers, errors and sharing rules, and finally read from several
 * threads at once. The identity test stands apart and works on paths, changing a file in ways that
 * leave its modification time the same.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

// A file of the given text, kept.
class OsKeptFile : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The opening handle closes on return; were it still open, the sharing test's
    // exclusive writer would be refused.
    void Keep(const std::string& text) {
        fixtures::WriteFileText(path_, text);
        const ScopedHandle h(OpenForReading(path_.c_str(), nullptr, nullptr));
        ASSERT_TRUE(h.Valid());
        kept_ = KeptFile::Keep(h.Get());
        ASSERT_NE(kept_, nullptr);
    }

    fixtures::TempDir dir_;
    // Built from dir_, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    const std::string path_ = dir_.File("data.arc");
    // Shared ownership lets a test drop its reference while handles made from the kept file are
    // still open.
    std::shared_ptr<const KeptFile> kept_;
};

// Cuts the text to the bytes that arrived, so a short or empty result means the end of the file
// was reached. Reading at the end still counts as success.
std::string Read(FileHandle h, std::uint32_t count) {
    std::string text(count, '\0');
    std::uint32_t done = 0;
    EXPECT_TRUE(ReadFile(h, text.data(), count, &done));
    text.resize(done);
    return text;
}

// Handles of one kept file read at pointers of their own; a duplicate
// shares its original's; the size, end and identity are the file's.
TEST_F(OsKeptFile, HandlesHaveTheirOwnPointers) {
    ASSERT_NO_FATAL_FAILURE(Keep("0123456789"));
    const auto& kept = kept_;
    const ScopedHandle a(kept->Open());
    const ScopedHandle b(kept->Open());
    ASSERT_TRUE(a.Valid() && b.Valid());
    EXPECT_NE(a.Get(), b.Get());

    EXPECT_EQ(Read(a.Get(), 4), "0123");
    EXPECT_EQ(Read(b.Get(), 2), "01");
    // The duplicate begins at its original's pointer, 4, and moves it: its two bytes bring both to
    // 6, so the next read of a gives "67". The separately opened b is still at 2.
    const ScopedHandle twin(DuplicateFile(a.Get()));
    ASSERT_TRUE(twin.Valid());
    EXPECT_EQ(Read(twin.Get(), 2), "45");
    EXPECT_EQ(Read(a.Get(), 2), "67");
    EXPECT_EQ(Read(b.Get(), 1), "2");

    std::uint64_t position = 0;
    // Ten bytes less 3 is 7. The long read then stops at 10, and one step back from there gives
    // the 9 checked below.
    ASSERT_TRUE(SetFilePointer(a.Get(), -3, kSeekEnd, &position));
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(Read(a.Get(), 100), "789") << "short at the end";
    EXPECT_EQ(Read(a.Get(), 1), "");
    ASSERT_TRUE(SetFilePointer(a.Get(), -1, kSeekCurrent, &position));
    EXPECT_EQ(position, 9u);
    // From 9 this would lead to -1. The pointer is then read through the duplicate, which would
    // show a change made through either handle.
    EXPECT_FALSE(SetFilePointer(a.Get(), -10, kSeekCurrent, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    ASSERT_TRUE(GetFilePointer(twin.Get(), &position));
    EXPECT_EQ(position, 9u) << "the pointer stays after a refused seek";

    std::uint64_t size = 0;
    ASSERT_TRUE(GetFileSize(b.Get(), &size));
    EXPECT_EQ(size, 10u);
    FileIdentity identity;
    ASSERT_TRUE(GetFileIdentity(b.Get(), &identity));
    EXPECT_EQ(identity, kept->Identity());
}

// What a handle of a kept file does where it cannot read is what a handle
// opened for reading does.
TEST_F(OsKeptFile, FailuresAreThoseOfAReadingHandle) {
    ASSERT_NO_FATAL_FAILURE(Keep("0123456789"));
    const auto& kept = kept_;
    const std::string& path = path_;
    // The expected results are not written down: each call runs on an ordinary reading handle
    // first, and the kept file's handle must give the same result and the same last error.
    const struct {
        const char* what;
        std::function<bool(FileHandle)> call;
    } cases[] = {
        {"write", [](FileHandle h) { return WriteFile(h, "x", 1, nullptr); }},
        {"empty write", [](FileHandle h) { return WriteFile(h, "", 0, nullptr); }},
        {"truncate", [](FileHandle h) { return SetEndOfFile(h); }},
        {"flush", [](FileHandle h) { return FlushFile(h); }},
        {"seek from nowhere", [](FileHandle h) { return SetFilePointer(h, 0, 7, nullptr); }},
        {"read into nothing", [](FileHandle h) { return ReadFile(h, nullptr, 1, nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedHandle reading(
            CreateFile(path.c_str(), kAccessRead, kShareRead, FileDisposition::OpenExisting));
        const ScopedHandle view(kept->Open());
        ASSERT_TRUE(reading.Valid() && view.Valid());
        // Both pointers start at 3, away from either end, so the read of "34" at the bottom shows
        // that the call did not move the kept handle's pointer.
        ASSERT_TRUE(SetFilePointer(reading.Get(), 3, kSeekBegin, nullptr));
        ASSERT_TRUE(SetFilePointer(view.Get(), 3, kSeekBegin, nullptr));
        // An arbitrary mark, set again before the second call. A call that leaves the last error
        // alone shows up as 12345 on both sides, not as whatever came before.
        SetLastError(12345);
        const bool expected = c.call(reading.Get());
        const std::uint32_t expectedError = GetLastError();
        SetLastError(12345);
        EXPECT_EQ(c.call(view.Get()), expected);
        EXPECT_EQ(GetLastError(), expectedError);
        EXPECT_EQ(Read(view.Get(), 2), "34") << "the pointer stays";
    }

    // A closed handle is gone, and its number with it.
    FileHandle h = kept->Open();
    ASSERT_TRUE(CloseFile(h));
    // There is nothing to read here, yet the closed handle is still reported: the handle is
    // checked even for a count of 0.
    EXPECT_FALSE(ReadFile(h, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseFile(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DuplicateFile(h), kInvalidFile);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The handles count for the sharing rules; the kept descriptor does not,
// and outlives neither its handles nor the file's place on disk.
TEST_F(OsKeptFile, OnlyTheHandlesCountForSharing) {
    ASSERT_NO_FATAL_FAILURE(Keep("old"));
    auto& kept = kept_;
    const std::string& path = path_;
    {
        // Asking for no sharing succeeds only while no other handle counts as open on the file, so
        // this shows that the kept descriptor is not counted.
        const ScopedHandle writer(
            CreateFile(path.c_str(), kAccessWrite, kShareNone, FileDisposition::OpenExisting));
        ASSERT_TRUE(writer.Valid()) << "the kept descriptor holds nothing";
        SetLastError(0);
        // Open is subject to the sharing rules like any other opening for reading, so the
        // exclusive writer keeps it out.
        EXPECT_EQ(kept->Open(), kInvalidFile);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    ScopedHandle view(kept->Open());
    ASSERT_TRUE(view.Valid());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(CreateFile(path.c_str(), kAccessWrite, kShareNone, FileDisposition::OpenExisting),
              kInvalidFile);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(ScopedHandle(CreateFile(path.c_str(), kAccessRead, kShareRead,
                                        FileDisposition::OpenExisting))
                    .Valid())
        << "readers share";

    // The file's place taken by another: the handle reads what it opened,
    // also once nothing else keeps it.
    const ScopedHandle twin(DuplicateFile(view.Get()));
    // The original goes but its duplicate stays, and one handle is enough to keep the file counted
    // as open.
    view.Reset();
    EXPECT_FALSE(DeleteFile(path.c_str())) << "a duplicate holds it";
    const std::string next = dir_.File("next");
    fixtures::WriteFileText(next, "new");
    // Replacing goes through where deleting is refused: the name passes to the new file, while the
    // open handle stays with the old one.
    ASSERT_TRUE(ReplaceFile(next.c_str(), path.c_str()));
    kept.reset();
    EXPECT_EQ(Read(twin.Get(), 3), "old");
}

// A path's identity is that of the file OpenForReading opens there, and
// moves with every change of it.
TEST(OsPathIdentity, FollowsTheFile) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "wnd");
    const std::string path = dir.File("wnd/skin.def");
    fixtures::WriteFileText(path, "skin");
    FileIdentity first;
    ASSERT_TRUE(GetPathIdentity(path.c_str(), &first));
    FileIdentity opened;
    const ScopedHandle h(OpenForReading(path.c_str(), &opened));
    ASSERT_TRUE(h.Valid());
    EXPECT_EQ(first, opened);
    EXPECT_EQ(first.size, 4u);
    FileIdentity dataName;
    // Differs from the name on disk in letter case and in one separator, so the lookup has to
    // match the file regardless of both.
    ASSERT_TRUE(GetPathIdentity((dir.path().string() + "/WND\\Skin.DEF").c_str(), &dataName));
    EXPECT_EQ(dataName, first);

    // Put back after every change, so changedNs stays equal throughout and cannot be what makes
    // two identities differ.
    const auto time = std::filesystem::last_write_time(path);
    const std::string other = dir.File("other");
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        // Same size, the time put back: only the status time tells.
        {"rewritten in place", [&] { fixtures::WriteFileText(path, "SKIN"); }},
        {"replaced",
         [&] {
             // The newcomer has the size and modification time of the file it replaces, so neither
             // of them gives the swap away.
             fixtures::WriteFileText(other, "skin");
             std::filesystem::last_write_time(other, time);
             std::filesystem::rename(other, path);
         }},
        {"grown", [&] { fixtures::WriteFileText(path, "skins"); }},
    };
    // Each state is compared with the one just before it, so every change has to show by itself.
    FileIdentity before = first;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Status times step at the clock's tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.change();
        std::filesystem::last_write_time(path, time);
        FileIdentity after;
        ASSERT_TRUE(GetPathIdentity(path.c_str(), &after));
        EXPECT_NE(after, before);
        EXPECT_EQ(after.changedNs, first.changedNs);
        before = after;
    }

    SetLastError(0);
    EXPECT_FALSE(GetPathIdentity(dir.File("missing").c_str(), &opened));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder is there but is no file to read, so it is refused with an error of its own and not
    // reported as missing.
    EXPECT_FALSE(GetPathIdentity(dir.File("wnd").c_str(), &opened));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Threads reading through handles of one kept file, each its own.
TEST_F(OsKeptFile, ThreadsReadTheirOwnHandles) {
    // Each byte holds its own offset, so the bytes read tell where in the file they came from.
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += static_cast<char>(i);
    ASSERT_NO_FATAL_FAILURE(Keep(text));
    const auto& kept = kept_;
    // One element for each thread, so no two threads write the same one; the totals are looked at
    // only after the joins.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 300; ++k) {
                const ScopedHandle h(kept->Open());
                // Stays below 200, so eight bytes end at 207 at the latest and never run past the
                // 256. For t = 1 and k = 30 it is 223 % 200 = 23.
                const auto at = static_cast<std::uint32_t>((k * 7 + t * 13) % 200);
                // The seek goes through the duplicate and the read through the original, so a
                // match needs the two to share a pointer that no other thread moves.
                const ScopedHandle twin(DuplicateFile(h.Get()));
                if (!SetFilePointer(twin.Get(), at, kSeekBegin, nullptr) ||
                    Read(h.Get(), 8) != text.substr(at, 8))
                    ++wrong[t];
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace

}  // namespace talvenia::os
