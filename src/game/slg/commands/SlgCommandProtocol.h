#pragma once
// What every strategy-map script command shares: how it finishes, how it
// reports, how it checks party numbers, and the handlers that hold a script.
#include <cstdint>

#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

using engine::CParamCtrl3;
using engine::CTaskInfo;
using engine::CTWork_Scenario;

// Skips the current command and sets the continue flag; a failing skip is
// reported at where and returned.
HRESULT AdvanceCommandChecked(const CSourceLocation& where, CTaskInfo* node, std::uint8_t* proceed);
// The message as an error report (at most 2,048 bytes); no box is shown.
void SLGScriptErrorBox(const CSourceLocation& where, const char* format, ...) TV_PRINTF(2, 3);
// Parties 1 to 7; another number is reported and refused (false).
bool CheckPartyNumber(const CSourceLocation& where, std::int32_t party);
// Holds the script at its command for good while the program runs on.
HRESULT ScriptHaltHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Holds the script while the map has the frame; the adventure part sets
// the scenario's handler again when the story goes on.
HRESULT ScriptIdleHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Installs ScriptHaltHandler; the command's result.
HRESULT HaltScript(CTWork_Scenario* work);

// Decodes exactly n parameters (at least n must be written).
HRESULT DecodeExactly(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t n);
// Decodes every parameter the unit carries.
HRESULT DecodeAll(CTWork_Scenario* work, CParamCtrl3& params);
// The low half of the command's variant word; read before decoding.
std::uint32_t CommandVariant(CTWork_Scenario* work);
// The text of parameter i; "" where it has none.
const char* ParamText(CParamCtrl3& params, std::uint32_t i);
// Writes "rv"; false when the story has none (reported).
bool SetResultVariable(std::int32_t value);
// Writes the variable parameter i names; a parameter that names none is
// reported, E_INVALIDARG.
HRESULT SetRef(CParamCtrl3& params, std::uint32_t i, std::int32_t value);

// The one-frame command: decodes n parameters (kAllParams: every one the
// unit carries), runs body (params) and, when it succeeds without halting
// the script, finishes.
constexpr std::uint32_t kAllParams = 0xFFFFFFFFu;
template <class Body>
HRESULT RunCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed, std::uint32_t n,
                   Body&& body) {
    CParamCtrl3 params(&work->Params());
    const HRESULT decoded =
        n == kAllParams ? DecodeAll(work, params) : DecodeExactly(work, params, n);
    if (Failed(decoded))
        return decoded;
    const HRESULT hr = body(params);
    // A halted script stays at its command.
    if (Failed(hr) || work->GetHandler() == &ScriptHaltHandler)
        return hr;
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

}  // namespace talvenia::game::slg
