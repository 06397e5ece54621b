// A won battle's sorvane on the real screens: the message, then the skill
// screen in learning mode for the character who can take it, each asked of
// the presentation; the battle's result waits for both.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/scenario/FakeInputHost.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/BattlePresentation.h"
#include "game/battle/view/BattleOverlays.h"
#include "game/data/SorvaneTables.h"
#include "game/screens/SkillScreenFixture.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

// Keys for Press(), which drives the skill screen. The message dialog reads another input with its
// own command values, so the two must not be mixed.
constexpr std::uint32_t kDecide = 0x80, kCancel = 0x100;

// No field, but the program's message and screens, with what was asked.
struct SOverlayAsks {
    std::string message;
    const CExclScreenCall* screens = nullptr;
    int messages = 0, screenOpenings = 0;
};
// Global because the presentation is made by a plain function that cannot carry a pointer to the
// test; SetUp empties it so that counts do not run on between tests.
SOverlayAsks g_asks;
// Notes what it was asked and then opens the real message or screens, so the test can check the
// request and still work through the actual dialogs. The base class answers the remaining calls.
class COverlaysPresentation final : public CNullBattlePresentation {
public:
    HRESULT OpenMessage(engine::CTaskInfo** slot, engine::CTaskInfo* battle, char* mouseFlag,
                        const char* message) override {
        ++g_asks.messages;
        g_asks.message = message;
        return OpenBattleMessage(slot, battle, mouseFlag, message);
    }
    HRESULT OpenScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                        engine::CTaskInfo* battle) override {
        ++g_asks.screenOpenings;
        // Keeps the address alone. The request belongs to the battle, and the test compares the
        // pointer to see that the battle passed its own object and not a copy.
        g_asks.screens = request;
        return OpenBattleScreens(slot, request, battle);
    }
};
std::unique_ptr<IBattlePresentation> MakeOverlays(const SBattlePresentationArgs&) {
    return std::make_unique<COverlaysPresentation>();
}

class BattleSorvaneTest : public screenstest::SkillScreenFixture {
protected:
    void SetUp() override {
        SkillScreenFixture::SetUp();
        ASSERT_EQ(engine::InitMessageDialogSkin(), S_OK);
        ASSERT_EQ(engine::UploadDialogTextures(), S_OK);
        // The message dialog now reads dialogInput_, apart from the keys of the skill screen.
        // TearDown takes the pointer back before this member goes.
        engine::SetSkipStateHost(&dialogInput_);
        fixtures::GodBeastRow beast;
        beast.beastClass = 2;
        // Both tables go into one archive. The archive state is then reset and the folder set
        // again, so that the table load below finds the file just written.
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(beast)})},
                 {"Sorvane.bin", fixtures::GameTable({fixtures::SorvaneRecord(1, "Frost")})}})
                .bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        ASSERT_EQ(SorvaneArray().LoadTableFromArchive("Sorvane.bin", 0), S_OK);
        g_asks = SOverlayAsks{};
        // Has to be in place before a battle task is created, or the battle would not ask the
        // recording presentation.
        SetBattlePresentationFactory(&MakeOverlays);
    }
    // Global hooks are undone first. The tasks are then cleared before the units, because the
    // battle was given plain pointers to them, and the base class comes last.
    void TearDown() override {
        SetBattlePresentationFactory(nullptr);
        ResetBattleDebugFlags();
        engine::SetSkipStateHost(nullptr);
        manager_ = nullptr;
        tasks_->controller.Clear();
        slg::SLGUnitCtrl().ClearAll();
        SkillScreenFixture::TearDown();
    }
    // A character of the side's list, in a unit of its own; the controller
    // owns both.
    static slg::CSLGUnit* UnitOf(bool enemy, slg::CSLGCharacter* c) {
        c->SetMaxHpBase(100);
        c->SetHp(100);
        EXPECT_EQ(TUtilityGodBreastData(*c->GetBeastInfoAddress(), 1), S_OK);
        slg::SLGUnitCtrl().AddCharacterToSide(enemy, c, enemy ? "foe" : "hero");
        slg::CSLGUnit* unit = nullptr;
        EXPECT_EQ(
            slg::SLGUnitCtrl().MakeUnit(enemy ? "foe" : "hero", enemy, nullptr, nullptr, 0, 0, 0, c,
                                        nullptr, nullptr, slg::unitbit::kEnabled, &unit),
            S_OK);
        return unit;
    }
    // Frames until done, the battle polled in each as its creator does;
    // every answer on the way is 0.
    template <class Done>
    bool PollUntil(Done done) {
        return RunUntil([&] {
            polled_ = GetBattleResult(battle_);
            EXPECT_EQ(polled_, kBattleRunning);
            return done();
        });
    }

    engine::scenariotest::FakeInputHost dialogInput_;  // what the message dialog reads
    // The task's slot, emptied when the task ends; the last check of the test relies on that.
    engine::CTaskInfo* battle_ = nullptr;
    std::int32_t polled_ = kBattleRunning;
};

TEST_F(BattleSorvaneTest, TheCharacterLearnsItAndTheResultWaitsForTheScreens) {
    auto* hero = new slg::CSLGCharacter;
    hero->SetNumber(1);
    hero->SetDataName("c01_a");
    hero->SetFlagsA(1 | 2);
    slg::CSLGUnit* player = UnitOf(false, hero);
    // The hero starts with skills 1 to 4, so that skill 5 is new to it and may find its row's
    // windows taken.
    for (const std::int32_t id : {1, 2, 3, 4})
        ASSERT_EQ(hero->GetBeastInfoAddress()->AddSkill(id), S_OK);
    slg::CSLGUnit* enemy = UnitOf(true, new slg::CSLGCharacter(true));
    enemy->unitValues[0] = 1;  // sorvane 1 teaches skill 5
    // A toggle, so it counts on the flag being off beforehand; TearDown resets it for the next
    // test. It brings the victory without a fight.
    ToggleForceVictory();
    SParamBattleX params;
    params.turnLimit = kUnlimitedTurns;
    ASSERT_EQ(CreateBattleTask(&battle_, params, player, enemy), S_OK);
    // Points into the task's own work, so it may be used only while the task lives. After the
    // final result the test looks at battle_ alone.
    CBattle* battle = nullptr;
    ASSERT_EQ(engine::GetTaskWork(battle_, &battle), S_OK);

    ASSERT_TRUE(PollUntil([&] { return battle->dialogTask != nullptr; }));
    engine::CTWork_MessageDialogEs* dialog = nullptr;
    ASSERT_EQ(engine::GetTaskWork(battle->dialogTask, &dialog), S_OK);
    EXPECT_EQ(dialog->message, text::Cp932("Sorvaneを手に入れました。\n\n　　・Frost"));
    EXPECT_EQ(g_asks.messages, 1);
    EXPECT_EQ(g_asks.message, dialog->message) << "the presentation was asked for it";
    // The dialog's body is a task of its own that appears later. The key is held back until the
    // body exists and has reached this state.
    ASSERT_TRUE(PollUntil([&] {
        engine::CTWork_MessageDialog* body = nullptr;
        return dialog->body != nullptr && Succeeded(engine::GetTaskWork(dialog->body, &body)) &&
               body->GetState() == 4;
    }));
    // Held for exactly one frame and then released, so that it counts as a single press.
    dialogInput_.pressed = dialogInput_.held = engine::input_cmd::kDecide;
    ASSERT_TRUE(Step());
    dialogInput_.pressed = dialogInput_.held = 0;
    ASSERT_TRUE(PollUntil([&] { return battle->dialogTask == nullptr; }));

    // The reward's request: the hero alone, learning sorvane 1.
    ASSERT_TRUE(PollUntil([&] { return battle->subScreenTask != nullptr; }));
    EXPECT_EQ(battle->sorvaneRequest.GetCount(), 1);
    EXPECT_EQ(battle->sorvaneRequest.GetChara(0), hero);
    EXPECT_EQ(g_asks.screenOpenings, 1);
    EXPECT_EQ(g_asks.screens, &battle->sorvaneRequest);
    // Points the base class's helpers at the screens the battle opened, so that Skills() finds the
    // running skill screen.
    manager_ = battle->subScreenTask;
    ASSERT_TRUE(PollUntil([&] { return Skills() && Skills()->IsIdle(); }));
    ASSERT_TRUE(Skills()->IsLearning());
    Press(kDecide);  // window 0: its card and the learning bar
    ASSERT_TRUE(PollUntil([&] { return Skills()->IsDetailShown(); }));
    EXPECT_TRUE(Skills()->Bar().IsVisible());
    EXPECT_EQ(Skills()->GetDetailArea(), CSkillShowWork::kDetailBar);
    Press(kDecide);  // the learn button
    // Into the row's free window, or over the chosen one when asked.
    ASSERT_TRUE(PollUntil(
        [&] { return Skills()->IsAsking() || (!Skills()->IsLearning() && Skills()->IsIdle()); }));
    // Both ways are accepted: a free window is filled at once, a taken one asks first. The test
    // thus does not depend on which window the skill falls to.
    if (Skills()->IsAsking())
        Answer(true);
    ASSERT_TRUE(PollUntil([&] { return !Skills()->IsLearning() && Skills()->IsIdle(); }));
    bool learned = false;
    // The column depends on the window used, so the whole row of three is searched. A cell may be
    // empty, hence the null test before the id is read.
    for (std::int32_t column = 0; column < 3; ++column) {
        const CSkillRef* cell = hero->GetBeastInfo()->GetSkillCell(0, column);
        learned = learned || (cell->GetSkill() != nullptr && cell->GetSkill()->GetLocalId() == 5);
    }
    EXPECT_TRUE(learned) << "the hero took sorvane 1's skill";
    EXPECT_EQ(polled_, kBattleRunning) << "still 0 with the screen open";

    manager_ = nullptr;  // the slot below empties as the screens close
    Press(kCancel);
    // RunUntil and not PollUntil: the battle is not asked here, so its result cannot be taken and
    // lost while the screens are still closing.
    ASSERT_TRUE(RunUntil([&] { return battle->subScreenTask == nullptr; }));
    std::int32_t result = kBattleRunning;
    // The first answer above 0 ends the task: asked once more, it is 0.
    ASSERT_TRUE(RunUntil([&] {
        // Stops asking after the first answer that is not 0, since a further call would replace
        // the victory with 0.
        if (result == kBattleRunning)
            result = GetBattleResult(battle_);
        return result != kBattleRunning;
    }));
    EXPECT_EQ(result, kBattleVictory);
    ASSERT_TRUE(Step());
    EXPECT_EQ(battle_, nullptr) << "the result ended the task";
}

}  // namespace

}  // namespace talvenia::game::battle
