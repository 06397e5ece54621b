/*
 * Adapts the battle's presentation calls to one animation control task. Create makes the task and
 * keeps its handle in task_, which the steering methods hand to the matching control function. The
 * void methods drop the control's result because the failure is reported there, while the HRESULT
 * methods pass it back. Messages, sub-screens, fades and the role dialog are opened by free
 * functions and do not touch task_. MakeBattleAnimePresentation joins construction and Create in
 * one step, and InstallBattlePresentation registers it as the factory.
 */
#include "game/battle/view/BattleAnimePresentation.h"

#include "engine/task/TaskUtility.h"
#include "game/battle/debug/RoleDebugDialog.h"
#include "game/battle/view/BattleAnimeControl.h"
#include "game/battle/view/BattleOverlays.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

// Copies the arguments and starts nothing; until Create succeeds task_ is null and IsGone answers
// true.
CBattleAnimePresentation::CBattleAnimePresentation(const SBattlePresentationArgs& args)
    : args_(args) {}

HRESULT CBattleAnimePresentation::Create() {
    // Both pointers are checked first because params is dereferenced in the call below.
    if (args_.battle == nullptr || args_.params == nullptr)
        return E_INVALIDARG;
    return TMakeBattleAnimeControl(&task_, args_.battle, *args_.params, args_.options, args_.unitA,
                                   args_.unitB, false);
}

bool CBattleAnimePresentation::IsReady() {
    return TCtrlChild_BattleAnime_IsIntroFinished(task_);
}

bool CBattleAnimePresentation::IsIdle() {
    return TCtrlChild_BattleAnime_IsFinished(task_);
}

// Turn and limit are ignored here; the control hears of turns through PrepareTurn and
// SetTurnIndex.
void CBattleAnimePresentation::SetTurn(std::int32_t, std::int32_t) {}

void CBattleAnimePresentation::Begin() {
    (void)TCtrlChild_BattleAnime_BattleStart(task_);  // reported inside
}

// Hands over one section's entries and starts them. An empty section is marked finished at once,
// so that a caller polling IsIdle has no animation to wait for.
void CBattleAnimePresentation::Play(std::int32_t section, const SActionEntry* entries,
                                    std::int32_t count) {
    if (count < 1) {
        (void)TCtrlChild_BattleAnime_SetFinished(task_);  // reported inside
        return;
    }
    // Start runs only when SetActions has accepted the entries; a failure of either one ends in
    // the finished state.
    if (Failed(TCtrlChild_BattleAnime_SetActions(task_, entries, count, section)) ||
        Failed(TCtrlChild_BattleAnime_Start(task_)))
        // Refused entries are not shown; the battle goes on.
        (void)TCtrlChild_BattleAnime_SetFinished(task_);
}

void CBattleAnimePresentation::PrepareTurn() {
    (void)TCtrlChild_BattleAnime_PrepareTurn(task_);  // reported inside
}

void CBattleAnimePresentation::SidesExchanged(bool exchanged) {
    (void)TCtrlChild_BattleAnime_ExchangeSides(task_, exchanged);  // reported inside
}

void CBattleAnimePresentation::SetTurnIndex(std::int32_t index) {
    (void)TCtrlChild_BattleAnime_TurnMana(task_, index);  // reported inside
}

void CBattleAnimePresentation::RolesChanged(bool offence, const std::int32_t (&order)[3]) {
    (void)TCtrlChild_BattleAnime_ChangeRoles(task_, offence, order);  // reported inside
}

void CBattleAnimePresentation::SkillChanged(bool offence, std::int32_t position,
                                            std::int32_t column) {
    // The battle counts positions from 1.
    (void)TCtrlChild_BattleAnime_SetMemberSkill(task_, offence, position - 1,
                                                column);  // reported inside
}

void CBattleAnimePresentation::SubScreen(bool open) {
    (void)(open ? TCtrlChild_BattleAnime_SuspendField(task_)
                : TCtrlChild_BattleAnime_ResumeField(task_));  // reported inside
}

HRESULT CBattleAnimePresentation::DrawStart() {
    return TCtrlChild_BattleAnime_DrawStart(task_);
}

// Sends the same control call as End, but returns its result and does not look at IsGone first.
HRESULT CBattleAnimePresentation::ShowResult() {
    return TCtrlChild_BattleAnime_End(task_);
}

// The null test comes first, so IsTaskAlive is asked only about a handle that was once set.
bool CBattleAnimePresentation::IsGone() {
    return task_ == nullptr || !engine::IsTaskAlive(task_);
}

void CBattleAnimePresentation::End() {
    if (!IsGone())
        (void)TCtrlChild_BattleAnime_End(task_);  // reported inside
}

// The side is passed as a reference to the caller's own three pointers, so the dialog can replace
// them in place.
bool CBattleAnimePresentation::DebugRoleChange(CFlowChar* (&side)[3]) {
    return CChangeRoleDlg::Open(side);
}

HRESULT CBattleAnimePresentation::OpenMessage(engine::CTaskInfo** slot, engine::CTaskInfo* battle,
                                              char* mouseFlag, const char* message) {
    return OpenBattleMessage(slot, battle, mouseFlag, message);
}

HRESULT CBattleAnimePresentation::OpenScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                                              engine::CTaskInfo* battle) {
    return OpenBattleScreens(slot, request, battle);
}

HRESULT CBattleAnimePresentation::StartFade(engine::CTaskInfo** slot, engine::CTaskInfo* battle,
                                            std::uint32_t ms, bool toClear) {
    return StartBattleFade(slot, battle, ms, toClear);
}

bool CBattleAnimePresentation::IsFading(engine::CTaskInfo* fade) {
    return IsBattleFading(fade);
}

// Returns null when Create fails, after reporting the error; the unfinished object is destroyed on
// the way out.
std::unique_ptr<IBattlePresentation> MakeBattleAnimePresentation(
    const SBattlePresentationArgs& args) {
    auto p = std::make_unique<CBattleAnimePresentation>(args);
    if (const HRESULT hr = p->Create(); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return nullptr;
    }
    return p;
}

void InstallBattlePresentation() {
    // Registers the function and not an object, so every call of the factory builds a presentation
    // of its own.
    SetBattlePresentationFactory(&MakeBattleAnimePresentation);
}

}  // namespace talvenia::game::battle
