/*
 * Keeps a script command waiting over several frames until something on the map has ended.
 * BeginWait installs one of the wait handlers, and each call goes to Hold, which tests a condition
 * and returns with proceed untouched while it is true. Afterwards Hold either advances the script
 * or restores the phase handler that BeginWait saved. A phase can call RedecodeCommand, which
 * relies on RecordCommandPosition having stored the command's start earlier.
 */
#include "game/slg/commands/SlgCommandWaits.h"

#include <new>

#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgMainControls.h"

namespace talvenia::game::slg {

namespace {

// Where the waiting command starts; dropped when the script moves on.
class CCommandStart final : public engine::IScriptCommandWork {
public:
    explicit CCommandStart(std::uint32_t position) : position_(position) {}
    const char* GetClassName() const override { return "CCommandStart"; }
    std::uint32_t Position() const { return position_; }

private:
    std::uint32_t position_;
};

using Condition = bool (*)(ISlgMainControls& controls, CTaskInfo* map);

// Holds while held(map); then the saved phase (restore) or the finish.
HRESULT Hold(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed, Condition held,
             bool restore) {
    if (held(SlgMainControls(), SlgMapOf(node)))
        return S_OK;
    if (!restore)
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    // The script still stands at the same command here; only the handler changes, so a later step
    // has to advance it. If restoring fails, proceed stays unset.
    if (const HRESULT hr = work->RestoreHandler(); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    *proceed = 1;
    return S_OK;
}

bool UnitDisplayShown(ISlgMainControls& c, CTaskInfo* map) {
    return c.IsUnitDisplayShown(map);
}
bool CameraMoving(ISlgMainControls& c, CTaskInfo* map) {
    return c.IsCameraMoving(map);
}
bool MarkerShown(ISlgMainControls& c, CTaskInfo* map) {
    return c.IsTargetMarkerShown(map);
}
bool MessageShown(ISlgMainControls& c, CTaskInfo* map) {
    return c.IsInfoMessageShown(map);
}
bool EsoPlaying(ISlgMainControls& c, CTaskInfo* map) {
    // Both must be false before the wait ends: once IsEsoBusy is false, IsAwayFromScriptWait can
    // still hold the script.
    return c.IsEsoBusy(map) || c.IsAwayFromScriptWait(map);
}
bool AwayFromScriptWait(ISlgMainControls& c, CTaskInfo* map) {
    return c.IsAwayFromScriptWait(map);
}

}  // namespace

CTaskInfo* SlgMapOf(CTaskInfo* node) {
    const ISlgAdvHost* host = SlgAdvHostOf(node);
    return host != nullptr ? host->SlgMainTask() : nullptr;
}

HRESULT RecordCommandPosition(CTWork_Scenario* work) {
    // Takes the cursor as it is now, so call this while it is at the command's start. With
    // nothrow, a failed allocation becomes E_OUTOFMEMORY instead of an exception.
    auto* start = new (std::nothrow) CCommandStart(work->Params().GetCodePosition());
    if (start == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    work->SetCommandWork(start);
    return S_OK;
}

HRESULT RedecodeCommand(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t n,
                        std::uint32_t* variant) {
    // The cast gives null both for absent work and for work of another type, so the call ends in
    // E_FAIL before the cursor moves.
    const auto* start = dynamic_cast<const CCommandStart*>(work->GetCommandWork());
    if (start == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    work->Params().SetCodePosition(start->Position());
    // Read after the cursor is set back, so that the variant is the recorded command's.
    if (variant != nullptr)
        *variant = CommandVariant(work);
    return DecodeExactly(work, params, n);
}

HRESULT BeginWait(CTWork_Scenario* work, ScriptCommandHandler wait, ScriptCommandHandler phase) {
    // A wait that restores needs a phase here; one that finishes the command never uses it, so
    // null will do.
    work->SetHandler(wait, phase);
    return S_OK;
}

HRESULT WaitUnitDisplayThenPhase(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &UnitDisplayShown, true);
}

HRESULT WaitCameraThenPhase(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &CameraMoving, true);
}

HRESULT WaitCameraThenFinish(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &CameraMoving, false);
}

HRESULT WaitTargetMarker(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &MarkerShown, false);
}

HRESULT WaitInfoMessage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &MessageShown, false);
}

HRESULT WaitEsoAtPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &EsoPlaying, false);
}

HRESULT WaitSlgProcedure(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return Hold(node, work, proceed, &AwayFromScriptWait, false);
}

HRESULT FinishCommand(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

}  // namespace talvenia::game::slg
