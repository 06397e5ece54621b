/*
 * Implements the script's flow control: jumps, calls, returns, branches, the switch and the timed
 * wait. Branch handlers decode their records and pass through BranchTo to BranchAction, which
 * either steps past the command or moves the cursor with JumpToScenarioLabel or CallScenarioLabel
 * and then fetches the handler found there. Calls save file, line and return label in the scene
 * parameters' call stack, and ReturnFromCall restores them. Handlers that set *proceed let the
 * script run on at once; the wait and the stop command leave it alone.
 */
#include "engine/scenario/ScriptStd.h"

#include <cstring>
#include <string>

#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/SkipState.h"
#include "lib/base/ProductInfo.h"
#include "lib/report/ReportBox.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kActionJump = 1;
constexpr std::uint32_t kActionCall = 2;

HRESULT Fail(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return E_FAIL;
}

// The formats in use hold two, one or no "%s"; printf-style formatting ignores the arguments left
// over, so b may stay empty.
void Box(const CSourceLocation& where, const char* format, const char* a, const char* b = "") {
    ReportBox(where, nullptr, dialog::MB_ICONERROR, product::kTitle, format, a, b);
}

// Takes the caller's source location so that the report names the place that needed the
// parameters.
IScenarioSceneParams* SceneParams(const CSourceLocation& where) {
    IScenarioSceneParams* params = GetScenarioSceneParams();
    if (params == nullptr)
        Report(where, ReportLevel::Error, "error");
    return params;
}

// Copies the digest of the file now open into the scene parameters. It therefore has to run after
// each successful file switch; before it, the digest would still be that of the file being left.
HRESULT RecordDigest(CTaskInfo* node) {
    IScenarioSceneParams* params = SceneParams(SRCLOC);
    const std::uint8_t* digest = GetScenarioDigest(node);
    if (params == nullptr || digest == nullptr)
        return E_FAIL;
    params->SetFileDigest(digest);
    return S_OK;
}

// Saves the place a call comes from. It reads the current file name and line from the work, so it
// must run before the cursor moves to the target. paramsPushed tells ReturnFromCall whether a
// parameter set has to be popped along with the record.
HRESULT PushCallRecord(CTWork_Scenario* work, const char* returnLabel, bool paramsPushed) {
    IScenarioSceneParams* params = SceneParams(SRCLOC);
    if (params == nullptr || returnLabel == nullptr)
        return Fail(SRCLOC);
    SCallStackRecord record;
    CopyScenarioName(record.file, work->GetFileName());
    CopyScenarioName(record.returnLabel, returnLabel);
    record.line = work->GetLine();
    record.paramsPushed = paramsPushed ? 1 : 0;
    if (const HRESULT hr = params->PushCall(record); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// The action of a branch command: 1 or 2, anything else refused.
HRESULT BranchActionCode(CTWork_Scenario* work, std::uint32_t* action) {
    *action = work->Params().GetUnitHalf(2);
    if (*action != kActionJump && *action != kActionCall)
        return Fail(SRCLOC);
    return S_OK;
}

// The action, then all parameters: at least `minimum`, one more for a call.
HRESULT DecodeBranch(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t minimum,
                     std::uint32_t* action) {
    // The action decides how many records are required, so it is read first. A comparison branch
    // passes a minimum of 4: a jump needs 4 records, a call 5 because of the return label.
    if (const HRESULT hr = BranchActionCode(work, action); Failed(hr))
        return hr;
    return DecodeParams(work, params, minimum + (*action == kActionCall ? 1 : 0),
                        work->Params().GetParamCount());
}

// The label of record i; a target that is no string is refused.
HRESULT LabelAt(const CParamCtrl3& params, std::uint32_t i, const char** label) {
    *label = params.GetString(i);
    return *label != nullptr ? S_OK : Fail(SRCLOC);
}

// Branch with the target at records label, label + 1 and, for a call, the
// return label at record ret.
HRESULT BranchTo(CTaskInfo* node, CTWork_Scenario* work, std::uint32_t action,
                 const CParamCtrl3& params, std::uint32_t label, std::uint32_t ret, bool condition,
                 std::uint8_t* proceed) {
    const char* name = nullptr;
    // The labels are checked before the condition counts, so a branch with a malformed target
    // fails even when it would not be taken.
    if (const HRESULT hr = LabelAt(params, label, &name); Failed(hr))
        return hr;
    const char* returnLabel = nullptr;
    if (action == kActionCall)
        if (const HRESULT hr = LabelAt(params, ret, &returnLabel); Failed(hr))
            return hr;
    // A record after the label that is no string gives a null file, which means staying in the
    // current file. BranchAction already fetches the next handler, so only the continue flag
    // remains to be set, whether or not the branch was taken.
    if (const HRESULT hr = BranchAction(node, work, action, params.GetString(label + 1), name,
                                        returnLabel, condition);
        Failed(hr))
        return hr;
    *proceed = 1;
    return S_OK;
}

}  // namespace

HRESULT AdvanceAndContinue(CTaskInfo* node, std::uint8_t* proceed) {
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    *proceed = 1;
    return S_OK;
}

HRESULT DecodeParams(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t minimum,
                     std::uint32_t n) {
    // Only the minimum is checked against the unit's count; n may be larger, as for the bit-array
    // commands, whose count leaves out their leading records.
    if (const HRESULT hr = RequireParamCount(work, minimum); Failed(hr))
        return hr;
    if (const HRESULT hr = params.Setup(n); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// hr is the result of the move made while the arguments were evaluated. A failed move is passed on
// unchanged, without fetching a handler or setting the flag.
HRESULT FetchAndContinue(CTaskInfo* node, HRESULT hr, std::uint8_t* proceed) {
    if (Succeeded(hr))
        hr = FetchFirstHandler(node);
    if (Failed(hr))
        return hr;
    *proceed = 1;
    return S_OK;
}

HRESULT RequireParamCount(CTWork_Scenario* work, std::uint32_t minimum) {
    // Surplus parameters are accepted; only too few are an error.
    const std::uint32_t n = work->Params().GetParamCount();
    if (n < minimum) {
        Report(SRCLOC, ReportLevel::Error, "error : command %u needs %u parameters, has %u",
               work->Params().GetCommandId(), minimum, n);
        return E_FAIL;
    }
    return S_OK;
}

std::int32_t* ResultVariable() {
    // The variable is looked up by name at each call. The pointer leads to the variable itself, so
    // callers can store a result as well as read one.
    std::int32_t* rv = GetScenarioVariableByName("rv");
    if (rv == nullptr)
        Report(SRCLOC, ReportLevel::Error, "error");
    return rv;
}

bool CompareEqual(std::int32_t a, std::int32_t b) {
    return a == b;
}
bool CompareNotEqual(std::int32_t a, std::int32_t b) {
    return a != b;
}
bool CompareLess(std::int32_t a, std::int32_t b) {
    return a < b;
}
bool CompareGreater(std::int32_t a, std::int32_t b) {
    return a > b;
}
bool CompareLessEqual(std::int32_t a, std::int32_t b) {
    return a <= b;
}
bool CompareGreaterEqual(std::int32_t a, std::int32_t b) {
    return a >= b;
}

// CmdWait fills this one object and WaitCallback counts it down over the following frames, so
// starting another wait overwrites the earlier one.
SScriptWaitState& ScriptWaitState() {
    static SScriptWaitState state;
    return state;
}

// Moves the cursor only; the caller still has to fetch the handler at the new position, as
// FetchAndContinue and BranchAction do. A null file searches the label in the file already open.
HRESULT JumpToScenarioLabel(CTaskInfo* node, const char* file, const char* label) {
    if (node == nullptr || label == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    // The file is switched before the label search, since the label is looked up in whatever file
    // the work has open.
    if (file != nullptr) {
        if (const HRESULT hr = OpenScenarioAtPosition(node, file, 0); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            Box(SRCLOC,
                text::Cp932("シナリオファイル \"%s\" が存在していないか、無効なファイルです。"),
                file);
            return hr;
        }
        if (const HRESULT hr = RecordDigest(node); Failed(hr))
            return hr;
    }
    if (work->Params().JumpToLabel(label) == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        Box(SRCLOC, text::Cp932("シナリオファイル \"%s\" 内にラベル \"%s\" が存在していません。"),
            work->GetFileName(), label);
        return E_FAIL;
    }
    // Missing scene parameters are tolerated here, so a jump within one file works without them. A
    // jump into another file does not, because RecordDigest above requires them.
    if (IScenarioSceneParams* params = GetScenarioSceneParams())
        params->SetCodePosition(work->Params().GetCodePosition());
    return S_OK;
}

HRESULT CallScenarioLabel(CTaskInfo* node, const char* file, const char* label,
                          const char* returnLabel) {
    if (node == nullptr || label == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    // The record must be pushed before the jump changes the file and line it stores. It is marked
    // false because this kind of call pushes no parameter set for the return to pop.
    if (const HRESULT hr = PushCallRecord(work, returnLabel, false); Failed(hr))
        return hr;
    return JumpToScenarioLabel(node, file, label);
}

// Undoes a call in order: pop the record, drop the parameter set if the call pushed one, reopen
// the caller's file at the return label and record that file's digest. An empty stack shows a
// message box and gives HR_NO_MORE_ITEMS.
HRESULT ReturnFromCall(CTaskInfo* node) {
    CTWork_Scenario* work = nullptr;
    if (const HRESULT hr = GetScenarioWork(node, &work); Failed(hr))
        return hr;
    IScenarioSceneParams* params = SceneParams(SRCLOC);
    SCallStackRecord record;
    if (params == nullptr || !params->PopCall(&record)) {
        Box(SRCLOC, text::Cp932("コールスタックが空です。これ以上戻ることはできません。"), "");
        return HR_NO_MORE_ITEMS;
    }
    if (record.paramsPushed != 0)
        work->Params().PopCallParams();
    if (const HRESULT hr = OpenScenarioAtNamedLabel(node, record.file, record.returnLabel, true);
        Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        Box(SRCLOC, text::Cp932("シナリオファイルを開けませんでした。"), "");
        return hr;
    }
    if (const HRESULT hr = RecordDigest(node); Failed(hr))
        return hr;
    // The cursor stands on the call command: step over it and its parameters.
    return AdvanceToNextCommand(node, nullptr, work->Params().GetParamCount());
}

// A condition that is false just steps past the command. Otherwise the move is followed by
// fetching the new handler. hr starts as E_FAIL so that an action other than 1 or 2 fails instead
// of passing as a completed branch.
HRESULT BranchAction(CTaskInfo* node, CTWork_Scenario*, std::uint32_t action, const char* file,
                     const char* label, const char* returnLabel, bool condition) {
    if (!condition) {
        if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        return S_OK;
    }
    HRESULT hr = E_FAIL;
    if (action == kActionJump)
        hr = JumpToScenarioLabel(node, file, label);
    else if (action == kActionCall)
        hr = CallScenarioLabel(node, file, label, returnLabel);
    if (Succeeded(hr))
        hr = FetchFirstHandler(node);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CmdNop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    UpdateSkipState();
    return AdvanceAndContinue(node, proceed);
}

// Unlike CmdNop, this does not poll the skip state, so a click is not noted by this command.
HRESULT CmdIgnored(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdReturn(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    UpdateSkipState();
    IScenarioSceneParams* params = GetScenarioSceneParams();
    // Checked ahead of ReturnFromCall so that the message names the return command; the check
    // there serves its other callers.
    if (params == nullptr || params->IsCallStackEmpty()) {
        Box(SRCLOC,
            text::Cp932("コールスタックが空です。これ以上 return/ret を実行することはできません。"),
            "");
        return E_FAIL;
    }
    if (const HRESULT hr = ReturnFromCall(node); Failed(hr))
        return hr;
    *proceed = 1;
    return S_OK;
}

// A call that hands parameters to its target. Record 0 is the label, record 1 the file if it is a
// string, and the last record the return label. With n = 5, records 2 and 3 are left as pure
// arguments.
HRESULT CmdCall(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    if (const HRESULT hr = RequireParamCount(work, 3); Failed(hr))
        return hr;
    CParamAccess3& access = work->Params();
    const std::uint32_t n = access.GetParamCount();
    // Pushes the parameters as a new set on the parameter stack, where they stay for the called
    // script; the record pushed below with true makes the return pop them. At least 3 parameters
    // were required, so top[1] and top[n - 1] are distinct records.
    if (const HRESULT hr = access.PushCallParams(); Failed(hr))
        return hr;
    const SParamArray& top = *access.GetTopStack();
    if (top[0].kind != kParamString || top[n - 1].kind != kParamString)
        return Fail(SRCLOC);
    // Copies: the stack's records stay put, but the file switch below must
    // not depend on that.
    const std::string label = top[0].text;
    const std::string returnLabel = top[n - 1].text;
    const bool hasFile = top[1].kind == kParamString;
    const std::string file = hasFile ? top[1].text : std::string();
    if (const HRESULT hr = PushCallRecord(work, returnLabel.c_str(), true); Failed(hr))
        return hr;
    if (hasFile) {
        if (const HRESULT hr = OpenScenarioAtPosition(node, file.c_str(), 0); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        if (const HRESULT hr = RecordDigest(node); Failed(hr))
            return hr;
    }
    if (access.JumpToCallLabel(label.c_str()) == 0)
        return Fail(SRCLOC);
    if (const HRESULT hr = FetchFirstHandler(node); Failed(hr))
        return hr;
    *proceed = 1;
    return S_OK;
}

HRESULT CmdCallEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    // This command knows only the call form, so the action half must be 2.
    if (work->Params().GetUnitHalf(2) != kActionCall)
        return Fail(SRCLOC);
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 3, work->Params().GetParamCount());
        Failed(hr))
        return hr;
    const char* label = nullptr;
    const char* returnLabel = nullptr;
    // The order differs from the branch commands: record 0 is the return label, 1 the target label
    // and 2 the optional file.
    if (const HRESULT hr = LabelAt(params, 1, &label); Failed(hr))
        return hr;
    if (const HRESULT hr = LabelAt(params, 0, &returnLabel); Failed(hr))
        return hr;
    return FetchAndContinue(node, CallScenarioLabel(node, params.GetString(2), label, returnLabel),
                            proceed);
}

HRESULT CmdJump(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    const char* label = nullptr;
    if (const HRESULT hr = LabelAt(params, 0, &label); Failed(hr))
        return hr;
    // Both parameters are required even for a jump within the file; a second one that is no string
    // then stands for "no file".
    return FetchAndContinue(node, JumpToScenarioLabel(node, params.GetString(1), label), proceed);
}

HRESULT CmdBranchOnResult(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    std::uint32_t action = 0;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeBranch(work, params, 3, &action); Failed(hr))
        return hr;
    const std::int32_t* rv = ResultVariable();
    if (rv == nullptr)
        return E_FAIL;
    // Record 0 is the value compared with "rv", 1 the label, 2 the file and 3 the return label,
    // which is read only for a call.
    return BranchTo(node, work, action, params, 1, 3, *rv == params.GetValue(0), proceed);
}

template <CompareFunc Compare>
HRESULT CmdCompareBranch(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    std::uint32_t action = 0;
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeBranch(work, params, 4, &action); Failed(hr))
        return hr;
    // Records 0 and 1 are compared as signed values, so -1 is less than 0. The target follows in 2
    // and 3, the return label in 4.
    const bool condition = Compare(params.GetValue(0), params.GetValue(1));
    return BranchTo(node, work, action, params, 2, 4, condition, proceed);
}

// CmdCompareBranch is defined in this source file, so each comparison used elsewhere needs its
// instance here.
template HRESULT CmdCompareBranch<CompareEqual>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT CmdCompareBranch<CompareNotEqual>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT CmdCompareBranch<CompareLess>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT CmdCompareBranch<CompareGreater>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT CmdCompareBranch<CompareLessEqual>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);
template HRESULT CmdCompareBranch<CompareGreaterEqual>(CTaskInfo*, CTWork_Scenario*, std::uint8_t*);

HRESULT CmdNotImplemented(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return NotImplementedCommand(node, work, proceed, "");
}

// Record 0 is the value tested, 1 and 2 the default label and file. From record 3 on come triples
// of case value, label and file, and a call adds the return label at the end.
HRESULT CmdSwitch(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    std::uint32_t action = 0;
    if (const HRESULT hr = BranchActionCode(work, &action); Failed(hr))
        return hr;
    const std::uint32_t withReturn = action == kActionCall ? 1 : 0;
    const std::uint32_t n = work->Params().GetParamCount();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 3 + withReturn, n); Failed(hr))
        return hr;
    const std::int32_t v = params.GetValue(0);
    std::uint32_t label = 1;
    // The minimum of 3 + withReturn keeps this subtraction from wrapping. A call with n = 10 has
    // (10 - 1 - 3) / 3 = 2 cases: values in records 3 and 6, labels in 4 and 7, the return label
    // in 9. Records that do not fill a triple are ignored.
    const std::uint32_t cases = (n - withReturn - 3) / 3;
    for (std::uint32_t k = 0; k < cases; ++k) {
        // The first matching case wins, so a later duplicate value is never reached. Without a
        // match label stays 1, the default.
        if (params.GetValue(3 + 3 * k) == v) {
            label = 4 + 3 * k;
            break;
        }
    }
    return BranchTo(node, work, action, params, label, n - 1, true, proceed);
}

HRESULT CmdScriptStd54(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    // The two parameters must be present and are decoded, but their values have no effect.
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    return AdvanceAndContinue(node, proceed);
}

// Starts the wait and hands over to WaitCallback. It neither advances nor sets the continue flag,
// so the scenario stays on this command until the callback finishes it. The time is in the unit of
// the frame timer's delta.
HRESULT CmdWait(CTaskInfo*, CTWork_Scenario* work, std::uint8_t*) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    SScriptWaitState& wait = ScriptWaitState();
    wait.remaining = static_cast<std::uint32_t>(params.GetValue(0));
    wait.skippable = params.GetValue(1);
    // An earlier click must not cut an unskippable wait short.
    if (wait.skippable == 0)
        SetSkipFlag(false);
    work->SetHandler(&WaitCallback, nullptr);
    return S_OK;
}

HRESULT WaitCallback(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    UpdateSkipState();
    const bool advance = IsAdvanceInput();
    SScriptWaitState& wait = ScriptWaitState();
    const std::uint32_t delta = TheFrameTimer().GetFrameDelta();
    // Stops at 0 instead of wrapping: a remainder of 40 with deltas of 16 goes 24, 8, 0. A wait of
    // 0 therefore ends at the first callback.
    wait.remaining = delta >= wait.remaining ? 0 : wait.remaining - delta;
    // A skippable wait ends on input now or when the skip flag is already set. Skip mode is not
    // asked here.
    if (wait.skippable != 0 && (advance || GetSkipFlag())) {
        wait.remaining = 0;
        if (advance)
            SetSkipFlag(true);
    }
    // While time is left the command is not advanced, which keeps the callback in charge for the
    // next frame.
    if (wait.remaining != 0)
        return S_OK;
    return AdvanceAndContinue(node, proceed);
}

// Advances like CmdNop but leaves *proceed untouched, so the next command is set up without being
// run on at once.
HRESULT CmdStop(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    UpdateSkipState();
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

}  // namespace talvenia::engine
