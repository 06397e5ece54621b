#pragma once
// The map's windows in the program: the program on the sample data takes a
// new game from the title to the map's turn (the standing map, whose time
// stands while the player looks around), two player parties of three
// (trainer, architect, trainees) and an enemy party of the mission's table
// are put on the map, and one window is opened over it the way the program
// opens it: the party window, training and construction by the map's own
// commands, the mission result by its factory under the map's task. The
// party window comes two ways: the battle check's choice of the two full
// sides (party 1 moving onto the enemy's place), and party 1's own window
// beside its command menu.
#include <cstdio>
#include <string>
#include <string_view>

#include "ProgramFrames.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/SlgSampleMap.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/ConstructionWnd.h"
#include "game/slg/windows/MissionResult.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "game/slg/windows/TrainingWnd.h"

namespace talvenia::app::benchrun {

enum class SlgWindow { Party, PartyCommand, Training, Construction, MissionResult };

struct SSlgWindowName {
    SlgWindow window;
    const char* name;
};
inline constexpr SSlgWindowName kSlgWindows[] = {
    {SlgWindow::Party, "party"},
    {SlgWindow::PartyCommand, "party-command"},
    {SlgWindow::Training, "training"},
    {SlgWindow::Construction, "construction"},
    {SlgWindow::MissionResult, "mission-result"},
};

inline bool FindSlgWindow(std::string_view name, SlgWindow* out) {
    for (const SSlgWindowName& w : kSlgWindows)
        if (name == w.name) {
            *out = w.window;
            return true;
        }
    return false;
}

// The headless run's frames: the title's new game at 330, the map holds
// the player's turn by 470.
inline constexpr int kSlgTitleMenuFrame = 330, kSlgMapTurnFrame = 470;

class SlgWindowProgram {
public:
    // input: more of the replay file's lines (frames counted from the
    // program's start, as the headless run counts them).
    explicit SlgWindowProgram(SlgWindow window, const std::string& input = {})
        : window_(window),
          program(kSlgMapTurnFrame, NewGameClick(kSlgTitleMenuFrame) + input,
                  [](const std::string& install) {
                      fixtures::WriteSampleStory(install, fixtures::SampleStandingMapScenario());
                  }) {
        using namespace game::slg;
        map_ = GetChildTask(slot::kMain);
        if (!program.ready || map_ == nullptr) {
            std::fprintf(stderr, "the program did not reach the map's turn\n");
            return;
        }
        program.shell->frozen = false;
        map_->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
        ready = PlaceParties() && Open();
    }
    SlgWindowProgram(const SlgWindowProgram&) = delete;
    SlgWindowProgram& operator=(const SlgWindowProgram&) = delete;

    // The window's node while its task is alive.
    engine::CTaskInfo* Node() const {
        using namespace game::slg;
        engine::CTaskInfo* node = nullptr;
        switch (window_) {
            case SlgWindow::Party:
            case SlgWindow::PartyCommand:
                node = GetChildTask(slot::kUnitInfoWnd);
                break;
            case SlgWindow::Training:
                node = GetChildTask(slot::kTraining);
                break;
            case SlgWindow::Construction:
                node = GetChildTask(slot::kConstruction);
                break;
            case SlgWindow::MissionResult:
                node = result_;
                break;
        }
        return node != nullptr && engine::IsTaskAlive(node) ? node : nullptr;
    }
    // Loaded, faded in and waiting for the player (the mission result: its
    // board counted up and held).
    bool AtRest() const {
        using namespace game::slg;
        engine::CTaskInfo* node = Node();
        if (node == nullptr)
            return false;
        switch (window_) {
            case SlgWindow::Party:
                return State<CTWork_PartyInfoWnd>(node) == kPartyInput &&
                       map_->GetMoveFunc() == &TMvSlgMain_BattleChoice;
            case SlgWindow::PartyCommand:
                return State<CTWork_PartyInfoWnd>(node) == kPartyInput &&
                       GetChildTask(slot::kMenu) != nullptr;
            case SlgWindow::Training:
                return State<CTWork_TrainingWnd>(node) == kTrainTrainerInput;
            case SlgWindow::Construction:
                return State<CTWork_ConstructionWnd>(node) == kConstructInput;
            case SlgWindow::MissionResult:
                return node->GetMoveFunc() == &TMvMissionResult_Main010;
        }
        return false;
    }
    // The frames until AtRest(), at most limit; false when it never rests.
    bool RunToRest(int limit) {
        for (int i = 0; i < limit && !AtRest(); ++i)
            if (!program.Frame())
                return false;
        return AtRest();
    }

private:
    template <class W>
    static std::int32_t State(engine::CTaskInfo* node) {
        const auto* w = dynamic_cast<const W*>(node->GetWork());
        return w != nullptr ? w->GetState() : -1;
    }

    static bool Check(HRESULT hr, const char* what) {
        if (Failed(hr))
            std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
        return Succeeded(hr);
    }

    // Party 1 (the trainer, the architect and a trainee) and party 2 (three
    // trainees) at the first place, the enemy party 1 at its neighbour.
    bool PlaceParties() {
        using namespace game::slg;
        CSLGPlaceCtrl& places = SLGPlaceCtrl();
        if (places.GetPlaceCount() < 2)
            return false;
        CSLGPlace* home = places.GetPlaces();
        CSLGPlace* next = home->neighbours[0] != nullptr ? home->neighbours[0] : home + 1;
        CSLGUnitCtrl& units = SLGUnitCtrl();
        CSLGCharacter* members[6] = {};
        const char* names[6] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i) {
            if (!Check(units.MakePlayerCharacter(names[i], i % 3 + 1, 10 + i, &members[i]),
                       "MakePlayerCharacter"))
                return false;
            // The sample records name no face; the party window refuses face 0.
            members[i]->SetExtraC(i + 1);
            // The map offers the training window only the members so flagged.
            members[i]->SetFlagsA(kCanBeTrained);
            members[i]->AddEnemiesDefeated(i + 1);
        }
        // Orihalcon names 1 and 2 make a trainer and an architect of level 3.
        members[0]->GiveOrihalconName(0, 1);
        members[1]->GiveOrihalconName(0, 2);
        // The standing map's story names no mission; the result's rank needs one.
        if (SLGCtrl().missionID == 0)
            SLGCtrl().missionID = 1;
        if (!Check(units.MakeUnit("p1", false, home, next, 0, 1500, kPlayerOwner, members[0],
                                  members[1], members[2], 0, &first_),
                   "MakeUnit") ||
            !Check(units.MakeUnit("p2", false, home, next, 0, 1500, kPlayerOwner, members[3],
                                  members[4], members[5], 0, &second_),
                   "MakeUnit") ||
            !MakeEnemy(home, next))
            return false;
        first_->SetMarked(true);
        SLGCtrl().SetTemporaryUnit(first_);
        enemyPlace_ = next;
        return true;
    }

    // The mission's enemy party 1 at next; for the battle choice a full
    // party of three soldiers instead, so that both sides are full.
    bool MakeEnemy(game::slg::CSLGPlace* home, game::slg::CSLGPlace* next) {
        using namespace game::slg;
        CSLGUnitCtrl& units = SLGUnitCtrl();
        if (window_ != SlgWindow::Party)
            return Check(units.MakeEnemyUnit("e", next, home, 0, kEnemyOwner, 500, 1, &enemy_),
                         "MakeEnemyUnit");
        CSLGCharacter* members[3] = {};
        for (int r = 0; r < 3; ++r) {
            game::CPartyInfo entry;
            entry.SetMember("Soldier", static_cast<std::int16_t>(r + 1));
            if (!Check(MakeEnemyCharacter("Soldier", entry, &members[r]), "MakeEnemyCharacter"))
                return false;
            units.AddCharacterToSide(true, members[r], nullptr, false);
        }
        return Check(units.MakeEnemyUnit("e", next, home, 0, kEnemyOwner, 500, members[0],
                                         members[1], members[2], false, false, false, &enemy_),
                     "MakeEnemyUnit");
    }

    bool Open() {
        using namespace game::slg;
        switch (window_) {
            case SlgWindow::Party:
                // Party 1 moves onto the enemy's place: the battle check
                // opens the choice by DrawBattleUnitInfoWnd, party 1's three
                // against the enemy's three.
                SLGCtrl().moveTargetPlace = enemyPlace_;
                map_->SetMoveFunc(&TMvSlgMain_BattleCheck, nullptr);
                return true;
            case SlgWindow::PartyCommand:
                // Party 1's command phase: its window by DrawUnitInfoWnd,
                // the command menu beside it once the window has opened.
                map_->SetMoveFunc(&TMvSlgMain_CommandStart, nullptr);
                return true;
            case SlgWindow::Training:
                map_->SetMoveFunc(&TMvSlgMain_Training, nullptr);
                return true;
            case SlgWindow::Construction:
                map_->SetMoveFunc(&TMvSlgMain_Construction, nullptr);
                return true;
            case SlgWindow::MissionResult:
                return Check(TMakeMissionResult(map_, &result_, 1, 1, 0, "", &mvp_),
                             "TMakeMissionResult");
        }
        return false;
    }

    static constexpr std::uint32_t kCanBeTrained = 4;
    static constexpr int kEnemyOwner = 3;

    SlgWindow window_;

public:
    Program program;
    bool ready = false;

private:
    engine::CTaskInfo* map_ = nullptr;
    game::slg::CSLGUnit* first_ = nullptr;
    game::slg::CSLGUnit* second_ = nullptr;
    game::slg::CSLGUnit* enemy_ = nullptr;
    game::slg::CSLGPlace* enemyPlace_ = nullptr;
    engine::CTaskInfo* result_ = nullptr;
    std::int32_t mvp_ = 0;
};

}  // namespace talvenia::app::benchrun
