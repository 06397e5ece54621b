/*
 * Checks how a fatal error is recorded, turned into a message box and kept as the run's exit
 * status. SetExitError and the ReportFatal helpers fill one process-wide record. ShowExitError
 * then shows the box and empties that record, while ExitErrorStatus goes on giving the class it
 * took. The tests read the log and the boxes through the fixture's capture. The last one goes the
 * whole way, from a refused file open to the status and the box.
 */
#include "app/ExitError.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "app/AppGlobals.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/os/File.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

// The record and the status are process-wide, so ResetAppState keeps one test's error out of the
// next. Members are destroyed in reverse order, so capture goes before reset_.
class ExitErrorTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetAppState};
    fixtures::ReportCapture capture;
};

// SetExitError returns whether a record already existed: false for class 3, true for class 7,
// which reaches the log but does not replace the first. Showing the box empties the record, so the
// second ShowExitError adds no box.
TEST_F(ExitErrorTest, FirstRecordWinsAndEveryCallIsLogged) {
    EXPECT_FALSE(SetExitError(SRCLOC, 3, 3, 0x8007049C));
    EXPECT_TRUE(SetExitError(SRCLOC, 7, 0, 5));
    const ExitErrorRecord r = GetExitError();
    EXPECT_EQ(r.errorClass, 3u);
    EXPECT_EQ(r.kind, 3u);
    EXPECT_EQ(r.code, 0x8007049Cu);
    EXPECT_TRUE(capture.Contains("ExitErrorReprot entry : error=3, type=3, code=0x8007049c"));
    EXPECT_TRUE(capture.Contains("ExitErrorReprot entry : error=7, type=0, code=0x00000005"));

    ShowExitError(nullptr);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    ShowExitError(nullptr);
    EXPECT_EQ(capture.Boxes().size(), 1u) << "an exit error is shown once";
    EXPECT_FALSE(HasExitError());
}

TEST_F(ExitErrorTest, TheRunsStatusIsTheFirstClassAndOutlivesTheBox) {
    EXPECT_EQ(ExitErrorStatus(), 0) << "a normal end";
    struct Case {
        std::uint32_t errorClass;
        int status;
    } cases[] = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},    {6, 6},
                 {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11},  {12, 12},
                 {13, 13}, {14, 14}, {15, 15}, {16, 1},  {0x100, 1}};
    // Classes 1 to 15 pass through unchanged and anything above becomes 1. A plain 0x100 would
    // read as 0, a normal end, wherever the status is cut to its low byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorClass);
        // ClearExitError has to drop the status as well as the record, or the first case's class
        // would answer for all the later ones.
        ClearExitError();
        SetExitError(SRCLOC, c.errorClass, 3, 0x80004005);
        ShowExitError(nullptr);
        EXPECT_EQ(ExitErrorStatus(), c.status);
        // ShowExitError emptied the record, so this call is a first record again. It must still
        // leave the status alone.
        SetExitError(SRCLOC, 7, 3, 0x80070005);
        EXPECT_EQ(ExitErrorStatus(), c.status)
            << "a later error, after the box, does not change it";
    }
}

// ExitErrorClassOfHr takes true for writing. The flag matters only for codes that don't name a
// side themselves: E_ACCESSDENIED gives 6 when reading and 7 when writing, while HR_ACCESS_READ
// gives 6 either way. Success codes, S_FALSE included, give class 0.
TEST_F(ExitErrorTest, ClassOfHr) {
    struct Case {
        HRESULT hr;
        std::uint32_t reading;
        std::uint32_t writing;
    };
    const Case cases[] = {
        {S_OK, 0, 0},
        {S_FALSE, 0, 0},
        {HR_WRONG_SAVE_FORMAT, 4, 4},
        {HR_SHARING_READ, 9, 9},
        {HR_SHARING_WRITE, 10, 10},
        {HR_ACCESS_READ, 6, 6},
        {HR_ACCESS_WRITE, 7, 7},
        {HR_FILE_NOT_FOUND, 3, 3},
        {HR_PATH_NOT_FOUND, 3, 3},
        {HR_HANDLE_EOF, 3, 3},
        {HR_DAMAGED_DATA, 3, 3},
        // A short read, a FIFO or device, data its reader refuses.
        {HR_READ_FAULT, 3, 1},
        {HR_OPEN_FAILED, 3, 1},
        {HR_BAD_FILE_TYPE, 3, 1},
        {HR_INVALID_DATA, 3, 1},
        {E_ACCESSDENIED, 6, 7},
        {HR_SHARING_VIOLATION, 9, 10},
        {HR_OUT_OF_VIDEO_MEMORY, 14, 14},
        {HR_NOT_AVAILABLE, 13, 13},
        {E_FAIL, 1, 1},
        {E_OUTOFMEMORY, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.hr));
        EXPECT_EQ(ExitErrorClassOfHr(c.hr, false), c.reading);
        EXPECT_EQ(ExitErrorClassOfHr(c.hr, true), c.writing);
    }
}

// The bracket depends on the kind: kind 3 writes "hr" before the eight hex digits, kind 0 writes
// the digits alone, and kind 5 with code 0x10 gives "5-00000010".
TEST_F(ExitErrorTest, BoxTextOfClassKindAndCode) {
    const std::string closing = text::Cp932("\n\nアプリケーションを終了します。");
    EXPECT_EQ(
        FormatExitErrorText({3, 3, 0x8007049C}),
        text::Cp932("インストールしたデータが破損している可能性があります。再インストールをしてく"
                    "ださい。") +
            std::string(" [ hr8007049c ]") + closing);
    EXPECT_EQ(FormatExitErrorText({1, 0, 0}),
              text::Cp932("エラーが発生しました。") + std::string(" [ 00000000 ]") + closing);
    EXPECT_EQ(FormatExitErrorText({2, 5, 0x10}), std::string(" [ 5-00000010 ]") + closing)
        << "a kind of 4 or more has no class text";

    SetExitError(SRCLOC, 3, 3, 0x8007049C);
    ShowExitError(nullptr);
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, FormatExitErrorText({3, 3, 0x8007049C}));
    // The flags can hold other bits besides the icon, so only the icon bits are compared.
    EXPECT_EQ(boxes[0].flags & dialog::MB_ICONMASK, dialog::MB_ICONERROR);
    EXPECT_EQ(boxes[0].caption, "Talvenia");
}

// SetToldExitError fills the same single record as SetExitError, which is why the next call
// returns true. It also marks the error as told, so ShowExitError empties the record and keeps
// status 2 without a box.
TEST_F(ExitErrorTest, AnErrorToldInItsOwnBoxKeepsItsStatusAndShowsNoSecondBox) {
    EXPECT_FALSE(SetToldExitError(SRCLOC, 2, 3, 0x80070003));
    EXPECT_TRUE(SetExitError(SRCLOC, 1, 0, 0)) << "the first stays";
    ShowExitError(nullptr);
    EXPECT_TRUE(capture.Boxes().empty());
    EXPECT_FALSE(HasExitError());
    EXPECT_EQ(ExitErrorStatus(), 2);
    // A later error is shown as usual.
    SetExitError(SRCLOC, 3, 3, 0x8007049C);
    ShowExitError(nullptr);
    EXPECT_EQ(capture.Boxes().size(), 1u);
}

// ReportFatalHr classes a code by the reading side, so the sharing violation becomes 9 and not 10.
// ReportFatalSaveHr differs for damaged data, where class 3 becomes 4; a denied access stays 6.
TEST_F(ExitErrorTest, FatalHrRecordsClassKindThreeAndCode) {
    EXPECT_FALSE(ReportFatalHr(SRCLOC, S_OK));
    EXPECT_FALSE(HasExitError()) << "a success code records nothing";
    EXPECT_FALSE(ReportFatalHr(SRCLOC, HR_SHARING_VIOLATION));
    EXPECT_EQ(GetExitError().errorClass, 9u);
    EXPECT_EQ(GetExitError().kind, 3u);
    EXPECT_TRUE(capture.Contains("hr=0x80070020"));

    ClearExitError();
    ReportFatalSaveHr(SRCLOC, HR_HANDLE_EOF);
    EXPECT_EQ(GetExitError().errorClass, 4u) << "damaged data in a save is damaged save data";
    ClearExitError();
    ReportFatalSaveHr(SRCLOC, E_ACCESSDENIED);
    EXPECT_EQ(GetExitError().errorClass, 6u);
}

// A data file the program holds open for writing, shared with no one: its
// read is refused as a sharing violation, the read side's class 9.
TEST_F(ExitErrorTest, ADataFileHeldForWritingEndsTheRunAsShared) {
    fixtures::TempDir dir;
    lib::SetHdDataFolder((dir.path().string() + "/").c_str());
    std::filesystem::create_directories(dir.path() / "gd");
    // The member "logo.png" of "gd.arc" is looked for as a loose file in the folder named after
    // the archive, so this path is the one the reader opens.
    const std::string loose = dir.File("gd/logo.png");
    fixtures::WriteFileBytes(loose, fixtures::Bytes(16, 1));
    // The handle must stay open across OpenArchiveMember, since it is what causes the refusal.
    // Declared after dir, it closes before dir is destroyed.
    const os::ScopedHandle writer(os::CreateFile(loose.c_str(), os::kAccessWrite, os::kShareNone,
                                                 os::FileDisposition::OpenExisting));
    ASSERT_TRUE(writer.Valid());
    lib::CArchiveReader reader;
    const HRESULT hr = lib::OpenArchiveMember(&reader, "gd.arc", "logo.png", nullptr);
    // The data folder setting outlives the test, so it is set back before the checks.
    lib::SetHdDataFolder("");
    EXPECT_EQ(hr, HR_SHARING_VIOLATION);
    ReportFatalHr(SRCLOC, hr);
    ShowExitError(nullptr);
    EXPECT_EQ(ExitErrorStatus(), 9);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_NE(capture.Boxes()[0].text.find(text::Cp932("読み取ることができませんでした。")),
              std::string::npos);
}

}  // namespace

}  // namespace talvenia::app
