/*
 * Connects a script command to a screen pushed over the story. A command passes its start function
 * to ScriptBootCommand, which decodes the parameters, lets that function request a boot from the
 * installed host and then makes ScriptBootCommandWait the handler. The host runs IBootInter::Boot,
 * and the wait advances the script once the host reports nothing pending. Both steps use the same
 * host pointer, so it has to be set before such a command runs and stay valid until the wait is
 * over.
 */
#include "game/boot/BootInter.h"

#include <new>

#include "engine/save/GlobalSave.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskUtility.h"
#include "game/boot/AssortSelect.h"
#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

IAdvBootHost* g_host = nullptr;

IAdvBootHost* HostOrReport(const CSourceLocation& where) {
    if (g_host == nullptr)
        Report(where, ReportLevel::Error, "error");
    return g_host;
}

}  // namespace

HRESULT IBootInter::Boot() {
    // Tested before CreateTask, so a refused boot has made no node that would need releasing.
    if (GetPendingRootTask() != nullptr)
        return ReportHr(HR_BUSY, SRCLOC, ReportLevel::Error, "error");
    CTaskInfo* node = nullptr;
    if (const HRESULT hr = CreateTask(&node); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    if (node == nullptr)
        return ReportHr(HR_NO_TASK, SRCLOC, ReportLevel::Error, "error");
    (void)RequestRootTask(node);  // nothing is pending: the request is taken
    return S_OK;
}

HRESULT CBootAssortSelect::CreateTask(CTaskInfo** out) {
    // The variable behind m_pResult has to outlive the task, which writes to it after this call
    // has returned.
    const HRESULT hr = CreateAssortSelectTask(out, GetProgressFlags(), m_pResult);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

void SetAdvBootHost(IAdvBootHost* host) {
    g_host = host;
}

void ResetBootState() {
    SetAdvBootHost(nullptr);
    SetAssortSelectInput(nullptr);
}

IAdvBootHost* GetAdvBootHost() {
    return g_host;
}

HRESULT ScriptBootCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                          AdvSubPartStart start) {
    if (!node || !work || !proceed || !start)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    UpdateSkipState();
    IAdvBootHost* host = HostOrReport(SRCLOC);
    if (host == nullptr)
        return E_FAIL;
    const std::uint32_t count = work->Params().GetParamCount();
    const std::int32_t operand = work->Params().Cursor().GetUnitOperand();
    CParamCtrl3 params(&work->Params());
    if (count > 0)
        if (const HRESULT hr = DecodeParams(work, params, 0, count); Failed(hr))
            return hr;
    // params lives only until this function returns, so start must not keep the pointer.
    if (const HRESULT hr = start(node, count > 0 ? &params : nullptr, operand, host); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    *proceed = 0;
    // Reached only when start succeeded; after a failed start this function leaves *proceed and
    // the handler alone.
    work->SetHandler(&ScriptBootCommandWait, nullptr);
    return S_OK;
}

HRESULT ScriptBootCommandWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    (void)work;     // the wait needs only the node
    (void)proceed;  // the next command runs in the next frame
    IAdvBootHost* host = HostOrReport(SRCLOC);
    if (host == nullptr)
        return E_FAIL;
    if (host->IsBootPending())
        return S_OK;
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

}  // namespace talvenia::game
