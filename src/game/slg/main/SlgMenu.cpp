/*
 * Builds the map's popup menus as tasks: one for the system, one for a place and two for a unit. A
 * factory calls MakeMenu, which creates the task and has SetParams store the target and the popup
 * position. The task's build step then fills m_menu from a row table, drops or greys entries and
 * opens the popup. MenuNotify takes the popup's reports and keeps the choice, and MenuWaitEnd
 * passes it to the parent once the popup is gone. Helpers at the end supply the mouse position and
 * the size and hit test of a unit's mark.
 */
#include "game/slg/main/SlgMenu.h"

#include <algorithm>
#include <iterator>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "engine/tray/PopupMenu.h"
#include "engine/ui/UIFControl.h"
#include "lib/base/ScreenSize.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnit.h"
#include "game/title/TitlePart.h"
#include "game/title/TitlePartMenu.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::GsMenuEntry;
using engine::TaskMessage;
using engine::TaskReport;
namespace GsMenu = engine::GsMenu;

namespace {

constexpr std::uint32_t kMenuTexture = 11;
constexpr std::int32_t kCellWidth = 111;
constexpr std::int32_t kRowHeight = 16;
// Serves only the position arithmetic in SetParams; OpenPopup does not hand it to the popup.
constexpr std::int32_t kPopupWidth = 144;
constexpr std::uint16_t kPopupContainerId = 100;
constexpr std::uint32_t kPopupDrawPriority = 0xFE000000;
// The popup's own inset of the entry picture.
constexpr std::int32_t kEntryOffsetX = 15;
constexpr std::int32_t kEntryOffsetY = 2;
// What the popup passes on of a cancel: right click, cancel, menu.
constexpr std::uint32_t kCancelBits = 0x302;

// The id also picks the picture row: id 1 lies at y = 0, id 3 at 16 * 2 = 32. Renumbering a
// command therefore moves its picture too.
constexpr SSlgMenuItem Row(std::uint32_t id, std::uint32_t checkable = 0) {
    return {id, checkable, id == 0 ? 0 : kRowHeight * static_cast<std::int32_t>(id - 1), kCellWidth,
            kRowHeight};
}
constexpr SSlgMenuItem kSeparatorRow = {0, 0, 0, 0, 0};

using namespace menu_cmd;

constexpr SSlgMenuItem kSystemItems[] = {
    Row(kClose),
    kSeparatorRow,
    Row(kSave),
    Row(kLoad),
    kSeparatorRow,
    Row(kMusic, 1),
    Row(kSoundEffects, 1),
    Row(kVoices, 1),
    Row(kSystemSounds, 1),
    kSeparatorRow,
    Row(kConfig),
    Row(kTitle),
    Row(kScreenMode),
    kSeparatorRow,
    Row(kTutorials),
    Row(kMissionInfo),
    kSeparatorRow,
    Row(kRetry),
};
// Close must stay first: PlaceMenuBuild passes a count of 1 when there is no artifact entry, which
// cuts the table after it.
constexpr SSlgMenuItem kPlaceItems[] = {Row(kClose), kSeparatorRow, Row(kReleaseArtifact)};
constexpr SSlgMenuItem kUnitShowItems[] = {Row(kClose), kSeparatorRow, Row(kSkillSwap),
                                           Row(kUnitInfo)};
// Lists every command a unit can have, including both stay entries; the two mcrCtrlMenu filters
// take out what does not apply before the popup opens.
constexpr SSlgMenuItem kUnitItems[] = {
    Row(kClose),       kSeparatorRow,   Row(kMoveOn),    Row(kReturn),     Row(kMove),
    Row(kStayOpposed), Row(kStay),      kSeparatorRow,   Row(kEnergyJump), Row(kBuild),
    Row(kTrain),       Row(kPartyEdit), Row(kSkillSwap), Row(kUnitInfo),
};

// Gives null both for a null node and for a node whose work is of another type, so callers need a
// single check.
CWork_MainMenu* MenuWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_MainMenu*>(node->GetWork()) : nullptr;
}

bool ChosenByClick() {
    const lib::CInputPlus& in = lib::GlobalInput();
    return in.KeyTriggered(engine::input_cmd::kLeftClick | engine::input_cmd::kRightClick) != 0 ||
           in.KeyPressed(engine::input_cmd::kLeftClick | engine::input_cmd::kRightClick) != 0;
}

TaskResult MenuWaitEnd(CTaskInfo* node);

// Leaves the task idling in NullMove with MenuWaitEnd as its follow-up; MenuNotify ends the idling
// when the popup reports that it closed.
TaskResult OpenAndWait(CTaskInfo* node, CWork_MainMenu& work) {
    if (const HRESULT hr = work.OpenPopup(node); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("TMakePopupMenu() の実行に失敗。"));
    node->SetMoveFunc(&engine::NullMove, &MenuWaitEnd);
    return TaskResult::Continue;
}

// The menu's work with its items in place; null after a failure, whose
// result *failed takes.
CWork_MainMenu* Build(CTaskInfo* node, const SSlgMenuItem* items, std::size_t count,
                      bool pictureMenu, TaskResult* failed) {
    CWork_MainMenu* work = MenuWork(node);
    if (work == nullptr) {
        *failed = FatalTask(SRCLOC, E_FAIL, "error");
        return nullptr;
    }
    // OpenPopup turns this into the request's keepLayer, so it has to be set before the popup
    // opens.
    work->m_bPictureMenu = pictureMenu ? 1 : 0;
    if (const HRESULT hr = work->SetItemParam(items, count); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("SetItemParam() の実行に失敗。"));
        *failed = TaskResult::Error;
        return nullptr;
    }
    return work;
}

// The conditions are read once, while the menu is built; a change made while the popup is open
// does not reach its entries.
TaskResult SystemMenuBuild(CTaskInfo* node) {
    TaskResult failed = TaskResult::Error;
    CWork_MainMenu* work = Build(node, kSystemItems, std::size(kSystemItems), false, &failed);
    if (work == nullptr)
        return failed;
    GsMenu::CMenu& menu = work->m_menu;
    // Greyed entries stay in place so that the menu keeps its shape.
    (void)menu.EnableItem(kScreenMode, !IsFullScreenOnly());
    (void)menu.EnableItem(kTutorials, SLGTutorial().CountTutorials() > 0);
    (void)menu.EnableItem(kMissionInfo, SLGTutorial().IsMissionInfoSet());
    (void)menu.EnableItem(kRetry, CheckLocalSaveDigest());
    (void)CheckSoundSwitches(&menu, static_cast<std::int32_t>(kMusic));
    return OpenAndWait(node, *work);
}

// An owner outside 0 to kOwnerCount - 1 yields 0 instead of indexing the table, and 0 is not a
// state that offers the artifact entry.
std::int32_t PlaceOwnerState(const CSLGPlace& place) {
    const int owner = place.owner;
    return owner >= 0 && owner < kOwnerCount ? SLGCtrl().ownerState[owner] : 0;
}

TaskResult PlaceMenuBuild(CTaskInfo* node) {
    const CWork_MainMenu* shown = MenuWork(node);
    const CSLGPlace* place = shown != nullptr ? shown->m_pPlace : nullptr;
    const std::int32_t state = place != nullptr ? PlaceOwnerState(*place) : 0;
    // The release entry needs an artifact in slot 0, no summoning there, and an owner state of 1
    // or 4. A null place fails the first test, so the later dereferences of place are not reached.
    const bool artifact = place != nullptr && place->GetArtifactSlot(0, nullptr, nullptr) != 0 &&
                          !place->IsSummoning(0) && (state == 1 || state == 4);
    TaskResult failed = TaskResult::Error;
    CWork_MainMenu* work =
        Build(node, kPlaceItems, artifact ? std::size(kPlaceItems) : 1, true, &failed);
    if (work == nullptr)
        return failed;
    // A nonzero node value only greys the entry; the conditions above decide whether it is there
    // at all.
    if (artifact)
        (void)work->m_menu.EnableItem(kReleaseArtifact, place->GetNodeValue(0) == 0);
    return OpenAndWait(node, *work);
}

TaskResult UnitShowMenuBuild(CTaskInfo* node) {
    TaskResult failed = TaskResult::Error;
    CWork_MainMenu* work = Build(node, kUnitShowItems, std::size(kUnitShowItems), true, &failed);
    if (work == nullptr)
        return failed;
    // Unlike UnitMenuBuild, a missing unit is tolerated here: it just loses the skill entry, as an
    // enemy does, while close and unit info remain.
    const CSLGUnit* unit = work->m_pUnit;
    if (unit == nullptr || unit->IsEnemy() || !unit->CanSwapSkills())
        work->RemoveCommand(kSkillSwap);
    return OpenAndWait(node, *work);
}

TaskResult UnitMenuBuild(CTaskInfo* node) {
    TaskResult failed = TaskResult::Error;
    CWork_MainMenu* work = Build(node, kUnitItems, std::size(kUnitItems), true, &failed);
    if (work == nullptr)
        return failed;
    // Both filters take the unit by reference, so a null one has to stop the task here.
    if (work->m_pUnit == nullptr)
        return FatalTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = mcrCtrlMenu_Move(*work, *work->m_pUnit); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("mcrCtrlMenu_Move() の実行に失敗。"));
        return TaskResult::Error;
    }
    if (const HRESULT hr = mcrCtrlMenu_Training(*work, *work->m_pUnit); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("mcrCtrlMenu_Training() の実行に失敗。"));
        return TaskResult::Error;
    }
    return OpenAndWait(node, *work);
}

// Runs once the popup has told its choice: the parent hears it after the
// popup is gone.
TaskResult MenuWaitEnd(CTaskInfo* node) {
    CWork_MainMenu* work = MenuWork(node);
    if (work == nullptr)
        return FatalTask(SRCLOC, E_FAIL, "error");
    // The choice is already stored by now, but m_pPopup stays set until the popup has gone; the
    // step repeats each time it is run until then.
    if (work->m_pPopup != nullptr)
        return TaskResult::Continue;
    TaskReport report{node, code::kMenuChosen, work->m_nChosen};
    (void)node->NotifyParent(TaskMessage::ChildReport, &report);
    // Closing comes after the report, which carries this node as its sender.
    node->SetMoveFunc(&SlgTaskClose, nullptr);
    return TaskResult::Continue;
}

HRESULT MenuNotify(CTaskInfo* node, std::uint32_t message, void* argument) {
    CWork_MainMenu* work = MenuWork(node);
    // Once the task is closing, late popup reports are dropped, so they cannot replace
    // SlgTaskClose with another move function.
    if (work == nullptr || node->GetMoveFunc() == &SlgTaskClose)
        return S_OK;
    if (message != TaskMessage::ChildReport || argument == nullptr)
        return S_OK;
    const auto* report = static_cast<const TaskReport*>(argument);
    // The null test matters because m_pPopup is null while no popup is open, and a report without
    // a sender would otherwise match it.
    if (report->sender == nullptr || report->sender != work->m_pPopup)
        return S_OK;
    if (report->kind == GsMenu::kPopupClosed) {
        // The input is sampled as the report arrives, since MenuWaitEnd runs later, when the
        // buttons may have changed.
        work->m_bChosenByInput = ChosenByClick() ? 1 : 0;
        work->m_nChosen = static_cast<std::uint32_t>(report->value);
        // The follow-up waits for the popup to go.
        node->SetMoveFunc(nullptr, nullptr);
        return S_OK;
    }
    // Only place and unit menus get here. A cancel is turned into a kMenuQuery report to the
    // parent and answered with S_FALSE; the system menu's close requests fall through to S_OK.
    if (report->kind == GsMenu::kPopupCloseRequest && work->m_bCommandMenu != 0) {
        if ((report->value & kCancelBits) != 0) {
            TaskReport cancel{node, code::kMenuQuery, 0};
            (void)node->NotifyParent(TaskMessage::ChildReport, &cancel);
            return S_FALSE;
        }
        // With no cancel bit set, bit 0 alone decides: a value of 1 gives S_FALSE, a value of 4
        // gives S_OK.
        return (report->value & 0x1) != 0 ? S_FALSE : S_OK;
    }
    return S_OK;
}

// The unit and place pointers are kept in the work and read again by the build step, so both must
// still be valid when that step runs.
HRESULT MakeMenu(CTaskInfo* parent, CTaskInfo** slot, engine::TaskFunc build, CSLGUnit* unit,
                 CSLGPlace* place, bool commandMenu, bool leftSide) {
    if (parent == nullptr)
        return ReportBadParent(SRCLOC);
    SSlgTaskSpec spec;
    spec.notify = &MenuNotify;
    spec.movePriority = kSlgMenuMovePriority;
    spec.move = build;
    spec.drawPriority = kSlgMenuDrawPriority;
    CWork_MainMenu* work = nullptr;
    const HRESULT hr = MakeSlgTask(slot, parent, spec, &work);
    if (Failed(hr) || work == nullptr)
        return Failed(hr) ? hr : E_FAIL;
    // The build step and OpenPopup depend on these values, so they must be in place before the
    // task's first move. A failure to measure the unit's mark also comes back from here.
    return work->SetParams(unit, place, commandMenu, leftSide);
}

}  // namespace

// ---- the work -------------------------------------------------------------------

HRESULT CWork_MainMenu::SetParams(CSLGUnit* unit, CSLGPlace* place, bool commandMenu,
                                  bool leftSide) {
    m_pUnit = unit;
    m_pPlace = place;
    m_bCommandMenu = commandMenu ? 1 : 0;
    m_bLeftSide = leftSide ? 1 : 0;
    m_bOpenedByKey = 0;
    // A unit takes precedence over a place; with neither, the position comes from VirtualMousePos.
    if (unit != nullptr) {
        std::int32_t w = 0;
        std::int32_t h = 0;
        if (const HRESULT hr = SlgUnitMarkSize(&w, &h, unit); Failed(hr))
            return hr;
        const std::int32_t ux = unit->stationing.x;
        // Starts 2 past the mark's lower right corner: a unit at x = 100 with a mark 40 wide gives
        // 142.
        m_nX = ux + w + 2;
        m_nY = unit->stationing.y + h + 2;
        // On the left, the popup ends at the unit's x but no further right than 400: ux = 300
        // gives 156, ux = 500 gives 256, which is 400 - 144. On the right, it starts no further
        // left than 400, so 142 becomes 400 while 460 stays.
        if (leftSide)
            m_nX = ux <= 400 ? ux - kPopupWidth : 256;
        else
            m_nX = std::max(m_nX, 400);
    } else if (place != nullptr) {
        m_nX = place->screenPos[0] + 10;
        m_nY = place->screenPos[1] + 10;
    } else {
        // Only this branch can set the flag; OpenPopup passes it on as focusFirst, so unit and
        // place menus open without it.
        m_bOpenedByKey = engine::SkipStateHost().IsPressed(engine::input_cmd::kMenu) ? 1 : 0;
        VirtualMousePos(&m_nX, &m_nY);
        if (leftSide)
            m_nX -= kPopupWidth;
    }
    return S_OK;
}

HRESULT CWork_MainMenu::AddItem(const SSlgMenuItem& item) {
    GsMenuEntry entry{};
    // Id 0 marks a separator, which gets neither picture nor size; no real command may use that
    // id.
    if (item.id == 0) {
        entry.flags = GsMenu::kSeparator;
    } else {
        entry.id = item.id;
        entry.flags = item.checkable != 0 ? GsMenu::kCheckable : 0;
        entry.image = GetCommonTexture(kMenuTexture);
        // The texture holds three columns, each 111 wide: cell 3 uses x = 0, cell 0 uses 111, and
        // cells 1 and 2 share 222. All four take the same row.
        entry.cells[0] = {kCellWidth, item.row};
        entry.cells[1] = {2 * kCellWidth, item.row};
        entry.cells[2] = {2 * kCellWidth, item.row};
        entry.cells[3] = {0, item.row};
        entry.width = item.width;
        entry.height = item.height;
        entry.offsetX = kEntryOffsetX;
        entry.offsetY = kEntryOffsetY;
    }
    return m_menu.InsertItem(0xFFFFFFFFu, &entry);
}

HRESULT CWork_MainMenu::SetItemParam(const SSlgMenuItem* items, std::size_t count) {
    // Clearing first means a second call replaces the entries instead of adding to them. After a
    // failure, the rows added so far remain in the menu.
    m_menu.Clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (const HRESULT hr = AddItem(items[i]); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("CWork_MainMenu::AddItem() の実行に失敗。"));
            ReportHResultError(SRCLOC, hr);
            engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
    }
    return S_OK;
}

// An id that is not in the menu is ignored, so filters may ask for any command without checking
// first.
void CWork_MainMenu::RemoveCommand(std::uint32_t id) {
    for (std::uint32_t i = 0; i < m_menu.GetItemCount(); ++i) {
        GsMenuEntry entry{};
        if (Failed(m_menu.GetItem(i, &entry)))
            return;
        // Separators are skipped and so survive the removal of their neighbours. The loop returns
        // right after removing, because the later indices no longer hold.
        if (entry.id == id && (entry.flags & GsMenu::kSeparator) == 0) {
            (void)m_menu.RemoveItem(i);
            return;
        }
    }
}

HRESULT CWork_MainMenu::OpenPopup(CTaskInfo* node) {
    engine::GsMenuOpenParam request{};
    request.x = m_nX;
    request.y = m_nY;
    request.control = &engine::GsUIF::g_UIControl;
    request.parentItem = nullptr;
    request.containerId = kPopupContainerId;
    request.movePriority = 0;
    request.drawPriority = kPopupDrawPriority;
    request.focusFirst = static_cast<std::uint8_t>(m_bOpenedByKey != 0 ? 1 : 0);
    request.keepLayer = static_cast<std::uint8_t>(m_bPictureMenu != 0 ? 1 : 0);
    request.menu = &m_menu;
    // m_pPopup is filled here; MenuNotify compares senders with it and MenuWaitEnd waits for it to
    // become null.
    return GsMenu::OpenPopupMenu(&m_pPopup, node, &request);
}

// ---- factories ----------------------------------------------------------------------

HRESULT TMakeSlgMainMenu(CTaskInfo* parent, CTaskInfo** slot) {
    return MakeMenu(parent, slot, &SystemMenuBuild, nullptr, nullptr, false, false);
}

HRESULT TMakeSlgMainMenu_PlaceShowCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place) {
    return MakeMenu(parent, slot, &PlaceMenuBuild, nullptr, place, true, false);
}

HRESULT TMakeSlgMainMenu_UnitShowCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit,
                                         bool leftSide) {
    return MakeMenu(parent, slot, &UnitShowMenuBuild, unit, nullptr, true, leftSide);
}

HRESULT TMakeSlgMainMenu_UnitCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit,
                                     bool leftSide) {
    return MakeMenu(parent, slot, &UnitMenuBuild, unit, nullptr, true, leftSide);
}

// Goes straight to SlgTaskClose, past MenuWaitEnd, so the parent gets no kMenuChosen report. A
// null node counts as already gone.
HRESULT TCtrlChild_SlgMainMenu_Kill(CTaskInfo* node) {
    if (node != nullptr)
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    return S_OK;
}

// ---- filters ----------------------------------------------------------------------

HRESULT mcrCtrlMenu_Move(CWork_MainMenu& work, const CSLGUnit& unit) {
    // Without a neighbour to visit, all three travel entries go and the finer tests are skipped.
    if (!unit.CanVisitNeighbour()) {
        for (const std::uint32_t id : {kMove, kMoveOn, kReturn})
            work.RemoveCommand(id);
    } else {
        if (unit.TestFlag(unitbit::kOrderPending))
            work.RemoveCommand(kMove);
        const bool away = unit.IsAwayFromNext();
        // Moving on needs a unit away from its next place and an origin that differs from that
        // place. If origin and next are equal, the entry goes even when the unit is away.
        if (!(away && unit.places[kOrigin] != unit.places[kNext]))
            work.RemoveCommand(kMoveOn);
        // Returning needs the unit to be away from both its next place and its origin.
        if (!(away && unit.IsAwayFromOrigin()))
            work.RemoveCommand(kReturn);
    }
    // One of the two stay entries is removed in every case, so the player sees a single one.
    work.RemoveCommand(unit.HasOpposingUnits() ? kStayOpposed : kStay);
    return S_OK;
}

// Each test stands alone and removes one entry, so their order does not matter; kUnitInfo and
// kClose are never touched.
HRESULT mcrCtrlMenu_Training(CWork_MainMenu& work, const CSLGUnit& unit) {
    if (!unit.CanEditParty())
        work.RemoveCommand(kPartyEdit);
    if (!unit.CanBuildHere())
        work.RemoveCommand(kBuild);
    if (!unit.CanTrainHere())
        work.RemoveCommand(kTrain);
    if (!unit.CanSwapSkills())
        work.RemoveCommand(kSkillSwap);
    if (!unit.CanEnergyJump())
        work.RemoveCommand(kEnergyJump);
    return S_OK;
}

// ---- services ---------------------------------------------------------------------

void VirtualMousePos(std::int32_t* x, std::int32_t* y) {
    // Setting 0 gives the lower right corner of the virtual screen, 1 the upper left, and every
    // other value the mouse.
    switch (g_SystemInf.GetShortcutMenuPosition()) {
        case 0:
            *x = kVirtualScreenWidth;
            *y = kVirtualScreenHeight;
            return;
        case 1:
            *x = 0;
            *y = 0;
            return;
        default: {
            const lib::CInputPlus& in = lib::GlobalInput();
            *x = in.MouseX();
            *y = in.MouseY();
            // Off the picture the position stays as it is.
            (void)engine::CVFS::WindowToScreen(x, y);
            return;
        }
    }
}

// Verifies the slot that retry loads from; SystemMenuBuild greys kRetry when this is false.
bool CheckLocalSaveDigest() {
    return Succeeded(engine::VerifyLocalSaveSlot(kRetrySaveSlot));
}

void SetSlgMarkSizeFunc(SlgMarkSizeFunc func) {
    SlgMainState().markSize = func;
}

HRESULT SlgUnitMarkSize(std::int32_t* width, std::int32_t* height, const CSLGUnit* unit) {
    *width = 0;
    *height = 0;
    // Both sizes were zeroed beforehand, so a caller that ignores the error still reads 0 by 0.
    if (unit == nullptr)
        return E_INVALIDARG;
    // The display scale the unit display draws the mark at.
    const float scale = unit->IsMarked() ? 1.0f : unit->drawFactors[2];
    // SetSlgMarkSizeFunc must have been called before this point. Until then this fails with
    // E_NOTIMPL, and with it the making of both unit menus.
    if (SlgMainState().markSize == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_NOTIMPL);
    return SlgMainState().markSize(width, height, unit, scale);
}

bool SLGHitTestUnitMark(std::int32_t x, std::int32_t y, const CSLGUnit* unit) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    // This also covers a null unit, for which SlgUnitMarkSize fails, so the dereference below is
    // not reached.
    if (Failed(SlgUnitMarkSize(&w, &h, unit)))
        return false;
    const std::int32_t left = unit->stationing.x, top = unit->stationing.y;
    // The right and bottom edges are exclusive: left = 100 and w = 32 cover 100 to 131, and a size
    // of 0 is never hit.
    return x >= left && x < left + w && y >= top && y < top + h;
}

}  // namespace talvenia::game::slg
