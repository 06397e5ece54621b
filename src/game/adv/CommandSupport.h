#pragma once
// Small steps shared by the story's command handlers.
#include <cstdint>
#include <span>

#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/scenario/SkipState.h"
#include "game/adv/AdvWork.h"
#include "lib/base/HResult.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

// Fast-forward shortens sounds and skips one-shot effects: skip mode or the
// fast-forward input held (the one-shot skip flag does not count).
inline bool IsSoundFastForward() {
    return engine::SkipStateHost().GetSkipMode() || IsFastForwardHeld();
}

// Steps past the command whose n parameters were read this frame and lets
// the next one run in the same frame.
inline HRESULT StepPast(CTaskInfo* node, std::uint8_t* proceed) {
    if (const HRESULT hr = engine::AdvanceToNextCommand(node, nullptr, 0); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    *proceed = 1;
    return S_OK;
}

// A wait's end on a later frame: past the command of n parameters, the
// next command on the next frame.
inline HRESULT StepPastFrom(CTaskInfo* node, std::uint32_t n) {
    if (const HRESULT hr = engine::AdvanceToNextCommand(node, nullptr, n); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The command's n parameters, or the failure (reported).
inline HRESULT ReadParams(engine::CParamCtrl3& params, std::uint32_t n) {
    if (const HRESULT hr = params.Setup(n); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The prologue every story command shares: the skip state polled, the
// story's context found (with a story node) and the command's n parameters
// read (none for n 0). Status() is the first failure, already reported.
class CCommandArgs {
public:
    CCommandArgs(CTaskInfo* node, std::uint32_t n) : params(FindContext(node, &context, &status_)) {
        if (Succeeded(status_) && n != 0)
            status_ = ReadParams(params, n);
    }
    // A command that runs outside a story as well: the scenario's n
    // parameters, no story context.
    CCommandArgs(CTWork_Scenario* scenario, std::uint32_t n) : params(&scenario->Params()) {
        engine::UpdateSkipState();
        context.pScenario = scenario;
        context.pParams = &scenario->Params();
        status_ = ReadParams(params, n);
    }
    CCommandArgs(const CCommandArgs&) = delete;
    CCommandArgs& operator=(const CCommandArgs&) = delete;

    HRESULT Status() const { return status_; }
    CTWork_Adventure& Adventure() const { return *context.pAdventure; }

private:
    static engine::CParamAccess3* FindContext(CTaskInfo* node, SAdvCommandContext* context,
                                              HRESULT* status) {
        engine::UpdateSkipState();
        *status = GetAdvCommandContext(node, context);
        return context->pParams;
    }

    HRESULT status_ = S_OK;

public:
    SAdvCommandContext context;
    engine::CParamCtrl3 params;
};

struct SCommandEntry {
    std::uint32_t id;
    ScriptCommandHandler handler;
};

// Enters each handler into the story's command table.
inline HRESULT RegisterCommandList(std::span<const SCommandEntry> list) {
    for (const SCommandEntry& c : list)
        if (const HRESULT hr = engine::RegisterScriptCommand(c.id, c.handler); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

}  // namespace talvenia::AdvPart
