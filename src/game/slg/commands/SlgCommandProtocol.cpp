/*
 * Gives strategy-map commands their shared steps: decoding parameters, writing results into
 * scenario variables, reporting errors and moving the script on. RunCommand decodes through
 * DecodeAll or DecodeExactly, runs the command's body and then calls AdvanceCommandChecked, unless
 * the body failed or HaltScript replaced the handler. The continue flag is set here only after a
 * successful advance; the other paths leave it untouched.
 */
#include "game/slg/commands/SlgCommandProtocol.h"

#include <cstdarg>
#include <cstdio>

#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {
constexpr const char* kCaption = "TalveniaKR4417";
constexpr std::size_t kMessageBytes = 2048;
}  // namespace

HRESULT AdvanceCommandChecked(const CSourceLocation& where, CTaskInfo* node,
                              std::uint8_t* proceed) {
    const HRESULT hr = engine::AdvanceToNextCommand(node, nullptr, 0);
    if (Failed(hr)) {
        lib::ReportHResultError(where, hr);
        return hr;
    }
    *proceed = 1;
    return S_OK;
}

void SLGScriptErrorBox(const CSourceLocation& where, const char* format, ...) {
    char text[kMessageBytes];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 2,047 bytes plus the terminator. The result is passed on through "%s",
    // so a percent sign in it is not read as a format.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lib::ReportBox(where, nullptr, dialog::MB_ICONERROR, kCaption, "%s", text);
}

bool CheckPartyNumber(const CSourceLocation& where, std::int32_t party) {
    if (party >= 1 && party <= 7)
        return true;
    lib::ReportBox(where, nullptr, dialog::MB_ICONERROR, kCaption, "%s",
                   text::Cp932("部隊番号が不正です。"));
    return false;
}

// RunCommand compares the current handler with this function's address, so ScriptIdleHandler
// cannot stand in for it despite the equal body.
HRESULT ScriptHaltHandler(CTaskInfo*, CTWork_Scenario*, std::uint8_t*) {
    return S_OK;
}

HRESULT ScriptIdleHandler(CTaskInfo*, CTWork_Scenario*, std::uint8_t*) {
    return S_OK;
}

HRESULT HaltScript(CTWork_Scenario* work) {
    work->SetHandler(&ScriptHaltHandler, nullptr);
    // S_FALSE is not a failure; what keeps RunCommand from advancing is the handler set above.
    return S_FALSE;
}

HRESULT DecodeExactly(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t n) {
    engine::UpdateSkipState();
    const HRESULT hr = engine::DecodeParams(work, params, n, n);
    if (Failed(hr))
        lib::ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT DecodeAll(CTWork_Scenario* work, CParamCtrl3& params) {
    return DecodeExactly(work, params, work->Params().GetParamCount());
}

std::uint32_t CommandVariant(CTWork_Scenario* work) {
    return work->Params().GetUnitHalf(2);
}

const char* ParamText(CParamCtrl3& params, std::uint32_t i) {
    const char* s = params.GetString(i);
    return s != nullptr ? s : "";
}

bool SetResultVariable(std::int32_t value) {
    std::int32_t* rv = engine::GetScenarioVariableByName("rv");
    if (rv == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return false;
    }
    *rv = value;
    return true;
}

HRESULT SetRef(CParamCtrl3& params, std::uint32_t i, std::int32_t value) {
    std::int32_t* ref = params.GetParamRef(i);
    if (ref == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    *ref = value;
    return S_OK;
}

}  // namespace talvenia::game::slg
