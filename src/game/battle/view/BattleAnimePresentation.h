/*
 * Declares the adapter between the battle's presentation interface and the animation control task,
 * with the factory that builds it and the function that registers that factory. Construction has
 * two stages: the constructor stores the arguments and Create makes the task that the other
 * methods steer.
 */
#pragma once
// The battle's presentation in the running program: the animation control
// task under the battle, steered through the battle's interface.
#include <memory>

#include "game/battle/logic/BattlePresentation.h"

namespace talvenia::game::battle {

class CBattleAnimePresentation : public IBattlePresentation {
public:
    explicit CBattleAnimePresentation(const SBattlePresentationArgs& args);
    // Must succeed before the object is used to steer anything; MakeBattleAnimePresentation sees
    // to that for its callers.
    HRESULT Create();

    bool IsReady() override;
    bool IsIdle() override;
    void SetTurn(std::int32_t turn, std::int32_t limit) override;
    void Begin() override;
    void Play(std::int32_t section, const SActionEntry* entries, std::int32_t count) override;
    void PrepareTurn() override;
    void SidesExchanged(bool exchanged) override;
    void SetTurnIndex(std::int32_t index) override;
    void RolesChanged(bool offence, const std::int32_t (&order)[3]) override;
    void SkillChanged(bool offence, std::int32_t position, std::int32_t column) override;
    void SubScreen(bool open) override;
    HRESULT DrawStart() override;
    HRESULT ShowResult() override;
    bool IsGone() override;
    void End() override;
    bool DebugRoleChange(CFlowChar* (&side)[3]) override;
    HRESULT OpenMessage(engine::CTaskInfo** slot, engine::CTaskInfo* battle, char* mouseFlag,
                        const char* message) override;
    HRESULT OpenScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                        engine::CTaskInfo* battle) override;
    HRESULT StartFade(engine::CTaskInfo** slot, engine::CTaskInfo* battle, std::uint32_t ms,
                      bool toClear) override;
    bool IsFading(engine::CTaskInfo* fade) override;

    // The handle may be null or belong to a task that has ended, so ask IsGone before relying on
    // it.
    engine::CTaskInfo* Task() const { return task_; }

private:
    SBattlePresentationArgs args_;
    // Null until Create fills it. It is a plain pointer that this class does not delete, and it is
    // not reset when the task ends.
    engine::CTaskInfo* task_ = nullptr;
};

std::unique_ptr<IBattlePresentation> MakeBattleAnimePresentation(
    const SBattlePresentationArgs& args);
// The program's battles are drawn by the animation control.
void InstallBattlePresentation();

}  // namespace talvenia::game::battle
