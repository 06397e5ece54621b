/*
 * Tests the sorvane screen, from the icon arithmetic and the paging of its list up to the whole
 * screen driven by key presses. The fixture writes small archives, loads them into the game tables
 * and gives two of the characters a beast. A test then hands out sorvanes, opens the screen
 * through the manager and steps frames until it is idle before it checks focus, windows, sounds or
 * a golden image. The sorvanes have to be given before the screen opens, and the screen's work is
 * looked up through the manager because a tab can replace it.
 */
#include "game/screens/ScrSorvane.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SkillScreenFixture.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "game/data/GameTables.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

constexpr std::uint32_t kUp = 0x8, kDown = 0x10, kLeft = 0x20, kRight = 0x40, kDecide = 0x80,
                        kCancel = 0x100;

// The member is the ability plus 22, with 0 treated as 1: 0 and 1 both give 23, and 3 gives 25.
// Negative abilities give -1, and so does a sum that would overflow. INT_MAX - 22 is the largest
// ability that still has a member.
TEST(SorvaneValues, TheIconMemberOfAnAbility) {
    struct Case {
        std::int32_t ability, member;
    };
    for (const Case c : {Case{0, 23}, Case{1, 23}, Case{3, 25}, Case{-1, -1}, Case{INT_MIN, -1},
                         Case{INT_MAX, -1}, Case{INT_MAX - 22, INT_MAX}})
        EXPECT_EQ(SorvIconMember(c.ability), c.member) << c.ability;
}

// The skill fixture's beast 1 with picture id 1 and 20 named sorvanes, of
// which 1 teaches skill 2 (timed, 3 turns, ability 2), 2 skill 3
// (permanent), 3 nothing and 4 skill 5 (no duration, ability 0).
// Character 1 ("c01") holds the sorvanes a test gives it; character 2 has
// no god beast; character 3 has a beast but no picture or name plate.
class SorvaneScreenTest : public screenstest::SkillScreenFixture {
protected:
    // Runs after the base fixture's SetUp and puts its own archives in the folder.
    void SetUp() override {
        SkillScreenFixture::SetUp();
        fixtures::GodBeastRow beast;
        beast.beastClass = 2;
        beast.valueA = 1;
        std::vector<fixtures::Bytes> names;
        for (std::int32_t n = 1; n <= 20; ++n)
            names.push_back(fixtures::SorvaneRecord(n, "sorvane " + std::to_string(n)));
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(beast)})},
                 {"Sorvane.bin", fixtures::GameTable(names)}})
                .bytes);
        std::vector<fixtures::Bytes> set;
        for (const fixtures::SkillRow& r : screenstest::SkillScreenSkills())
            set.push_back(fixtures::SkillRecord(r));
        fixtures::WriteFileBytes(
            folder_ + kSkillArchive,
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(set)},
                                        {"list0", fixtures::GameTable({
                                                      fixtures::SkillSorvaneRecord(1, 2),
                                                      fixtures::SkillSorvaneRecord(2, 3),
                                                      fixtures::SkillSorvaneRecord(3, 0),
                                                      fixtures::SkillSorvaneRecord(4, 5),
                                                  })}})
                .bytes);
        // The reset follows the writing of both archives, so the loads below read the new files
        // and not state kept from the base fixture's SetUp.
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        ASSERT_EQ(SorvaneArray().LoadTableFromArchive("Sorvane.bin", 0), S_OK);
        // The list is emptied before this fixture's own four records are loaded into it.
        SkillSorvaneList(0).ReleaseData();
        ASSERT_EQ(SkillSorvaneList(0).LoadTableFromArchive("list0", 0), S_OK);
        // Indices 0 and 2 are characters 1 and 3. Character 2 is left out on purpose, as the
        // refused icon in a later test depends on it having no beast.
        for (const int i : {0, 2})
            ASSERT_EQ(TUtilityGodBreastData(*charas_[i].GetBeastInfoAddress(), 1), S_OK);
        // Gives character 3 a list of exactly one entry, which the test that changes to it counts.
        ASSERT_TRUE(Beast(2).AddSorvane(1));
    }
    void Give(std::uint32_t count) {
        for (std::uint32_t n = 1; n <= count; ++n)
            ASSERT_TRUE(Beast().AddSorvane(n));
    }
    // FillRequest runs before the code is set, so that the request opens on the sorvane screen.
    // The sounds of the opening are dropped at the end, and a test then sees just those of its own
    // keys.
    void OpenSorvane(int count) {
        FillRequest(count);
        request_.code = kExclSorvane;
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Sorvane() && Sorvane()->IsIdle(); }));
        Sounds().clear();
    }
    // Gives null while no screen runs or while another type of screen is in the manager, so it
    // also serves as the test for whether the sorvane screen is up.
    CScrSorvaneWork* Sorvane() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node) ? dynamic_cast<CScrSorvaneWork*>(node->GetWork())
                                                 : nullptr;
    }
    fixtures::ReportCapture capture_;
};

TEST_F(SorvaneScreenTest, TheWindowsComeToRestBesideTheUnrolledPictureAndPlate) {
    Give(13);
    OpenSorvane(3);
    const CScrSorvaneWork& s = *Sorvane();
    EXPECT_EQ(s.ProfWindow().GetX(), 539);
    EXPECT_EQ(s.ListWindow().GetX(), 536);
    EXPECT_EQ(s.ListWindow().GetY(), 255);
    EXPECT_EQ(s.SkillWindow().GetX(), 21);
    EXPECT_EQ(s.SkillWindow().GetY(), 397);
    EXPECT_EQ(s.Picture().GetX(), 82) << "picture id 1's place";
    // Picture and plate are unrolled by growing their source rectangles, the picture downwards and
    // the plate to the right. The full 300 and 220 therefore mean that both movements have ended.
    EXPECT_EQ(s.Picture().GetSourceRect().bottom, 300) << "revealed to its height";
    EXPECT_EQ(s.NamePlate().GetX(), 40);
    EXPECT_EQ(s.NamePlate().GetSourceRect().right, 220);
    EXPECT_EQ(s.ProfWindow().PageName(1), "gbpr-000-001.png") << "no own page: the generic one";
    EXPECT_TRUE(s.ProfWindow().HasPicture(0));
    EXPECT_EQ(s.ListWindow().GetCursor(), 0);
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusIcons);
    EXPECT_TRUE(fixtures::MatchesGolden("sorvane-at-rest", Capture()));
}

// Thirteen sorvanes make two pages, 12 entries and then 1. With a single page TurnPage(1) changes
// nothing, so the first and last counts are equal there. In the gap case the third slot reads as
// negative, so counting stops at 2 although 4 and 99 follow.
TEST_F(SorvaneScreenTest, TwelveSorvanesFillAPageAndAGapEndsIt) {
    struct Case {
        std::vector<std::uint32_t> slots;
        std::int32_t pages, firstPage, lastPage;
    };
    const Case cases[] = {
        {{}, 1, 0, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 12, 12},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 2, 12, 1},
        // A value that reads below 1 ends its page; a number past the table
        // is listed without a name.
        {{1, 2, 0x80000000u, 4, 99}, 1, 2, 2},
    };
    for (const Case& c : cases) {
        CCharaInfo chara;
        ASSERT_EQ(TUtilityGodBreastData(*chara.GetBeastInfoAddress(), 1), S_OK);
        for (const std::uint32_t n : c.slots)
            ASSERT_TRUE(chara.GetBeastInfoAddress()->AddSorvane(n));
        CSorvListWindow list;
        list.Setup(nullptr, nullptr);
        list.SetChara(&chara);
        SCOPED_TRACE(c.slots.size());
        EXPECT_EQ(list.GetPageCount(), c.pages);
        EXPECT_EQ(list.CountEntries(), c.firstPage);
        EXPECT_EQ(list.GetCursor(), c.slots.empty() ? -1 : 0);
        list.TurnPage(1);
        EXPECT_EQ(list.CountEntries(), c.lastPage);
    }
    // Here 99 stands in the first slot, with no gap before it, so the entry itself can be read:
    // the number is kept although the table of 20 has no text for it.
    CCharaInfo far;
    ASSERT_EQ(TUtilityGodBreastData(*far.GetBeastInfoAddress(), 1), S_OK);
    ASSERT_TRUE(far.GetBeastInfoAddress()->AddSorvane(99));
    CSorvListWindow list;
    list.Setup(nullptr, nullptr);
    list.SetChara(&far);
    EXPECT_EQ(list.GetEntry(0), 99);
    EXPECT_FALSE(list.HasText(0)) << "past the sorvane table: no text";
}

TEST_F(SorvaneScreenTest, KeysReachTheListTurnItsPagesAndShowTheChosenSkill) {
    Give(13);
    OpenSorvane(1);
    CScrSorvaneWork& s = *Sorvane();
    // Up from the icons enters the list at its bottom. The first of the two pages is full, so that
    // is index 11.
    Press(kUp);
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusList);
    EXPECT_EQ(s.GetIndex(), 11) << "the page's last entry";
    Press(kRight);
    ASSERT_TRUE(RunUntil([&] { return s.IsIdle(); }));
    EXPECT_EQ(s.ListWindow().GetPage(), 2) << "turned at once";
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusList);
    // Page 2 holds just the thirteenth sorvane, so 0 is its sole valid index.
    EXPECT_EQ(s.GetIndex(), 0);
    Press(kLeft);
    ASSERT_TRUE(RunUntil([&] { return s.IsIdle(); }));
    EXPECT_EQ(s.ListWindow().GetPage(), 1);

    struct Case {
        std::int32_t line;
        bool skill;
        std::int32_t durationRow, durationNumber;
        bool icon;
    };
    const Case cases[] = {
        {0, true, 1, 3, true},    // timed: the number of turns
        {1, true, 2, 100, true},  // permanent: no number drawn
        {2, false, 0, 0, false},  // the sorvane teaches nothing: back and title only
        {3, true, 0, 0, true},    // ability 0 shows the first ability's image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        while (s.GetIndex() < c.line)
            Press(kDown);
        Sounds().clear();
        // Moving the focus does not choose an entry. Decide does, and it sets the list's cursor
        // and loads the skill window, hence the wait for idle.
        Press(kDecide);
        ASSERT_TRUE(RunUntil([&] { return s.IsIdle(); }));
        EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept});
        EXPECT_EQ(s.ListWindow().GetCursor(), c.line);
        ASSERT_EQ(s.SkillWindow().GetSkill() != nullptr, c.skill);
        if (!c.skill)
            continue;
        EXPECT_EQ(s.SkillWindow().GetDurationRow(), c.durationRow);
        // The number is compared for the timed row alone, since the other rows draw none.
        if (c.durationRow == 1) {
            EXPECT_EQ(s.SkillWindow().GetDurationNumber(), c.durationNumber);
        }
        EXPECT_EQ(s.SkillWindow().HasIcon(), c.icon);
    }
    Press(kUp);
    Press(kUp);
    Press(kUp);
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return s.IsIdle(); }));
    EXPECT_TRUE(fixtures::MatchesGolden("sorvane-skill", Capture()));
}

TEST_F(SorvaneScreenTest, OnePictureHasNoArrowsToReach) {
    Give(1);
    OpenSorvane(1);
    CScrSorvaneWork& s = *Sorvane();
    EXPECT_EQ(s.ProfWindow().GetPageCount(), 1);
    Press(kUp);
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusList) << "one entry";
    // With one page there are no arrows to move to, so the second up leaves the focus in the list.
    Press(kUp);
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusList) << "one page: no profile arrows";
}

// Two pictures but, past a gap, one entry on the list's page: down from the
// profile arrows goes to the icons, at the request's icon.
TEST_F(SorvaneScreenTest, TheProfileArrowsWipeToTheNextPictureAndLeadDownToTheIcons) {
    Give(1);
    // The second slot reads below 1. It still counts towards the profile's pictures, giving two
    // pages, but it ends the list's page after one entry.
    ASSERT_TRUE(Beast().AddSorvane(0x80000000u));
    OpenSorvane(1);
    CScrSorvaneWork& s = *Sorvane();
    ASSERT_EQ(s.ProfWindow().GetPageCount(), 2);
    ASSERT_EQ(s.ListWindow().CountEntries(), 1);
    // The first up goes from the icons to the single list entry, and the second leaves the list
    // for the arrows.
    Press(kUp);
    Press(kUp);
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusProfArrows);
    Press(kRight);
    EXPECT_TRUE(s.ProfWindow().IsPictureShown(1)) << "the old page is wiped away";
    // The page number changes before the wipe is over. Waiting for the old picture to go as well
    // makes sure the whole movement has run.
    ASSERT_TRUE(RunUntil([&] { return s.IsIdle() && !s.ProfWindow().IsPictureShown(1); }));
    EXPECT_EQ(s.ProfWindow().GetPage(), 2);
    EXPECT_EQ(s.ProfWindow().PageName(2), "gbpr-000-002.png");
    Press(kDown);
    EXPECT_EQ(s.GetMode(), CScrSorvaneWork::kFocusIcons);
    EXPECT_EQ(s.GetIndex(), Manager()->GetRequestParam());
}

TEST_F(SorvaneScreenTest, IconsOfCharactersWithoutPicturesAreRefusedAndTheOwnOneOnlySounds) {
    Give(2);
    OpenSorvane(3);
    CScrSorvaneWork& s = *Sorvane();
    Press(kDown);  // to the tabs and back: the hover is on icon 0
    Press(kUp);
    Sounds().clear();
    // Icon 0 belongs to the character already shown. The press is accepted with a sound but starts
    // no load, so the screen is idle without a single wait.
    Press(kDecide);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept}) << "its own icon";
    EXPECT_EQ(Manager()->GetCurrentChara(), &charas_[0]);
    Sounds().clear();
    EXPECT_TRUE(s.IsIdle()) << "nothing to load again";
    Press(kRight);
    Sounds().clear();
    // Icon 1 is character 2. The refusal leaves both the current character and the screen as they
    // were.
    Press(kDecide);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse}) << "no god beast";
    EXPECT_EQ(Manager()->GetCurrentChara(), &charas_[0]);
    EXPECT_TRUE(s.IsIdle());
}

// Character 3 has neither a picture nor a name plate: the change leaves
// both empty and reported once, and the windows keep the sheets they draw.
TEST_F(SorvaneScreenTest, AChangeToACharacterWithoutPicturesKeepsTheWindowsSheets) {
    Give(2);
    OpenSorvane(3);
    CScrSorvaneWork& s = *Sorvane();
    capture_.Clear();
    // Two steps to the right pass over character 2 to icon 2. Hovering does not change the
    // character, so the refusal for a missing beast does not come up here.
    Press(kRight);
    Press(kRight);
    Press(kDecide);
    ASSERT_TRUE(RunUntil([&] { return s.IsIdle(); }));
    EXPECT_EQ(Manager()->GetCurrentChara(), &charas_[2]);
    // Null textures are the expected result here: the previous character's picture and plate must
    // not stay on screen when the new one has none.
    EXPECT_EQ(s.Picture().GetTexture(), nullptr);
    EXPECT_EQ(s.NamePlate().GetTexture(), nullptr);
    EXPECT_EQ(s.ListWindow().CountEntries(), 1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsReady(); }));
    // The top byte of a colour is its alpha, so 0 means fully transparent.
    EXPECT_EQ(Panel()->NamePlate().GetColour() >> 24, 0u)
        << "the status panel's name plate, hidden under the sorvane, stays hidden";
    EXPECT_TRUE(fixtures::MatchesGolden("sorvane-without-pictures", Capture()));
}

// Opened for the sorvane screen the panel comes up quickly with its upper
// part hidden; the status tab then fades that part in while the sorvane
// windows leave.
TEST_F(SorvaneScreenTest, GoldenQuickOpenedThenTheStatusTabHalfWay) {
    Give(1);
    FillRequest(1);
    request_.code = kExclSorvane;
    ASSERT_EQ(Open(), S_OK);
    // The alpha of one digit stands for the whole upper part: 0 is hidden, 255 fully shown.
    auto upper = [&] { return Panel()->Number(0).Digit(0).GetColour() >> 24; };
    ASSERT_TRUE(RunUntil([&] { return Panel() && Panel()->IsReady(); }));
    EXPECT_EQ(upper(), 0u);
    EXPECT_TRUE(fixtures::MatchesGolden("status-quick-opened", Capture()));
    ASSERT_TRUE(RunUntil([&] { return Sorvane() && Sorvane()->IsIdle(); }));
    // Cancel without an exit target puts the focus on the back tab.
    request_.exitTarget = kExclNoExit;
    Press(kCancel);
    // Five steps to the left lead from the back tab to the status tab.
    for (int i = 0; i < 5; ++i)
        Press(kLeft);
    Press(kDecide);
    // Stops at the first frame with an alpha of 100 or more. The check below 255 then proves that
    // the fade is still under way when the image is taken.
    ASSERT_TRUE(RunUntil([&] { return upper() >= 100; }, 60));
    // The request already names the next screen while the fade runs, so its code does not tell
    // that the switch is complete.
    EXPECT_EQ(request_.code, kExclStatus);
    EXPECT_LT(upper(), 255u);
    EXPECT_TRUE(fixtures::MatchesGolden("status-transition-half", Capture()));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    EXPECT_EQ(upper(), 255u);
}

TEST_F(SorvaneScreenTest, CancelLeavesThroughTheBackTabAndTheStatusTabSwitches) {
    Give(1);
    OpenSorvane(1);
    // Without an exit target, cancel does not close anything: the work reports that it stays, the
    // refuse sound plays and the sorvane screen is still there.
    request_.exitTarget = kExclNoExit;
    Press(kCancel);
    ASSERT_NE(Sorvane(), nullptr);
    EXPECT_EQ(Sorvane()->GetWorkStatus(), kExclWorkStays);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});

    // The status tab: the next screen opens while this one fades out and
    // ends, and the manager sees the switch through.
    for (int i = 0; i < 5; ++i)
        Press(kLeft);
    // Taken before the key press, as the value to compare the manager's later node with.
    engine::CTaskInfo* own = Manager()->GetScreenNode();
    capture_.Clear();
    Press(kDecide);
    // The old node may be gone already: only its place in the manager is
    // looked at, never the node.
    ASSERT_TRUE(RunUntil([&] { return Manager()->GetScreenNode() != own; }));
    EXPECT_EQ(request_.code, kExclStatus);
    // A new node alone does not end the switch. The request's status returns to idle when the
    // manager has finished, and the status screen must be there by then.
    ASSERT_TRUE(RunUntil([&] { return request_.status == kExclIdle; }));
    EXPECT_NE(Status(), nullptr);
    // The capture was cleared just before the key press, so a report from the manager found here
    // would come from this switch.
    EXPECT_FALSE(capture_.Contains("ExclScreenManager.cpp")) << "the switch did not fail";
}

}  // namespace

}  // namespace talvenia::game
