#pragma once
// Small steps shared by the story's command handlers.
#include <cstddef>
#include <cstdint>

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

struct SCommandEntry {
    std::uint32_t id;
    ScriptCommandHandler handler;
};

// Enters each handler into the story's command table.
template <std::size_t N>
HRESULT RegisterCommandList(const SCommandEntry (&list)[N]) {
    for (const SCommandEntry& c : list)
        if (const HRESULT hr = engine::RegisterScriptCommand(c.id, c.handler); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

}  // namespace talvenia::AdvPart
