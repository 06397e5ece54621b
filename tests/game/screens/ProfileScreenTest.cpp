/*
 * Opens the character profile screen on three characters loaded from a table the fixture writes
 * itself, and checks page turning, switching characters and leaving. The fixture puts the records
 * into an archive and loads them into profiled_; OpenProfile passes pointers to these in the
 * request and runs frames until the screen is idle. The tests then press keys and read the mode
 * and index from the work and the pages and pictures from its panel. Loading takes frames, so a
 * test has to wait for idle again before it reads the result of a page turn or a switch.
 */
#include "game/screens/ScrProfile.h"

#include <gtest/gtest.h>

#include "SkillScreenFixture.h"
#include "fixtures/GoldenImage.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

constexpr std::uint32_t kUp = 0x8, kDown = 0x10, kRight = 0x40, kDecide = 0x80, kCancel = 0x100;

// Characters 1-3 from records: portrait sets 1, 1, 0 of 2, 2, 1 pictures;
// 1 and 2 share their profile image, 3 has one page of the generic set.
class ProfileScreenTest : public screenstest::SkillScreenFixture {
protected:
    void SetUp() override {
        SkillScreenFixture::SetUp();
        std::vector<fixtures::Bytes> rows;
        const struct {
            std::int32_t set, count;
            const char* data;
        } kCharas[] = {{1, 2, "Chara01"}, {1, 2, "Chara01"}, {0, 1, "Chara02"}};
        for (std::uint32_t i = 0; i < 3; ++i) {
            fixtures::CharaRow row;
            row.number = i + 1;
            row.flagsA = 1;
            row.portraitSet = kCharas[i].set;
            row.portraitCount = kCharas[i].count;
            row.dataName = kCharas[i].data;
            rows.push_back(fixtures::CharaRecord(row));
        }
        // Written after the base set-up, which provides the folder, and before the archive state
        // is reset, so that the loads below read this table and nothing opened earlier.
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::BuildVoskArchive({{"CharaInfo.bin", fixtures::GameTable(rows)}}).bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        // Record i holds character number i + 1, so profiled_[0] is character 1. A fatal failure
        // in SetUp keeps the test body from running on half-loaded characters.
        for (std::uint32_t i = 0; i < 3; ++i) {
            profiled_[i].Clear();
            ASSERT_EQ(profiled_[i].LoadTableFromArchive("CharaInfo.bin", i), S_OK);
        }
    }
    void OpenProfile(int count) {
        request_.Init();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(request_.PushChara(&profiled_[i], 1), S_OK);
        request_.code = kExclProfile;
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Profile() && Profile()->IsIdle(); }));
        Sounds().clear();
    }
    // Null as well when another screen's work runs in the node, which lets
    // CancelLeavesThroughTheBackTab wait for the profile to go.
    CKelProfileWork* Profile() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node) ? dynamic_cast<CKelProfileWork*>(node->GetWork())
                                                 : nullptr;
    }
    CCharaInfo profiled_[3];
};

TEST_F(ProfileScreenTest, PagesTurnFromTheArrowsTheKeysReach) {
    OpenProfile(3);
    const CProfilePanel& panel = Profile()->Panel();
    EXPECT_EQ(panel.GetX(), 800 - (800 - panel.GetWidth())) << "800 - t (800 - width) at t = 1";
    EXPECT_EQ(panel.GetWidth(), 380);
    EXPECT_EQ(panel.GetPageCount(), 2);
    // The name is made of the portrait set and the page, three digits each: set 1, page 2. Pages
    // count from 1, while the picture indices passed to HasPicture count from 0.
    EXPECT_EQ(panel.PageName(2), "pr-001-002.png");
    EXPECT_TRUE(panel.HasPicture(0));
    EXPECT_TRUE(fixtures::MatchesGolden("profile-at-rest", Capture()));

    Press(kUp);
    EXPECT_EQ(Profile()->GetMode(), CKelProfileWork::kModeArrows);
    EXPECT_EQ(Profile()->GetIndex(), CProfilePanel::kForward) << "on page 1 the forward arrow";
    Press(kRight);
    ASSERT_TRUE(RunUntil([&] { return Profile()->IsIdle() && !panel.IsPictureShown(1); }));
    EXPECT_EQ(panel.GetPage(), 2);
    Press(kDown);
    Press(kUp);
    EXPECT_EQ(Profile()->GetIndex(), CProfilePanel::kBack) << "on a later page the back arrow";
}

TEST_F(ProfileScreenTest, TheSameImageAndSetKeepTheMembersAndNoSetShowsTheGenericFirstPage) {
    OpenProfile(3);
    const CProfilePanel& panel = Profile()->Panel();
    Press(kDown);  // the tabs, then back to the icons to step along them
    Press(kUp);
    Press(kRight);
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return Profile()->IsIdle(); }));
    // Character 2 has the same set and data name as character 1, so the switch changes the current
    // character without queueing a load.
    EXPECT_EQ(Manager()->GetCurrentChara(), &profiled_[1]);
    EXPECT_EQ(panel.QueuedLoads(), 0u) << "the same image and pictures stay loaded";
    EXPECT_TRUE(panel.HasPicture(0));

    Press(kRight);
    Press(kDecide);
    // Character 3 uses set 0 and another image, so this switch does have to load. Checked before
    // any further wait, while the previous page must still be shown.
    ASSERT_FALSE(Profile()->IsIdle()) << "the new pictures are on their way";
    EXPECT_TRUE(panel.HasPicture(0) && panel.IsPictureShown(0)) << "the old page stays meanwhile";
    ASSERT_TRUE(RunUntil([&] { return Profile()->IsIdle(); }));
    EXPECT_EQ(panel.GetPageCount(), 1);
    EXPECT_EQ(panel.PageName(1), "pr-000-001.png");
    EXPECT_TRUE(panel.HasPicture(0));
    Press(kUp);
    EXPECT_EQ(Profile()->GetMode(), CKelProfileWork::kModeIcons) << "one page: no arrows";
    Sounds().clear();
    // The focus is still on the icon of character 3, who is already current, so decide gives the
    // accept sound.
    Press(kDecide);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept}) << "its own icon";
}

TEST_F(ProfileScreenTest, CancelLeavesThroughTheBackTab) {
    OpenProfile(1);
    request_.exitTarget = kExclNoExit;
    Press(kCancel);
    // Without an exit target cancel leaves the screen in place. The null check comes first because
    // the next line reads through the pointer. Once a target is set, the same key ends the screen.
    ASSERT_NE(Profile(), nullptr);
    EXPECT_EQ(Profile()->GetWorkStatus(), kExclWorkStays);
    request_.exitTarget = kExclClose;
    Press(kCancel);
    ASSERT_TRUE(RunUntil([&] { return Profile() == nullptr; }));
}

}  // namespace

}  // namespace talvenia::game
