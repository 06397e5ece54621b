/*
 * Exercises local save slots on real files: paths, writing, reading, backups, copies between
 * slots, deletion and the retry dialog. Most checks go through TitleOf, which reads a slot back
 * from disk and gives the title that marks its content. Trouble comes from two global hooks:
 * SetSafeWriteFailure makes writes fail with a chosen error, and SetSafeWriteStopStep stops a
 * write at a counted step and returns the steps taken. Both stay armed until changed, so a test
 * has to disarm them before it relies on normal writes.
 */
#include "engine/save/SaveSlots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LocalSaveFixture.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SystemInf.h"
#include "platform/dialog/MessageBox.h"
#include "engine/save/SafeFile.h"
#include "platform/os/File.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;

class SaveSlotsTest : public LocalSaveFixture {
protected:
    void SetUp() override {
        LocalSaveFixture::SetUp();
        LocalSceneParam().Reset();
        // The lambda keeps a pointer to this fixture, so TearDown has to put the old backend back;
        // a later message box would otherwise call into a destroyed object.
        previous_ = dialog::SetMessageBoxBackend([this](const dialog::MessageBoxRequest& r) {
            boxes.push_back(r);
            // Runs after the request is recorded and before the answer goes back, so a hook can
            // change the failure state between two write tries.
            if (onBox)
                onBox();
            return answer;
        });
    }
    void TearDown() override {
        dialog::SetMessageBoxBackend(previous_);
        LocalSaveFixture::TearDown();
    }

    // A save whose title tells it apart.
    HRESULT Save(std::uint32_t slot, const char* title) {
        LocalSceneParam().SetSceneTitle(title, 36);
        return WriteLocalSaveBlankThumbnails(slot);
    }
    // The title a reader of the slot sees, "" when it reads nothing.
    std::string TitleOf(std::uint32_t slot) {
        // Clearing the global header keeps an earlier title out of the result. Afterwards it holds
        // what the slot's file gave, and some tests go on to check it.
        g_LocalSaveHeader = SLocalSaveHeader{};
        return Succeeded(ReadLocalSaveSlotHeader(slot)) ? g_LocalSaveHeader.m_szTitle : "";
    }
    static bool Exists(std::uint32_t slot) {
        return GetLocalSaveAttributes(slot) != os::kInvalidFileAttributes;
    }

    std::vector<dialog::MessageBoxRequest> boxes;
    // No is the default because Yes would make the retry writer loop for as long as an injected
    // failure stays armed.
    int answer = dialog::IDNO;
    std::function<void()> onBox;

private:
    dialog::MessageBoxBackend previous_;
};

TEST_F(SaveSlotsTest, PathsAndCompanionSlots) {
    char buffer[kLocalSavePathMin];
    for (const auto& [slot, end] :
         {std::pair{7u, "_0007.bin"}, {2000u, "_2000.bin"}, {12345u, "_12345.bin"}}) {
        ASSERT_TRUE(BuildLocalSavePath(buffer, slot));
        EXPECT_EQ(std::string(buffer), dir.File(std::string("TalveniaKR4417") + end));
    }
    EXPECT_FALSE(BuildLocalSavePath(nullptr, 1));
    EXPECT_FALSE(BuildLocalSavePath(buffer, 1, 8));

    // Slots 1 to 103 have a retry save 2000 higher and a restore point 3000 higher. Retry slots
    // 2000 to 2103 have only a restore point, 2000 higher, so 5 leads to 2005 and then to 4005.
    // Zero means no companion.
    const struct {
        std::uint32_t slot, retry, restore;
    } cases[] = {{1, 2001, 3001}, {103, 2103, 3103}, {104, 0, 0},     {0, 0, 0},
                 {2000, 0, 4000}, {2001, 0, 4001},   {2103, 0, 4103}, {2104, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetRetrySlotOf(c.slot), c.retry) << c.slot;
        EXPECT_EQ(GetRestorePointSlotOf(c.slot), c.restore) << c.slot;
    }
    EXPECT_EQ(GetRestorePointSlotOf(GetRetrySlotOf(5)), 4005u);
    for (auto* op : {StoreRetrySave, StoreRestorePoint, StoreRetryRestorePoint, FetchRetrySave,
                     FetchRestorePoint, FetchRetryRestorePoint})
        EXPECT_EQ(op(104), E_INVALIDARG);
}

TEST_F(SaveSlotsTest, SlotZeroIsNeverALocalSave) {
    OpenLog();
    EXPECT_EQ(WriteLocalSave(0, &small, &large), E_INVALIDARG);
    EXPECT_TRUE(Logged("ローカルセーブはインデックスゼロに出力できません。"));
    EXPECT_EQ(WriteLocalSaveBlankThumbnails(0), E_INVALIDARG);
    EXPECT_FALSE(DeleteLocalSave(0));
    EXPECT_EQ(ReadLocalSaveSlotHeader(0), E_INVALIDARG);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SaveSlotsTest, SaveReadAndDelete) {
    g_LocalSaveHeader.m_qwPlayTime = 5000;
    ASSERT_EQ(Save(5, "first"), S_OK);
    EXPECT_NE(g_LocalSaveHeader.m_ftSaveTime, 0u);
    EXPECT_EQ(VerifyLocalSaveSlot(5), S_OK);
    EXPECT_EQ(TitleOf(5), "first");
    // TitleOf zeroed the header, so the 5000 can only have come from the file.
    EXPECT_EQ(g_LocalSaveHeader.m_qwPlayTime, 5000u);
    ASSERT_EQ(Save(5, "second"), S_OK);  // the first becomes the backup
    EXPECT_EQ(TitleOf(5), "second");

    // A damaged slot file gives way to its backup, for every reader.
    const std::string path = SaveSlotFilePath(5);
    // One flipped bit is enough to make the slot file fail its check. The readers then take the
    // backup, which holds the save before it.
    Bytes bytes = fixtures::ReadFileBytes(path);
    bytes[150] ^= 1;
    fixtures::WriteFileBytes(path, bytes);
    EXPECT_EQ(TitleOf(5), "first");
    EXPECT_EQ(VerifyLocalSaveSlot(5), S_OK);
    EXPECT_TRUE(Exists(5));
    CRWFile file;
    EXPECT_EQ(OpenLocalSaveSlotAtScene(5, &file), S_OK);
    EXPECT_EQ(file.Close(), S_OK);

    // Deleting forgets the remembered slot (an index, one below the slot
    // number) only when it is this one, and leaves no copy that could bring
    // the slot back.
    ASSERT_EQ(Save(6, "other"), S_OK);
    // Index 5 stands for slot 6. Deleting slot 5 must therefore leave it at 5, and deleting slot 6
    // must set it to -1.
    g_SystemInf.SetLastSavedSlot(5);
    EXPECT_TRUE(DeleteLocalSave(5));
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), 5);
    EXPECT_TRUE(DeleteLocalSave(6));
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), -1);
    EXPECT_FALSE(Exists(5));
    EXPECT_EQ(TitleOf(5), "");
    EXPECT_NE(VerifyLocalSaveSlot(5), S_OK);
    EXPECT_FALSE(DeleteLocalSave(5));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SaveSlotsTest, BlankThumbnailsWriteTheBytesOfBlackSurfaces) {
    // The old way: black surfaces in the display format, encoded as the
    // save is written.
    CSSurface black[2];
    ASSERT_EQ(black[0].CreateSystemSurface(&g_Graphics, kSmallThumbWidth, kSmallThumbHeight, 0),
              S_OK);
    ASSERT_EQ(black[1].CreateSystemSurface(&g_Graphics, kLargeThumbWidth, kLargeThumbHeight, 0),
              S_OK);
    ASSERT_EQ(black[0].FillRGB(0, 0), S_OK);
    ASSERT_EQ(black[1].FillRGB(0, 0), S_OK);
    const std::string reference = dir.File("reference.bin");
    // The second save takes the pictures the first encoded.
    for (const char* title : {"first", "second"}) {
        ASSERT_EQ(Save(5, title), S_OK);
        // Save has just filled the global header with this title and save time. Writing the
        // reference from the same header lets the two files be compared byte for byte.
        ASSERT_EQ(WriteLocalSaveFile(reference.c_str(), &g_LocalSaveHeader, &black[0], &black[1]),
                  S_OK);
        EXPECT_EQ(fixtures::ReadFileBytes(SaveSlotFilePath(5)), fixtures::ReadFileBytes(reference))
            << title;
    }

    // A save of real pictures after them keeps its own.
    ASSERT_EQ(WriteLocalSave(6, &small, &large), S_OK);
    SLocalSaveHeader h{};
    CSSurface s, l;
    ASSERT_EQ(
        s.CreateSystemSurface(&g_Graphics, kSmallThumbWidth, kSmallThumbHeight, gpu::fmt::A8R8G8B8),
        S_OK);
    ASSERT_EQ(
        l.CreateSystemSurface(&g_Graphics, kLargeThumbWidth, kLargeThumbHeight, gpu::fmt::A8R8G8B8),
        S_OK);
    ASSERT_EQ(ReadLocalSaveInfo(SaveSlotFilePath(6).c_str(), &h, &s, &l), S_OK);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {99u, 74u}, {37u, 51u}}) {
        EXPECT_EQ(Pixel(s, x, y), Pixel(small, x, y));
        EXPECT_EQ(Pixel(l, x * 4, y * 4), Pixel(large, x * 4, y * 4));
    }
}

TEST_F(SaveSlotsTest, WorkingFilesMoveWithTheSlot) {
    // Saving into 5 with no restore point removes the stale 3005.
    ASSERT_EQ(Save(3005, "stale"), S_OK);
    ASSERT_EQ(Save(kRetrySaveSlot, "retry"), S_OK);
    // Nothing is in the current restore point slot yet, so storing it deletes the target instead
    // of leaving a file from an older save beside the new one.
    EXPECT_EQ(StoreRestorePoint(5), S_OK);
    EXPECT_EQ(StoreRetrySave(5), S_OK);
    EXPECT_FALSE(Exists(3005));
    EXPECT_EQ(TitleOf(2005), "retry");

    // Loading 2000 makes the retry restore point the restore point.
    ASSERT_EQ(Save(kRestorePointSlot, "restore"), S_OK);
    ASSERT_EQ(Save(kRetryRestorePointSlot, "retry restore"), S_OK);
    // Slot 2000 has 4000 as its restore point. The fetch copies that over the current one, so the
    // title changes from "restore" to "retry restore".
    EXPECT_EQ(FetchRestorePoint(kRetrySaveSlot), S_OK);
    EXPECT_EQ(TitleOf(kRestorePointSlot), "retry restore");

    // Fetching from a slot without working files removes the current ones.
    EXPECT_EQ(FetchRetrySave(9), S_OK);
    EXPECT_FALSE(Exists(kRetrySaveSlot));
    EXPECT_TRUE(DeleteRetrySave() == false);
}

// A save into slot 1 stopped at any step between the slot's commit and its
// working files': a load takes the slot's own retry save, or none, never
// the previous save's.
TEST_F(SaveSlotsTest, AStopBetweenASlotAndItsWorkingFilesNeverPairsThemWrongly) {
    const auto saveSlot1 = [this](const char* title, const char* retry) {
        HRESULT hr = Save(kRetrySaveSlot, retry);
        if (Succeeded(hr))
            hr = Save(1, title);
        return Succeeded(hr) ? StoreSlotCompanions(1) : hr;
    };
    // The retry save a load of slot 1 fetches; "" when none.
    const auto fetched = [this] {
        // The fetch overwrites or removes the current retry save, so each pass has to write it
        // again before the next store.
        EXPECT_EQ(FetchRetrySave(1), S_OK);
        return TitleOf(kRetrySaveSlot);
    };
    ASSERT_EQ(saveSlot1("A", "retry A"), S_OK);
    EXPECT_EQ(fetched(), "retry A");
    bool whole = false;
    for (int step = 0; !whole; ++step) {
        SCOPED_TRACE("stopped at step " + std::to_string(step));
        ASSERT_EQ(saveSlot1("A", "retry A"), S_OK);
        ASSERT_EQ(Save(kRetrySaveSlot, "retry B"), S_OK);
        SetSafeWriteStopStep(step);
        HRESULT hr = Save(1, "B");
        if (Succeeded(hr))
            hr = StoreSlotCompanions(1);
        // A pass is whole when both calls succeed and the count doesn't go past the stop. With 12
        // steps in the sequence, stops 0 to 11 fall inside it and 12 ends the loop. A failed call
        // skips this count, so the next line disarms the hook in either case.
        whole = Succeeded(hr) && SetSafeWriteStopStep(-1) <= step;
        SetSafeWriteStopStep(-1);
        const std::string slot = TitleOf(1);
        const std::string retry = fetched();
        // The slot's own title decides which retry save is right. Finding none is also accepted,
        // but one that belongs to the other save is not.
        if (slot == "A") {
            EXPECT_TRUE(retry == "retry A" || retry.empty()) << retry;
        } else {
            EXPECT_TRUE(retry == "retry B" || retry.empty()) << slot << " with " << retry;
        }
        if (whole) {
            EXPECT_EQ(retry, "retry B");
        }
        ASSERT_LT(step, 100);
    }
    // A slot saved before its working files were marked pairs as it did.
    ASSERT_EQ(saveSlot1("C", "retry C"), S_OK);
    const std::string mark = SaveSlotFilePath(1).substr(0, SaveSlotFilePath(1).rfind('.'));
    // Both the mark and its backup go, so nothing is left to say which save the retry file belongs
    // to. The fetch then accepts it as it is.
    for (const std::string& f : {mark + ".pair", BackupPathOf(mark + ".pair")})
        std::filesystem::remove(f);
    EXPECT_EQ(fetched(), "retry C");
}

TEST_F(SaveSlotsTest, AFailedFetchLeavesNoOtherGamesWorkingFile) {
    ASSERT_EQ(Save(kRetrySaveSlot, "another game"), S_OK);
    ASSERT_EQ(Save(2007, "slot 7"), S_OK);
    // Armed after the two saves, so the copy from 2007 into the working slot is what fails. The
    // fetch still returns S_OK, and it removes the other game's file instead of leaving it for
    // slot 7.
    SetSafeWriteFailure(os::ERROR_DISK_FULL);
    EXPECT_EQ(FetchRetrySave(7), S_OK);
    SetSafeWriteFailure(0);
    EXPECT_FALSE(Exists(kRetrySaveSlot));
    EXPECT_EQ(TitleOf(2007), "slot 7");
}

TEST_F(SaveSlotsTest, RetryWriterExplainsAndAsksAgain) {
    ASSERT_EQ(Save(5, "old"), S_OK);
    const Bytes old = fixtures::ReadFileBytes(SaveSlotFilePath(5));
    LocalSceneParam().SetSceneTitle("new", 3);

    const struct {
        std::uint32_t error;
        const char* explanation;
    } cases[] = {
        {os::ERROR_DISK_FULL, "\n保存先ディスクの容量が足りませんでした。\n"},
        {os::ERROR_ACCESS_DENIED, "\n保存先ファイルのアクセス権がありませんでした。\n"},
        {os::ERROR_SHARING_VIOLATION,
         "\nファイルが他のアプリケーションによって使用されている為に書き込めませんでした。\n"},
        {6009, "\n保存先ファイルは読み取り専用になっていました。\n"},
        {os::ERROR_FILE_NOT_FOUND, ""},
    };
    OpenLog();
    // With No as the answer, each error gives one box and returns its own HRESULT. An error
    // without an explanation, such as ERROR_FILE_NOT_FOUND, leaves just the code line and the
    // question.
    for (const auto& c : cases) {
        boxes.clear();
        SetSafeWriteFailure(c.error);
        const HRESULT hr = HResultFromWin32(c.error);
        EXPECT_EQ(WriteLocalSaveWithRetry(5), hr) << c.error;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].flags & 0xFFFF, 0x34u);
        char head[64];
        std::snprintf(head, sizeof head, "hr=0x%08x, ix=5\n", static_cast<std::uint32_t>(hr));
        const std::string expected = std::string("セーブデータの保存に失敗しました。\n") + head +
                                     c.explanation +
                                     "\n［はい］で再度、書き込み。［いいえ］で保存しません。";
        EXPECT_EQ(text::Cp932ToUtf8(boxes[0].text), expected) << c.error;
        EXPECT_EQ(LoggedTexts().back(), expected) << "the box is logged as shown";
        EXPECT_EQ(fixtures::ReadFileBytes(SaveSlotFilePath(5)), old) << "the old save stays";
    }

    // Yes tries again; here the disk has room by the second try.
    boxes.clear();
    SetSafeWriteFailure(os::ERROR_DISK_FULL);
    answer = dialog::IDYES;
    int shown = 0;
    // Two writes fail and show a box each. The second box clears the failure, so the third write
    // succeeds; without this the Yes answer would repeat forever.
    onBox = [&shown] {
        if (++shown == 2)
            SetSafeWriteFailure(0);
    };
    EXPECT_EQ(WriteLocalSaveWithRetry(5), S_OK);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TitleOf(5), "new");
}

TEST_F(SaveSlotsTest, ASharingViolationIsTriedThreeTimes) {
    ASSERT_EQ(Save(kRestorePointSlot, "restore"), S_OK);
    SetSafeWriteFailure(os::ERROR_SHARING_VIOLATION);
    // Setting the stop step also restarts the count, so the steps of the Save above are not
    // included.
    const int before = SetSafeWriteStopStep(-1);
    (void)before;  // only the steps counted from here matter
    // Another program may hold a file only briefly, so this error is tried again: three tries,
    // each ending at its create, count 3.
    EXPECT_EQ(CopySlotFile(kRestorePointSlot, 3001), HR_SHARING_VIOLATION);
    EXPECT_EQ(SetSafeWriteStopStep(-1), 3) << "one failed create per try";
    SetSafeWriteFailure(os::ERROR_DISK_FULL);
    EXPECT_EQ(CopySlotFile(kRestorePointSlot, 3001), HResultFromWin32(os::ERROR_DISK_FULL));
    EXPECT_EQ(SetSafeWriteStopStep(-1), 1) << "any other error at once";
}

// Every writer of a slot, stopped at each of its steps, leaves the slot
// verifying with the old or the new content.
TEST_F(SaveSlotsTest, AStoppedWriteLeavesTheSlotWhole) {
    const struct {
        const char* name;
        std::function<HRESULT()> write;
    } writers[] = {
        {"save", [this] { return Save(5, "new"); }},
        {"copy", [] { return CopySlotFile(3000, 5); }},
    };
    for (const auto& w : writers) {
        for (int step = 0;; ++step) {
            // The first pass has no slot to delete, so a false result is fine then. Deleting also
            // removes the backup, which could hold a title from the pass before.
            ASSERT_TRUE(DeleteLocalSave(5) || !Exists(5));
            ASSERT_EQ(Save(5, "old"), S_OK);
            ASSERT_EQ(Save(3000, "new"), S_OK);
            LocalSceneParam().SetSceneTitle("new", 3);
            SetSafeWriteStopStep(step);
            const HRESULT hr = w.write();
            const int taken = SetSafeWriteStopStep(-1);
            const std::string title = TitleOf(5);
            EXPECT_TRUE(title == "old" || title == "new") << w.name << " step " << step;
            EXPECT_EQ(VerifyLocalSaveSlot(5), S_OK) << w.name << " step " << step;
            EXPECT_TRUE(Exists(5)) << w.name << " step " << step;
            if (Succeeded(hr) && taken <= step) {
                EXPECT_EQ(title, "new") << w.name;
                // If a writer bypassed the counted steps, taken would be 0 and the loop would end
                // at step 0 having tested nothing.
                EXPECT_GT(step, 2) << w.name << ": the steps were counted";
                break;
            }
        }
    }
}

}  // namespace

}  // namespace talvenia::engine
