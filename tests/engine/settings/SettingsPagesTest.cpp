// Each page on its own, created on a working copy as the sheet creates it.
#include <gtest/gtest.h>

#include <memory>

#include "SettingsFixture.h"
#include "platform/input/ScriptedGamePad.h"
#include "engine/settings/KeyEditBox.h"
#include "engine/settings/SettingWork.h"
#include "engine/settings/SettingsPages.h"
#include "engine/sound/SoundSystem.h"
#include "engine/tables/KeyCommandTable.h"
#include "platform/dialog/Controls.h"
#include "platform/input/VirtualKey.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {
namespace {

using dialog::BST_CHECKED;
using dialog::BST_UNCHECKED;

// Holds one page at a time together with the working copy it edits. A value travels from the
// record into work.mirror when Open loads it, from there to the controls, and back to the record
// through StoreSettingWork, except where a page writes through at once.
class SettingsPageTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // Open dereferences the template it looks up, so the templates must be registered first.
        RegisterSettingsTemplates();
        work.record = &g_SystemInf;
        work.standalone = true;
        work.keys.Assign(&g_KeyAssignInfo);
    }
    void TearDown() override {
        // The page holds a raw pointer to work, so it is taken down before anything else is.
        if (page)
            page->Destroy();
        page.reset();
        SettingsFixture::TearDown();
    }
    dialog::CDialog& Open(std::int32_t id) {
        // Every Open reloads the mirror from the record: a value set in the record beforehand
        // shows on the page, and mirror edits not yet stored are lost.
        LoadSettingWork(&work, *work.record, kAllPages, true);
        // The id must be one in the table, since FindSettingsPage gives null for others and the
        // row is used unchecked.
        const SSettingsSheetPage* row = FindSettingsPage(id);
        page = std::make_unique<dialog::CDialog>(*dialog::FindDialogTemplate(row->dialogId),
                                                 row->proc);
        // Set before Initialise, so that the page procedure can reach the working copy while it
        // fills the controls.
        page->SetUserValue(reinterpret_cast<std::intptr_t>(&work));
        page->Initialise(0);
        return *page;
    }
    // Goes through the script's own ApplyStep, so a control reacts as it would to a scripted
    // dialog. What id and value mean depends on the verb: for "pad" the id is the pad's number,
    // not a control.
    void Step(const char* verb, int id, int value = 0, const char* text = "") {
        dialog::ScriptStep s;
        s.verb = verb;
        s.id = id;
        s.value = value;
        s.text = text;
        dialog::ApplyStep(*page, s);
    }
    dialog::Control& Item(int id) { return *page->Item(id); }
    bool Checked(int id) { return Item(id).check == BST_CHECKED; }

    CSettingWork work;
    std::unique_ptr<dialog::CDialog> page;
};

TEST_F(SettingsPageTest, TheTreeReadsTheTenTitlesInOrder) {
    const char* titles[] = {"サウンド", "キャラクター",   "テキスト",         "キー", "マウス",
                            "画面",     "確認メッセージ", "シミュレーション", "戦闘", "その他"};
    // The ids are not in display order, so both arrays must follow the order of the table.
    const std::int32_t ids[] = {1, 13, 2, 5, 8, 14, 6, 15, 16, 3};
    const auto table = SettingsPageTable();
    ASSERT_EQ(table.size(), 10u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(text::Cp932ToUtf8(table[i].title), titles[i]);
        EXPECT_EQ(table[i].id, ids[i]);
        EXPECT_EQ(table[i].flags & 1u, 1u);
    }
    EXPECT_EQ(FindSettingsPage(kPageFace), nullptr) << "the face bit has no page";
}

TEST_F(SettingsPageTest, MirrorRules) {
    g_SystemInf.SetWheelSensitivity(1);
    g_SystemInf.SetKeepVoiceOnPage(1);
    g_SystemInf.m_nBattleAnimationMode = 3;
    Open(kPageMouse);
    EXPECT_EQ(Item(1091).trackPos, Item(1091).trackMax) << "value 10 at the right end";
    Step("set", 1091, 0);
    // The wheel bar runs against the record: a stored 1 puts it at its far end, while position 0
    // gives 1 in the mirror and stores 10.
    EXPECT_EQ(work.mirror.wheelSlider, 1u);
    // The voice box is the inverse of the record's flag: a kept voice of 1 loads as false here,
    // and true is stored as 0.
    EXPECT_FALSE(work.mirror.stopVoiceOnPage);
    EXPECT_TRUE(work.mirror.antialias);
    StoreSettingWork(work);
    EXPECT_EQ(g_SystemInf.GetWheelSensitivity(), 10);
    EXPECT_EQ(g_SystemInf.GetKeepVoiceOnPage(), 1);
    // The mirror holds antialiasing as a plain yes or no; yes is stored as 6 and no as 0.
    EXPECT_EQ(g_SystemInf.m_nAntialias, 6);
    work.mirror.antialias = false;
    work.mirror.stopVoiceOnPage = true;
    StoreSettingWork(work);
    EXPECT_EQ(g_SystemInf.m_nAntialias, 0);
    EXPECT_EQ(g_SystemInf.GetKeepVoiceOnPage(), 0);

    // Frame-rate choice 5 and battle mode 3 check no button.
    g_SystemInf.m_nBattleAnimationMode = 3;
    page->Destroy();
    Open(kPageBattle);
    for (const int id : {1312, 1310, 1313})
        EXPECT_FALSE(Checked(id)) << id;
    page->Destroy();
    Open(kPageScreen);
    for (const int id : {1304, 1117, 1118, 1119, 1120}) {
        // These controls are hidden as well as unchecked, so the check state alone would not show
        // that the page leaves them out.
        EXPECT_FALSE(Item(id).visible) << id;
        EXPECT_FALSE(Checked(id)) << id;
    }
}

TEST_F(SettingsPageTest, SoundBarsAreHeardAtOnceAndTheFadeGroupFollowsItsBox) {
    Open(kPageSound);
    Step("set", 1026, 0);
    // The record changes without StoreSettingWork, which is how the bar is heard while it moves.
    // The bar is inverted: position 0 is the full volume of 255.
    EXPECT_EQ(g_SystemInf.GetVolume(kVolumeBgm), 255u);
    EXPECT_EQ(work.mirror.volume[kVolumeBgm], 255u);
    EXPECT_EQ(page->GetItemText(1164), "255");
    // Position 204 on the inverted bar is a volume of 51, and 51 of 255 is 20.0%.
    Step("set", 1030, 255 - 51);
    EXPECT_EQ(page->GetItemText(1163), "20.0%");

    EXPECT_EQ(Item(1031).trackMax, 45);
    // Written to the record and not to the mirror, as the next Open loads the mirror afresh.
    work.record->SetBgmFadeTime(2500);
    page->Destroy();
    Open(kPageSound);
    EXPECT_EQ(text::Cp932ToUtf8(page->GetItemText(1170)), "2.5 秒");

    // The snapshot shows that the box changes its own field alone; the controls under it are only
    // enabled or disabled, and their values stay.
    const SSettingsMirror before = work.mirror;
    const bool fade = Checked(1160);
    Step("check", 1160, fade ? 0 : 1);
    EXPECT_EQ(work.mirror.fadeBgmOnVoice, !fade);
    EXPECT_EQ(work.mirror.waitFade, before.waitFade);
    EXPECT_EQ(work.mirror.fadeTime, before.fadeTime);
    EXPECT_EQ(work.mirror.playBgm, before.playBgm);
    for (const int id : {1050, 1030, 1163, 1068, 1031, 1170, 1161})
        EXPECT_EQ(Item(id).enabled, !fade) << id;
}

TEST_F(SettingsPageTest, WithoutTheGameSoundTheSoundControlsAreOff) {
    // The test holds only where no sound output is available, so it stops here otherwise.
    ASSERT_FALSE(SoundOutputAvailable);
    // SetUp makes the page standalone, which would keep the sound controls usable without the
    // game's sound.
    work.standalone = false;
    Open(kPageSound);
    for (const int id : {1026, 1030, 1027, 1028, 1029, 1059, 1060, 1061, 1063, 1160, 1031, 1161})
        EXPECT_FALSE(Item(id).enabled) << id;
    EXPECT_FALSE(page->GetItemText(1164).empty()) << "the values show all the same";
    EXPECT_TRUE(Item(1273).enabled);
}

TEST_F(SettingsPageTest, TextPreviewTiming) {
    STextPreview p;
    p.textSpeed = 100;
    int ticks = 0;
    // The loop counts only the steps that returned false, so the step that revealed the character
    // is added below.
    while (!TextPreviewStep(&p, kTextPreviewTickMs))
        ++ticks;
    EXPECT_EQ(ticks + 1, 2 + 7) << "two ticks of pause, the seventh of the reveal";
    EXPECT_EQ(p.shown, 1u);
    // Seven steps of the reveal overshoot the 100 by 12, and the remainder is kept towards the
    // next character.
    EXPECT_EQ(p.time, 12u);

    STextPreview fast;
    fast.textSpeed = 0;
    // The first two steps use up the pause; at speed 0 the third shows the whole text and goes
    // straight to the page wait.
    TextPreviewStep(&fast, kTextPreviewTickMs);
    TextPreviewStep(&fast, kTextPreviewTickMs);
    ASSERT_EQ(fast.state, STextPreview::kReveal);
    EXPECT_TRUE(TextPreviewStep(&fast, kTextPreviewTickMs));
    EXPECT_EQ(fast.shown, kTextPreviewLength);
    EXPECT_EQ(fast.state, STextPreview::kPageWait);
}

TEST_F(SettingsPageTest, TextPageShowsThePreviewAndStoresFullOpacity) {
    g_SystemInf.SetTextSpeed(0);
    Open(kPageText);
    // The bar reaches one past the largest opacity, so position 256 has to be held at 255.
    Step("set", 1032, 256);
    // The bar is read on redraw, so the mirror has no new value until a frame has run.
    page->Frame(0.016f);
    EXPECT_EQ(work.mirror.opacity, 255u);
    // Two ticks for the pause and one that reveals everything, since the text speed is 0.
    for (int i = 0; i < 3; ++i)
        page->AdvanceClock(kTextPreviewTickMs);
    // The square takes two bytes in CP932, so the text is built by appending and not by repeating
    // one char.
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += text::Cp932("■");
    EXPECT_EQ(page->GetItemText(1121), thirty);
}

// The text page's bars are read when they redraw: a bar moved from where
// the mirror puts it sets the value and restarts the preview; a redraw alone
// keeps a value between two steps.
TEST_F(SettingsPageTest, TextPageReadsItsBarsWhenTheyRedrawAndRestartsThePreview) {
    g_SystemInf.SetTextSpeed(15);
    Open(kPageText);
    for (int i = 0; i < 6; ++i)
        page->AdvanceClock(kTextPreviewTickMs);
    ASSERT_FALSE(page->GetItemText(1121).empty()) << "the preview has begun";
    page->Frame(0.016f);
    // The bar moves in steps of ten, so 15 has no position of its own; rounding it on a redraw
    // would change a setting the user never touched.
    EXPECT_EQ(work.mirror.textSpeed, 15u);

    Step("set", 1034, 5);
    EXPECT_EQ(work.mirror.textSpeed, 15u) << "not yet redrawn";
    page->Frame(0.016f);
    // Position 5 times ten.
    EXPECT_EQ(work.mirror.textSpeed, 50u);
    // A single tick falls within the pause of a restarted preview, so the text is empty again; a
    // preview that had gone on would still show some.
    page->AdvanceClock(kTextPreviewTickMs);
    EXPECT_EQ(page->GetItemText(1121), "") << "the count starts again";
}

TEST_F(SettingsPageTest, CharactersListChoiceAndColour) {
    Open(kPageCharacters);
    dialog::Control& list = Item(1266);
    ASSERT_FALSE(list.rows.empty());
    EXPECT_EQ(text::Cp932ToUtf8(list.rows[0].cells[0]), "？？？") << "never heard";
    // The row's data is the character's index, the same 3 that picks charaColour below.
    EXPECT_EQ(list.rows[0].data, 3);
    EXPECT_EQ(dialog::SelectedRow(list), 0);

    // Clicking no row clears the selection, and the controls that act on a character go off with
    // it.
    dialog::ClickRow(list, -1);
    EXPECT_FALSE(Item(1268).enabled);
    EXPECT_FALSE(Item(1269).enabled);
    EXPECT_FALSE(Item(1267).enabled);

    Step("select", 1266, 0);
    if (!Checked(1268))
        Step("check", 1268, 1);
    // The script must be in place before the button is pressed, because the colour dialog it opens
    // is answered during that step.
    dialog::SetDialogScript("dialog *\ncolour 0x00FF8040\nbutton 1\n");
    Step("button", 1267);
    EXPECT_EQ(work.mirror.charaColour[3], 0x00FF8040u);
    // The mirror has red in the high byte and the list has it in the low one, so FF 80 40 becomes
    // 40 80 FF.
    EXPECT_EQ(list.rows[0].background.at(1), 0x4080FFu) << "the row shows the colour";
}

TEST_F(SettingsPageTest, KeysPageAssignAndDelete) {
    Open(kPageKeys);
    dialog::Control& list = Item(1117);
    const std::string decide = text::Cp932("決定");
    int row = -1;
    // Only the first row of a command carries its label; rows for further bindings leave that cell
    // empty.
    for (std::size_t i = 0; i < list.rows.size(); ++i)
        if (list.rows[i].cells[0] == decide)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    Step("select", 1117, row);
    EXPECT_EQ(page->GetItemText(1153), "Enter");
    EXPECT_EQ(page->GetItemText(1157), decide);
    EXPECT_FALSE(Item(1120).enabled) << "Enter is taken";

    Step("text", 1153, 0, "abc");
    EXPECT_EQ(page->GetItemText(1153), "Enter") << "typed letters insert nothing";
    page->KeyDown(0x74);  // F5
    EXPECT_EQ(page->GetItemText(1153), "F5");
    EXPECT_TRUE(Item(1120).enabled);
    const std::size_t before = list.rows.size();
    Step("button", 1120);
    // The new binding gets a row of its own below the first, so later row numbers shift by one.
    ASSERT_EQ(list.rows.size(), before + 1);
    EXPECT_EQ(list.rows[static_cast<std::size_t>(row) + 1].cells[1], "F5")
        << "after Enter, before the pad button";
    EXPECT_EQ(list.rows[static_cast<std::size_t>(row) + 1].cells[0], "");

    // Alt alone and F10 are captured like any key; Alt comes as a system
    // key, as the window gives it.
    page->KeyDown(vk::kMenu, true);
    EXPECT_EQ(page->GetItemText(1153), "Alt");
    page->KeyUp(vk::kMenu);
    page->KeyDown(0x79);
    EXPECT_EQ(page->GetItemText(1153), "F10");

    // Deleting a command's only binding leaves its placeholder; assigning
    // to the placeholder replaces it.
    int single = -1;
    // A labelled row directly followed by another labelled row belongs to a command with a single
    // row. The last such pair is used.
    for (std::size_t i = 0; i + 1 < list.rows.size(); ++i)
        if (!list.rows[i].cells[0].empty() && !list.rows[i + 1].cells[0].empty())
            single = static_cast<int>(i);
    ASSERT_GE(single, 0);
    const std::string label = list.rows[static_cast<std::size_t>(single)].cells[0];
    Step("select", 1117, single);
    Step("button", 1154);
    EXPECT_EQ(list.rows[static_cast<std::size_t>(single)].cells[0], label);
    EXPECT_EQ(text::Cp932ToUtf8(list.rows[static_cast<std::size_t>(single)].cells[1]), "<未設定>");
    // The row is selected again so that the assignment goes to this command's placeholder.
    Step("select", 1117, single);
    // Keys go to the focused control, so the focus is put back on the key box after the list and
    // button steps.
    page->SetFocus(&Item(1153));
    page->KeyDown(0x75);  // F6
    Step("button", 1120);
    EXPECT_EQ(list.rows[static_cast<std::size_t>(single)].cells[1], "F6");
    EXPECT_EQ(list.rows[static_cast<std::size_t>(single)].cells[0], label);
}

TEST_F(SettingsPageTest, KeysPagePollsThePadsForTheFocusedKeyBox) {
    for (const bool pads : {false, true}) {
        SCOPED_TRACE(pads);
        // The fixture sets no padsAtStart hook, so here the record's own setting decides whether
        // pads are polled.
        g_SystemInf.SetUseGamePad(pads);
        Open(kPageKeys);
        Step("select", 1117, 0);
        page->SetFocus(&Item(1153));
        const std::string before = page->GetItemText(1153);
        Step("pad", 1, 32);  // pad 1's first button, held for two polls
        EXPECT_EQ(page->GetItemText(1153), pads ? "GamePad 1 - Button 1" : before)
            << "without game pads nothing is polled";
        // The page is ended within the round, so that the next one opens under the other setting.
        page->Destroy();
        page.reset();
    }
}

// The page opens pads by the game-pad setting the program started with
// (a change takes effect at the next start), from the input object's pads.
TEST_F(SettingsPageTest, KeysPageOpensTheInputsPadsByTheStartUpSetting) {
    input::CScriptedGamePad pad;
    input::CScriptedGamePadSystem system;
    system.Add(&pad);
    pad.Apply({0, input::EventType::PadButton, 1, 0, 1, 0});  // its first button held
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart);
        // The record says the opposite of the start-up value, so a page that read the record would
        // fail in both rounds.
        g_SystemInf.SetUseGamePad(!atStart);  // the setting as changed since
        // These hooks replace the fixture's whole set, so its input and cursor hooks are absent
        // while this test runs.
        SSettingsSheetHooks hooks;
        hooks.padsAtStart = [atStart] { return atStart; };
        hooks.padSystem = [&system]() -> input::IGamePadSystem* { return &system; };
        SetSettingsSheetHooks(hooks);
        Open(kPageKeys);
        Step("select", 1117, 0);
        page->SetFocus(&Item(1153));
        const std::string before = page->GetItemText(1153);
        // Pads are polled as the page's clock advances, so the held button is noticed only after
        // some time has passed.
        for (int i = 0; i < 4; ++i)
            page->AdvanceClock(50);
        EXPECT_EQ(page->GetItemText(1153), atStart ? "GamePad 1 - Button 1" : before);
        // The hook refers to the local pad system, so the page must be gone before the test body
        // ends.
        page->Destroy();
        page.reset();
    }
}

TEST(KeyEditBoxTest, AHeldModifierCountsUntilItIsLetGo) {
    dialog::CDialog d(dialog::MakeTemplate(
                          "keys", 100, 40,
                          {dialog::MakeControl(5, dialog::ControlKind::Edit, "", {0, 0, 80, 12})}),
                      nullptr);
    d.Initialise(0);
    CKeyEditBox box;
    // Attached after Initialise, when the edit control exists to be found.
    ASSERT_TRUE(box.Attach(d, 5, 7));  // Ctrl, Shift and Alt are modifiers
    d.SetFocus(d.Item(5));
    d.KeyDown(vk::kControl, false, false, true);
    EXPECT_EQ(d.GetItemText(5), "") << "a modifier alone is only held";
    d.KeyDown('A', false, false, true);
    EXPECT_EQ(d.GetItemText(5), "Ctrl+A");
    d.KeyUp(vk::kControl);
    // With Ctrl let go, the next key stands alone; a modifier still counted as held would give
    // Ctrl+B.
    d.KeyDown('B');
    EXPECT_EQ(d.GetItemText(5), "B");
    d.KeyDown(vk::kMenu, true);
    // Alt is released by a system key-up, which must clear the held state just as an ordinary one
    // does.
    d.KeyUp(vk::kMenu, true);  // a system key-up
    d.KeyDown('C');
    EXPECT_EQ(d.GetItemText(5), "C");
    d.Destroy();
}

TEST_F(SettingsPageTest, DependentBoxesShowUncheckedButKeepTheirValue) {
    work.record->SetSlgSnapMouse(true);
    work.record->SetSlgNoSnapToUnit(true);
    Open(kPageSimulation);
    EXPECT_TRUE(Checked(1307));
    Step("check", 1302, 0);
    EXPECT_FALSE(Item(1307).enabled);
    EXPECT_FALSE(Checked(1307));
    // The box is unchecked for show only. Were that written to the mirror, turning snapping off
    // and on again would lose the user's choice.
    EXPECT_TRUE(work.mirror.noSnapToUnit);
    Step("check", 1302, 1);
    EXPECT_TRUE(Item(1307).enabled);
    EXPECT_TRUE(Checked(1307));
}

TEST_F(SettingsPageTest, ConfirmationKindsNineAndTenReachTheGlobalRecord) {
    // The page works on a copy, so a change in the global record can come only from the store.
    CSystemInf copy = g_SystemInf;
    work.record = &copy;
    Open(kPageConfirm);
    Step("check", 1056, 1);
    Step("check", 1057, 1);
    EXPECT_TRUE(work.mirror.confirm[9]);
    StoreSettingWork(work);
    EXPECT_TRUE(copy.IsConfirm(9));
    // The fixture turned kind 9 off in the global record, so finding it on shows that the store
    // wrote to both records.
    EXPECT_TRUE(g_SystemInf.IsConfirm(9));
    EXPECT_TRUE(g_SystemInf.IsConfirm(10));
}

}  // namespace
}  // namespace talvenia::engine
