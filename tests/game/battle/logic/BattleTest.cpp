// The battle task frame by frame: its phases in order, the turn limit, the
// stalemate, force victory, the draw-start answers and the reward checks.
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "BattleFixture.h"
#include "engine/effect/Fade.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/Bytes.h"
#include "fixtures/QuietPartyWindow.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/RoleChange.h"
#include "game/battle/logic/VirtualBattle.h"
#include "game/screens/ExclScreenCall.h"
#include "game/screens/SkillPanelTask.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game::battle {

namespace {

std::vector<SPlayedSection> g_played;

std::unique_ptr<IBattlePresentation> MakeRecording(const SBattlePresentationArgs&) {
    return std::make_unique<CRecordingPresentation>(&g_played);
}

class BattleTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        g_played.clear();
        SetBattlePresentationFactory(&MakeRecording);
    }
    void TearDown() override {
        SetBattlePresentationFactory(nullptr);
        ResetBattleDebugFlags();
        tasks_.controller.Clear();
    }
    // Runs the battle to its result (at most frames).
    std::int32_t Fight(slg::CSLGUnit* a, slg::CSLGUnit* b, std::uint8_t limit, int frames = 400) {
        SParamBattleX params;
        params.turnLimit = limit;
        params.storyUnits = story_;
        EXPECT_EQ(CreateBattleTask(&battle_, params, a, b), S_OK);
        for (int i = 0; i < frames; ++i) {
            (void)tasks_.controller.RunFrame();
            if (const std::int32_t r = GetBattleResult(battle_); r != kBattleRunning) {
                (void)tasks_.controller.RunFrame();
                EXPECT_EQ(battle_, nullptr) << "the result ended the task";
                return r;
            }
        }
        return kBattleRunning;
    }
    std::vector<std::int32_t> Sections() const {
        std::vector<std::int32_t> out;
        for (const auto& p : g_played)
            out.push_back(p.section);
        return out;
    }

    engine::tasktest::ControllerFixture tasks_;
    fixtures::QuietPartyWindow partyWindow_;
    engine::CTaskInfo* battle_ = nullptr;
    std::shared_ptr<CLumoVirtualBattle> story_;  // the story's holder, if any
};

std::vector<std::uint32_t> g_options;
int g_roleChangeRuns = 0;

std::unique_ptr<IBattlePresentation> MakeNoting(const SBattlePresentationArgs& args) {
    g_options.push_back(args.options);
    return std::make_unique<CNullBattlePresentation>();
}

HRESULT CountRun(RoleChangeContext&, bool) {
    ++g_roleChangeRuns;
    return S_OK;
}

TEST_F(BattleTest, OneTurnThenTheEndGivesTheTurnLimit) {
    slg::CSLGUnit* player = Unit({Member(100, 100, {kIdle, 0, 0})});
    slg::CSLGUnit* enemy = Unit({Member(100, 100, {kIdle, 0, 0})}, true);
    EXPECT_EQ(Fight(player, enemy, 1), kBattleTurnLimit);
    // Start, then the turn's start, attack, after, support, after and end,
    // then the battle's end.
    EXPECT_EQ(Sections(), (std::vector<std::int32_t>{0, 8, 1, 7, 3, 7, 5, 6}));
}

TEST_F(BattleTest, EightIdleTurnsAreAStalemate) {
    // Nobody has a skill: nothing is ever shown.
    slg::CSLGCharacter* member = Member(100, 100, {});
    slg::CSLGUnit* player = Unit({member});
    slg::CSLGUnit* enemy = Unit({Member(100, 100, {})}, true);
    EXPECT_EQ(Fight(player, enemy, kUnlimitedTurns), kBattleDefeat);
    EXPECT_EQ(member->GetHp(), 0) << "the player's members fall";
    int turns = 0;
    for (std::int32_t s : Sections())
        turns += s == 5 ? 1 : 0;
    EXPECT_EQ(turns, kStalemateTurns);
}

// Start-up always installs the map's window; a battle that reaches the
// player's role change without one stops there and says why, rather than
// going on as if the player had changed nothing.
TEST_F(BattleTest, WithoutAPartyWindowTheRoleChangeStopsTheBattle) {
    SetBattlePartyWindow(nullptr);
    slg::CSLGUnit* player = Unit({Member(100, 100, {kIdle, 0, 0})});
    EXPECT_EQ(Fight(player, Unit({Member(100, 100, {kIdle, 0, 0})}, true), 3), kBattleRunning);
    EXPECT_TRUE(Logged("No party information window is installed."));
    EXPECT_EQ(partyWindow_.opened, 0);
    partyWindow_.Reinstall();
    EXPECT_EQ(Fight(player, Unit({Member(100, 100, {kIdle, 0, 0})}, true), 3), kBattleTurnLimit);
    EXPECT_GE(partyWindow_.opened, 1) << "the player's side changed roles";
}

// A stalemate writes none of the battle's copies back: what the units hold
// when it ends is what they keep, apart from the player's fallen members.
TEST_F(BattleTest, AStalemateWritesNothingBack) {
    slg::CSLGCharacter* first = Member(100, 100, {});
    slg::CSLGCharacter* second = Member(100, 100, {});
    slg::CSLGUnit* player = Unit({first, second});
    slg::CSLGCharacter* foe = Member(100, 100, {});
    slg::CSLGUnit* enemy = Unit({foe}, true);
    SParamBattleX params;
    params.turnLimit = kUnlimitedTurns;
    ASSERT_EQ(CreateBattleTask(&battle_, params, player, enemy), S_OK);
    for (int i = 0; i < 5; ++i)
        (void)tasks_.controller.RunFrame();
    // Changed outside the battle after its copies were taken.
    foe->SetHp(77);
    std::int32_t r = kBattleRunning;
    for (int i = 0; i < 400 && r == kBattleRunning; ++i) {
        (void)tasks_.controller.RunFrame();
        r = GetBattleResult(battle_);
    }
    EXPECT_EQ(r, kBattleDefeat);
    EXPECT_EQ(first->GetHp(), 0);
    EXPECT_EQ(second->GetHp(), 0);
    EXPECT_EQ(foe->GetHp(), 77) << "the enemy's copy is not written back";
}

TEST_F(BattleTest, TheStrongerSideWinsAndDefeatedEnemiesLeave) {
    slg::CSLGCharacter* hero = Member(100, 100, {kAttack, 0, 0});
    slg::CSLGUnit* player = Unit({hero});
    slg::CSLGCharacter* foe = Member(50, 100, {kWeak, 0, 0});
    slg::CSLGUnit* enemy = Unit({foe}, true);
    // 40 a hit: the second of the player's attacks decides it.
    EXPECT_EQ(Fight(player, enemy, 10), kBattleVictory);
    EXPECT_EQ(enemy->GetChara(0), nullptr) << "removed from its unit";
    Forget(foe);
    EXPECT_EQ(hero->MissionCounters().victoriesStanding, 1);
    EXPECT_EQ(hero->GetHp(), 90) << "one hit of 10 taken back from the battle";
}

TEST_F(BattleTest, ForceVictoryEndsTheBattleAtTheFirstPoll) {
    ToggleForceVictory();
    slg::CSLGCharacter* foe = Member(100, 100, {kIdle, 0, 0});
    // The holder owns the unit and, as the last one, deletes its member.
    auto* enemy = new slg::CSLGUnit;
    ASSERT_EQ(enemy->SetChara(foe, 0), S_OK);
    enemy->stateFlags |= slg::unitbit::kEnabled;
    Forget(foe);
    SParamBattleX params;
    params.turnLimit = kUnlimitedTurns;
    params.keepMembers = slg::CSharedHolder(enemy);
    ASSERT_EQ(CreateBattleTask(&battle_, params, Unit({Member(100, 100, {kIdle, 0, 0})}), enemy),
              S_OK);
    (void)tasks_.controller.RunFrame();
    EXPECT_EQ(GetBattleResult(battle_), kBattleRunning);
    std::int32_t r = kBattleRunning;
    for (int i = 0; i < 10 && r == kBattleRunning; ++i) {
        (void)tasks_.controller.RunFrame();
        r = GetBattleResult(battle_);
    }
    EXPECT_EQ(r, kBattleVictory);
    EXPECT_EQ(foe->GetHp(), 0);
    EXPECT_EQ(enemy->GetChara(0), foe) << "the keep-members holder keeps it";
}

TEST_F(BattleTest, DrawStartAnswers) {
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(nullptr), E_INVALIDARG);
    engine::CTaskInfo* bare = tasks_.Add(nullptr, "bare");
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(bare), E_FAIL);
    SParamBattleX params;
    ASSERT_EQ(CreateBattleTask(&battle_, params, Unit({Member(10, 10, {})}),
                               Unit({Member(10, 10, {})}, true)),
              S_OK);
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(battle_), S_FALSE) << "no presentation yet";
    for (int i = 0; i < 3 && TCtrlChild_Battle_DrawStart(battle_) == S_FALSE; ++i)
        (void)tasks_.controller.RunFrame();
    EXPECT_EQ(TCtrlChild_Battle_DrawStart(battle_), S_OK);
}

TEST_F(BattleTest, ASorvanePastTheTableIsAPlainVictory) {
    slg::CSLGCharacter* foe = Member(10, 100, {kIdle, 0, 0});
    slg::CSLGUnit* enemy = Unit({foe}, true);
    enemy->unitValues[0] = 7;
    EXPECT_EQ(Fight(Unit({Member(100, 100, {kAttack, 0, 0})}), enemy, 10), kBattleVictory);
    EXPECT_TRUE(Logged("error"));
    Forget(foe);
}

// A story's battle without bit 0 of its flag word is driven by the script:
// the presentation gets the script's options and the computer never changes
// roles. With bit 0, or without a story, it is an ordinary battle.
TEST_F(BattleTest, AScriptDrivenBattleHasTheScriptsOptionsAndNoRoleChange) {
    SetBattlePresentationFactory(&MakeNoting);
    SetRoleChangeAIRunner(&CountRun);
    const struct {
        const char* name;
        bool story;
        std::uint32_t flags;
        std::uint32_t options;
        bool roleChanges;
    } cases[] = {
        {"no story", false, 0, 0, true},
        {"story, bit 0 clear", true, 0, kScriptedBattleOptions, false},
        {"story, bit 0 set", true, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_options.clear();
        g_roleChangeRuns = 0;
        story_.reset();
        if (c.story) {
            story_ = std::make_shared<CLumoVirtualBattle>();
            story_->flags = c.flags;
        }
        slg::CSLGUnit* enemy = Unit({Member(100, 100, {kIdle, 0, 0})}, true);
        enemy->tableValueA = 1;  // a routine: the computer may change roles
        EXPECT_EQ(Fight(Unit({Member(100, 100, {kIdle, 0, 0})}), enemy, 4), kBattleTurnLimit);
        EXPECT_EQ(g_options, std::vector<std::uint32_t>{c.options});
        EXPECT_EQ(g_roleChangeRuns > 0, c.roleChanges) << g_roleChangeRuns;
    }
    story_.reset();
    SetRoleChangeAIRunner(nullptr);
}

// A program put together without the role-change AI cannot run a unit's
// routine: the battle says so and stops instead of going on unchanged.
TEST_F(BattleTest, ARoutineWithoutAnInstalledAIFailsTheBattle) {
    SetRoleChangeAIRunner(nullptr);
    slg::CSLGUnit* enemy = Unit({Member(100, 100, {kIdle, 0, 0})}, true);
    enemy->tableValueA = 1;
    EXPECT_EQ(Fight(Unit({Member(100, 100, {kIdle, 0, 0})}), enemy, 4, 100), kBattleRunning);
    EXPECT_TRUE(Logged("role-change routine 1 has no AI installed"));
    tasks_.controller.Clear();
    battle_ = nullptr;
}

// The fixture's members are in no player party: a sorvane in the table finds
// nobody to take it, which is said, and the victory stands.
TEST_F(BattleTest, ASorvaneNobodyTakesIsSaidAndTheVictoryStands) {
    ASSERT_EQ(SorvaneArray().LoadTableFromArchive("Sorvane.bin", 0), S_OK);
    const char* nobody = "Sorvane（番号 1）を誰も食べませんでした。";
    for (const std::int32_t sorvane : {0, 1}) {
        SCOPED_TRACE(sorvane);
        capture_.Clear();
        slg::CSLGCharacter* foe = Member(10, 100, {kIdle, 0, 0});
        slg::CSLGUnit* enemy = Unit({foe}, true);
        enemy->unitValues[0] = sorvane;
        EXPECT_EQ(Fight(Unit({Member(100, 100, {kAttack, 0, 0})}), enemy, 10), kBattleVictory);
        EXPECT_EQ(Logged(nobody), sorvane == 1);
        EXPECT_FALSE(Logged("error")) << "both numbers are in the table's range";
        Forget(foe);
    }
}

// Every character and unit of both sides, in list order.
std::vector<const void*> ModelTables() {
    slg::CSLGUnitCtrl& ctrl = slg::SLGUnitCtrl();
    std::vector<const void*> out;
    for (slg::CSLGCharacter* head :
         {&ctrl.player.inside, &ctrl.player.outside, &ctrl.enemy.inside, &ctrl.enemy.outside}) {
        for (const slg::CSLGCharacter* c = head->listNext; c != nullptr; c = c->listNext)
            out.push_back(c);
        out.push_back(nullptr);
    }
    for (slg::CSLGUnit* head : {&ctrl.player.units, &ctrl.enemy.units}) {
        for (const slg::CSLGUnit* u = head->sideNext; u != nullptr; u = u->sideNext)
            out.push_back(u);
        out.push_back(nullptr);
    }
    return out;
}

// A virtual battle's parties are made on the player side for it alone and,
// whoever wins, gone with its holder: the defeated stay in their units
// until then, and the model holds just what it held before.
TEST_F(BattleTest, AVirtualBattleLeavesNoTemporaryCharacterBehind) {
    // A character of the story's own, there before and after.
    slg::CSLGCharacter* own = Member(100, 100, {});
    Forget(own);
    slg::SLGUnitCtrl().AddCharacterToSide(false, own, "own");
    const std::vector<const void*> before = ModelTables();
    // Made as the script command makes them: the player side's list owns them.
    const auto temporary = [&](std::int32_t hp, std::int32_t skill) {
        slg::CSLGCharacter* c = Member(hp, 100, {skill, 0, 0});
        Forget(c);
        slg::SLGUnitCtrl().AddCharacterToSide(false, c, "temporary");
        return c;
    };
    // The side that wins has two members, the other one fights alone.
    const struct {
        const char* name;
        std::uint32_t flags;
        std::int32_t power;  // of the player's attack
        bool playerWins;
        std::int32_t result;
    } cases[] = {
        {"script-driven, the player wins", 0, 80, true, kBattleVictory},
        {"with role changes, the enemy wins", kVirtualRoleChanges, 0, false, kBattleDefeat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        story_ = std::make_shared<CLumoVirtualBattle>();
        story_->flags = c.flags;
        slg::CSLGCharacter* hero = temporary(c.playerWins ? 100 : 10, kAttack);
        // The script's power for the player's attack, kept by the holder.
        CSkillRef* cell = hero->GetBeastInfo()->GetSkillCell(0, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->GetSkill(), nullptr);
        cell->Init(story_->KeepSkill(*cell->GetSkill(), c.power));
        slg::CSLGCharacter* const players[3] = {
            hero, c.playerWins ? temporary(100, kIdle) : nullptr, nullptr};
        slg::CSLGCharacter* const enemies[3] = {temporary(c.playerWins ? 10 : 100, kAttack),
                                                c.playerWins ? nullptr : temporary(100, kIdle),
                                                nullptr};
        ASSERT_EQ(story_->SetSide(0, players), S_OK);
        ASSERT_EQ(story_->SetSide(1, enemies), S_OK);
        story_->unitB->stateFlags |= slg::unitbit::kEnemySide;
        EXPECT_EQ(Fight(story_->unitA, story_->unitB, 20), c.result);
        EXPECT_EQ(story_->unitA->GetChara(0), hero) << "the defeated are kept";
        EXPECT_EQ(story_->unitB->GetChara(0), enemies[0]);
        ASSERT_EQ(story_.use_count(), 1) << "the battle let go of its holder";
        story_.reset();
        EXPECT_EQ(ModelTables(), before);
    }
}

// The reward's message fits its 160 bytes up to a name of the room left;
// a longer one is cut to 159 bytes, kept terminated, and said.
TEST(SorvaneMessage, ANameTooLongIsCutToTheBufferAndSaid) {
    char message[kSorvaneMessageSize];
    ASSERT_TRUE(FormatSorvaneMessage("", message));
    const std::string frame = message;
    const std::size_t room = kSorvaneMessageSize - 1 - frame.size();
    const char* full = "SorvaneDisplay 命令\n\nバッファが足りません。";
    const struct {
        std::size_t length;
        bool fits;
    } cases[] = {{5, true}, {room, true}, {room + 1, false}, {400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        fixtures::ReportCapture capture;
        std::memset(message, 'x', sizeof message);
        const std::string name(c.length, 'n');
        EXPECT_EQ(FormatSorvaneMessage(name.c_str(), message), c.fits);
        const std::string made(message, strnlen(message, sizeof message));
        ASSERT_LT(made.size(), sizeof message) << "terminated";
        EXPECT_EQ(made, (frame + name).substr(0, kSorvaneMessageSize - 1));
        EXPECT_EQ(capture.Contains(text::Utf8ToCp932(full)), !c.fits);
    }
}

TEST(ForceVictoryFile, OneNonZeroByteTurnsItOnAndAMissingFileStaysMissing) {
    fixtures::TempDir dir;
    const char* saved = getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::filesystem::path file = dir.path() / "Dorv" / "Talvenia" / "ForceVictory";
    ResetBattleDebugFlags();
    LoadForceVictoryFlag();
    EXPECT_FALSE(IsForceVictory());
    ToggleForceVictory();
    SaveForceVictoryFlag();
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is created";

    std::filesystem::create_directories(file.parent_path());
    fixtures::WriteFileBytes(file.string(), {0x00});
    ResetBattleDebugFlags();
    LoadForceVictoryFlag();
    EXPECT_FALSE(IsForceVictory()) << "a zero byte";
    fixtures::WriteFileBytes(file.string(), {0x01});
    LoadForceVictoryFlag();
    EXPECT_TRUE(IsForceVictory());
    SaveForceVictoryFlag();
    EXPECT_EQ(fixtures::ReadFileBytes(file.string()), fixtures::Bytes{0xFF});
    ToggleForceVictory();
    SaveForceVictoryFlag();
    EXPECT_EQ(fixtures::ReadFileBytes(file.string()), fixtures::Bytes{0x00});
    ResetBattleDebugFlags();
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// A window that asks for one swap of the player's positions as it opens,
// then closes; the answers are kept.
class CSwappingWindow final : public IBattlePartyWindow {
public:
    HRESULT Open(CBattle&, engine::CTaskInfo* parent, engine::CTaskInfo** child) override {
        engine::CTaskInfo* node = engine::CreateTask(child, "");
        if (node == nullptr)
            return E_FAIL;
        engine::LinkTask(parent, node);
        for (const auto& [from, to] : swaps) {
            slg::SPartyInfoRequest request{{node, slg::kPartyRequestSwap, from}, to};
            answers.push_back(node->NotifyParent(engine::TaskMessage::ChildReport, &request));
        }
        swaps.clear();
        engine::EndTask(node);
        return S_OK;
    }
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> swaps;
    std::vector<HRESULT> answers;
};

TEST_F(BattleTest, TheWindowsSwapMovesThePlayersMembersAndTheirRoles) {
    CSwappingWindow window;
    window.swaps = {{0, 2}, {3, 0}};
    SetBattlePartyWindow(&window);
    slg::CSLGCharacter* first = Member(100, 100, {kIdle, 0, kHeal});
    slg::CSLGCharacter* third = Member(100, 100, {kIdle, 0, 0});
    slg::CSLGUnit* player = Unit({first, Member(100, 100, {}), third});
    // The player's side changes roles when it attacks again, before turn 3.
    (void)Fight(player, Unit({Member(100, 100, {kIdle, 0, 0})}, true), 3);
    SetBattlePartyWindow(nullptr);
    EXPECT_EQ(window.answers, (std::vector<HRESULT>{S_OK, E_INVALIDARG}))
        << "a position past the three is refused";
    EXPECT_EQ(player->GetChara(0), third);
    EXPECT_EQ(player->GetChara(2), first);
    EXPECT_EQ(first->GetUnitRole(), 2) << "it took the supporter's row";
}

// A window that asks for one skill card of its request's current member as
// it opens, closes the card and waits; what the battle made of it is kept.
class CSkillCardWindow final : public IBattlePartyWindow {
public:
    HRESULT Open(CBattle& battle, engine::CTaskInfo* parent, engine::CTaskInfo** child) override {
        if (opened++ > 0) {
            *child = nullptr;
            return S_OK;
        }
        window = engine::CreateTask(child, "");
        if (window == nullptr)
            return E_FAIL;
        engine::LinkTask(parent, window);
        request.report.sender = window;
        answer = window->NotifyParent(engine::TaskMessage::ChildReport, &request);
        CBattleSkillShowWork* card = nullptr;
        if (battle.skillCardTask != nullptr &&
            Succeeded(engine::GetTaskWork(battle.skillCardTask, &card))) {
            shownSkill = card->skill;
            shownChara = card->character;
            priority = battle.skillCardTask->GetDrawPriority();
            engine::EndTask(battle.skillCardTask);  // the player closed it at once
        }
        return S_OK;
    }
    // The card is gone: the window closes.
    void EndRequest(engine::CTaskInfo* w) override {
        ++ended;
        engine::EndTask(w);
    }
    CExclScreenCall call;
    slg::SPartyInfoRequest request{
        {nullptr, slg::kPartyRequestSkill, reinterpret_cast<std::uintptr_t>(&call)}, -1};
    engine::CTaskInfo* window = nullptr;
    int opened = 0;
    int ended = 0;
    HRESULT answer = E_FAIL;
    const CSkillRef* shownSkill = nullptr;
    CCharaInfo* shownChara = nullptr;
    std::uint32_t priority = 0;
};

class BattleSkillCardTest : public BattleTest, public testing::WithParamInterface<std::int32_t> {};

TEST_P(BattleSkillCardTest, TheWindowsSkillRequestOpensTheCardOfThatRowOverTheWindow) {
    // The extra row 3 shows row 2.
    const std::int32_t param = GetParam();
    const std::int32_t row = param == 3 ? 2 : param;
    CSkillCardWindow window;
    SetBattlePartyWindow(&window);
    slg::CSLGCharacter* first = Member(100, 100, {kAttack, 0, kHeal});
    slg::CSLGCharacter* second = Member(100, 100, {kIdle, 0, 0});
    ASSERT_EQ(window.call.PushChara(first, 1), S_OK);
    ASSERT_EQ(window.call.PushChara(second, 1), S_OK);
    window.call.currentIndex = 0;
    window.call.param = param;
    (void)Fight(Unit({first, second, Member(100, 100, {})}),
                Unit({Member(100, 100, {kIdle, 0, 0})}, true), 3);
    SetBattlePartyWindow(nullptr);
    ASSERT_GE(window.opened, 1) << "the player's side changed roles";
    EXPECT_EQ(window.answer, S_FALSE) << "the battle took the request";
    EXPECT_EQ(window.request.argument2, 0);
    EXPECT_EQ(window.shownChara, first);
    EXPECT_NE(window.shownSkill, nullptr);
    EXPECT_EQ(window.shownSkill, first->GetBeastSkill(row));
    EXPECT_EQ(window.priority, kBattlePartyWindowDrawPriority + 1) << "drawn over the window";
    EXPECT_EQ(window.ended, 1) << "the window went on once the card had gone";
}

INSTANTIATE_TEST_SUITE_P(Rows, BattleSkillCardTest, testing::Values(0, 2, 3));

TEST_F(BattleTest, ASkillRequestWithoutACharacterIsRefused) {
    CSkillCardWindow window;
    SetBattlePartyWindow(&window);
    slg::CSLGCharacter* first = Member(100, 100, {kIdle, 0, 0});
    (void)Fight(Unit({first, Member(100, 100, {}), Member(100, 100, {})}),
                Unit({Member(100, 100, {kIdle, 0, 0})}, true), 3);
    SetBattlePartyWindow(nullptr);
    ASSERT_GE(window.opened, 1);
    EXPECT_EQ(window.answer, E_INVALIDARG) << "an empty request names nobody";
    EXPECT_EQ(window.shownSkill, nullptr);
    EXPECT_EQ(window.ended, 0);
}

// The status screens as a plain task that reports its opening as the
// manager does; the test closes it.
engine::CTaskInfo* g_screens = nullptr;
CExclScreenCall* g_screenRequest = nullptr;
HRESULT OpenHeldScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                        engine::CTaskInfo* parent) {
    g_screens = engine::CreateTask(slot, "");
    if (g_screens == nullptr)
        return E_FAIL;
    engine::LinkTask(parent, g_screens);
    g_screenRequest = request;
    engine::TaskReport opened{g_screens, kStatusSurrender, 0};
    (void)g_screens->NotifyParent(engine::TaskMessage::ChildReport, &opened);
    return S_OK;
}

// The sub-screen's openings and closings, the skill columns and the fades
// (their time, and whether back to the field) the presentation is asked
// for, kept; its screens are held ones, its fades the engine's.
std::vector<bool> g_subScreens;
std::vector<std::array<std::int32_t, 2>> g_skillChanges;
std::vector<std::pair<std::uint32_t, bool>> g_fades;
class CScreensPresentation final : public CRecordingPresentation {
public:
    using CRecordingPresentation::CRecordingPresentation;
    void SubScreen(bool open) override { g_subScreens.push_back(open); }
    void SkillChanged(bool, std::int32_t position, std::int32_t column) override {
        g_skillChanges.push_back({position, column});
    }
    HRESULT OpenScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                        engine::CTaskInfo* battle) override {
        return OpenHeldScreens(slot, request, battle);
    }
    HRESULT StartFade(engine::CTaskInfo** slot, engine::CTaskInfo* battle, std::uint32_t ms,
                      bool toClear) override {
        g_fades.emplace_back(ms, toClear);
        return engine::CreateFadeTask(slot, battle, ms, 0, toClear ? 1 : 0, 0,
                                      battle->GetMovePriority(), 0xFFFFFFFFu);
    }
    bool IsFading(engine::CTaskInfo* fade) override { return engine::IsFadeTaskRunning(fade); }
};
std::unique_ptr<IBattlePresentation> MakeScreensPresentation(const SBattlePresentationArgs&) {
    return std::make_unique<CScreensPresentation>(&g_played);
}

// A window that asks, in its first frame, for the status of the player's
// member in position 1 (its request: the three positions, the first
// current), then waits; it closes once the battle ends its wait.
class CStatusWindow final : public IBattlePartyWindow {
public:
    HRESULT Open(CBattle& battle, engine::CTaskInfo* parent, engine::CTaskInfo** child) override {
        *child = nullptr;
        if (opened++ > 0)
            return S_OK;
        window = engine::CreateTask(child, "");
        if (window == nullptr)
            return E_FAIL;
        engine::LinkTask(parent, window);
        for (std::int32_t p = 1; p <= 3; ++p)
            if (const CFlowChar* f = battle.flow->SideOf(battle.PlayerSideIsA()).At(p))
                (void)call.PushChara(f->Chara(), 0);
        g_window = this;
        window->SetMoveFunc(&FirstFrame, nullptr);
        return S_OK;
    }
    void SurrenderRelease(engine::CTaskInfo*) override { ++released; }
    void SurrenderRestore(engine::CTaskInfo*) override { ++restored; }
    void UpdatePartyInfo(engine::CTaskInfo*) override { ++updated; }
    void EndRequest(engine::CTaskInfo* w) override {
        ++ended;
        engine::EndTask(w);
    }
    static engine::TaskResult FirstFrame(engine::CTaskInfo* node) {
        g_window->request.report.sender = node;
        g_window->answer = node->NotifyParent(engine::TaskMessage::ChildReport, &g_window->request);
        node->SetMoveFunc(&engine::NullMove, nullptr);
        return engine::TaskResult::Continue;
    }

    static CStatusWindow* g_window;
    CExclScreenCall call;
    slg::SPartyInfoRequest request{
        {nullptr, slg::kPartyRequestStatus, reinterpret_cast<std::uintptr_t>(&call)}, -1};
    engine::CTaskInfo* window = nullptr;
    int opened = 0, released = 0, restored = 0, updated = 0, ended = 0;
    HRESULT answer = E_FAIL;
};
CStatusWindow* CStatusWindow::g_window = nullptr;

std::uint32_t g_now = 0;
std::uint32_t Now() {
    return g_now;
}

// The status screens over the battle: 800 ms to black with the window
// shown, then the window hidden, the field told and the skill screen opened
// on the battle's own copy of the request in battle mode; the screens'
// messages make the window give up and take back its pictures. After them
// the window and the field come back, 800 ms from black, the window's wait
// ends and the battle goes on to its result.
TEST_F(BattleTest, TheWindowsStatusRequestRunsTheScreensOverTheBattleAndComesBack) {
    lib::ResetFrameTimerState();
    lib::TheFrameTimer().SetClock(&Now);
    g_subScreens.clear();
    g_skillChanges.clear();
    g_screens = nullptr;
    g_fades.clear();
    SetBattlePresentationFactory(&MakeScreensPresentation);
    CStatusWindow window;
    SetBattlePartyWindow(&window);
    const auto frame = [&] {
        lib::TheFrameTimer().Update();
        (void)tasks_.controller.RunFrame();
        g_now += 16;
        lib::TheFrameTimer().MarkFrameEnd();
    };
    const auto until = [&](const std::function<bool()>& done, int limit) {
        int n = 0;
        for (; n < limit && !done(); ++n)
            frame();
        return n;
    };
    SParamBattleX params;
    params.turnLimit = 3;
    ASSERT_EQ(CreateBattleTask(&battle_, params,
                               Unit({Member(100, 100, {kAttack, kGuard, kHeal}),
                                     Member(100, 100, {kIdle, 0, 0}), Member(100, 100, {})}),
                               Unit({Member(100, 100, {kIdle, 0, 0})}, true)),
              S_OK);
    CBattle* battle = nullptr;
    ASSERT_EQ(engine::GetTaskWork(battle_, &battle), S_OK);
    ASSERT_LT(until([&] { return window.answer != E_FAIL; }, 400), 400);
    EXPECT_EQ(window.answer, S_FALSE) << "taken";
    EXPECT_EQ(window.request.argument2, 0);
    engine::CTaskInfo* shown = window.window;
    const int toBlack = until([&] { return g_screens != nullptr; }, 100);
    EXPECT_GE(toBlack, 49);
    EXPECT_LE(toBlack, 53);
    EXPECT_FALSE(shown->IsDrawEnabled());
    EXPECT_EQ(battle->statusFade, nullptr);
    EXPECT_EQ(g_subScreens, std::vector<bool>{true});
    EXPECT_EQ(window.released, 1);
    ASSERT_EQ(g_screenRequest, &battle->statusRequest) << "the battle's own copy";
    EXPECT_EQ(g_screenRequest->code, kExclSkillShow);
    EXPECT_NE(g_screenRequest->flags & 128, 0u);
    EXPECT_EQ(g_screenRequest->GetCount(), 3);
    EXPECT_EQ(g_screenRequest->GetCurrentChara(), window.call.GetChara(0));
    // The player's choices on the skill screen: row 0 is the current
    // member's own position; row 1 is not where it stands.
    ASSERT_NE(g_screenRequest->skillChange, nullptr);
    g_screenRequest->skillChange(g_screenRequest->skillContext, 0, 2);
    g_screenRequest->skillChange(g_screenRequest->skillContext, 1, 2);
    EXPECT_EQ(g_skillChanges, (std::vector<std::array<std::int32_t, 2>>{{1, 2}}));

    for (int i = 0; i < 10; ++i)
        frame();
    engine::TaskReport black{g_screens, kStatusRestore, 0};
    (void)g_screens->NotifyParent(engine::TaskMessage::ChildReport, &black);
    EXPECT_EQ(window.restored, 1);
    EXPECT_EQ(window.updated, 1);
    engine::EndTask(g_screens);
    frame();
    EXPECT_TRUE(shown->IsDrawEnabled());
    EXPECT_EQ(g_subScreens, (std::vector<bool>{true, false}));
    EXPECT_TRUE(engine::IsFadeTaskRunning(battle->statusFade)) << "the way back from black";
    const int fromBlack = until([&] { return window.ended > 0; }, 100);
    EXPECT_GE(fromBlack, 48);
    EXPECT_LE(fromBlack, 53);
    EXPECT_EQ(window.ended, 1);
    std::int32_t result = kBattleRunning;
    until([&] { return (result = GetBattleResult(battle_)) != kBattleRunning; }, 600);
    EXPECT_NE(result, kBattleRunning) << "the battle went on";
    EXPECT_EQ(g_fades, (std::vector<std::pair<std::uint32_t, bool>>{{800, false}, {800, true}}))
        << "to black and back, each asked of the presentation";
    SetBattlePartyWindow(nullptr);
    lib::TheFrameTimer().SetClock(nullptr);
    lib::ResetFrameTimerState();
}

}  // namespace

}  // namespace talvenia::game::battle
