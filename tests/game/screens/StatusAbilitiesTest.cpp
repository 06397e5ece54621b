/*
 * Opens the status screen on the shared screens fixture and steps it along, checking which ability
 * lines it shows and what it does with a sorvane number passed in the request. SetUp puts the
 * dialog pictures and an info archive on disk and loads two name tables from that archive, so the
 * names are there before a test opens the screen. Tests give characters their ability numbers
 * first, open with OpenAtRest, send input masks through Step and read the outcome from Status().
 * TearDown clears the tasks before it takes away the dialogs, controls and tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/DialogArt.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

// Input mask for Step. The table test sends it to leave the screen, then waits for the manager
// task to end.
constexpr std::uint32_t kCancel = 0x100;

// Three sword-ability names and two sorvanes in the data folder's
// "Info000.vosk", loaded into their tables; the message dialog's skin.
class StatusAbilitiesTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_TRUE(engine::GsUIF::g_UIControl.BuildRoot());
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        WriteMember("wnd", "Dest.4ag", fixtures::DestPicture().Build());
        ASSERT_EQ(engine::InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(engine::InitMessageDialogSkin(), S_OK);
        ASSERT_EQ(engine::UploadDialogTextures(), S_OK);
        std::vector<fixtures::Bytes> names;
        // The number is taken before the push, so the rows are numbered 1, 2 and 3 in this order
        // and "Ember Edge" is 3.
        for (const char* n : {"Blade of Dawn", "Iron Vow", "Ember Edge"}) {
            fixtures::OrihalconNameRow row;
            row.number = static_cast<std::int32_t>(names.size()) + 1;
            row.name = n;
            names.push_back(fixtures::OrihalconNameRecord(row));
        }
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::BuildVoskArchive(
                {{"OrihalconName.bin", fixtures::GameTable(names)},
                 {"Sorvane.bin", fixtures::GameTable({fixtures::SorvaneRecord(1, "Frost"),
                                                      fixtures::SorvaneRecord(2, "Gale")})}})
                .bytes);
        // The archive file has to be complete by now: both loads below read their member from it
        // in this folder.
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        ASSERT_EQ(OrihalconNameArray().LoadTableFromArchive("OrihalconName.bin", 0), S_OK);
        ASSERT_EQ(SorvaneArray().LoadTableFromArchive("Sorvane.bin", 0), S_OK);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        engine::ResetDialogState();
        engine::GsUIF::g_UIControl.DestroyAll();
        ReleaseGameTables();
        ScreensFixture::TearDown();
    }
    // A non-zero value is the number of the sorvane to announce. It is stored after FillRequest so
    // that filling the request cannot overwrite it. A failed ASSERT leaves this helper alone,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void OpenAtRest(std::int32_t value = 0) {
        FillRequest(2);
        request_.value = value;
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    }
    // The y of each shown line, in line order.
    std::vector<std::int32_t> ShownLines() const {
        std::vector<std::int32_t> ys;
        for (std::int32_t i = 0; i < CScreenStatusInputWork::kAbilityLines; ++i)
            if (Status()->AbilityLine(i).shown >= 1)
                ys.push_back(Status()->AbilityLine(i).y);
        return ys;
    }
};

// Slots holding 0 or a number past the table take no line, and the others close up in slot order,
// 21 apart: {0, 9, 2, 1, 3} leaves three names at 350, 371 and 392.
TEST_F(StatusAbilitiesTest, TheAbilitiesFillTheLinesWithoutGaps) {
    struct Case {
        std::vector<std::uint16_t> slots;
        std::vector<std::int32_t> lines;
    };
    // 9 is past the name table: no ability.
    const Case cases[] = {{{}, {}}, {{1, 0, 3}, {350, 371}}, {{0, 9, 2, 1, 3}, {350, 371, 392}}};
    for (const Case& c : cases) {
        for (std::uint32_t j = 0; j < c.slots.size(); ++j)
            charas_[0].GiveOrihalconName(j, c.slots[j]);
        ASSERT_NO_FATAL_FAILURE(OpenAtRest());
        EXPECT_EQ(ShownLines(), c.lines) << c.slots.size();
        EXPECT_EQ(Status()->IsHeadingVisible(), !c.lines.empty()) << c.slots.size();
        ASSERT_TRUE(Step(kCancel));
        ASSERT_TRUE(RunUntil([&] { return !engine::IsTaskAlive(manager_); }));
        // The characters outlive the screen, so the slots go back to 0; a longer case's numbers
        // would otherwise show up in a shorter one after it.
        for (std::uint32_t j = 0; j < c.slots.size(); ++j)
            charas_[0].GiveOrihalconName(j, 0);
    }
}

TEST_F(StatusAbilitiesTest, AnotherCharactersIconShowsItsAbilities) {
    charas_[0].GiveOrihalconName(0, 1);
    charas_[1].GiveOrihalconName(2, 2);
    charas_[1].GiveOrihalconName(4, 3);
    ASSERT_NO_FATAL_FAILURE(OpenAtRest());
    ASSERT_EQ(ShownLines(), (std::vector<std::int32_t>{350}));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("status-abilities", Capture()));
    // Right to the second icon, decide: its two abilities.
    ASSERT_TRUE(Step(0x40));
    ASSERT_TRUE(Step(0x80));
    // Both conditions are needed: the screen can still be at rest on the first character just
    // after the key, before the change has begun.
    ASSERT_TRUE(RunUntil([&] { return AtRest() && Manager()->GetCurrentChara() == &charas_[1]; }));
    EXPECT_EQ(ShownLines(), (std::vector<std::int32_t>{350, 371}));
}

TEST_F(StatusAbilitiesTest, ANewSorvaneIsAnnouncedThenTheSkillScreenIsAskedFor) {
    ASSERT_NO_FATAL_FAILURE(OpenAtRest(2));
    ASSERT_TRUE(RunUntil([&] { return Status()->GetNotice() != nullptr; }, 20));
    auto* dialog =
        dynamic_cast<engine::CTWork_MessageDialogInter*>(Status()->GetNotice()->GetWork());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message, std::string(text::Cp932("ソルヴェイン <Gale> を手に入れました。")));
    // With the notice left open the screen must ask for no tab, however often it is stepped; -1 is
    // the value for none.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(Status()->GetRequestedTab(), -1) << "waits while the notice is open";
    // Cleared here so that the comparison below sees just the sounds made after the notice has
    // closed.
    Sounds().clear();
    engine::EndTask(Status()->GetNotice());
    // The wait also ends if the status screen goes away, so the condition never reads through a
    // null pointer; the next assertion tells the two endings apart.
    ASSERT_TRUE(
        RunUntil([&] { return !Status() || Status()->GetRequestedTab() == kExclSkillShow; }));
    ASSERT_NE(Status(), nullptr);
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{kScreenSeAccept}));
    EXPECT_EQ(request_.code, kExclSkillShow);
}

// The table holds sorvanes 1 and 2, so 3 is the first number without a row: a report, no notice,
// no request for the skill screen.
TEST_F(StatusAbilitiesTest, ASorvanePastTheTableIsReportedAndTheScreenStays) {
    fixtures::ReportCapture reports;
    ASSERT_NO_FATAL_FAILURE(OpenAtRest(3));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(reports.Contains("error"));
    EXPECT_EQ(Status()->GetNotice(), nullptr);
    EXPECT_EQ(Status()->GetRequestedTab(), -1);
    EXPECT_EQ(Status()->GetWorkStatus(), kExclWorkRunning);
}

}  // namespace

}  // namespace talvenia::game
