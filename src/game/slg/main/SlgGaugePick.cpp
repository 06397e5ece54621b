// The IP gauge in the player's turn: brought back with the panels, and
// picked from while the player looks around. A click on a mark chooses its
// party, or opens the chooser over a fan of several; the camera then flies
// to the chosen party and the look-around goes on from there.
#include "engine/draw2d/VirtualScreen.h"
#include "engine/scenario/SkipState.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// The gauge's sensitive strip along the bottom edge.
constexpr std::int32_t kStripX = 48, kStripY = 496, kStripW = 705, kStripH = 79;

// Converts the cursor in place and leaves the result in x and y for the caller's hit test. The
// strip excludes its far edges: x runs from 48 to 752 and y from 496 to 574.
bool CursorInStrip(std::int32_t* x, std::int32_t* y) {
    const lib::CInputPlus& input = lib::GlobalInput();
    *x = input.MouseX();
    *y = input.MouseY();
    return engine::CVFS::WindowToScreen(x, y) && *x >= kStripX && *x < kStripX + kStripW &&
           *y >= kStripY && *y < kStripY + kStripH;
}

TaskResult PopBack(CTaskInfo* node, CWork_SlgMain& work) {
    const engine::TaskFunc back = work.PopReturnProc();
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

}  // namespace

// Does nothing while a gauge node stands in its slot, so it can be called again freely.
HRESULT SLGRecoverGauge(CTaskInfo* node) {
    if (GetChildTask(slot::kIPGauge) != nullptr)
        return S_OK;
    if (const HRESULT hr = SlgDisplays().ShowGauge(node, true, false); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("TMakeIPGauge() の実行に失敗"));
    return S_OK;
}

// The same three conditions, negated, make TMvSlgMain_ITGaugeHover leave; keep the two in step, or
// hovering would start and end in turn.
bool SlgGaugeHovered(const CWork_SlgMain& work) {
    std::int32_t x = 0, y = 0;
    return GetChildTask(slot::kIPGauge) != nullptr && !work.IsDragStarted() &&
           CursorInStrip(&x, &y);
}

// One step of hovering. The order decides who gets the input: leaving the strip comes first, then
// a click on a mark, then the free look, then a click on the map and last the menu keys. Each way
// out records itself in gaugeState, which TMvSlgMain_ITGaugeReturn reads later.
TaskResult TMvSlgMain_ITGaugeHover(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    work->Update(lib::GlobalInput(), lib::TheFrameTimer().GetTotalTime());
    std::int32_t x = 0, y = 0;
    if (GetChildTask(slot::kIPGauge) == nullptr || work->IsDragStarted() ||
        !CursorInStrip(&x, &y)) {
        SlgMainState().gaugeState = EGaugeState::Left;
        return PopBack(node, *work);
    }
    using namespace engine::input_cmd;
    const bool clicked = SlgKeyPressed(kDecide | kLeftClick);
    CSLGUnit* front = nullptr;
    const bool onMark = SlgDisplays().HitGauge(x, y, &front) > 0;
    if (onMark) {
        // The mark's party stands in for the map's pointing.
        SlgPointedPlace() = nullptr;
        (void)SLGHidePlaceInfo(node);
        if (const HRESULT hr = DrawUnitInfoWnd(node, front); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("DrawUnitInfoWnd() の実行に失敗。"));
    }
    // A single party arrives in single at once; with several it stays null while the chooser is
    // open. That null is what tells the wait step to ask for the chooser's choice.
    if (onMark && clicked) {
        CSLGUnit* single = nullptr;
        const HRESULT hr = SlgDisplays().PickFromGauge(node, x, y, &single);
        if (Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("TMakeITGaugeUnit() の実行に失敗。"));
        SlgMainState().gaugeChosen = single;
        SlgMainState().gaugeState = EGaugeState::Chosen;
        node->SetMoveFunc(&TMvSlgMain_ITGaugeChooseWait, nullptr);
        return TaskResult::Continue;
    }
    // On a mark two of the look-around's options are switched off. A returned value means the
    // look-around has settled this step, and nothing below may run.
    if (const std::optional<TaskResult> taken =
            SlgFreeLook(node, {false, !onMark, !onMark}, &TMvSlgMain_ITGaugeHover,
                        &TMvSlgMain_CameraResetStep, nullptr))
        return *taken;
    // A click on a mark has already returned above, so this one belongs to the map.
    if (clicked && (SlgPointedUnit() != nullptr || SlgPointedPlace() != nullptr)) {
        SlgMainState().gaugeState = EGaugeState::Pointed;
        return PopBack(node, *work);
    }
    if (SlgKeyPressed(kCancel | kMenu | kRightClick)) {
        SlgMainState().gaugeState = EGaugeState::Menu;
        return SlgRunNow(node, &TMvSlgMain_SystemMenu);
    }
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ITGaugeChooseWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (GetChildTask(slot::kGaugeChooser) != nullptr)
        return TaskResult::Continue;
    // Asked for after the chooser has gone, and not when the click already gave a party, which
    // would otherwise be overwritten.
    if (SlgMainState().gaugeChosen == nullptr)
        SlgMainState().gaugeChosen = SlgDisplays().TakeGaugeChoice();
    // A cancelled chooser leaves gaugeState at Chosen with no party; TMvSlgMain_ITGaugeReturn
    // tests for both and goes idle.
    if (SlgMainState().gaugeChosen == nullptr)
        return PopBack(node, *work);
    if (const HRESULT hr = DrawUnitInfoWnd(node, SlgMainState().gaugeChosen); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("DrawUnitInfoWnd() の実行に失敗。"));
    // The stored return step is handed to the camera flight as the step to follow it, instead of
    // being set on the node here.
    const engine::TaskFunc back = work->PopReturnProc();
    return SlgMoveCameraTo(node, SlgMainState().gaugeChosen->places[kCurrent],
                           back != nullptr ? back : &TMvSlgMain_PlayerIdle);
}

// Turns the recorded way out into the next step. State and party are copied and reset first, so an
// old choice can't be acted on twice. Left, Menu and a choice without a party fall through to the
// idle step.
TaskResult TMvSlgMain_ITGaugeReturn(CTaskInfo* node) {
    const EGaugeState state = SlgMainState().gaugeState;
    CSLGUnit* chosen = SlgMainState().gaugeChosen;
    SlgMainState().gaugeState = EGaugeState::Left;
    SlgMainState().gaugeChosen = nullptr;
    CSLGUnit* pointed = SlgPointedUnit();
    CSLGUnit* acting = SLGCtrl().temporaryUnit;
    if (state == EGaugeState::Chosen && chosen != nullptr) {
        if (const HRESULT hr = DrawUnitInfoWnd(node, chosen); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("DrawUnitInfoWnd() の実行に失敗。"));
        // Read again because DrawUnitInfoWnd has just run for the chosen party, and the value
        // taken above may be out of date.
        pointed = SlgPointedUnit();
        // The null test matters: with nothing pointed at and no acting unit, both pointers are
        // null and would compare equal.
        if (pointed != nullptr && pointed == acting)
            return SlgRunNow(node, &TMvSlgMain_CommandResume);
        if (pointed != nullptr)
            return SlgRunNow(node, &TMvSlgMain_ShowPointedMenu);
    } else if (state == EGaugeState::Pointed) {
        if (pointed != nullptr && pointed == acting)
            return SlgRunNow(node, &TMvSlgMain_UnitClick);
        if (pointed != nullptr || SlgPointedPlace() != nullptr)
            return SlgRunNow(node, &TMvSlgMain_ShowPointedMenu);
    }
    node->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

}  // namespace talvenia::game::slg
