/*
 * Covers the title's system menu from the entry table that BuildTitleMenu fills to the popup a
 * right click opens. A test brings the title to its input state, opens the popup and closes it
 * with a command. The closing reaches the title at once and leaves the command in its slot; the
 * next frame acts on it and leads back to the menu or on to the settings screen. The popup needs
 * the menu resources, which SetUp loads from a sheet it writes first.
 */
#include "game/title/TitlePartMenu.h"

#include <gtest/gtest.h>

#include "TitleFixture.h"
#include "engine/tray/PopupMenu.h"

namespace talvenia::game {

namespace {

using titletest::Rec;
using namespace title_cmd;

class TitleMenuTest : public titletest::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        WritePngMember("wnd", "MenuBase.png", 256, 256);
        ASSERT_EQ(GsMenu::LoadMenuResources(), S_OK);
    }
    void TearDown() override {
        // Cleared ahead of the base class's own call, so that no popup task is left when the menu
        // resources it uses are released.
        tasks_->controller.Clear();
        GsMenu::ReleaseMenuResources();  // before the graphics go
        TitleFixture::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the same goes for
    // OpenMenu and Choose.
    void ToMenu() {
        RunTo(CTWork_Title::kMenuInput);
        ASSERT_NE(Title(), nullptr);
        ASSERT_EQ(Title()->GetState(), CTWork_Title::kMenuInput);
    }
    // Opens the system menu with the right button; the popup is then up.
    void OpenMenu() {
        ToMenu();
        // Opening takes two frames: the one with the press already creates the popup task, the
        // second moves the title on to kSystemMenuOpen.
        ASSERT_TRUE(Step(100, kRightButton));
        EXPECT_EQ(Title()->GetState(), CTWork_Title::kBeforeSystemMenu);
        EXPECT_EQ(Rec().sounds.back(), 1);
        ASSERT_TRUE(GsMenu::IsPopupMenu(Title()->GetSystemMenuTask()));
        ASSERT_TRUE(Step());
        ASSERT_EQ(Title()->GetState(), CTWork_Title::kSystemMenuOpen);
    }
    // The popup closes with the command chosen (0: none), as a click on an
    // entry closes it.
    void Choose(std::uint32_t command) {
        auto* popup =
            dynamic_cast<GsMenu::CTWork_PopupMenu*>(Title()->GetSystemMenuTask()->GetWork());
        ASSERT_NE(popup, nullptr);
        popup->Close(command);
        // No frame lies between Close and this check: the popup's report changes the title's state
        // inside the call.
        ASSERT_EQ(Title()->GetState(), CTWork_Title::kMenuCommand);
        EXPECT_EQ(Title()->GetSlot(), static_cast<std::int32_t>(command));
    }
    // Looks up by position, not by id. The entry starts zeroed, so a failed lookup is recorded and
    // yields zeros, not stray values.
    GsMenuEntry Entry(std::uint32_t position) {
        GsMenuEntry e{};
        EXPECT_EQ(Title()->SystemMenu().GetItem(position, &e), S_OK);
        return e;
    }
};

TEST_F(TitleMenuTest, TheTableBuildsEntriesCutFromTheMenuSheet) {
    ToMenu();
    // BuildTitleMenu reads the settings when it is called, so they are set just before it. Off,
    // on, on, off should give a check mark at positions 1 and 2 only.
    g_SystemInf.SetPlayBgm(false);
    g_SystemInf.SetPlaySe(true);
    g_SystemInf.SetPlayVoice(true);
    g_SystemInf.SetPlaySystem(false);
    CVTexture* sheet = Title()->GetTexture(1);
    ASSERT_EQ(BuildTitleMenu(&Title()->SystemMenu(), sheet), S_OK);
    ASSERT_EQ(Title()->SystemMenu().GetItemCount(), 8u);
    const GsMenuEntry music = Entry(0);
    EXPECT_EQ(music.id, 1u);
    EXPECT_EQ(music.flags, GsMenu::kCheckable) << "music off: no check mark";
    EXPECT_EQ(music.image, sheet);
    // The cell positions are whole steps of the entry's size: u 111 and 222 are 1 and 2 times the
    // width of 111, and v 64 is 4 times the height of 16.
    EXPECT_EQ(music.cells[0].u, 111);
    EXPECT_EQ(music.cells[1].u, 222);
    EXPECT_EQ(music.cells[2].u, 222);
    EXPECT_EQ(music.cells[3].u, 0);
    for (const auto& cell : music.cells)
        EXPECT_EQ(cell.v, 64);
    EXPECT_EQ(music.width, 111);
    EXPECT_EQ(music.height, 16);
    EXPECT_EQ(music.offsetX, 17);
    EXPECT_EQ(music.offsetY, 2);
    EXPECT_EQ(Entry(1).flags, GsMenu::kCheckable | GsMenu::kChecked);
    EXPECT_EQ(Entry(2).flags, GsMenu::kCheckable | GsMenu::kChecked);
    EXPECT_EQ(Entry(3).flags, GsMenu::kCheckable);
    // The separator takes a position but has id 0, so positions and ids part ways after it:
    // position 5 has id 5, position 7 has id 6.
    const GsMenuEntry separator = Entry(4);
    EXPECT_EQ(separator.flags, GsMenu::kSeparator);
    EXPECT_EQ(separator.id, 0u);
    EXPECT_EQ(separator.image, nullptr);
    EXPECT_EQ(Entry(5).id, 5u);
    EXPECT_EQ(Entry(5).flags, 0u);
    EXPECT_EQ(Entry(7).id, 6u);
    EXPECT_EQ(Entry(7).cells[3].v, 160);
    EXPECT_EQ(Entry(7).flags & GsMenu::kGreyed, 0u);

    // The host holds this flag's address, so the next build sees the change. The count must stay
    // 8; appending to the old entries would give 16.
    Rec().fullScreenOnly = true;
    ASSERT_EQ(BuildTitleMenu(&Title()->SystemMenu(), sheet), S_OK);
    EXPECT_EQ(Title()->SystemMenu().GetItemCount(), 8u) << "built afresh";
    EXPECT_NE(Entry(7).flags & GsMenu::kGreyed, 0u) << "full screen only: no window mode";

    EXPECT_EQ(BuildTitleMenu(nullptr, sheet), E_INVALIDARG);
    EXPECT_EQ(BuildTitleMenu(&Title()->SystemMenu(), nullptr), E_INVALIDARG);
}

TEST_F(TitleMenuTest, CommandsSwitchTheSettingsAndReturnToTheMenu) {
    struct Case {
        std::uint32_t command;
        // Getter of the setting that the command switches, called through the member pointer on
        // g_SystemInf.
        bool (CSystemInf::*flag)() const;
        int pending;  // PlayAllPending calls
    } cases[] = {
        {1, &CSystemInf::IsPlayBgm, 1},
        {2, &CSystemInf::IsPlaySe, 1},
        {3, &CSystemInf::IsPlayVoice, 0},
        {4, &CSystemInf::IsPlaySystem, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case needs a title of its own. The extra pair stays balanced, as the test framework
        // calls SetUp before the body and TearDown after it.
        TearDown();
        SetUp();
        // All four start off, so the flag found on after the frame was switched by the command.
        // SetUp alone would leave the music on.
        g_SystemInf.SetPlayBgm(false);
        g_SystemInf.SetPlaySe(false);
        g_SystemInf.SetPlayVoice(false);
        g_SystemInf.SetPlaySystem(false);
        OpenMenu();
        Choose(c.command);
        // The first frame carries out the command and goes to kEnterMenu; the second reaches
        // kMenuInput, where the root item must take input again.
        ASSERT_TRUE(Step());
        EXPECT_TRUE((g_SystemInf.*c.flag)());
        EXPECT_EQ(Rec().pending, c.pending);
        EXPECT_EQ(Title()->GetState(), CTWork_Title::kEnterMenu);
        ASSERT_TRUE(Step());
        EXPECT_EQ(Title()->GetState(), CTWork_Title::kMenuInput);
        EXPECT_FALSE(Title()->GetRootItem()->IsDisabled());
    }
}

TEST_F(TitleMenuTest, SettingsAndNoChoiceLeaveTheMenuUnchanged) {
    OpenMenu();
    // Command 5 leads into the settings screen's state, not straight back through kEnterMenu.
    Choose(5);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kSettingsScreen);
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_EQ(Rec().settingsScreens, 1);

    // Compared with the value read here, so the check holds whatever the setting was before the
    // popup opened.
    const bool music = g_SystemInf.IsPlayBgm();
    ASSERT_TRUE(Step(100, kRightButton));
    ASSERT_TRUE(Step());
    Choose(0);
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_EQ(g_SystemInf.IsPlayBgm(), music);
    EXPECT_FALSE(Title()->GetRootItem()->IsDisabled());
}

TEST_F(TitleMenuTest, ARightClickOnAFocusedEntryKeepsTheMenuBesideItClosesIt) {
    OpenMenu();
    CTaskInfo* popup = Title()->GetSystemMenuTask();
    auto* work = dynamic_cast<GsMenu::CTWork_PopupMenu*>(popup->GetWork());
    ASSERT_NE(work, nullptr);
    GsUIF::CItem* entry = nullptr;
    // Takes the first selectable child; a separator, for one, could not stand in for a focused
    // entry.
    for (std::size_t i = 0; i < work->GetContainer()->GetChildCount() && !entry; ++i)
        if (GsUIF::CItem* item = work->GetContainer()->GetChildAt(i); item->IsSelectable())
            entry = item;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(GsUIF::g_UIControl.SetFocusItem(entry, true));
    ASSERT_TRUE(GsMenu::HasPopupMenuFocus(popup));
    ASSERT_TRUE(Step(100, kRightButton));
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kSystemMenuOpen)
        << "the focused entry's right click is the popup's";
    EXPECT_TRUE(GsMenu::IsPopupMenu(Title()->GetSystemMenuTask()));

    // With the focus taken away, the same click now belongs to the title. It closes the popup
    // within the frame, and slot 0 stands for no choice.
    ASSERT_TRUE(GsUIF::g_UIControl.SetFocusItem(nullptr, true));
    ASSERT_TRUE(Step(100, kRightButton));
    EXPECT_EQ(Title()->GetSlot(), 0) << "closed without a choice";
    EXPECT_EQ(Title()->GetSystemMenuTask(), nullptr);
    EXPECT_FALSE(Title()->GetMouseFlag());
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_FALSE(Title()->GetRootItem()->IsDisabled());
}

TEST_F(TitleMenuTest, TheScreenModeEntryPostsTheWindowsSwitchMessage) {
    OpenMenu();
    Choose(kMenuScreenMode);
    ASSERT_TRUE(Step());
    // No main window in the test: the post is refused, and said so.
    EXPECT_TRUE(capture_.Contains("the screen mode switch was not posted"));
    // A refused post does not hold the title up: it goes back to the menu as after any other
    // switch.
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kEnterMenu);
}

TEST_F(TitleMenuTest, TheMenuCommandClosesItInEveryCase) {
    OpenMenu();
    // Unlike the right click, which is left to the popup while an entry has the focus, this
    // command closes the menu in the frame it arrives, with slot 0. The next frame then returns
    // without changing a setting.
    ASSERT_TRUE(Step(100, kMenu));
    EXPECT_EQ(Title()->GetSystemMenuTask(), nullptr);
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kMenuCommand);
    EXPECT_EQ(Title()->GetSlot(), 0);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kEnterMenu);
}

TEST_F(TitleMenuTest, MessagesFromOthersAreIgnored) {
    OpenMenu();
    // Three reports that must not close the popup: the right code from the wrong sender, the right
    // sender with another code, and no report at all. Each returns S_OK and the state stays as it
    // was.
    TaskReport stranger{Title()->GetNode(), GsMenu::kPopupClosed, 1};
    EXPECT_EQ(Title()->Notify(TaskMessage::ChildReport, &stranger), S_OK);
    TaskReport request{Title()->GetSystemMenuTask(), 5, 1};
    EXPECT_EQ(Title()->Notify(TaskMessage::ChildReport, &request), S_OK);
    EXPECT_EQ(Title()->Notify(TaskMessage::ChildReport, nullptr), S_OK);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kSystemMenuOpen);
}

}  // namespace

}  // namespace talvenia::game
