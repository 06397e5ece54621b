/*
 * Keeps one function pointer per start-up step in a table indexed by the enum value.
 * RunStartUpSteps walks a range of it in enum order, passes over empty slots and ends at the first
 * failure, leaving the later steps unrun.
 */
#include "app/StartUpSteps.h"

#include <array>

namespace talvenia::app {

namespace {

std::array<StartUpStepFunc, static_cast<std::size_t>(StartUpStep::Count)> g_steps{};

}  // namespace

void SetStartUpStep(StartUpStep step, StartUpStepFunc func) {
    if (step < StartUpStep::Count)
        g_steps[static_cast<std::size_t>(step)] = func;
}

StartUpStepFunc GetStartUpStep(StartUpStep step) {
    return step < StartUpStep::Count ? g_steps[static_cast<std::size_t>(step)] : nullptr;
}

void ClearStartUpSteps() {
    g_steps.fill(nullptr);
}

HRESULT RunStartUpSteps(StartUpStep first, StartUpStep last, SStartUpStepContext& context) {
    // Both ends are included: first equal to last runs one slot, and last before first runs none
    // and gives S_OK.
    for (auto i = static_cast<std::uint32_t>(first); i <= static_cast<std::uint32_t>(last); ++i) {
        const StartUpStepFunc func = GetStartUpStep(static_cast<StartUpStep>(i));
        if (func == nullptr)
            continue;
        const HRESULT hr = func(context);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

}  // namespace talvenia::app
