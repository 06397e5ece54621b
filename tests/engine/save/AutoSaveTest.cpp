/*
 * Runs auto saves against the local save slots and checks the slot chosen, the list kept in memory
 * and the warning shown when a write fails. AutoSave takes slots 101 to 103 in turn, and
 * GetAutoSaveEntry reads the list back with index 0 as the newest. The list and the message box
 * backend outlive a test, so the fixture clears the one and restores the other.
 */
#include "engine/save/AutoSave.h"

#include <gtest/gtest.h>

#include <vector>

#include "LocalSaveFixture.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/File.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class AutoSaveTest : public LocalSaveFixture {
protected:
    void SetUp() override {
        LocalSaveFixture::SetUp();
        ResetAutoSaveState();
        LocalSceneParam().Reset();
        // The lambda holds this, so TearDown has to put the previous backend back before the
        // fixture is destroyed. Answering IDNO declines the retry question, so a failing save ends
        // instead of asking again.
        previous_ = dialog::SetMessageBoxBackend([this](const dialog::MessageBoxRequest& r) {
            boxes.push_back(r);
            return dialog::IDNO;
        });
    }
    void TearDown() override {
        dialog::SetMessageBoxBackend(previous_);
        ResetAutoSaveState();
        LocalSaveFixture::TearDown();
    }
    SAutoSaveEntry Entry(std::uint32_t i) {
        SAutoSaveEntry e{};
        EXPECT_EQ(GetAutoSaveEntry(i, &e), S_OK);
        return e;
    }

    std::vector<dialog::MessageBoxRequest> boxes;

private:
    dialog::MessageBoxBackend previous_;
};

TEST_F(AutoSaveTest, SlotsRotateAndSituationsAreNumbered) {
    EXPECT_EQ(CountAutoSaves(), 0u);
    ASSERT_EQ(AutoSave(1), S_OK);
    EXPECT_EQ(Entry(0).slot, 101u);
    EXPECT_EQ(Entry(2).slot, 0u) << "an empty entry";
    ASSERT_EQ(AutoSave(0), S_OK);
    ASSERT_EQ(AutoSave(1), S_OK);
    EXPECT_EQ(CountAutoSaves(), 3u);
    // Newest first: situation 1 (number 1), 0 (1), 1 (2).
    const std::uint32_t expected[3][3] = {{103, 1, 1}, {102, 0, 1}, {101, 1, 2}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const SAutoSaveEntry e = Entry(i);
        EXPECT_EQ(e.slot, expected[i][0]) << i;
        EXPECT_EQ(e.situation, expected[i][1]) << i;
        EXPECT_EQ(e.number, expected[i][2]) << i;
    }
    // The new entry replaces the oldest one, which also used slot 101, so the count stays at 3.
    ASSERT_EQ(AutoSave(2), S_OK);
    EXPECT_EQ(Entry(0).slot, 101u) << "the fourth save writes 101 again";
    EXPECT_EQ(CountAutoSaves(), 3u);
    for (const std::uint32_t slot : {101u, 102u, 103u})
        EXPECT_EQ(VerifyLocalSaveSlot(slot), S_OK) << slot;

    SAutoSaveEntry out;
    EXPECT_EQ(GetAutoSaveEntry(3, &out), E_INVALIDARG);
    EXPECT_EQ(GetAutoSaveEntry(0, nullptr), E_INVALIDARG);
    ResetAutoSaveState();
    EXPECT_EQ(CountAutoSaves(), 0u);
}

TEST_F(AutoSaveTest, RefusalsAndAbandonedWrites) {
    OpenLog();
    EXPECT_EQ(AutoSave(3), E_INVALIDARG);
    EXPECT_TRUE(Logged("dwSituation に範囲外の値を指定しています。"));
    EXPECT_EQ(GetLocalSaveAttributes(101), os::kInvalidFileAttributes) << "nothing written";

    ASSERT_EQ(AutoSave(0), S_OK);
    const SAutoSaveEntry before = Entry(0);
    SetSafeWriteFailure(os::ERROR_DISK_FULL);
    capture.Clear();
    // S_OK comes back although nothing was saved: the caller learns of the failure from the box
    // and the log, not from the result.
    EXPECT_EQ(AutoSaveOrWarn(1), S_OK);
    // Switched off before the ASSERT below, which would leave the test with the failure still set.
    SetSafeWriteFailure(0);
    ASSERT_EQ(boxes.size(), 2u) << "the retry question, then the notice";
    // 0x80070070 is the HRESULT form of Win32 error 112 (0x70), the disk-full error set above.
    EXPECT_EQ(text::Cp932ToUtf8(boxes[1].text), "オートセーブできませんでした。[0x80070070]");
    EXPECT_EQ(LoggedTexts().back(), "オートセーブできませんでした。[0x80070070]");
    EXPECT_EQ(boxes[1].flags & 0xFF, 0x10u);
    EXPECT_TRUE(capture.Contains("AutoSave : Save failed! : PhisIndex=1, Situation=1"));
    // The failed save was due for slot 102; it adds no entry and leaves no file there.
    EXPECT_EQ(CountAutoSaves(), 1u);
    EXPECT_EQ(Entry(0).slot, before.slot);
    EXPECT_EQ(GetLocalSaveAttributes(102), os::kInvalidFileAttributes);
}

TEST_F(AutoSaveTest, SituationNames) {
    EXPECT_EQ(text::Cp932ToUtf8(GetAutoSaveSituationName(0)), "開始位置");
    EXPECT_EQ(text::Cp932ToUtf8(GetAutoSaveSituationName(1)), "選択");
    EXPECT_EQ(text::Cp932ToUtf8(GetAutoSaveSituationName(2)), "ミッション");
    EXPECT_STREQ(GetAutoSaveSituationName(3), "<invalid>");
}

}  // namespace

}  // namespace talvenia::engine
