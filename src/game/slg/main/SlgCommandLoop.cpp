// The player's command phase: the acting player unit saves once, shows its
// command menu and waits for an order while the player looks around the
// map, points at places and units, picks from the IP gauge or opens the
// system menu.
#include <algorithm>
#include <cstdlib>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// The pick radius about a place's screen point.
constexpr std::int32_t kPlacePickSize = 16;
// A snap made while keys move the cursor holds it this long.
constexpr std::uint32_t kSnapHoldMs = 100;
// A window's tint clears quicker than it came.
constexpr std::uint32_t kResumeClearMs = 250;
// An entry at position 0.5 starts at x = 99 + 0.5 x 582 = 390. The two rows of the top gauge start
// at y 26 and 68, those of the bottom gauge at 496 and 538.
constexpr std::int32_t kGaugeRowX = 99;
constexpr std::int32_t kGaugeRowSpan = 582;
constexpr std::int32_t kGaugeTopY = 26;
constexpr std::int32_t kGaugeBottomY = 496;
constexpr std::int32_t kGaugeRowGap = 42;

// Both outputs are written in window coordinates first and converted in place. They are written
// even when the conversion fails, so test the result before using them.
bool MouseVirtual(std::int32_t* x, std::int32_t* y) {
    const lib::CInputPlus& input = lib::GlobalInput();
    *x = input.MouseX();
    *y = input.MouseY();
    return engine::CVFS::WindowToScreen(x, y);
}

// A null unit is simply not hit. The mouse is read last, and only for a unit that has a current
// place and a nonzero stationing value.
bool OnUnitFigure(const CSLGUnit* unit) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    return unit != nullptr && unit->places[kCurrent] != nullptr && unit->stationing.value != 0 &&
           MouseVirtual(&x, &y) && SLGHitTestUnitMark(x, y, unit);
}

// The units are tried in order-list sequence and the first hit wins, so where two figures overlap
// the one earlier in the list is pointed at.
CSLGUnit* UnitUnderMouse() {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGUnit* u = units.GetFirstOrderUnit(); u != nullptr; u = u->orderNext)
        if (OnUnitFigure(u))
            return u;
    return nullptr;
}

// Whether the acting unit may go to the place next.
bool IsDestination(CSLGPlace* place) {
    // The list is searched anew on each call, from the acting unit's current place. Without an
    // acting unit or a current place, or when the search fails, no place counts as a destination.
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit == nullptr || unit->places[kCurrent] == nullptr)
        return false;
    SSlgDestinations list;
    if (Failed(SearchNextPlace(unit->places[kCurrent], &list)))
        return false;
    for (std::int32_t i = 0; i < list.count; ++i)
        if (list.places[i] == place)
            return true;
    return false;
}

// A click: the left button or decide went down and no drag runs.
bool Clicked(const CWork_SlgMain& work) {
    using namespace engine::input_cmd;
    return !work.IsDragStarted() && SlgKeyPressed(kDecide | kLeftClick);
}

// The right button also rotates the camera by dragging, so a drag that has started must not be
// taken for a cancel.
bool Cancelled(const CWork_SlgMain& work) {
    using namespace engine::input_cmd;
    return !work.IsDragStarted() && SlgKeyPressed(kCancel | kMenu | kRightClick);
}

// A cancel while the unit window stands: the map answers the menu's query
// with whether the window has a member swap pending.
void NoteUnitWindowCancel(CWork_SlgMain& work) {
    using namespace engine::input_cmd;
    // Without the window or the key the earlier answer stays as it was; this never resets it.
    CTaskInfo* window = GetChildTask(slot::kUnitInfoWnd);
    if (window != nullptr && SlgKeyPressed(kCancel | kRightClick))
        work.m_nPartyInfoAnswer = TCtrlPartyInfoWnd_IsSwapping(window) ? 1 : 0;
}

// Updates the work's drag state from the input. It has to run before Clicked or Cancelled in a
// frame, because both ask IsDragStarted.
void FeedMouse(CWork_SlgMain& work) {
    work.Update(lib::GlobalInput(), lib::TheFrameTimer().GetTotalTime());
}

// No open menu counts as success, so callers may run this without looking at the slot first.
HRESULT KillMenu() {
    CTaskInfo* menu = GetChildTask(slot::kMenu);
    return menu != nullptr ? TCtrlChild_SlgMainMenu_Kill(menu) : S_OK;
}

// S_FALSE while the unit window is still opening; S_OK once it may take
// input (told to go on from its wait, or at rest), with the side it stands
// on; S_OK without a window.
HRESULT WaitForUnitWindow(CTaskInfo* node, bool* onLeft) {
    *onLeft = false;
    CTaskInfo* window = GetChildTask(slot::kUnitInfoWnd);
    if (window == nullptr)
        return S_OK;
    HRESULT hr = S_OK;
    // A nonzero result goes straight on to the side test. On zero the cause must be told apart: a
    // failure code, a window in a state strictly between idle and ready (still opening, so wait),
    // or a window at rest, whose input is switched on if needed. The side given to the caller has
    // a meaning only with S_OK.
    if (IsUnitInfoWnd_WaitEnd(&hr, node) == 0) {
        if (Failed(hr))
            return hr;
        const auto* w = dynamic_cast<const CTWork_PartyInfoWnd*>(window->GetWork());
        if (w != nullptr && w->GetState() > kPartyIdle && w->GetState() < kPartyReady)
            return S_FALSE;
        // At rest with its input switched off by an earlier menu: waiting
        // for it to open again would never end.
        if (!TCtrlPartyInfoWnd_IsInputEnabled(window))
            (void)UnitInfoWnd_InputEnable(node, true);
    }
    *onLeft = TCtrlPartyInfoWnd_IsOnLeft(window);
    return S_OK;
}

// A failure is reported here, so callers just return TaskResult::Error and add no report of their
// own.
HRESULT ReleaseUnitWindowInput(CTaskInfo* node) {
    const HRESULT hr = UnitInfoWnd_InputEnable(node, false);
    if (Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("UnitInfoWnd_InputEnable() の実行に失敗しました。"));
    return S_OK;
}

// The status screens asked from the unit show menu or the window; the map
// comes back to the show menu.
TaskResult GoScreenUnitInfo(CTaskInfo* node, CWork_SlgMain& work, CSLGUnit* unit) {
    if (const HRESULT hr = KillMenu(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。"));
    // Raised while the map leaves for the screen. UnitShowMenuStep lowers it again before it
    // builds a new menu.
    work.m_bExclRequested = 1;
    if (const HRESULT hr =
            MakeScreenParam_UnitInfo(node, &work, &TMvSlgMain_UnitShowMenuAfterScreen, unit);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrGoScreenUnitInfo() の実行に失敗しました。"));
    return TaskResult::Continue;
}

TaskResult GoScreenSkillSwap(CTaskInfo* node, CWork_SlgMain& work) {
    if (const HRESULT hr = KillMenu(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。"));
    // Unlike the status screen, this one is entered with the unit window's input switched off
    // first. The null passed below names no unit.
    if (const HRESULT hr = UnitInfoWnd_InputEnable(node, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗。"));
    work.m_bExclRequested = 1;
    if (const HRESULT hr =
            MakeScreenParam_SkillSwap(node, &work, &TMvSlgMain_UnitShowMenuAfterScreen, nullptr);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrGoScreenSkillSwap() の実行に失敗しました。"));
    return TaskResult::Continue;
}

// The pointed unit's show menu. The click that pointed the unit runs this in
// its own frame and asks for the menu; a later click on the unit, while the
// menu still waits for the unit window, goes straight to its status screen.
TaskResult UnitShowMenuStep(CTaskInfo* node, bool clickCounts) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    FeedMouse(*work);
    if (clickCounts && Clicked(*work) && OnUnitFigure(SlgPointedUnit()))
        return GoScreenUnitInfo(node, *work, SlgPointedUnit());
    // Must be down before the wait procedure is installed: TMvSlgMain_UnitShowMenuWait takes a
    // raised flag as a request and would leave for the status screen at once.
    work->m_bExclRequested = 0;
    bool onLeft = false;
    if (const HRESULT hr = WaitForUnitWindow(node, &onLeft); hr != S_OK)
        return Failed(hr) ? FailTask(SRCLOC, hr,
                                     text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗しました。"))
                          : TaskResult::Continue;
    // Cleared so that the dispatch cannot read the order of an earlier menu.
    work->m_nMenuCommand = 0;
    if (const HRESULT hr = TMakeSlgMainMenu_UnitShowCommand(node, &SlgChildSlots()[slot::kMenu],
                                                            SlgPointedUnit(), !onLeft);
        Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TMakeSlgMainMenu_UnitShowCommand() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_UnitShowMenuWait, &TMvSlgMain_UnitShowMenuDispatch);
    return TaskResult::Continue;
}

}  // namespace

// A snapUntil of 0 means no snap. The end is exclusive: a snap made at 5000 ms holds until 5100,
// is still pending at 5099 and is over at 5100.
bool SlgSnapPending() {
    const SVirtualCursor& cursor = SlgCursor();
    return cursor.snapUntil != 0 && lib::TheFrameTimer().GetTotalTime() < cursor.snapUntil;
}

void SLGMouseSnap(float x, float y) {
    SVirtualCursor& cursor = SlgCursor();
    if (!cursor.valid)
        return;
    // Only a cursor last moved by keys gets the hold; mcrFreeCamera then keeps it in place and
    // skips the camera and the pointing until the time is up.
    if (cursor.byKeys)
        cursor.snapUntil = lib::TheFrameTimer().GetTotalTime() + kSnapHoldMs;
    // A cursor moved by keys stays within the inner frame, one moved by the mouse may use the
    // whole screen. A snap to x = 5 therefore ends at 19 for keys and at 5 for the mouse. The
    // clamped point goes to both the virtual and the system cursor, so the two agree.
    ClampCursor(&x, &y, !cursor.byKeys);
    cursor.x = x;
    cursor.y = y;
    SetCursorPosVirtual(x, y);
}

// Forgets the pointed place as well as hiding its window, so pointing at the same place again
// counts as fresh and repeats the sound and the snap.
HRESULT SLGHidePlaceInfo(CTaskInfo* node) {
    SlgPointedPlace() = nullptr;
    return SlgDisplays().ShowPlaceInfo(node, nullptr, 0, 0);
}

HRESULT CheckUnitOnMouse(CTaskInfo* node, CWork_SlgMain& work) {
    if (SLGPlaceCtrl().GetPlaceCount() <= 0 || !SlgCursor().valid)
        return S_OK;
    // During a drag no unit counts as pointed at, and the null is passed on to DrawUnitInfoWnd
    // like that of an empty spot.
    CSLGUnit* unit = work.IsDragStarted() ? nullptr : UnitUnderMouse();
    // The snap is made only when the unit differs from the one already pointed at. Otherwise the
    // cursor would be pulled back to the centre in each frame and could not leave the figure
    // smoothly.
    if (unit != nullptr && unit != SlgPointedUnit() && engine::g_SystemInf.GetSlgSnapMouse() &&
        !engine::g_SystemInf.GetSlgNoSnapToUnit()) {
        std::int32_t w = 0;
        std::int32_t h = 0;
        if (Succeeded(SlgUnitMarkSize(&w, &h, unit))) {
            // The mark's centre in whole pixels, as the mark is drawn.
            const std::int32_t x = unit->stationing.x + w / 2;
            // The halves are integer divisions: a mark at y 200 with a height of 33 has its centre
            // at 200 + 16 = 216.
            const std::int32_t y = unit->stationing.y + h / 2;
            SLGMouseSnap(static_cast<float>(x), static_cast<float>(y));
        }
    }
    if (const HRESULT hr = DrawUnitInfoWnd(node, unit); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("DrawUnitInfoWnd() の実行に失敗。"));
    return S_OK;
}

HRESULT CheckPlaceOnMouse(CTaskInfo* node, CWork_SlgMain& work, bool onlyDestinations) {
    if (SLGPlaceCtrl().GetPlaceCount() <= 0 || !SlgCursor().valid)
        return S_OK;
    const lib::CInputPlus& input = lib::GlobalInput();
    CSLGPlace* place = SlgDisplays().PickPlace(input.MouseX(), input.MouseY(), kPlacePickSize);
    // With onlyDestinations set, a place the acting unit cannot go to next is treated as empty
    // ground, so its window is hidden too.
    if (place != nullptr && onlyDestinations && !IsDestination(place))
        place = nullptr;
    // A pointed unit wins over a place under the cursor, and a drag points at nothing.
    if (SlgPointedUnit() != nullptr || work.IsDragStarted())
        place = nullptr;
    if (place == nullptr || place->inFront == 0)
        return SLGHidePlaceInfo(node);
    // Has to be taken before the pointed place is overwritten below; afterwards the two would
    // always be equal and neither the sound nor the snap would happen.
    const bool fresh = place != SlgPointedPlace();
    if (fresh)
        (void)work.PlaySLGSE(kSlgSoundPoint);
    SlgPointedPlace() = place;
    // The window comes back after a menu took it away over the same place.
    if (const HRESULT hr = SlgDisplays().ShowPlaceInfo(node, place, input.MouseX(), input.MouseY());
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("拠点情報表示タスクの起動に失敗しました。"));
    // As with units, a place pulls the cursor only once, on the frame it becomes the pointed one.
    if (fresh && engine::g_SystemInf.GetSlgSnapMouse())
        SLGMouseSnap(static_cast<float>(place->screenPos[0]),
                     static_cast<float>(place->screenPos[1]));
    return S_OK;
}

// Gives S_FALSE when the camera has left the allowed area; the caller must then bring it back. The
// pointing checks are skipped in that frame, so the pointed unit and place keep their earlier
// values.
HRESULT mcrFreeCamera(CTaskInfo* node, bool placeTest, bool placePointing, bool unitPointing) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return E_FAIL;
    FeedMouse(*work);
    // A snap made while keys move the cursor holds it a moment.
    if (SlgSnapPending()) {
        // The system cursor is put back on the snapped point in each frame of the hold, and
        // nothing else of the free look runs meanwhile.
        SetCursorPosVirtual(SlgCursor().x, SlgCursor().y);
        return S_OK;
    }
    const HRESULT camera = SLGCameraCtrl(node, *work);
    if (Failed(camera))
        return lib::ReportHr(camera, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("SLGCameraCtrl() の実行に失敗。"));
    if (camera == S_FALSE)
        return S_FALSE;
    // Units come before places because CheckPlaceOnMouse drops the place while a unit is pointed
    // at.
    if (unitPointing) {
        if (const HRESULT hr = CheckUnitOnMouse(node, *work); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("CheckUnitOnMouse() の実行に失敗。"));
    }
    if (placePointing) {
        if (const HRESULT hr = CheckPlaceOnMouse(node, *work, placeTest); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("CheckPlaceOnMouse() の実行に失敗。"));
    }
    return S_OK;
}

// An empty result means that the caller goes on with its own frame. A value means the frame has
// been used up, by a camera reset, a camera out of its area or a failure, and the caller must
// return that value unchanged.
std::optional<TaskResult> SlgFreeLook(CTaskInfo* node, SFreeLook look, engine::TaskFunc back,
                                      engine::TaskFunc resetStep, engine::TaskFunc resetFollow) {
    // While the reset key is held there is no scrolling or pointing, even if the camera already
    // has its default orientation and nothing is started.
    if (SlgKeyHeld(camkey::kReset)) {
        if (SlgStartCameraReset(node, resetStep, resetFollow))
            return TaskResult::Continue;
        return std::nullopt;
    }
    const HRESULT hr = mcrFreeCamera(node, look.placeTest, look.placePointing, look.unitPointing);
    if (Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrFreeCamera() の実行に失敗。"));
    if (hr == S_FALSE)
        return SlgCameraOutOfArea(node, back);
    return std::nullopt;
}

// The state panel is shown in any case, and having no acting unit is a success that ends the work
// after it. The order is panel, marks, window, and the first failure stops the rest.
HRESULT PlayerUnitMoveInitCommon(CTaskInfo* node, CWork_SlgMain& /*work*/, bool withUnitWindow) {
    CSLGUnit* unit = SLGCtrl().temporaryUnit;
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.ShowStatePanel(node, true, false); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("TMvMakeStatePanel() の実行に失敗。"));
    if (unit == nullptr)
        return S_OK;
    // A next place equal to the current one is no reserved move, so it gets no marks.
    if (unit->places[kNext] != nullptr && unit->places[kNext] != unit->places[kCurrent]) {
        if (const HRESULT hr = displays.ShowReserveMarks(node, unit); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("TMakeReservePlaceDraw() の実行に失敗。"));
    }
    if (!withUnitWindow)
        return S_OK;
    if (const HRESULT hr = DrawUnitInfoWnd(node, unit); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("DrawUnitInfoWnd() の実行に失敗。"));
    return S_OK;
}

HRESULT mcrSetNextPlace(CTaskInfo* node, CSLGPlace* place) {
    CSLGCtrl& ctrl = SLGCtrl();
    if (ctrl.temporaryUnit == nullptr)
        return E_FAIL;
    // A null place stands for the unit's own current place: staying is a walk whose target is
    // where the unit already is. TMvSlgMain_Stay relies on this.
    ctrl.moveTargetPlace = place != nullptr ? place : ctrl.temporaryUnit->places[kCurrent];
    // The walk starts within this call, so the target must be set beforehand. Any result other
    // than Continue becomes E_FAIL.
    return SlgRunNow(node, &TMvSlgMain_WalkStart) == TaskResult::Continue ? S_OK : E_FAIL;
}

TaskResult TMvSlgMain_CommandStart(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    // TMvSlgMain_CommandResume leads back here, so the flag is what keeps a reopened menu from
    // writing the save again. It is set after a failed write too, and the write is not repeated on
    // the next pass.
    if (ctrl.autoSaveFlag == 0) {
        // A failed write asks the player itself and does not stop the map.
        (void)engine::WriteLocalSaveWithRetry(kAutoSaveSlot);
        ctrl.autoSaveFlag = 1;
    }
    FeedMouse(*work);
    work->m_nUnitInfoPlacement = 0;  // by the mouse
    if (const HRESULT hr = PlayerUnitMoveInitCommon(node, *work, true); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("PlayerUnitMoveInitCommon() の実行に失敗。"));
    // A click on the acting unit in this very frame skips the menu and is handled as a unit click;
    // otherwise the menu step starts without losing a frame.
    return SlgRunNow(node, Clicked(*work) && OnUnitFigure(ctrl.temporaryUnit)
                               ? &TMvSlgMain_UnitClick
                               : &TMvSlgMain_UnitCommandMenu);
}

TaskResult TMvSlgMain_UnitCommandMenu(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    FeedMouse(*work);
    CSLGUnit* acting = SLGCtrl().temporaryUnit;
    // Tested before the wait for the window, so the player can click the unit while its window is
    // still opening.
    if (Clicked(*work) && OnUnitFigure(acting))
        return SlgRunNow(node, &TMvSlgMain_UnitClick);
    bool onLeft = false;
    // S_FALSE leaves this procedure installed, and the next frame asks again. No menu is made
    // before the window has settled, because its side decides where the menu goes.
    if (const HRESULT hr = WaitForUnitWindow(node, &onLeft); hr != S_OK)
        return Failed(hr)
                   ? FailTask(SRCLOC, hr, text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗。"))
                   : TaskResult::Continue;
    work->m_nMenuCommand = 0;
    // 1 records a window on the left, 2 one on the right. With no window at all onLeft is false,
    // which also gives 2.
    work->m_nUnitInfoPlacement = onLeft ? 1 : 2;
    // The menu opens on the side the window leaves free.
    if (const HRESULT hr =
            TMakeSlgMainMenu_UnitCommand(node, &SlgChildSlots()[slot::kMenu], acting, !onLeft);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeSlgMainMenu_UnitCommand() の実行に失敗。"));
    // Lowered before the wait begins, since TMvSlgMain_UnitCommandWait reads a raised flag as the
    // window's request for a status screen.
    work->m_bExclRequested = 0;
    node->SetMoveFunc(&TMvSlgMain_UnitCommandWait, &TMvSlgMain_UnitCommandDispatch);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_UnitCommandWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    FeedMouse(*work);
    CSLGUnit* acting = SLGCtrl().temporaryUnit;
    if (Clicked(*work) && OnUnitFigure(acting))
        return SlgRunNow(node, &TMvSlgMain_UnitClick);
    // Noted before the early return below, so that a cancel is recorded in frames without a screen
    // request as well.
    NoteUnitWindowCancel(*work);
    if (work->m_bExclRequested == 0)
        return TaskResult::Continue;
    // The window asked for the status screen of one of its members.
    if (const HRESULT hr = KillMenu(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。"));
    if (const HRESULT hr =
            MakeScreenParam_UnitInfo(node, work, &TMvSlgMain_CommandAfterScreen, acting);
        Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("MakeScreenParam_UnitInfo() の実行に失敗しました。"));
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_UnitCommandDispatch(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Idle is installed first as the fallback: a step run from the switch can replace it with its
    // own procedure, and the default branch simply keeps it.
    node->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    switch (work->m_nMenuCommand) {
        case command::kMove:
            return SlgRunNow(node, &TMvSlgMain_DestinationStart);
        case command::kMoveOn:
            return SlgRunNow(node, &TMvSlgMain_AutoMoveNext);
        case command::kReturn:
            return SlgRunNow(node, &TMvSlgMain_AutoMoveOrigin);
        case command::kStay:
        case command::kStayToo:
            return SlgRunNow(node, &TMvSlgMain_Stay);
        case command::kBuild:
            return SlgRunNow(node, &TMvSlgMain_Construction);
        case command::kTrain:
            return SlgRunNow(node, &TMvSlgMain_Training);
        case command::kEnergyJump:
            return SlgRunNow(node, &TMvSlgMain_EnergyJumpWindow);
        case command::kSkillSwap:
            return SlgRunNow(node, &TMvSlgMain_SkillSwapFromMenu);
        case command::kPartyEdit:
            return SlgRunNow(node, &TMvSlgMain_PartyEditFromMenu);
        case command::kUnitInfo:
            return SlgRunNow(node, &TMvSlgMain_UnitInfoFromMenu);
        default:
            // Closed without a choice: the order stays open, the window
            // goes back to showing only.
            if (Failed(ReleaseUnitWindowInput(node)))
                return TaskResult::Error;
            // The player can scroll freely from here on. With the last target forgotten, the next
            // flight to the same place really flies instead of stopping its counters.
            ClearSlgLastCameraTarget();
            return TaskResult::Continue;
    }
}

// Chooses by the unit's situation, first match first: opposing units make it stay, a unit without
// the kOrderPending flag goes to choosing a destination, and the rest get the command menu. The
// first two remove an open menu before they move on.
TaskResult TMvSlgMain_UnitClick(CTaskInfo* node) {
    const bool menuOpen = GetChildTask(slot::kMenu) != nullptr;
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (unit != nullptr && unit->HasOpposingUnits()) {
        if (const HRESULT hr = KillMenu(); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。"));
        return SlgRunNow(node, &TMvSlgMain_Stay);
    }
    if (unit != nullptr && !unit->TestFlag(unitbit::kOrderPending)) {
        if (const HRESULT hr = KillMenu(); Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。"));
        return SlgRunNow(node, &TMvSlgMain_DestinationStart);
    }
    // With the menu still open only its wait is taken up again; going through
    // TMvSlgMain_UnitCommandMenu would make a second menu for the same slot.
    if (menuOpen) {
        node->SetMoveFunc(&TMvSlgMain_UnitCommandWait, &TMvSlgMain_UnitCommandDispatch);
        return TaskResult::Continue;
    }
    node->SetMoveFunc(&TMvSlgMain_UnitCommandMenu, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_Stay(CTaskInfo* node) {
    if (const HRESULT hr = mcrSetNextPlace(node, nullptr); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_CommandResume(CTaskInfo* node) {
    // The acting unit's own window stays when it is the one pointed at.
    const bool keepWindow =
        SlgPointedUnit() != nullptr && SlgPointedUnit() == SLGCtrl().temporaryUnit;
    // The second argument asks for the unit window to be removed, so it is false when the pointed
    // unit is the acting one. TMvSlgMain_CommandStart then draws the window for that same unit.
    if (const HRESULT hr = SLGElaceInfoPanels(node, !keepWindow, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGElaceInfoPanels() の実行に失敗しました。"));
    if (Failed(SLGRecoverGauge(node)))
        return TaskResult::Error;
    if (const HRESULT hr =
            SlgDisplays().FilterClear(&SlgChildSlots()[slot::kPlaneFilter], node, kResumeClearMs);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() の実行に失敗"));
    node->SetMoveFunc(&TMvSlgMain_CommandStart, nullptr);
    return TaskResult::Continue;
}

// The tests run in a fixed order: gauge, camera and pointing, drag, click, cancel. The click comes
// after the free look so that it acts on what was pointed at in this frame.
TaskResult TMvSlgMain_PlayerIdle(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // A hovered gauge takes the whole frame, so the camera does not move and nothing on the map
    // beneath is pointed at.
    if (SlgGaugeHovered(*work)) {
        work->SetReturnProcs(&TMvSlgMain_ITGaugeReturn, &TMvSlgMain_PlayerIdle);
        node->SetMoveFunc(&TMvSlgMain_ITGaugeHover, nullptr);
        return TaskResult::Continue;
    }
    // The three values stand for any place and not just destinations, with both places and units
    // pointed at.
    if (const std::optional<TaskResult> taken =
            SlgFreeLook(node, {false, true, true}, &TMvSlgMain_PlayerIdle,
                        &TMvSlgMain_CameraResetStep, nullptr))
        return *taken;
    if (work->IsDragStarted())
        return TaskResult::Continue;
    // The place window is hidden without SLGHidePlaceInfo, which would also clear the pointed
    // place that the test below and the place menu still need.
    if (Clicked(*work)) {
        (void)SlgDisplays().ShowPlaceInfo(node, nullptr, 0, 0);
        work->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);
        // The acting unit leads back to its command menu; another unit, or a place, gets a menu of
        // its own. A click on empty ground does nothing more.
        if (SlgPointedUnit() != nullptr && SlgPointedUnit() == SLGCtrl().temporaryUnit)
            return SlgRunNow(node, &TMvSlgMain_CommandResume);
        if (SlgPointedUnit() != nullptr || SlgPointedPlace() != nullptr)
            return SlgRunNow(node, &TMvSlgMain_ShowPointedMenu);
        return TaskResult::Continue;
    }
    if (Cancelled(*work)) {
        (void)SlgDisplays().ShowPlaceInfo(node, nullptr, 0, 0);
        work->SetReturnProcs(&TMvSlgMain_PlayerIdle, nullptr);
        return SlgRunNow(node, &TMvSlgMain_SystemMenu);
    }
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_ShowPointedMenu(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (SlgPointedPlace() != nullptr)
        return SlgRunNow(node, &TMvSlgMain_PlaceMenu);
    if (SlgPointedUnit() != nullptr) {
        // Installed before the step runs. While the window is opening the step installs nothing,
        // and this procedure tries again in the next frame; once ready, the step installs its
        // wait, which the reverse order would overwrite. The false keeps the click that led here
        // from counting as a second click and opening the status screen.
        node->SetMoveFunc(&TMvSlgMain_UnitShowMenu, nullptr);
        return UnitShowMenuStep(node, false);
    }
    // Nothing is pointed at any more: go back to the stored procedure, or to idle if none is
    // stored.
    const engine::TaskFunc back = work->PopReturnProc();
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_PlaceMenu(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGPlace* pointed = SlgPointedPlace();
    if (IsSlgDeveloperMode()) {
        // In developer mode a held number key puts that party on the pointed place instead of
        // opening the menu: n = 3 tests the key '3'. The lowest held number decides. If its party
        // is missing, empty or off the map, or no place is pointed at, the loop ends and the
        // normal menu opens.
        for (int n = 1; n <= kPartyCount; ++n) {
            if (lib::GlobalInput().KeyDownState(static_cast<std::uint32_t>('0' + n)) == 0)
                continue;
            CSLGUnit* party = mcrSLGGetPlayerUnit(n);
            if (party == nullptr || party->CountCharas() == 0 || !party->IsOnMapPlace() ||
                pointed == nullptr)
                break;
            (void)mcrSLGLeaveUnit(party);
            // The party has already left its old place at this point, so a failed visit is treated
            // as a task failure and not passed over.
            if (const HRESULT hr = mcrSLGVisitUnit(party, pointed, 0); Failed(hr))
                return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() に失敗しました。"));
            const engine::TaskFunc back = work->PopReturnProc();
            node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_PlayerIdle, nullptr);
            return TaskResult::Continue;
        }
    }
    work->m_nMenuCommand = 0;
    if (const HRESULT hr =
            TMakeSlgMainMenu_PlaceShowCommand(node, &SlgChildSlots()[slot::kMenu], pointed);
        Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("TMakeSlgMainMenu_PlaceShowCommand() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_PlaceMenuWait, &TMvSlgMain_PlaceMenuDispatch);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_PlaceMenuWait(CTaskInfo*) {
    return TaskResult::Continue;  // the menu's choice ends the wait
}

TaskResult TMvSlgMain_PlaceMenuDispatch(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The question is run with the return procedure still stored; the other choices take it out
    // here.
    if (work->m_nMenuCommand == command::kArtifactReturn && SlgPointedPlace() != nullptr)
        return SlgRunNow(node, &TMvSlgMain_ReturnQuestion);
    const engine::TaskFunc back = work->PopReturnProc();
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

// From the second frame on a click is a new one, so it may lead straight to the status screen.
TaskResult TMvSlgMain_UnitShowMenu(CTaskInfo* node) {
    return UnitShowMenuStep(node, true);
}

TaskResult TMvSlgMain_UnitShowMenuWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    FeedMouse(*work);
    // Remembered in a local because the flag raised below looks the same whether the click or the
    // window asked, and the unit passed to the screen depends on which it was.
    const bool onUnit = Clicked(*work) && OnUnitFigure(SlgPointedUnit());
    if (onUnit)
        work->m_bExclRequested = 1;
    NoteUnitWindowCancel(*work);
    if (work->m_bExclRequested == 0)
        return TaskResult::Continue;
    // A click on the unit shows its members; a request of the window, the
    // member it names.
    return GoScreenUnitInfo(node, *work, onUnit ? SlgPointedUnit() : nullptr);
}

TaskResult TMvSlgMain_UnitShowMenuDispatch(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // The two screens leave the stored return procedure alone, since the map comes back to this
    // menu from them. Closing the menu switches the window's input off and then uses the procedure
    // up.
    switch (work->m_nMenuCommand) {
        case command::kSkillSwap:
            return GoScreenSkillSwap(node, *work);
        case command::kUnitInfo:
            return GoScreenUnitInfo(node, *work, SlgPointedUnit());
        default:
            break;
    }
    if (Failed(ReleaseUnitWindowInput(node)))
        return TaskResult::Error;
    const engine::TaskFunc back = work->PopReturnProc();
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_PlayerIdle, nullptr);
    return TaskResult::Continue;
}

// Gives the kind of the first icon under the point, going through row 0 before row 1, and the
// units that icon stands for. With no hit the result is -1 and the count 0.
std::int32_t ITGaugeHitTest(CSLGUnit** hits, std::int32_t capacity, std::int32_t* hitCount,
                            bool top, std::int32_t x, std::int32_t y, const SUnitIPRow (&rows)[2]) {
    *hitCount = 0;
    const std::int32_t baseY = top ? kGaugeTopY : kGaugeBottomY;
    for (std::int32_t row = 0; row < 2; ++row) {
        const SUnitIPRow& r = rows[row];
        const std::int32_t rowY = baseY + row * kGaugeRowGap;
        // Every entry is tested: scripts may make more units than a row was
        // once sized for.
        for (std::int32_t i = 0; i < r.count; ++i) {
            const SUnitIPEntry& e = r.entries[i];
            if (!e.hasIcon)
                continue;
            // The fraction is cut off: position 0.25 gives 99 + 145.5 = 244.5, so the icon starts
            // at 244. With a size of 32 it covers x 244 to 275, as the far edge is exclusive.
            const auto ix = static_cast<std::int32_t>(
                static_cast<float>(kGaugeRowX) + e.position * static_cast<float>(kGaugeRowSpan));
            if (x < ix || x >= ix + e.iconSize || y < rowY || y >= rowY + e.iconSize)
                continue;
            // Entries without an icon belong to the nearest icon before them. For icon, none,
            // none, icon, a hit on the first collects three units and stops at the fourth. Units
            // beyond the capacity are left out and not counted, so the count never passes the size
            // of the caller's array.
            for (std::int32_t j = i; j < r.count && (j == i || !r.entries[j].hasIcon); ++j)
                if (*hitCount < capacity)
                    hits[(*hitCount)++] = r.entries[j].unit;
            return e.kind;
        }
    }
    return -1;
}

}  // namespace talvenia::game::slg
