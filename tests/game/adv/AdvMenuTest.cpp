// The story's menus: the tray's toggles, the actions a waiting page takes,
// the popup menu's back points and the way back to one.
#include <functional>

#include "AdvFixture.h"
#include "engine/save/SaveSlots.h"
#include "game/adv/AdvMenu.h"
#include "game/adv/TextCommands.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;
using advtest::Host;

// The tray's buttons in screen pixels.
constexpr std::int32_t kSaveButtonX = 674 + 73 + 26, kSaveButtonY = 415 + 83 + 7;

class AdvMenuTest : public AdvFixture {
protected:
    bool InPageWait() {
        CTWork_Scenario* scenario = nullptr;
        return Succeeded(GetScenarioWork(Adv()->m_pScenarioTask, &scenario)) &&
               scenario->GetHandler() == &TextPageWait;
    }
    // The story waiting at the end of its first page.
    void AtPageEnd() {
        WriteMain("text 0 7 0 \"a page\"\n103\n");
        EnterStory(0);
        ASSERT_TRUE(IsRunning());
        ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; }));
    }
};

TEST_F(AdvMenuTest, TheTrayTogglesAutoAndSkipEachEndingTheOther) {
    AtPageEnd();
    CTWork_Adventure* adv = Adv();
    TaskReport autoOn{adv->m_pTrayTask, 4, 0};
    EXPECT_EQ(adv->OnTrayNotify(&autoOn), 0);
    EXPECT_TRUE(skip_.autoMode);
    EXPECT_EQ(autoOn.value, g_SystemInf.GetPageWaitBase() +
                                static_cast<std::uint32_t>(adv->GetMessageProgress()) *
                                    g_SystemInf.GetPageWaitPerChar())
        << "the tray's auto wait";
    TaskReport skipOn{adv->m_pTrayTask, 5, 0};
    EXPECT_EQ(adv->OnTrayNotify(&skipOn), 0);
    EXPECT_TRUE(skip_.skipMode);
    EXPECT_FALSE(skip_.autoMode);
    TaskReport autoAgain{adv->m_pTrayTask, 4, 0};
    EXPECT_EQ(adv->OnTrayNotify(&autoAgain), 0);
    EXPECT_TRUE(skip_.autoMode);
    EXPECT_FALSE(skip_.skipMode);
    TaskReport autoOff{adv->m_pTrayTask, 4, 0};
    EXPECT_EQ(adv->OnTrayNotify(&autoOff), 0);
    EXPECT_FALSE(skip_.autoMode);
    EXPECT_EQ(autoOff.value, 0u);
}

TEST_F(AdvMenuTest, ThePointerOfAPairSetsTheShortcutAndTheScreenResumesThePage) {
    AtPageEnd();
    Click(kSaveButtonX, kSaveButtonY);
    ASSERT_TRUE(Until([&] { return Logged("The save and load screen is not built yet."); }, 20));
    EXPECT_EQ(Adv()->m_bShortcut, 1) << "code 10, from the pointer";
    ASSERT_TRUE(Until([&] { return IsRunning() && InPageWait(); }, 20)) << "back at the page";
    EXPECT_FALSE(Adv()->m_pScenarioTask->IsSuspended());
    // The menu key opens the popup menu: the first of its pair.
    Press(uitest::kCmdMenu);
    ASSERT_TRUE(Until([&] { return Adv()->m_pPopupTask != nullptr; }, 5));
    EXPECT_EQ(Adv()->m_bShortcut, 0);
    EXPECT_TRUE(Adv()->m_pScenarioTask->IsSuspended()) << "the story waits for the menu";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(AdvMenuTest, ASceneReplayTakesTheSaveAndLoadCodesWithoutAScreen) {
    AtPageEnd();
    Adv()->m_bSceneReplay = 1;
    capture_.Clear();
    Click(kSaveButtonX, kSaveButtonY);
    Press(0x200000);  // the load key
    for (int i = 0; i < 5; ++i)
        Step(16);
    EXPECT_FALSE(Logged("The save and load screen is not built yet."));
    EXPECT_TRUE(IsRunning());
    EXPECT_EQ(Adv()->m_nWindowMode, 4) << "the page still waits";
}

TEST_F(AdvMenuTest, BackPointsOfChoicesShowTheirNumbersAndAskWithTheFullWidthDigit) {
    AtPageEnd();
    // The start's save, then two of situation 1.
    ASSERT_EQ(AutoSave(1), S_OK);
    ASSERT_EQ(AutoSave(1), S_OK);
    GsMenu::CMenu menu;
    ASSERT_EQ(AdvBuildMenu(&menu, Adv()->m_pMenuTexture, false), S_OK);
    GsMenuEntry header{};
    ASSERT_EQ(menu.GetItem(3, &header), S_OK);
    ASSERT_NE(header.subMenu, nullptr);
    ASSERT_EQ(header.subMenu->GetItemCount(), 3u) << "three automatic saves";
    const std::int32_t ys[] = {224, 240, 208};
    for (std::uint32_t i = 0; i < 3; ++i) {
        GsMenuEntry e{};
        ASSERT_EQ(header.subMenu->GetItem(i, &e), S_OK);
        EXPECT_EQ(e.cells[3].v, ys[i]) << i;
        EXPECT_EQ(e.flags & GsMenu::kGreyed, 0u) << i;
    }
    SAutoSaveEntry second{};
    ASSERT_EQ(GetAutoSaveEntry(1, &second), S_OK);
    char question[100] = {};
    ASSERT_EQ(FormatBackQuestion(second, question), S_OK);
    EXPECT_STREQ(question, text::Cp932("２つ前の選択に戻ります。よろしいですか？"));
    SAutoSaveEntry start{};
    ASSERT_EQ(GetAutoSaveEntry(2, &start), S_OK);
    ASSERT_EQ(FormatBackQuestion(start, question), S_OK);
    EXPECT_STREQ(question, text::Cp932("開始位置に戻ります。よろしいですか？"));
    // A scene replay's menu has no save, load or back points.
    ASSERT_EQ(AdvBuildMenu(&menu, Adv()->m_pMenuTexture, true), S_OK);
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        GsMenuEntry e{};
        ASSERT_EQ(menu.GetItem(i, &e), S_OK);
        EXPECT_TRUE(e.id == 0 || e.id >= 6) << e.id;
        EXPECT_EQ(e.subMenu, nullptr);
    }
}

TEST_F(AdvMenuTest, TheSoundEntriesShowTheirSwitchesAndEachFlipsItsOwn) {
    AtPageEnd();
    const struct {
        std::uint32_t id;
        bool (CSystemInf::*flag)() const;
    } switches[] = {{6, &CSystemInf::IsPlayBgm},
                    {7, &CSystemInf::IsPlaySe},
                    {8, &CSystemInf::IsPlayVoice},
                    {9, &CSystemInf::IsPlaySystem}};
    g_SystemInf.SetPlayBgm(true);
    g_SystemInf.SetPlaySe(false);
    g_SystemInf.SetPlayVoice(true);
    g_SystemInf.SetPlaySystem(false);
    GsMenu::CMenu menu;
    ASSERT_EQ(AdvBuildMenu(&menu, Adv()->m_pMenuTexture, false), S_OK);
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        GsMenuEntry e{};
        ASSERT_EQ(menu.GetItem(i, &e), S_OK);
        for (const auto& s : switches) {
            if (e.id == s.id) {
                EXPECT_EQ((e.flags & GsMenu::kChecked) != 0, (g_SystemInf.*s.flag)()) << e.id;
            }
        }
    }
    for (const auto& s : switches) {
        SCOPED_TRACE(s.id);
        bool before[4];
        for (std::size_t k = 0; k < 4; ++k)
            before[k] = (g_SystemInf.*switches[k].flag)();
        Adv()->m_nMenuResult = static_cast<std::int32_t>(s.id);
        AdvNode()->SetMoveFunc(&AdvMenuCommand, nullptr);
        ASSERT_TRUE(Until([&] { return IsRunning(); }, 5));
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ((g_SystemInf.*switches[k].flag)(),
                      switches[k].id == s.id ? !before[k] : before[k])
                << switches[k].id;
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(AdvMenuTest, ADamagedBackPointIsShownAndTheStoryGoesOn) {
    AtPageEnd();
    SAutoSaveEntry start{};
    ASSERT_EQ(GetAutoSaveEntry(0, &start), S_OK);
    fixtures::WriteFileBytes(dir_.File("save/TalveniaKR4417_0101.bin"), fixtures::Bytes(80, 1));
    ASSERT_EQ(start.slot, 101u);
    Adv()->m_nBackIndex = 0;
    Adv()->m_fnMenuAfter = nullptr;
    AdvNode()->SetMoveFunc(&AdvBackLoad, nullptr);
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 10));
    EXPECT_TRUE(Logged("セーブファイルの読み込みに失敗しました。"));
    EXPECT_TRUE(hooks_.fatal.empty()) << "the program goes on";
    EXPECT_EQ(Host().starts, 0) << "nothing is loaded";
}

}  // namespace

}  // namespace talvenia::AdvPart
