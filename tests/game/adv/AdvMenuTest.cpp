// The story's menus: the tray's toggles, the actions a waiting page takes,
// the popup menu's back points and the way back to one.
#include <filesystem>
#include <functional>

#include "AdvFixture.h"
#include "engine/advwindow/AdvWindow.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/movie/MovieTask.h"
#include "game/adv/CommandWorks.h"
#include "engine/save/SaveSlots.h"
#include "fixtures/GoldenImage.h"
#include "engine/saveload/SaveLoad.h"
#include "game/adv/AdvMenu.h"
#include "game/adv/TextCommands.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;
using advtest::Host;

// The tray's buttons in screen pixels.
constexpr std::int32_t kSaveButtonX = 674 + 73 + 26, kSaveButtonY = 415 + 83 + 7;

// Every test here starts from a story halted at the end of a page: AtPageEnd brings it there,
// clicks and keys then open a screen or menu, and Screen and InPageWait tell which side has
// control. Set-up adds the two screen pictures and the copy texture to the base fixture.
class AdvMenuTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        WriteMember("wnd", "Save.4ag", fixtures::SaveLoadPicture(true).Build());
        WriteMember("wnd", "Load.4ag", fixtures::SaveLoadPicture(false).Build());
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
    }
    void TearDown() override {
        // The tasks go first, while the save and load state and the copy texture they may still
        // refer to exist. The base fixture, set up first, is taken down last.
        tasks_->controller.Clear();
        ResetSaveLoadState();
        DeleteScreenCopyTexture();
        AdvFixture::TearDown();
    }
    // The save and load screen once it is the root and waits for input.
    CTWork_SaveLoadInter* Screen() {
        CTaskInfo* root = Root();
        // While the story is the root the cast gives null, so Until can poll this through the
        // change from story to screen and back. A screen that is still opening, with a state other
        // than 9, also counts as absent.
        auto* w = root != nullptr ? dynamic_cast<CTWork_SaveLoadInter*>(root->GetWork()) : nullptr;
        return w != nullptr && w->state == 9 ? w : nullptr;
    }
    // An item of the screen clicked, as its widget reports it.
    static void Activate(CTWork_SaveLoadInter* w, std::uint16_t id) {
        // The id indexes the screen's items directly, without a range check: 0 is the entry of
        // slot 1, kCloseId the closing button. The message goes straight to the root widget, so no
        // pointer position is involved.
        GsUIF::SNotify n{GsUIF::kNotifyClicked, w->items[id].item};
        w->root->SendMessage(GsUIF::kMsgNotify, &n);
    }
    bool InPageWait() {
        // Adv() is dereferenced unchecked, so callers test IsRunning() first and rely on && to
        // stop there while a screen is the root.
        CTWork_Scenario* scenario = nullptr;
        return Succeeded(GetScenarioWork(Adv()->m_pScenarioTask, &scenario)) &&
               scenario->GetHandler() == &TextPageWait;
    }
    // The story waiting at the end of its first page.
    void AtPageEnd() {
        // Command 103 behind the text keeps the script from running off its end once the page is
        // passed. Window mode 4 marks the finished page waiting for the reader.
        WriteMain("text 0 7 0 \"a page\"\n103\n");
        EnterStory(0);
        ASSERT_TRUE(IsRunning());
        ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; }));
    }
};

TEST_F(AdvMenuTest, TheTrayTogglesAutoAndSkipEachEndingTheOther) {
    AtPageEnd();
    CTWork_Adventure* adv = Adv();
    // A report carries its sender, a code (4 for auto, 5 for skip) and a value that the handler
    // fills in as its answer.
    TaskReport autoOn{adv->m_pTrayTask, 4, 0};
    EXPECT_EQ(adv->OnTrayNotify(&autoOn), 0);
    EXPECT_TRUE(skip_.autoMode);
    // The wait grows with the text shown: with a base of 1000, 50 per character and a progress of
    // 6 it would be 1000 + 6 * 50 = 1300.
    EXPECT_EQ(autoOn.value, g_SystemInf.GetPageWaitBase() +
                                static_cast<std::uint32_t>(adv->GetMessageProgress()) *
                                    g_SystemInf.GetPageWaitPerChar())
        << "the tray's auto wait";
    // Auto is still on here, so this one report has to set skip and clear auto. The next one
    // checks the opposite direction.
    TaskReport skipOn{adv->m_pTrayTask, 5, 0};
    EXPECT_EQ(adv->OnTrayNotify(&skipOn), 0);
    EXPECT_TRUE(skip_.skipMode);
    EXPECT_FALSE(skip_.autoMode);
    TaskReport autoAgain{adv->m_pTrayTask, 4, 0};
    EXPECT_EQ(adv->OnTrayNotify(&autoAgain), 0);
    EXPECT_TRUE(skip_.autoMode);
    EXPECT_FALSE(skip_.skipMode);
    // The same code sent while auto is on turns it off, and the answered wait is 0 instead of the
    // page's time.
    TaskReport autoOff{adv->m_pTrayTask, 4, 0};
    EXPECT_EQ(adv->OnTrayNotify(&autoOff), 0);
    EXPECT_FALSE(skip_.autoMode);
    EXPECT_EQ(autoOff.value, 0u);
}

TEST_F(AdvMenuTest, ThePointerOfAPairSetsTheShortcutAndTheScreenResumesThePage) {
    AtPageEnd();
    CTWork_Adventure* adv = Adv();  // the story's root waits below the screen's
    // The position works out to (773, 505), given in screen pixels, so a moved tray button needs
    // new constants.
    Click(kSaveButtonX, kSaveButtonY);
    CTWork_SaveLoadInter* screen = nullptr;
    // The predicate stores the screen it finds, so the pointer is valid for the checks below as
    // soon as Until succeeds.
    ASSERT_TRUE(Until([&] { return (screen = Screen()) != nullptr; }, 40)) << "the save screen";
    EXPECT_EQ(screen->mode, 1u);
    EXPECT_EQ(adv->m_bShortcut, 1) << "code 10, from the pointer";
    Activate(screen, saveload::kCloseId);
    ASSERT_TRUE(Until([&] { return IsRunning() && InPageWait(); }, 40)) << "back at the page";
    EXPECT_FALSE(Adv()->m_pScenarioTask->IsSuspended());
    // The menu key opens the popup menu: the first of its pair.
    Press(uitest::kCmdMenu);
    ASSERT_TRUE(Until([&] { return Adv()->m_pPopupTask != nullptr; }, 5));
    // The pointer set this to 1 earlier in the test, so 0 shows that the key writes its own half
    // of the pair and does not merely find the initial value.
    EXPECT_EQ(Adv()->m_bShortcut, 0);
    EXPECT_TRUE(Adv()->m_pScenarioTask->IsSuspended()) << "the story waits for the menu";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The save screen writes the page's scene into slot 1; the load screen
// chooses it and the story part hands the slot over to be started.
TEST_F(AdvMenuTest, ASceneSavedFromTheStoryLoadsBackThroughTheLoadScreen) {
    // With every confirmation off, a second activation of a slot acts at once. A question would
    // become the root and wait for an answer that this test never gives.
    for (std::uint32_t k = 0; k < 18; ++k)
        g_SystemInf.SetConfirm(k, false);
    g_SystemInf.SetSaveCommentInput(false);
    AtPageEnd();
    Click(kSaveButtonX, kSaveButtonY);
    CTWork_SaveLoadInter* screen = nullptr;
    ASSERT_TRUE(Until([&] { return (screen = Screen()) != nullptr; }, 40)) << "the save screen";
    Activate(screen, 0);  // selects slot 1
    Activate(screen, 0);  // and saves
    // Both conditions are needed: the file shows that the save was written, and Screen() being
    // non-null means that the screen takes input again, which the unchecked Activate(Screen(),
    // ...) below depends on.
    ASSERT_TRUE(Until(
        [&] { return Screen() != nullptr && std::filesystem::exists(SaveSlotFilePath(1)); }, 40));
    EXPECT_EQ(VerifyLocalSaveSlot(1), S_OK);
    Activate(Screen(), saveload::kCloseId);
    ASSERT_TRUE(Until([&] { return IsRunning() && InPageWait(); }, 40)) << "back at the page";

    // Taken before the load key, while the story is still the root, so that m_nMenuResult can be
    // read with the screen above it.
    CTWork_Adventure* adv = Adv();
    Press(0x200000);  // the load key
    ASSERT_TRUE(Until([&] { return (screen = Screen()) != nullptr; }, 40)) << "the load screen";
    EXPECT_EQ(screen->mode, 0u);
    EXPECT_EQ(adv->m_nMenuResult, -1) << "nothing chosen yet";
    // As in the save screen, the first activation selects and the second acts. Item 0 stands for
    // slot 1, the number the host receives below.
    Activate(screen, 0);
    Activate(screen, 0);
    ASSERT_TRUE(Until([&] { return Host().starts == 1; }, 80)) << "the part hands the slot over";
    EXPECT_EQ(Host().slot, 1);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(AdvMenuTest, ASceneReplayTakesTheSaveAndLoadCodesWithoutAScreen) {
    AtPageEnd();
    // Set after the page is reached, so the story starts normally and just the menu codes that
    // follow meet the replay flag.
    Adv()->m_bSceneReplay = 1;
    capture_.Clear();
    Click(kSaveButtonX, kSaveButtonY);
    Press(0x200000);  // the load key
    // That nothing opens cannot be polled for, so a fixed run of five frames gives both codes time
    // to take effect before the checks.
    for (int i = 0; i < 5; ++i)
        Step(16);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_TRUE(IsRunning());
    EXPECT_EQ(Adv()->m_nWindowMode, 4) << "the page still waits";
}

TEST_F(AdvMenuTest, BackPointsOfChoicesShowTheirNumbersAndAskWithTheFullWidthDigit) {
    AtPageEnd();
    // The start's save, then two of situation 1.
    ASSERT_EQ(AutoSave(1), S_OK);
    ASSERT_EQ(AutoSave(1), S_OK);
    GsMenu::CMenu menu;
    ASSERT_EQ(AdvBuildMenu(&menu, Adv()->m_pMenuTexture.Get(), false), S_OK);
    GsMenuEntry header{};
    // Item 3 is the header of the back points, and its submenu lists the automatic saves from the
    // newest to the oldest.
    ASSERT_EQ(menu.GetItem(3, &header), S_OK);
    ASSERT_NE(header.subMenu, nullptr);
    ASSERT_EQ(header.subMenu->GetItemCount(), 3u) << "three automatic saves";
    // The rows lie 16 apart from 208: one choice back is 208 + 16 = 224, two back 208 + 32 = 240,
    // and the start, last in the list, takes 208 itself.
    const std::int32_t ys[] = {224, 240, 208};
    for (std::uint32_t i = 0; i < 3; ++i) {
        GsMenuEntry e{};
        ASSERT_EQ(header.subMenu->GetItem(i, &e), S_OK);
        EXPECT_EQ(e.cells[3].v, ys[i]) << i;
        EXPECT_EQ(e.flags & GsMenu::kGreyed, 0u) << i;
    }
    // Index 0 is the newest save, so index 1 lies two choices back and the question must say 2.
    // The expected text is converted to code page 932 because the question is built in those
    // bytes.
    SAutoSaveEntry second{};
    ASSERT_EQ(GetAutoSaveEntry(1, &second), S_OK);
    char question[100] = {};
    ASSERT_EQ(FormatBackQuestion(second, question), S_OK);
    EXPECT_STREQ(question, text::Cp932("２つ前の選択に戻ります。よろしいですか？"));
    // Index 2 is the save made at the start of the story. It gets a wording of its own without a
    // number.
    SAutoSaveEntry start{};
    ASSERT_EQ(GetAutoSaveEntry(2, &start), S_OK);
    ASSERT_EQ(FormatBackQuestion(start, question), S_OK);
    EXPECT_STREQ(question, text::Cp932("開始位置に戻ります。よろしいですか？"));
    // A scene replay's menu has no save, load or back points.
    ASSERT_EQ(AdvBuildMenu(&menu, Adv()->m_pMenuTexture.Get(), true), S_OK);
    for (std::uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        GsMenuEntry e{};
        ASSERT_EQ(menu.GetItem(i, &e), S_OK);
        // Ids 1 to 5 must be absent, while id 0 and the sound entries from 6 upwards may stay.
        EXPECT_TRUE(e.id == 0 || e.id >= 6) << e.id;
        EXPECT_EQ(e.subMenu, nullptr);
    }
}

TEST_F(AdvMenuTest, TheSoundEntriesShowTheirSwitchesAndEachFlipsItsOwn) {
    AtPageEnd();
    // Each menu id is paired with the getter of its switch, so the display check and the flip
    // check below run over one table.
    const struct {
        std::uint32_t id;
        bool (CSystemInf::*flag)() const;
    } switches[] = {{6, &CSystemInf::IsPlayBgm},
                    {7, &CSystemInf::IsPlaySe},
                    {8, &CSystemInf::IsPlayVoice},
                    {9, &CSystemInf::IsPlaySystem}};
    // The values alternate on, off, on, off, so an entry wired to its neighbour's switch shows the
    // wrong mark.
    g_SystemInf.SetPlayBgm(true);
    g_SystemInf.SetPlaySe(false);
    g_SystemInf.SetPlayVoice(true);
    g_SystemInf.SetPlaySystem(false);
    GsMenu::CMenu menu;
    ASSERT_EQ(AdvBuildMenu(&menu, Adv()->m_pMenuTexture.Get(), false), S_OK);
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
        // The snapshot is taken anew in every round because earlier flips stay: from on, off, on,
        // off, id 6 leaves off, off, on, off, and id 7 then off, on, on, off.
        bool before[4];
        for (std::size_t k = 0; k < 4; ++k)
            before[k] = (g_SystemInf.*switches[k].flag)();
        // AdvMenuCommand takes the chosen id from m_nMenuResult, so the result is stored before
        // the function is installed. This drives the command without opening the menu.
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

// The menu's labels show at its first opening of the session, before any
// screen has released and restored the textures.
TEST_F(AdvMenuTest, GoldenTheFirstMenuOfASessionShowsItsLabels) {
    AtPageEnd();
    // A fixed pointer position and the three frames below keep the picture the same from run to
    // run.
    MoveTo(200, 150);
    Press(GsUIF::kCmdRightButton);
    ASSERT_TRUE(Until([&] { return GsMenu::IsPopupMenu(Adv()->m_pPopupTask); }, 10));
    for (int i = 0; i < 3; ++i)
        Step(16);
    EXPECT_TRUE(fixtures::MatchesGolden("adv-menu-first-opening", Capture()));
}

TEST_F(AdvMenuTest, ADamagedBackPointIsShownAndTheStoryGoesOn) {
    AtPageEnd();
    SAutoSaveEntry start{};
    // The sole entry after a new game is the start's save in slot 101, which is why the file
    // overwritten next ends in 0101.
    ASSERT_EQ(GetAutoSaveEntry(0, &start), S_OK);
    fixtures::WriteFileBytes(dir_.File("save/TalveniaKR4417_0101.bin"), fixtures::Bytes(80, 1));
    ASSERT_EQ(start.slot, 101u);
    // AdvBackLoad picks the entry by this index, so it is set before the function runs.
    Adv()->m_nBackIndex = 0;
    Adv()->m_fnMenuAfter = nullptr;
    AdvNode()->SetMoveFunc(&AdvBackLoad, nullptr);
    ASSERT_TRUE(Until([&] { return IsRunning(); }, 10));
    EXPECT_TRUE(Logged("セーブファイルの読み込みに失敗しました。"));
    EXPECT_TRUE(hooks_.fatal.empty()) << "the program goes on";
    EXPECT_EQ(Host().starts, 0) << "nothing is loaded";
}

// The clear (167) asks to save (a question the settings cannot turn off):
// yes opens the save screen once the question is gone, no goes on. 293
// opens it without asking. Closing the screen lets the story go on.
struct SSaveAsk {
    const char* command;
    bool asked;
    // Written into the question's result, 1 for yes and 0 for no. It has no effect in a case where
    // asked is false.
    std::int32_t answer;
    bool opens;
};

// Deriving from AdvMenuTest gives the cases its pictures and the Screen and Activate helpers.
class AdvSaveAskTest : public AdvMenuTest, public ::testing::WithParamInterface<SSaveAsk> {};

TEST_P(AdvSaveAskTest, TheSaveScreenOpensWhenAskedForAndTheStoryGoesOnAfterIt) {
    const SSaveAsk& c = GetParam();
    // Looked up again at each call, so it follows the script: variable v32768, which command 33
    // sets to 7, is the one named "rv".
    const auto rv = [] { return *GetScenarioVariableByName("rv"); };
    WriteMain(std::string(c.command) + "\n33 v32768 7\n103\n");
    Host().slot = 0;
    // The part is entered without waiting for the running state, because the script's first
    // command can already put a question or a screen at the root.
    Root()->SetMoveFunc(&AdvPartEnter, nullptr);
    if (c.asked) {
        CTaskWork_QueryDialogInter* ask = nullptr;
        ASSERT_TRUE(Until([&] { return Succeeded(GetTaskWork(Root(), &ask)); }, 80))
            << "the question";
        EXPECT_EQ(ask->ask.message, text::Cp932("いままでのプレイ内容をセーブしますか？"));
        *ask->ask.result = c.answer;
        // The answer is stored before the question's task ends, since the story goes on from it
        // once the task is gone.
        EndTask(Root());
    }
    if (c.opens) {
        CTWork_SaveLoadInter* screen = nullptr;
        ASSERT_TRUE(Until([&] { return (screen = Screen()) != nullptr; }, 80)) << "the save screen";
        EXPECT_EQ(screen->mode, 1u);
        EXPECT_NE(rv(), 7) << "the story waits for the screen";
        Activate(screen, saveload::kCloseId);
    }
    ASSERT_TRUE(Until([&] { return IsRunning() && rv() == 7; }, 80)) << "the story goes on";
    EXPECT_EQ(Screen(), nullptr);
    if (std::string(c.command) == "167") {
        EXPECT_STREQ(LocalSceneParam().GetSceneTitle(), text::Cp932("クリアデータ"));
        EXPECT_EQ(Adv()->m_bRestartMain, 1) << "the clear restarts the story's main";
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

INSTANTIATE_TEST_SUITE_P(ClearAndSaveCommand, AdvSaveAskTest,
                         ::testing::Values(SSaveAsk{"167", true, 1, true},
                                           SSaveAsk{"167", true, 0, false},
                                           SSaveAsk{"293", false, 0, true}));

// 172 closes the window and waits for the movie's task; a movie that cannot
// open ends it, and the story goes on.
TEST_F(AdvMenuTest, TheMovieCommandWaitsForItsTaskWithTheWindowClosed) {
    WriteMain("text 0 7 0 \"a page\"\n172 3 1\n33 v32768 7\n103\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; })) << "the page's end";
    CTWork_Scenario* scenario = nullptr;
    CLumoWork_Movie* movie = nullptr;
    Press(uitest::kCmdLeftButton);
    ASSERT_TRUE(Until([&] {
        // The cast stays null until the scenario's current command is the movie, so the loop also
        // passes over the frames that leave the page.
        return Succeeded(GetScenarioWork(Adv()->m_pScenarioTask, &scenario)) &&
               (movie = dynamic_cast<CLumoWork_Movie*>(scenario->GetCommandWork())) != nullptr;
    }));
    EXPECT_NE(movie->movie, nullptr) << "the movie's task";
    EXPECT_FALSE(AdvWindow::IsShown(Adv()->GetWindow(0))) << "the window closed for it";
    CTWork_Movie* task = nullptr;
    // The movie cannot open, so its task may already have ended by now. Its number and skip flag,
    // 3 and 1 from the script line, are compared only while it lives.
    if (IsTaskAlive(movie->movie) && Succeeded(GetTaskWork(movie->movie, &task))) {
        EXPECT_EQ(task->number, 3u);
        EXPECT_EQ(task->skippable, 1);
    }
    ASSERT_TRUE(Until([&] { return *GetScenarioVariableByName("rv") == 7; })) << "its end goes on";
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
