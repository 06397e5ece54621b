// The camera commands. Before the map runs they set the camera the map
// starts with; on the running map a move is a flight that the script waits
// out, and the marker command shows the target marker after its flight.
#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommandWaits.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Applies only to LumoCameraToPlaceMark, whose single parameter is the place name; the plain move
// commands take their flight time from parameter 1.
constexpr std::uint32_t kFlightMs = 500;

// The lookup with false is tried first, so when a name is found under both flag values that unit
// wins; null comes back only when both lookups miss.
CSLGUnit* AnyUnitNamed(const char* name) {
    CSLGUnit* u = SLGUnitCtrl().FindUnitByName(name, false);
    return u != nullptr ? u : SLGUnitCtrl().FindUnitByName(name, true);
}

// Returns nothing on purpose for the flow: each caller picks its own way on after the report, S_OK
// in the set command and an advance in the move command.
void UnitNotFound(const char* name) {
    lib::ReportHResultError(SRCLOC, E_FAIL);
    SLGScriptErrorBox(
        SRCLOC, text::Cp932("%s - 指定されたユニット \"%s\" が見つかりませんでした。"), "", name);
}

void PartyNotFound(std::int32_t party) {
    SLGScriptErrorBox(SRCLOC,
                      text::Cp932("%s - 指定されたユニットＩＤ \"%d\" が見つかりませんでした。"),
                      "", party);
}

// Puts the camera on the place; a place that is missing is only reported.
HRESULT PutCamera(CTaskInfo* node, CSLGPlace* place, const char* name) {
    // A missing place ends in S_OK, so a set command treats it like a camera that was placed; only
    // a failing control gives E_FAIL. A unit or party without a current place also arrives here as
    // null, with an empty name for the message.
    if (place == nullptr) {
        SLGScriptErrorBox(
            SRCLOC, text::Cp932("%s - 指定された拠点 \"%s\" が見つかりませんでした。"), "", name);
        return S_OK;
    }
    if (Failed(SlgMainControls().SetCameraPos(SlgMapOf(node), place))) {
        SLGScriptErrorBox(SRCLOC,
                          text::Cp932("%s - TCtrlChild_SetCameraPos() の実行に失敗しました。"), "");
        lib::ReportHResultError(SRCLOC, E_FAIL);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT LumoCameraSetToPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        // The lookup result goes in unchecked, since PutCamera reports a null place itself and
        // needs the name just for that message.
        return PutCamera(node, SLGPlaceCtrl().FindPlace(ParamText(p, 0)), ParamText(p, 0));
    });
}

HRESULT LumoCameraSetToUnit(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        CSLGUnit* unit = AnyUnitNamed(ParamText(p, 0));
        if (unit == nullptr) {
            UnitNotFound(ParamText(p, 0));
            return S_OK;
        }
        CSLGPlace* place = unit->places[kCurrent];
        // The current place of a unit can be null, so it is tested before GetName; PutCamera then
        // reports the missing place under an empty name.
        return PutCamera(node, place, place != nullptr ? place->GetName() : "");
    });
}

HRESULT LumoCameraSetToParty(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        CSLGUnit* unit = mcrSLGGetPlayerUnit(p.GetValue(0));
        if (unit == nullptr) {
            PartyNotFound(p.GetValue(0));
            return S_OK;
        }
        CSLGPlace* place = unit->places[kCurrent];
        return PutCamera(node, place, place != nullptr ? place->GetName() : "");
    });
}

// Flies (map running) or puts the camera on place, then waits until it
// stands still; a failing control is reported and the wait still runs.
HRESULT MoveCameraAndWait(CTaskInfo* node, CTWork_Scenario* work, CSLGPlace* place,
                          std::uint32_t ms) {
    // A null place skips both controls but still reaches BeginWait. LumoCameraMoveToPlace and
    // LumoCameraMoveToParty rely on this: after reporting what they could not find, they call here
    // with null and end through the same wait as a real move.
    if (place != nullptr) {
        ISlgMainControls& controls = SlgMainControls();
        CTaskInfo* map = SlgMapOf(node);
        // A flight needs both a running map and its main task. When either is missing the camera
        // is put on the place at once and ms has no effect.
        if (SlgMapRunning(node) && SlgHasMainTask(node)) {
            if (Failed(controls.MoveCamera(map, place, ms)))
                SLGScriptErrorBox(
                    SRCLOC, text::Cp932("%s - TCtrlChild_MoveCamera() の実行に失敗しました。"), "");
        } else if (Failed(controls.SetCameraPos(map, place))) {
            SLGScriptErrorBox(
                SRCLOC, text::Cp932("%s - TCtrlChild_SetCameraPos() の実行に失敗しました。"), "");
        }
    }
    // Every path ends here, also after a failed control, so finishing the command is left to
    // WaitCameraThenFinish and proceed is not needed as an argument.
    return BeginWait(work, &WaitCameraThenFinish);
}

HRESULT LumoCameraMoveToPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    // The parameters are decoded here and not through RunCommand, because the command ends in a
    // wait instead of with the result of a body; proceed therefore stays unnamed.
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 2); Failed(hr))
        return hr;
    CSLGPlace* place = SLGPlaceCtrl().FindPlace(ParamText(p, 0));
    if (place == nullptr)
        SLGScriptErrorBox(SRCLOC, text::Cp932("指定された拠点 \"%s\" が見つかりませんでした。"),
                          ParamText(p, 0));
    return MoveCameraAndWait(node, work, place, static_cast<std::uint32_t>(p.GetValue(1)));
}

HRESULT LumoCameraMoveToUnit(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 2); Failed(hr))
        return hr;
    CSLGUnit* unit = AnyUnitNamed(ParamText(p, 0));
    // Unlike the place and party moves, a missing unit begins no wait: the command advances at
    // once, which is why this one uses proceed.
    if (unit == nullptr) {
        UnitNotFound(ParamText(p, 0));
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    return MoveCameraAndWait(node, work, unit->places[kCurrent],
                             static_cast<std::uint32_t>(p.GetValue(1)));
}

HRESULT LumoCameraMoveToParty(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 2); Failed(hr))
        return hr;
    CSLGUnit* unit = mcrSLGGetPlayerUnit(p.GetValue(0));
    if (unit == nullptr)
        PartyNotFound(p.GetValue(0));
    // PartyNotFound does not end the command, so unit may still be null here and must be tested
    // before its places are read.
    return MoveCameraAndWait(node, work, unit != nullptr ? unit->places[kCurrent] : nullptr,
                             static_cast<std::uint32_t>(p.GetValue(1)));
}

HRESULT LumoCameraRotate(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 4, [&](CParamCtrl3& p) {
        const char* name = ParamText(p, 0);
        CSLGPlace* place = nullptr;
        // The lookup sits inside the condition so that an empty name skips both it and the
        // message. Name "" gives a null place silently, an unknown name gives a null place with a
        // report, and in both cases the rotation below is still carried out with null.
        if (name[0] != '\0' && (place = SLGPlaceCtrl().FindPlace(name)) == nullptr)
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - 指定された拠点 \"%s\" が見つかりませんでした。"),
                              "", name);
        // The three values are whole numbers in the script, so 45 arrives as 45.0f and a fraction
        // cannot be given.
        if (Failed(SlgMainControls().SetCameraRotate(
                SlgMapOf(node), place, static_cast<float>(p.GetValue(1)),
                static_cast<float>(p.GetValue(2)), static_cast<float>(p.GetValue(3))))) {
            SLGScriptErrorBox(
                SRCLOC, text::Cp932("%s - TCtrlChild_SetCameraRotate() の実行に失敗しました。"),
                "");
            return E_FAIL;
        }
        return S_OK;
    });
}

// Not in the command table: LumoCameraToPlaceMark hands it to BeginWait as the step after the
// flight. It begins a second wait of its own, so the command holds the script first for the camera
// and then for the marker.
HRESULT ShowTargetMarker(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    if (const HRESULT hr = SlgMainControls().TargetPoint(SlgMapOf(node), nullptr); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return BeginWait(work, &WaitTargetMarker);
}

HRESULT LumoCameraToPlaceMark(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 1); Failed(hr))
        return hr;
    // Tested before the place is looked up, so without a running map even an unknown name passes
    // without a message and the command simply advances.
    if (!SlgMapRunning(node))
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    CSLGPlace* place = SLGPlaceCtrl().FindPlace(ParamText(p, 0));
    // Stricter than PutCamera: on the running map a missing place fails the command with E_FAIL,
    // as does a flight that cannot start, and no wait is begun.
    if (place == nullptr) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), "",
                          ParamText(p, 0));
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    if (Failed(SlgMainControls().MoveCamera(SlgMapOf(node), place, kFlightMs))) {
        SLGScriptErrorBox(SRCLOC,
                          text::Cp932("%s - TCtrlChild_MoveCamera() の実行に失敗しました。"), "");
        return E_FAIL;
    }
    return BeginWait(work, &WaitCameraThenPhase, &ShowTargetMarker);
}

}  // namespace

// The table is static, so the returned pointer stays valid after the call; count receives its
// length and must not be null.
const SSlgCommand* SlgCameraCommands(std::size_t* count) {
    static constexpr SSlgCommand kCommands[] = {
        {229, &LumoCameraToPlaceMark}, {239, &LumoCameraSetToPlace}, {240, &LumoCameraMoveToPlace},
        {241, &LumoCameraSetToUnit},   {242, &LumoCameraSetToParty}, {243, &LumoCameraMoveToUnit},
        {244, &LumoCameraMoveToParty}, {300, &LumoCameraRotate},
    };
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
