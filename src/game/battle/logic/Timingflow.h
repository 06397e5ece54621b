#pragma once
// The battle model: both sides, run one phase at a time when the battle
// asks, each phase leaving the short list of action entries the
// presentation plays. Its task only idles until the battle ends it.
#include <cstdint>
#include <initializer_list>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "game/battle/logic/ActionEntry.h"
#include "game/battle/logic/BattleFlow.h"
#include "game/battle/logic/BattleParam.h"

namespace talvenia::game::battle {

enum Timing : std::int32_t {
    kTimingInterrupt = 1,
    kTimingAttack = 2,
    kTimingDefence = 3,
    kTimingSupport = 4,
    kTimingStart = 5,
    kTimingEnd = 6,
    kTimingStartTurn = 7,
    kTimingEndTurn = 9,
    kTimingAfter = 10,
};

// Outcome bits: unit A's side, unit B's side still stands.
inline constexpr std::int32_t kOutcomeA = 1;
inline constexpr std::int32_t kOutcomeB = 2;
inline constexpr std::int32_t kUndecided = 3;

class CActionEffects;

class CTimingflow : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CTimingflow"; }

    // Both sides from the units, the battle's field and defence modifiers.
    void Build(const SParamBattleX& params, slg::CSLGUnit* unitA, slg::CSLGUnit* unitB);

    void RunBattleStart();
    void RunBattleEnd();
    void RunAfter();
    void RunStartTurn();
    void RunAttack();
    void RunSupport();
    // Also the turn's bookkeeping: the next turn index, or the end entry.
    void RunEndTurn();

    void PrepareBattle();
    // False when attack disabled keeps the sides where they are.
    bool ExchangeSides();
    void NextTurnBookkeeping();

    void SwapPositions(SFlowSide& side, std::int32_t a, std::int32_t b);
    // order: the members for positions 1, 2 and 3.
    void Reorder(SFlowSide& side, CFlowChar* const (&order)[3]);
    void ChangeSkillColumn(SFlowSide& side, std::int32_t position, std::int32_t column);
    // The actor's set-up copy on its side's set-up slot (kept when one is
    // there already).
    void InstallSetUp(CFlowChar* actor);

    std::int32_t TurnNumber() const { return turnIndex_ + 1; }
    std::int32_t TurnIndex() const { return turnIndex_; }
    std::int32_t TurnLimit() const { return turnLimit_; }
    bool TurnLimitReached() const {
        return turnLimit_ != kUnlimitedTurns && turnIndex_ >= turnLimit_;
    }
    const SActionEntry* Entries() const { return entries_; }
    std::int32_t EntryCount() const { return entryCount_; }
    std::int32_t Outcome() const { return outcome_; }
    bool IsScriptDriven() const { return (flags_ & 1) != 0; }
    SFlowSide& Offence() { return offence_; }
    SFlowSide& Defence() { return defence_; }
    // The side of unit A (true) or unit B, after any exchanges.
    SFlowSide& SideOf(bool unitA) { return (swapParity_ == 0) == unitA ? offence_ : defence_; }
    std::int32_t RoleChangeRuns() const { return aiRuns_; }
    std::int32_t NextRoleChangeRun() { return ++aiRuns_; }

    // Each member's character values into the unit's member, and the pool
    // IP into the unit.
    void WriteBack(slg::CSLGUnit* unitA, slg::CSLGUnit* unitB);

private:
    struct SAction;

    void ClearEntries() { entryCount_ = 0; }
    SActionEntry* AddEntry(std::uint8_t kind, const CFlowChar* actor);
    void CheckOutcome();
    void ResetDefenders();
    // Repeatedly lets the first listed member that can act do so.
    void Search(std::int32_t timing, CFlowChar* const* order, int count);
    void RunSearchPhase(std::int32_t timing, std::initializer_list<CFlowChar*> order);
    void ActOnce(CFlowChar* actor, std::int32_t timing, int mainKind);
    // trigger: the action an interrupt would react to (null in a phase).
    bool CanActivate(CFlowChar* m, std::int32_t timing, const CFlowChar* trigger);
    SFlowSide& OwnSide(const CFlowChar* f) { return f->offence ? offence_ : defence_; }
    SFlowSide& OtherSide(const CFlowChar* f) { return f->offence ? defence_ : offence_; }
    // partner: the action the actor reacts to (null: none).
    void Act(CFlowChar* actor, int mainKind, CFlowChar* partner);
    // Lets the interrupts that react to the action act first.
    void Interrupts(SAction& action);
    bool IsCovered(const SAction& action, const CFlowChar* target) const;
    bool Defend(SAction& action);
    void Hit(SAction& action, CActionEffects& effects, CFlowChar* target, STargetRecord& record);
    void HitValue(SAction& action, CFlowChar* target, STargetRecord& record);
    void Damage(SAction& action, CFlowChar* target, STargetRecord& record);
    void EndTurnBookkeeping();

    SFlowSideStorage storage_[2];
    SFlowSide offence_;
    SFlowSide defence_;
    std::uint32_t flags_ = 0;
    std::uint32_t pendingProtection_ = 0;
    std::int32_t pendingReverse_ = 0;
    std::int32_t swapParity_ = 0;
    std::int32_t entryCount_ = 0;
    SActionEntry entries_[kMaxEntries];
    SActionEntry dropped_;
    std::int32_t turnIndex_ = 0;
    std::int32_t turnLimit_ = kUnlimitedTurns;
    std::int32_t outcome_ = kUndecided;
    std::int32_t aiRuns_ = 0;
};

// The members a target word finds: living ones, or defeated ones for a
// revive skill; at most eight.
int SelectTargets(std::uint32_t word, const SFlowSide& own, const SFlowSide& other, bool revive,
                  CFlowChar* (&out)[kMaxTargets]);

// Creates the model's idle task under parent (0x80004005 when node or work
// cannot be made).
HRESULT TMakeTimingflow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                        const SParamBattleX& params, slg::CSLGUnit* unitA, slg::CSLGUnit* unitB);

}  // namespace talvenia::game::battle
