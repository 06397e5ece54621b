// What the story shows on the running map besides the camera: eso
// animations, the information message, the map's music, the mission-start
// view and a scripted walk. An eso or camera animation asked for before the
// map runs is kept for the map's start.
#include "engine/sound/SoundControl.h"
#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommandWaits.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

constexpr std::uint32_t kInfoMessageMs = 2000;
// Passed with both kinds of stop; the call that starts a track gives 0 in its place.
constexpr std::uint32_t kMusicFadeMs = 500;
constexpr std::int32_t kMusicVolume = 256;
// Track numbers run from 1 to this value inclusive. PlayMapMusic stops the other tracks one by one
// up to it, so a track numbered higher would be left out of that sweep.
constexpr std::int32_t kMusicCount = 72;

// Shared by the place and camera animation commands. It hands back the hr it was given, so a
// caller can report and return the original failure in one statement.
HRESULT EsoFailed(HRESULT hr) {
    SLGScriptErrorBox(SRCLOC,
                      text::Cp932("%s - TCtrlChild_SlgMain_PlayESO() の実行に失敗しました。"), "");
    lib::Report(SRCLOC, ReportLevel::Error, "error");
    return hr;
}

// The command's result once its action started: the wait while the map
// runs, else the finish.
HRESULT WaitWhileRunning(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                         ScriptCommandHandler wait) {
    // BeginWait does not receive proceed, so on this route the command is left to the wait
    // handler. Without a running map there is nothing to wait for, and the command finishes at
    // once.
    if (SlgMapRunning(node))
        return BeginWait(work, wait);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// Parameter 0 names the place and parameter 1 the eso. An empty place name is allowed and passes a
// null place to PlayEso.
HRESULT LumoPlaceEso(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 2); Failed(hr))
        return hr;
    const char* name = ParamText(p, 0);
    CSLGPlace* place = nullptr;
    // The lookup runs only for a non-empty name, so a null place inside this branch means a name
    // that was given but not found. That ends the command with E_FAIL before anything is played.
    if (name[0] != '\0' && (place = SLGPlaceCtrl().FindPlace(name)) == nullptr) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), "", name);
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    if (const HRESULT hr =
            SlgMainControls().PlayEso(SlgMapOf(node), place, ParamText(p, 1), nullptr);
        Failed(hr))
        return EsoFailed(hr);
    return WaitWhileRunning(node, work, proceed, &WaitEsoAtPlace);
}

// Works like LumoPlaceEso but needs no place, and it waits with WaitSlgProcedure instead of the
// eso handler.
HRESULT LumoSlgCameraAnim(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 1); Failed(hr))
        return hr;
    if (const HRESULT hr = SlgMainControls().PlayCameraAnim(SlgMapOf(node), ParamText(p, 0));
        Failed(hr))
        return EsoFailed(hr);
    return WaitWhileRunning(node, work, proceed, &WaitSlgProcedure);
}

HRESULT LumoSlgInfoMessage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 1); Failed(hr))
        return hr;
    // The test here is for the main task, not for SlgMapRunning as in the other commands. Without
    // that task the message is dropped and the script moves on.
    if (!SlgHasMainTask(node))
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    // A message that can't be drawn is reported but does not fail the command. It must advance
    // here, because no message was started for WaitInfoMessage to wait on.
    if (Failed(
            SlgMainControls().DrawInfoMessage(SlgMapOf(node), ParamText(p, 0), kInfoMessageMs))) {
        SLGScriptErrorBox(
            SRCLOC, text::Cp932("%s - TCtrlChild_DrawInfoMessage() の実行に失敗しました。"), "");
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    return BeginWait(work, &WaitInfoMessage);
}

void StopAllMusic() {
    if (Failed(engine::BgmControl(0, 0, true, kMusicFadeMs, kMusicVolume)))
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - ＢＧＭの全停止することが出来ませんでした。"),
                          "");
}

// Music failures are reported and the script goes on.
void PlayMapMusic(std::int32_t n) {
    // Zero and negative numbers mean silence, so a script can turn the music off through
    // LumoSlgBgm as well.
    if (n < 1) {
        StopAllMusic();
        return;
    }
    // The new track starts before the others fade out, so there is no gap between them. With n =
    // 5, track 5 starts and then 1 to 4 and 6 to 72 are stopped, 71 calls in all.
    if (Failed(engine::BgmControl(1, n, true, 0, kMusicVolume)))
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - ＢＧＭの再生が出来ませんでした。 BGM = %d"), "",
                          n);
    // Skipping n keeps the track just started from being stopped again. A failed stop is reported
    // with its number and the loop goes on to the next.
    for (std::int32_t i = 1; i <= kMusicCount; ++i)
        if (i != n && Failed(engine::BgmControl(0, i, false, kMusicFadeMs, kMusicVolume)))
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - ＢＧＭを停止することが出来ませんでした。 BGM = %d"),
                              "", i);
}

HRESULT LumoSlgBgm(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        const std::int32_t n = p.GetValue(0);
        CSLGCtrl& ctrl = SLGCtrl();
        // Asking for the number already stored does nothing, so the music does not restart when a
        // script repeats the command.
        if (ctrl.mapBgm == n)
            return S_OK;
        // Stored whether or not the map runs; without a running map this is the command's whole
        // effect.
        ctrl.mapBgm = n;
        if (SlgMapRunning(node))
            PlayMapMusic(n);
        return S_OK;
    });
}

HRESULT LumoSlgBgmStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        // Resetting the number matters even while music plays: otherwise LumoSlgBgm would take a
        // later request for the same track as a repeat and skip it.
        SLGCtrl().mapBgm = 0;
        if (SlgMapRunning(node))
            StopAllMusic();
        return S_OK;
    });
}

void RefusedInStory() {
    SLGScriptErrorBox(SRCLOC,
                      text::Cp932("%s - このスクリプトは ADV. 中で使用することは出来ません。"), "");
}

HRESULT LumoSlgViewMode(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        // Refusal is reported but returns S_OK, so using the command outside the map is not
        // treated as a failure. A failed EnableViewMode call, in contrast, returns its error.
        if (!SlgMapRunning(node)) {
            RefusedInStory();
            return S_OK;
        }
        if (const HRESULT hr = SlgMainControls().EnableViewMode(SlgMapOf(node), p.GetValue(0) != 0,
                                                                p.GetValue(1) != 0);
            Failed(hr)) {
            SLGScriptErrorBox(
                SRCLOC,
                text::Cp932("%s - TCtrlChild_SlgMain_EnableViewMode() の実行に失敗しました。"), "");
            lib::ReportHResultError(SRCLOC, hr);
            return hr;
        }
        return S_OK;
    });
}

HRESULT LumoSlgViewModeText(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        // Same refusal as in LumoSlgViewMode: a report, S_OK and no text set.
        if (!SlgMapRunning(node)) {
            RefusedInStory();
            return S_OK;
        }
        if (const HRESULT hr =
                SlgMainControls().SetViewModeText(SlgMapOf(node), ParamText(p, 0), ParamText(p, 1));
            Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

// Parameters are the party number, a flag passed on to UnitMove, and the name of the target place.
HRESULT LumoUnitMove(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 3); Failed(hr))
        return hr;
    const std::int32_t party = p.GetValue(0);
    CSLGPlace* place = nullptr;
    // The checks form one chain, so only the first problem is reported and the place is looked up
    // only for a valid party. Each refusal falls through to the advance at the end; only a move
    // that started leads to a wait.
    if (!SlgMapRunning(node)) {
        SLGScriptErrorBox(
            SRCLOC, text::Cp932("%s - ADV 中にこのスクリプトを使用することは出来ません。"), "");
    } else if (!CheckPartyNumber(SRCLOC, party)) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号の指定が不正です。dwID = %d"), "",
                          party);
    } else if ((place = SLGPlaceCtrl().FindPlace(ParamText(p, 2))) == nullptr) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 指定された拠点 \"%s\" が見つかりません。"), "",
                          ParamText(p, 2));
    } else {
        if (const HRESULT hr = SlgMainControls().UnitMove(SlgMapOf(node), p.GetValue(1) != 0,
                                                          mcrSLGGetPlayerUnit(party), place);
            Failed(hr)) {
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - TCtrlChild_UnitMove() の実行に失敗しました。"), "");
            lib::ReportHResultError(SRCLOC, hr);
            return hr;
        }
        return BeginWait(work, &WaitSlgProcedure);
    }
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

}  // namespace

// The table is static, so the returned pointer stays valid after the call. The count is written
// unconditionally, so count must not be null.
const SSlgCommand* SlgMapShowCommands(std::size_t* count) {
    static constexpr SSlgCommand kCommands[] = {
        {223, &LumoPlaceEso},       {231, &LumoSlgBgm},          {232, &LumoSlgBgmStop},
        {283, &LumoSlgInfoMessage}, {299, &LumoSlgCameraAnim},   {304, &LumoSlgViewMode},
        {305, &LumoUnitMove},       {314, &LumoSlgViewModeText},
    };
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
