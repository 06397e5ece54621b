// Artifacts and level-ups on the map: a construction asks before it
// replaces a place's artifact, a returned artifact is broken and refunded,
// finished summons and finished trainings are announced one by one.
#include <cstdio>

#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "game/data/BuildingTables.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::int32_t kSEArtifactCreate = 1;
constexpr std::int32_t kSEArtifactRelease = 2;
constexpr std::int32_t kSELevelUp = 7;
// Both MakeDialog calls here pass this style and the kConfirmBuilding id, so a change reaches the
// construction questions and the return question alike.
constexpr std::uint32_t kQuestionStyle = 769;
constexpr std::uint32_t kConfirmBuilding = 20;

// Gives an empty string when the slot has no building or the building has no name, so the result
// can go straight to a %s without a null check.
const char* ArtifactName(const CSLGPlace& place, std::uint32_t i) {
    const CBuilding* b = place.GetArtifact(i, true);
    return b != nullptr && b->GetName() != nullptr ? b->GetName() : "";
}

// The question about slot 0's artifact; its answer procedure runs now.
TaskResult AskAboutArtifact(CTaskInfo* node, CWork_SlgMain& work, const char* format,
                            const CSLGPlace& place, engine::TaskFunc answer) {
    // snprintf cuts a text that does not fit to 255 bytes and the terminator.
    char text[256] = {};
    (void)std::snprintf(text, sizeof text, format, ArtifactName(place, 0),
                        static_cast<int>(place.artifacts[0].level));
    if (const HRESULT hr = work.MakeDialog(0, text, text::Cp932("はい"), text::Cp932("いいえ"),
                                           kQuestionStyle, kConfirmBuilding);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::MakeDialog() の実行に失敗。"));
    // The answer procedure is entered while the dialog is still up; its DialogOpen check makes it
    // return Continue until the dialog has gone.
    return SlgRunNow(node, answer);
}

// The dialog counts as open for as long as its child task exists. m_nDialogAnswer is read after
// this turns false, so the answer is that of the closed dialog.
bool DialogOpen() {
    return GetChildTask(slot::kDialog) != nullptr;
}

// Works the three totals out again from the places. It has to run after a slot has changed, as
// after ReturnArtifact and FinishSummon, or the totals would still reflect the old artifacts.
HRESULT RecomputeArtifactTotals() {
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGPlaceCtrl& places = SLGPlaceCtrl();
    ctrl.mcrSLGCheckChangeMana(places);
    ctrl.mcrSLGCheckAddMoveIP(places);
    ctrl.mcrSLGCheckAddRecoverIT(places);
    return S_OK;
}

// An announcement held for 2000 ms; the map pauses 1500 ms over it.
// The status-line message made has its pause after it; one that could not
// be made stops the procedure.
TaskResult Announce(CTaskInfo* node, CWork_SlgMain& work, HRESULT made, const char* text) {
    if (Failed(made))
        return FailTask(SRCLOC, made, text::Cp932("SLGMakeInfomationStr() の実行に失敗。"));
    // An announcement that cannot be shown leaves the flow to go on.
    (void)SlgDisplays().ShowInfoText(node, text, kAnnounceShowMs);
    // The pause is shorter than the text's time on screen: with 2000 ms against 1500 ms, the flow
    // may go on while the text still has 500 ms left. PauseOver counts this pause down.
    work.StartOwnedCounter(static_cast<int>(kCaptureShowMs), 0, 255);
    return TaskResult::Continue;
}

// The owned counter stepped (4x with fast-forward); true once it has run out.
bool PauseOver(CWork_SlgMain& work) {
    // Each call steps the counter, so a waiting procedure calls this once per run. A 16 ms frame
    // at speed 4 steps it by 64 instead of 16.
    return work.StepOwnedCounter(static_cast<int>(SlgFrameMs() * SlgSpeed())) == 0;
}

// Ends a release or a refused return by going to the procedure stored before it began. With none
// stored the map goes to TMvSlgMain_PlayerIdle, so the node is not left without a procedure.
TaskResult Back(CTaskInfo* node, CWork_SlgMain& work) {
    const engine::TaskFunc back = work.PopReturnProc();
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

// Picks the first member in role order whose training is done, skipping empty roles. Null tells
// TMvSlgMain_LevelUp that this party has nobody left to announce.
CSLGCharacter* WaitingMember(const CSLGUnit& unit) {
    for (CSLGCharacter* c : unit.roles)
        if (c != nullptr && (c->slgFlags & charabit::kTrainingDone) != 0)
            return c;
    return nullptr;
}

}  // namespace

// ---- summoning through construction -----------------------------------------------

TaskResult TMvSlgMain_SummonQuestion(CTaskInfo* node) {
    // Decides by slot 0 of the place the temporary unit stands on: an empty slot is built on
    // without asking, a running summon asks about cancelling it, and a finished artifact asks
    // about sending it back.
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (work == nullptr || unit == nullptr || unit->places[kCurrent] == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const CSLGPlace& place = *unit->places[kCurrent];
    if (place.artifacts[0].typeWord == 0)
        return SlgRunNow(node, &TMvSlgMain_ApplyConstruction);
    if (place.IsSummoning(0))
        return AskAboutArtifact(
            node, *work,
            text::Cp932("「%s Lv.%d 」を召喚中です。\n新たに召喚を行うと現在の召喚は中止されます。"
                        "\n\nよろしいですか？"),
            place, &TMvSlgMain_SummonAnswerCancel);
    return AskAboutArtifact(
        node, *work,
        text::Cp932("「%s Lv.%d 」を召喚済みです。\n新たに召喚を行うと現在のアーティファクトは送還"
                    "されます。\n\nよろしいですか？"),
        place, &TMvSlgMain_SummonAnswerReplace);
}

// A yes goes straight to the construction, with no release step, because the running summon has
// produced no artifact to break or refund. An answer of zero or less counts as no and returns to
// the commands.
TaskResult TMvSlgMain_SummonAnswerCancel(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (DialogOpen())
        return TaskResult::Continue;
    return SlgRunNow(
        node, work->m_nDialogAnswer > 0 ? &TMvSlgMain_ApplyConstruction : &TMvSlgMain_CommandStart);
}

TaskResult TMvSlgMain_SummonAnswerReplace(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (DialogOpen())
        return TaskResult::Continue;
    if (work->m_nDialogAnswer <= 0)
        return SlgRunNow(node, &TMvSlgMain_CommandStart);
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    // TMvSlgMain_ReleaseArtifact takes its place from here, not from the unit. Without a unit it
    // becomes null, and the release then fails with an error.
    SlgPointedPlace() = unit != nullptr ? unit->places[kCurrent] : nullptr;
    // The release ends in Back, which takes this procedure, so the new construction starts once
    // the old artifact has gone. It must be set before the release begins, or the flow would not
    // come back to the construction.
    work->SetReturnProcs(&TMvSlgMain_ApplyConstruction, nullptr);
    return SlgRunNow(node, &TMvSlgMain_ReleaseArtifact);
}

// Carries out the construction kept in m_constructionResult: the unit pays its IP, the mana cost
// is taken, and the summon starts on the unit's current place.
TaskResult TMvSlgMain_ApplyConstruction(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (work == nullptr || unit == nullptr || unit->places[kCurrent] == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    SlgPointedPlace() = nullptr;
    CSLGPlace& place = *unit->places[kCurrent];
    // The place's IP is taken off the unit's: a unit with 5 on a place of 2 keeps 3. On a place
    // without point data the unit is left with 0.
    unit->SetIP(place.point != nullptr ? unit->GetIP() - place.GetIP() : 0);
    unit->SetMarked(false);
    const SConstructionResult& built = work->m_constructionResult;
    // The cost may take the mana below zero.
    SLGCtrl().GiveMana(-static_cast<int>(built.manaCost));
    // A construction without an architect passes 0 as the architect type.
    place.StartSummon(static_cast<int>(built.summonTime), built.buildingType,
                      static_cast<int>(built.buildingLevel),
                      built.architect != nullptr ? built.architect->GetArchitectType() : 0, 0);
    return SlgRunNow(node, &TMvSlgMain_VisitLayout);
}

// ---- returning an artifact --------------------------------------------------------

TaskResult TMvSlgMain_ReturnQuestion(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGPlace* place = SlgPointedPlace();
    if (work == nullptr || place == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // An open menu is closed before the question comes up. Having no menu is fine, but one that
    // cannot be closed stops the procedure.
    if (CTaskInfo* menu = GetChildTask(slot::kMenu))
        if (const HRESULT hr = TCtrlChild_SlgMainMenu_Kill(menu); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("TCtrlChild_SlgMainMenu_Kill() の実行に失敗。"));
    (void)SlgDisplays().ShowPlaceInfo(node, nullptr, 0, 0);
    char text[256] = {};
    (void)std::snprintf(text, sizeof text,
                        text::Cp932("「%s Lv.%d 」を送還します。\n\nよろしいですか？"),
                        ArtifactName(*place, 0), static_cast<int>(place->artifacts[0].level));
    if (const HRESULT hr = work->MakeDialog(0, text, text::Cp932("はい"), text::Cp932("いいえ"),
                                            kQuestionStyle, kConfirmBuilding);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::MakeDialog() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_ReturnAnswer, nullptr);
    return TaskResult::Continue;
}

// On yes the pointed place stays set, since TMvSlgMain_ReleaseArtifact reads it. On no it is
// cleared here and the flow goes back.
TaskResult TMvSlgMain_ReturnAnswer(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (DialogOpen())
        return TaskResult::Continue;
    if (work->m_nDialogAnswer > 0)
        return SlgRunNow(node, &TMvSlgMain_ReleaseArtifact);
    SlgPointedPlace() = nullptr;
    return Back(node, *work);
}

// Reached from a confirmed return and from a construction that replaces an artifact, both with the
// pointed place set. It starts the breaking effect and the announcement; the artifact stays in its
// slot until TMvSlgMain_ReleaseApply.
TaskResult TMvSlgMain_ReleaseArtifact(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGPlace* place = SlgPointedPlace();
    if (work == nullptr || place == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    (void)SlgDisplays().ShowPlaceInfo(node, nullptr, 0, 0);
    // Without the sounds loaded the release goes on silently.
    (void)work->PlaySLGSE(kSEArtifactRelease);
    if (const HRESULT hr = SlgDisplays().BreakArtifact(place); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_PlaceDraw_ArtifactBrakeDraw() の実行に失敗。"));
    char text[256] = {};
    // The text is made from the place while slot 0 still holds the artifact, so this has to come
    // before ReturnArtifact.
    const HRESULT made = SLGMakeInfomationStr(text, sizeof text, info::kReturned, place);
    if (const TaskResult r = Announce(node, *work, made, text); r != TaskResult::Continue)
        return r;
    node->SetMoveFunc(&TMvSlgMain_ReleaseWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ReleaseWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (!PauseOver(*work))
        return TaskResult::Continue;
    return SlgRunNow(node, &TMvSlgMain_ReleaseEffectWait);
}

// The second wait after the pause: the release is applied when both the pause and the breaking
// effect are over, so the longer of the two sets the time.
TaskResult TMvSlgMain_ReleaseEffectWait(CTaskInfo* node) {
    if (!SlgDisplays().IsArtifactEffectFinished())
        return TaskResult::Continue;
    return SlgRunNow(node, &TMvSlgMain_ReleaseApply);
}

TaskResult TMvSlgMain_ReleaseApply(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    CSLGPlace* place = SlgPointedPlace();
    if (work == nullptr || place == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The local pointer keeps the place for the steps below, while the shared one is cleared first
    // so that it is not left set on the error path either.
    SlgPointedPlace() = nullptr;
    if (const HRESULT hr = SlgDisplays().DeleteArtifact(place); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_PlaceDraw_ArtifactDelete() の実行に失敗。"));
    // ReturnArtifact gives the mana to refund, which is added to the player's. The totals are
    // worked out after it, when the slot has changed.
    SLGCtrl().AddMana(place->ReturnArtifact(0));
    (void)RecomputeArtifactTotals();
    return Back(node, *work);
}

// ---- finished summons -----------------------------------------------------------

TaskResult TMvSlgMain_SummonFinished(CTaskInfo* node) {
    if (GetSlgMainWork(node) == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGPlace* place = SLGPlaceCtrl().FindFinishedSummon();
    ctrl.SetTemporaryUnit(nullptr);
    // Hands the place to TMvSlgMain_SummonAnnounce, which runs after the camera move and reads it
    // from here on each pass.
    ctrl.moveTargetPlace = place;
    return SlgMoveCameraTo(node, place, &TMvSlgMain_SummonAnnounce);
}

// Announces one finished slot per pass, then comes back through the waits and looks again from
// slot 0. With two slots done, two passes announce and the third finds none and leaves. This
// relies on FinishSummon ending the slot's done state; otherwise the same slot would be announced
// again.
TaskResult TMvSlgMain_SummonAnnounce(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGPlace* place = ctrl.moveTargetPlace;
    for (std::uint32_t i = 0; place != nullptr && i < kArtifactSlots; ++i) {
        if (!place->IsSummonDone(i))
            continue;
        (void)work->PlaySLGSE(kSEArtifactCreate);
        // The summon is finished before the totals, the drawing and the text, so that those three
        // work from the finished artifact.
        place->FinishSummon(i);
        (void)RecomputeArtifactTotals();
        if (const HRESULT hr = SlgDisplays().ShowArtifact(place); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("TCtrlChild_PlaceDraw_ArtifactDraw() の実行に失敗。"));
        char text[256] = {};
        const HRESULT made = SLGMakeInfomationStr(text, sizeof text, info::kSummoned, place, i);
        if (const TaskResult r = Announce(node, *work, made, text); r != TaskResult::Continue)
            return r;
        node->SetMoveFunc(&TMvSlgMain_SummonAnnounceWait, nullptr);
        return TaskResult::Continue;
    }
    // Also reached at once when there is no target place, because the loop above is then skipped.
    ctrl.SetTemporaryUnit(nullptr);
    ctrl.moveTargetPlace = nullptr;
    return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
}

TaskResult TMvSlgMain_SummonAnnounceWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (!PauseOver(*work))
        return TaskResult::Continue;
    return SlgRunNow(node, &TMvSlgMain_SummonEffectWait);
}

TaskResult TMvSlgMain_SummonEffectWait(CTaskInfo* node) {
    if (!SlgDisplays().IsArtifactEffectFinished())
        return TaskResult::Continue;
    return SlgRunNow(node, &TMvSlgMain_SummonNext);
}

// Sets the procedure instead of running it now, so the next look through the slots starts in a
// later run of the task and not inside this one.
TaskResult TMvSlgMain_SummonNext(CTaskInfo* node) {
    node->SetMoveFunc(&TMvSlgMain_SummonAnnounce, nullptr);
    return TaskResult::Continue;
}

// ---- level-ups ---------------------------------------------------------------------

TaskResult TMvSlgMain_LevelUpStart(CTaskInfo* node) {
    // Picks the next finished trainee, and the unit to show for it if there is one.
    // TMvSlgMain_LevelUp returns here after each party, and the chain ends when nobody is waiting.
    if (GetSlgMainWork(node) == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGUnit* unit = nullptr;
    CSLGCharacter* waiting = SLGUnitCtrl().FindLevelUpCharacter(&unit);
    if (waiting == nullptr)
        return SlgRunNow(node, &TMvSlgMain_PhaseDecision);
    // A character without a unit has no place to show, so the level-up goes on without a camera
    // move.
    if (unit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_LevelUp);
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.SetTemporaryUnit(unit);
    ctrl.moveTargetPlace = unit->places[kCurrent];
    return SlgMoveCameraTo(node, unit->places[kCurrent], &TMvSlgMain_LevelUp);
}

// Raises one character per pass and stays with the temporary unit until its members are done. With
// two waiting in unit A and one in B, A takes two passes, the third finds nobody in A and goes
// back to the start, and the start moves the camera to B.
TaskResult TMvSlgMain_LevelUp(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnitCtrl& units = SLGUnitCtrl();
    const CSLGUnit* current = ctrl.temporaryUnit;
    CSLGUnit* found = nullptr;
    CSLGCharacter* first = units.FindLevelUpCharacter(&found);
    CSLGCharacter* c = current != nullptr ? WaitingMember(*current) : first;
    // The party of a character's unit number need not hold it: the start
    // would pick that unit for it again and again, so it is raised here.
    if (c == nullptr && current != nullptr && found == current)
        c = first;
    // Clearing the unit lets TMvSlgMain_LevelUpStart choose afresh; it moves to the next party or
    // ends the level-ups.
    if (c == nullptr) {
        ctrl.SetTemporaryUnit(nullptr);
        ctrl.moveTargetPlace = nullptr;
        return SlgRunNow(node, &TMvSlgMain_LevelUpStart);
    }
    (void)work->PlaySLGSE(kSELevelUp);
    // Read before the training is finished, so a failure is reported with the level the character
    // had until then.
    const int level = static_cast<int>(c->GetLevel());
    if (const HRESULT hr = SLGFinishTraining(c); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("%s (Lv : %d) のレベルアップに失敗しました。"), c->GetDisplayName(),
               level);
        return TaskResult::Error;
    }
    units.ClearCharacterBit(c->GetCharaNumber());
    char text[255] = {};
    const HRESULT made = SLGMakeInfomationStr(text, sizeof text, info::kTrained, c);
    if (const TaskResult r = Announce(node, *work, made, text); r != TaskResult::Continue)
        return r;
    // Kept for CheckLevelUp, which runs after the pause in TMvSlgMain_LevelUpWait;
    // TMvSlgMain_LevelUpNext clears it again.
    SLGEventStack().SetLevelUpCharacter(c);
    node->SetMoveFunc(&TMvSlgMain_LevelUpWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_LevelUpWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (!PauseOver(*work))
        return TaskResult::Continue;
    // Events are checked once, after the announcement's pause. If the check leaves a current
    // event, that event runs before the next level-up; otherwise the next character follows
    // directly.
    CSLGEventStack& stack = SLGEventStack();
    (void)stack.CheckLevelUp();
    if (stack.GetCurrentEvent() == nullptr)
        return SlgRunNow(node, &TMvSlgMain_LevelUpNext);
    return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
}

// The temporary unit is left as it is, so TMvSlgMain_LevelUp goes on with the same party.
TaskResult TMvSlgMain_LevelUpNext(CTaskInfo* node) {
    SLGEventStack().SetLevelUpCharacter(nullptr);
    return SlgRunNow(node, &TMvSlgMain_LevelUp);
}

}  // namespace talvenia::game::slg
