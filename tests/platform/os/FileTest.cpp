/*
 * Exercises opening, sharing, seeking, reading and path lookup on real files in temporary folders,
 * and the errno table by itself. A failing call is judged twice, by its return value and by the
 * last error in Win32 numbering, which has to be read before another call can replace it. Handles
 * count for the sharing rules as long as they are open, so the order of opening and closing is
 * part of what is tested. Several tests use DeleteFile as a probe for handles still open.
 */
#include "platform/os/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/OddFiles.h"
#include "fixtures/TempDir.h"
#include "platform/os/LastError.h"
#include "platform/os/Path.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

TEST(OsFile, ErrorsInWin32Numbering) {
    fixtures::TempDir dir;
    const std::string missing = dir.File("missing");
    EXPECT_EQ(os::CreateFile(missing.c_str(), os::kAccessRead, os::kShareRead,
                             os::FileDisposition::OpenExisting),
              os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_FILE_NOT_FOUND);
    // Here the folder is missing and not just the file, so the code is 3 instead of 2, even though
    // CreateAlways is allowed to make the file.
    const std::string noFolder = dir.File("nofolder/x");
    EXPECT_EQ(os::CreateFile(noFolder.c_str(), os::kAccessWrite, os::kShareNone,
                             os::FileDisposition::CreateAlways),
              os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_PATH_NOT_FOUND);
    // Asking for no access at all is a bad parameter, and it is refused although OpenAlways could
    // have created the missing file.
    EXPECT_EQ(os::CreateFile(missing.c_str(), os::kAccessNone, os::kShareNone,
                             os::FileDisposition::OpenAlways),
              os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_INVALID_PARAMETER);
    // The bad handle decides the error; the null buffer and the zero count beside it do not change
    // the code.
    EXPECT_FALSE(os::ReadFile(os::kInvalidFile, nullptr, 0, nullptr));
    EXPECT_EQ(os::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(os::CreateFolder(dir.path().c_str()));
    EXPECT_EQ(os::GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST(OsFile, AMissingFolderOnTheWayIsPathNotFoundForEveryDisposition) {
    fixtures::TempDir dir;
    fixtures::WriteFileText(dir.File("file"), "data");
    struct Case {
        const char* path;
        std::uint32_t error;
    };
    const Case cases[] = {
        {"nofolder/x", ERROR_PATH_NOT_FOUND},
        {"no/folder/x", ERROR_PATH_NOT_FOUND},
        {"file/x", ERROR_PATH_NOT_FOUND},  // a file where a folder should be
    };
    // The dispositions that create a file do not create folders on the way to it, so the expected
    // code is the same for the four of them.
    for (const os::FileDisposition disposition :
         {os::FileDisposition::CreateNew, os::FileDisposition::CreateAlways,
          os::FileDisposition::OpenExisting, os::FileDisposition::OpenAlways}) {
        for (const Case& c : cases) {
            // Cleared so that the code left by the round before cannot satisfy the check below.
            os::SetLastError(0);
            EXPECT_EQ(os::CreateFile(dir.File(c.path).c_str(), os::kAccessReadWrite, os::kShareNone,
                                     disposition),
                      os::kInvalidFile);
            EXPECT_EQ(os::GetLastError(), c.error)
                << c.path << ", disposition " << static_cast<int>(disposition);
        }
    }
}

TEST(OsFile, DispositionsReportWhetherTheFileExisted) {
    fixtures::TempDir dir;
    const std::string p = dir.File("f");
    // OpenAlways makes the file on this first call, and the last error of 0 tells the caller that
    // it was new.
    os::FileHandle h = os::CreateFile(p.c_str(), os::kAccessWrite, os::kShareNone,
                                      os::FileDisposition::OpenAlways);
    ASSERT_NE(h, os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_SUCCESS);
    // The handle shares nothing, so it has to be closed before the same path is opened again.
    os::CloseFile(h);
    // The file exists by now. The last error carries news after a successful open too:
    // ERROR_ALREADY_EXISTS says that CreateAlways took over an existing file.
    h = os::CreateFile(p.c_str(), os::kAccessWrite, os::kShareNone,
                       os::FileDisposition::CreateAlways);
    EXPECT_EQ(os::GetLastError(), ERROR_ALREADY_EXISTS);
    os::CloseFile(h);
    // CreateNew refuses an existing file, with ERROR_FILE_EXISTS and not the ERROR_ALREADY_EXISTS
    // that CreateAlways reports.
    EXPECT_EQ(
        os::CreateFile(p.c_str(), os::kAccessWrite, os::kShareNone, os::FileDisposition::CreateNew),
        os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_FILE_EXISTS);
}

TEST(OsFile, SharingRulesBetweenHandles) {
    fixtures::TempDir dir;
    const std::string p = dir.File("shared");
    fixtures::WriteFileText(p, "data");
    const os::FileHandle reader = os::CreateFile(p.c_str(), os::kAccessRead, os::kShareRead,
                                                 os::FileDisposition::OpenExisting);
    ASSERT_NE(reader, os::kInvalidFile);
    // Another shared reader is fine; a writer is not; deleting is not.
    const os::FileHandle reader2 = os::CreateFile(p.c_str(), os::kAccessRead, os::kShareRead,
                                                  os::FileDisposition::OpenExisting);
    EXPECT_NE(reader2, os::kInvalidFile);
    // Refused on both sides: the open readers share reading only, and this call asks for writing
    // and shares nothing.
    EXPECT_EQ(os::CreateFile(p.c_str(), os::kAccessReadWrite, os::kShareNone,
                             os::FileDisposition::OpenAlways),
              os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(os::DeleteFile(p.c_str()));
    EXPECT_EQ(os::GetLastError(), ERROR_SHARING_VIOLATION);
    // A duplicate keeps the file held after the original is closed.
    const os::FileHandle dup = os::DuplicateFile(reader);
    // With both readers closed the duplicate is the one handle left, so the refused delete that
    // follows can only be due to it.
    os::CloseFile(reader);
    os::CloseFile(reader2);
    EXPECT_FALSE(os::DeleteFile(p.c_str()));
    os::CloseFile(dup);
    EXPECT_TRUE(os::DeleteFile(p.c_str()));
}

// A scoped handle closes what it holds once: at its end, when moved onto,
// or through Close; a moved-from one holds nothing. Deleting succeeds
// exactly when no handle of the file is left open.
TEST(OsFile, AScopedHandleClosesWhatItHoldsOnce) {
    fixtures::TempDir dir;
    const std::string p = dir.File("held");
    fixtures::WriteFileText(p, "data");
    // Each call opens a fresh reading handle on the same file; reading is shared, so two can be
    // open at once.
    const auto open = [&] {
        return ScopedHandle(
            CreateFile(p.c_str(), kAccessRead, kShareRead, FileDisposition::OpenExisting));
    };
    {
        ScopedHandle a = open();
        ASSERT_TRUE(a.Valid());
        // Ownership passes to b and the handle stays open, which is why the delete below still
        // fails.
        ScopedHandle b(std::move(a));
        EXPECT_FALSE(a.Valid());
        EXPECT_FALSE(DeleteFile(p.c_str())) << "moved, still open";
        // Two handles are open for a moment: the new one is opened first, then the assignment
        // closes the one b held.
        b = open();  // the first handle closes here
        EXPECT_TRUE(b.Close());
        EXPECT_FALSE(b.Valid());
        // Closing an empty holder counts as success, so callers need not ask Valid first.
        EXPECT_TRUE(b.Close()) << "nothing held";
        // A moved-from holder can be filled again. This handle is left open on purpose, for the
        // end of the scope to close.
        a = open();
    }
    EXPECT_TRUE(DeleteFile(p.c_str())) << "the scope's end closed the last";
    fixtures::WriteFileText(p, "data");
    ScopedHandle kept = open();
    // Release hands over the raw handle without closing it; from here the caller has to call
    // CloseFile, and the holder's end does nothing.
    const FileHandle raw = kept.Release();
    EXPECT_FALSE(kept.Valid());
    EXPECT_FALSE(DeleteFile(p.c_str())) << "released, left open";
    EXPECT_TRUE(CloseFile(raw));
}

TEST(OsFile, Attributes) {
    fixtures::TempDir dir;
    const std::string p = dir.File("a");
    EXPECT_EQ(os::GetFileAttributes(p.c_str()), kInvalidFileAttributes);
    EXPECT_EQ(os::GetLastError(), ERROR_FILE_NOT_FOUND);
    fixtures::WriteFileText(p, "data");
    // A plain writable file reports the archive attribute alone, and the folder below reports the
    // directory attribute alone.
    EXPECT_EQ(os::GetFileAttributes(p.c_str()), kFileAttributeArchive);
    EXPECT_EQ(os::GetFileAttributes(dir.path().string().c_str()), kFileAttributeDirectory);
    if (::geteuid() != 0) {  // root writes anything
        // Taking the write permission away is what makes the read-only attribute appear; it is
        // added to the archive one and does not replace it.
        std::filesystem::permissions(p, std::filesystem::perms::owner_read);
        EXPECT_EQ(os::GetFileAttributes(p.c_str()), kFileAttributeArchive | kFileAttributeReadOnly);
    }
    EXPECT_EQ(os::GetFileAttributes(nullptr), kInvalidFileAttributes);
}

TEST(OsFile, SeekRules) {
    fixtures::TempDir dir;
    const std::string p = dir.File("s");
    fixtures::WriteFileText(p, "0123456789");
    const os::FileHandle h = os::CreateFile(p.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    std::uint64_t pos = 0;
    // The file has 10 bytes, so 3 back from the end is position 7.
    ASSERT_TRUE(os::SetFilePointer(h, -3, os::kSeekEnd, &pos));
    EXPECT_EQ(pos, 7u);
    // From position 7, 8 back would be -1, which is refused as a negative seek.
    EXPECT_FALSE(os::SetFilePointer(h, -8, os::kSeekCurrent, &pos));
    EXPECT_EQ(os::GetLastError(), ERROR_NEGATIVE_SEEK);
    ASSERT_TRUE(os::GetFilePointer(h, &pos));
    EXPECT_EQ(pos, 7u) << "a refused seek leaves the pointer";
    ASSERT_TRUE(os::SetFilePointer(h, 20, os::kSeekBegin, &pos)) << "past the end is allowed";
    char buf[4];
    // Preset to 9 so that the 0 checked below must have been written by the read.
    std::uint32_t done = 9;
    // Reading at position 20 of a 10-byte file is no error: the call succeeds and reports 0 bytes,
    // which is how a caller sees the end.
    EXPECT_TRUE(os::ReadFile(h, buf, 4, &done));
    EXPECT_EQ(done, 0u);
    os::CloseFile(h);
}

TEST(OsPath, DataNamesResolveInAnyCaseAndStayBelowTheirBase) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "wnd");
    fixtures::WriteFileText(dir.File("wnd/skin.def"), "skin");
    const auto resolved = os::ResolveBelow(dir.path().string(), "WND\\Skin.DEF");
    ASSERT_TRUE(resolved.has_value());
    // The result carries the spelling found on disk, not the one asked for, with forward slashes.
    EXPECT_EQ(*resolved, dir.File("wnd/skin.def"));
    // The same lookup is part of CreateFile: a name in other case and with a backslash opens the
    // file without a call to ResolveBelow.
    const os::FileHandle h =
        os::CreateFile((dir.path().string() + "/WND\\SKIN.def").c_str(), os::kAccessRead,
                       os::kShareRead, os::FileDisposition::OpenExisting);
    EXPECT_NE(h, os::kInvalidFile);
    os::CloseFile(h);

    // The second name goes down one folder and up two, so it ends above the base; the last two are
    // absolute, with either separator.
    for (const char* bad : {"..\\x", "wnd\\..\\..\\x", "/etc/passwd", "\\etc"}) {
        EXPECT_FALSE(os::ResolveBelow(dir.path().string(), bad).has_value()) << bad;
        EXPECT_EQ(os::GetLastError(), ERROR_BAD_PATHNAME);
    }
    // ".." that stays inside is fine; a missing name keeps its spelling.
    EXPECT_EQ(*os::ResolveBelow(dir.path().string(), "wnd\\..\\WND\\skin.def"),
              dir.File("wnd/skin.def"));
    // The part that exists takes its spelling from disk, Wnd becoming wnd, while New.txt has
    // nothing to match and is kept for a file yet to be created.
    EXPECT_EQ(*os::ResolveBelow(dir.path().string(), "Wnd\\New.txt"), dir.File("wnd/New.txt"));
}

TEST(OsFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    fixtures::TempDir dir;
    const std::string p = dir.File("data.bin");
    const struct {
        fixtures::OddFile kind;
        std::uint32_t open;   // reading, 0: opens
        std::uint32_t small;  // ReadSmallFile with a 64 KiB limit
    } cases[] = {
        {fixtures::OddFile::Fifo, ERROR_BAD_FILE_TYPE, ERROR_BAD_FILE_TYPE},
        {fixtures::OddFile::ZeroDevice, ERROR_BAD_FILE_TYPE, ERROR_BAD_FILE_TYPE},
        // A regular file: the size checks are for the readers.
        {fixtures::OddFile::Sparse, ERROR_SUCCESS, ERROR_FILE_TOO_LARGE},
        {fixtures::OddFile::Folder, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fixtures::OddFileName(c.kind));
        fixtures::MakeOddFile(p, c.kind);
        // Opening a fifo in the plain way waits until a writer comes, and reading a zero device
        // has no end. The time limit at the foot of the loop turns such a wait into a failure.
        const auto start = std::chrono::steady_clock::now();
        const os::FileHandle h = os::CreateFile(p.c_str(), os::kAccessRead, os::kShareRead,
                                                os::FileDisposition::OpenExisting);
        EXPECT_EQ(h != os::kInvalidFile, c.open == ERROR_SUCCESS);
        if (h == os::kInvalidFile)
            EXPECT_EQ(os::GetLastError(), c.open);
        else
            os::CloseFile(h);
        // A refused read must leave the caller's string as it was, and each of the four kinds is
        // refused, the sparse file for its size.
        std::string text = "untouched";
        EXPECT_EQ(os::ReadSmallFile(p.c_str(), 64 * 1024, &text), c.small);
        EXPECT_EQ(text, "untouched");
        // The sparse file is left out because it is a regular file and opens, the folder because
        // it is refused with a different code.
        if (c.kind != fixtures::OddFile::Sparse && c.kind != fixtures::OddFile::Folder) {
            EXPECT_EQ(os::CreateFile(p.c_str(), os::kAccessWrite, os::kShareNone,
                                     os::FileDisposition::CreateAlways),
                      os::kInvalidFile)
                << "nor is one written to";
            EXPECT_EQ(os::GetLastError(), ERROR_BAD_FILE_TYPE);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

// The short open for reading gives what CreateFile for reading gives, and
// the size and change time of the file it opened.
TEST(OsFile, OpenForReadingIsTheReadingCreateFile) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "wnd");
    fixtures::WriteFileText(dir.File("wnd/skin.def"), "skin");
    fixtures::WriteFileText(dir.File("held"), "held by a writer");
    // Held until the test ends and sharing nothing, so the case "held" fails for both ways of
    // opening.
    const os::ScopedHandle writer(os::CreateFile(dir.File("held").c_str(), os::kAccessWrite,
                                                 os::kShareNone,
                                                 os::FileDisposition::OpenExisting));
    ASSERT_TRUE(writer.Valid());
    fixtures::MakeOddFile(dir.File("fifo"), fixtures::OddFile::Fifo);
    fixtures::MakeOddFile(dir.File("zero"), fixtures::OddFile::ZeroDevice);
    const struct {
        std::string path;
        std::uint64_t size;  // of a file that opens
    } cases[] = {
        {dir.File("wnd/skin.def"), 4},
        {dir.path().string() + "/WND\\Skin.DEF", 4},  // a data name
        {dir.File("missing"), 0},
        {dir.File("nofolder/x"), 0},
        {dir.File("wnd"), 0},
        {dir.File("fifo"), 0},
        {dir.File("zero"), 0},
        {dir.File("held"), 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Both ways of opening start from the same odd value, so a difference in whether they set
        // the last error shows up as well as a difference in the code.
        os::SetLastError(12345);
        const os::ScopedHandle general(os::CreateFile(
            c.path.c_str(), os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
        const std::uint32_t generalError = os::GetLastError();
        std::uint64_t expectedSize = 0;
        std::int64_t expectedTime = 0;
        if (general.Valid()) {
            ASSERT_TRUE(os::GetFileSizeAndChangeTime(general.Get(), &expectedSize, &expectedTime));
        }
        // Preset to a value that fits none of the files, so a size that was not filled in fails
        // the comparison.
        std::uint64_t size = 99;
        std::int64_t time = 99;
        os::SetLastError(12345);
        const os::ScopedHandle shortOpen(os::OpenForReading(c.path.c_str(), &size, &time));
        EXPECT_EQ(os::GetLastError(), generalError);
        ASSERT_EQ(shortOpen.Valid(), general.Valid());
        // The cases that do not open end here, after their error has been compared; the size in
        // their rows is not used.
        if (!shortOpen.Valid())
            continue;
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(size, expectedSize);
        EXPECT_EQ(time, expectedTime);
        // Opening without waiting on a fifo can be done with O_NONBLOCK, but the flag must not
        // stay on the descriptor that the caller reads from.
        EXPECT_EQ(::fcntl(shortOpen.Get(), F_GETFL) & O_NONBLOCK, 0) << "reads block as usual";
        char text[8] = {};
        std::uint32_t done = 0;
        EXPECT_TRUE(os::ReadFile(shortOpen.Get(), text, 4, &done));
        // Both cases that open lead to the same file on disk, so one expected text serves them.
        EXPECT_EQ(std::string(text, done), "skin");
        // Held for the sharing rules as any reading handle.
        EXPECT_EQ(os::CreateFile(c.path.c_str(), os::kAccessWrite, os::kShareNone,
                                 os::FileDisposition::OpenExisting),
                  os::kInvalidFile);
        EXPECT_EQ(os::GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(os::OpenForReading(nullptr, nullptr, nullptr), os::kInvalidFile);
    EXPECT_EQ(os::GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(OsFile, SmallFilesAreReadUpToTheirLimit) {
    fixtures::TempDir dir;
    const std::string p = dir.File("list.txt");
    fixtures::WriteFileText(p, std::string(100, 'a'));
    std::string text;
    // The limit is inclusive: 100 bytes pass a limit of 100 and are too large for 99.
    EXPECT_EQ(os::ReadSmallFile(p.c_str(), 100, &text), ERROR_SUCCESS);
    EXPECT_EQ(text, std::string(100, 'a'));
    EXPECT_EQ(os::ReadSmallFile(p.c_str(), 99, &text), ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(os::ReadSmallFile(dir.File("missing").c_str(), 99, &text), ERROR_FILE_NOT_FOUND);
}

TEST(OsPath, NativeFoldersAreTakenAsWrittenDataNamesBelowThem) {
    fixtures::TempDir dir;
    // A native folder whose name holds a backslash, and one of code page 932
    // bytes whose trail byte is 0x5C ("表").
    const std::string slashed = dir.File("my\\games");
    const std::string table = dir.File("\x95\x5C");
    std::filesystem::create_directories(slashed + "/cur");
    std::filesystem::create_directories(table);
    fixtures::WriteFileText(slashed + "/cur/cur.def", "list");
    fixtures::WriteFileText(table + "/x.txt", "x");

    // The folder my\games exists as written, so its backslash is kept as part of the name. Only
    // the rest is looked up as a data name, and CUR\Cur.DEF becomes cur/cur.def.
    EXPECT_EQ(os::ResolvePathCase(slashed + "/CUR\\Cur.DEF"), slashed + "/cur/cur.def");
    // The slash at the end of the base is not doubled in the result.
    EXPECT_EQ(*os::ResolveBelow(slashed + "/", "cur\\CUR.def"), slashed + "/cur/cur.def");
    // 0x95 is a lead byte, so the 0x5C after it belongs to the character and the next backslash is
    // the separator. Splitting at the first one would look for a folder that is not there.
    EXPECT_EQ(*os::ResolveBelow(dir.path().string(), "\x95\x5C\\X.TXT"), table + "/x.txt");
    EXPECT_EQ(os::ToNativeSeparators("\x95\x5C\\a\\b"), "\x95\x5C/a/b");
    EXPECT_EQ(os::GetPathKind((slashed + "/cur").c_str()), os::PathKind::Folder);

    // A folder that does not exist as written is read with backslash
    // separators, as a data name would be.
    std::filesystem::create_directories(dir.path() / "a" / "b");
    // There is no folder named A\b, so the backslash is taken as a separator and A is matched to
    // a.
    EXPECT_EQ(os::ResolvePathCase(dir.path().string() + "/A\\b"), dir.File("a/b"));

    // Folders are made where the native path says, backslash and all.
    ASSERT_TRUE(os::CreateFolder(dir.File("new\\one").c_str()));
    // Had the backslash been read as a separator, there would be a folder "new" with "one" in it;
    // the next check rules that out.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "new\\one"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "new"));
}

TEST(OsLastError, ErrnoMapping) {
    // The codes are written as plain numbers, which ties the mapping to the Win32 values
    // themselves. ENOENT and ENOTDIR stay apart as 2 and 3, the difference between a missing file
    // and a broken path, and EBUSY becomes 32, the sharing violation.
    const struct {
        int err;
        std::uint32_t code;
    } cases[] = {{0, 0},      {ENOENT, 2},   {ENOTDIR, 3},  {EACCES, 5},  {EIO, 29},
                 {EBUSY, 32}, {EEXIST, 183}, {ENOSPC, 112}, {EINVAL, 87}, {EBADF, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(os::Win32ErrorFromErrno(c.err), c.code) << c.err;
}

}  // namespace

}  // namespace talvenia::os
