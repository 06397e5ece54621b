#pragma once
// The battle task: it owns the timing flow and the presentation for the
// whole battle, runs the phases turn by turn, lets one side change roles
// between turns, writes the characters back into the two units and
// publishes a result its creator polls every frame.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/BattleParam.h"
#include "game/battle/logic/BattlePresentation.h"
#include "game/battle/logic/PartyInfoRequest.h"
#include "game/battle/logic/Timingflow.h"
#include "game/screens/ExclScreenCall.h"

namespace talvenia::game::battle {

// Results, from the player's side.
enum BattleResult : std::int32_t {
    kBattleRunning = 0,
    kBattleVictory = 1,
    kBattleDefeat = 2,
    kBattleTurnLimit = 4,
};

// Idle turns after which an unlimited battle is a stalemate.
inline constexpr std::int32_t kStalemateTurns = 8;

class CBattle;

// The party information window that lets the player change roles. Open
// leaves *child null when no window opens. While the status screens run
// over it, the window gives up its pictures and takes them back.
class IBattlePartyWindow {
public:
    virtual ~IBattlePartyWindow() = default;
    virtual HRESULT Open(CBattle& battle, engine::CTaskInfo* parent, engine::CTaskInfo** child) = 0;
    virtual void SurrenderRelease(engine::CTaskInfo* /*window*/) {}
    virtual void SurrenderRestore(engine::CTaskInfo* /*window*/) {}
    virtual void UpdatePartyInfo(engine::CTaskInfo* /*window*/) {}
    // A request the battle took (a skill card) has ended: the window takes
    // input again.
    virtual void EndRequest(engine::CTaskInfo* /*window*/) {}
};

// The window's place in the drawing: over the cockpit; its skill card
// draws one above it.
inline constexpr std::uint32_t kBattlePartyWindowDrawPriority = 0x100000;
inline constexpr std::uint16_t kBattlePartyWindowItemId = 1111;
// What the status screens tell the battle while the window is open.
inline constexpr std::uint32_t kStatusSurrender = 4111;
inline constexpr std::uint32_t kStatusRestore = 4114;
// The window the role change opens; without one (null) the battle fails
// there with E_UNEXPECTED.
void SetBattlePartyWindow(IBattlePartyWindow* window);
// The reward's message for a sorvane of that name into out; a name too
// long for it is cut (out stays terminated), reported, and gives false.
inline constexpr std::size_t kSorvaneMessageSize = 160;
bool FormatSorvaneMessage(const char* name, char (&out)[kSorvaneMessageSize]);
// The fades around the status screens opened from the window.
inline constexpr std::uint32_t kBattleStatusFadeMs = 800;

class CBattle : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CBattle"; }

    bool PlayerSideIsA() const { return params.firstIsPlayer != 0; }
    slg::CSLGUnit* PlayerUnit() const { return PlayerSideIsA() ? unitA : unitB; }
    slg::CSLGUnit* EnemyUnit() const { return PlayerSideIsA() ? unitB : unitA; }
    // The new order of the side changing roles: for positions 1 to 3, the
    // position (0 to 2) each member stands in before the change.
    HRESULT ApplyOrder(bool offence, const std::int32_t (&order)[3]);
    HRESULT ApplySkill(bool offence, std::int32_t position, std::int32_t column);
    // The window's swap of two of the player's positions (0 to 2).
    HRESULT SwapPlayerPositions(std::int32_t from, std::int32_t to);

    std::int32_t result = kBattleRunning;
    std::int32_t pendingResult = kBattleRunning;
    SParamBattleX params;
    slg::CSLGUnit* unitA = nullptr;
    slg::CSLGUnit* unitB = nullptr;
    bool playerIsOffence = true;
    engine::CTaskInfo* node = nullptr;
    engine::CTaskInfo* subScreenTask = nullptr;
    engine::CTaskInfo* dialogTask = nullptr;
    engine::CTaskInfo* partyWindowTask = nullptr;
    engine::CTaskInfo* skillCardTask = nullptr;  // cleared when the card goes
    bool skillCardOpen = false;
    engine::CTaskInfo* timingflowTask = nullptr;
    CTimingflow* flow = nullptr;
    std::unique_ptr<IBattlePresentation> presentation;
    bool unlimited = false;
    std::int32_t idleTurns = 0;
    bool turnShown = false;
    CExclScreenCall sorvaneRequest;
    // The window's status request, in battle mode, while its screens run.
    CExclScreenCall statusRequest;
    engine::CTaskInfo* statusFade = nullptr;
    bool statusOpen = false;
    std::int32_t sorvane = 0;
    bool forcedVictory = false;
    bool knockedOut[3] = {};
    char dialogMouse = 0;
};

// 0 or 0x80004005 (node or work not made).
HRESULT CreateBattleTask(engine::CTaskInfo** slot, const SParamBattleX& params,
                         slg::CSLGUnit* unitA, slg::CSLGUnit* unitB);
// 0 while the battle runs; a result ends the task.
std::int32_t GetBattleResult(engine::CTaskInfo* node);
// 1 until the presentation exists, then its answer (negative) or 0.
HRESULT TCtrlChild_Battle_DrawStart(engine::CTaskInfo* node);
void BattleEndStub(engine::CTaskInfo* node);
bool IsBattleFastMode();

}  // namespace talvenia::game::battle
