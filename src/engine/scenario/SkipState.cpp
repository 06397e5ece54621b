/*
 * Answers whether the player wants to hurry the story, from input, settings and flags reached
 * through one current host. UpdateSkipState is the regular poll: input first cancels the modes the
 * settings allow, then sets the skip flag. The other queries only read the host.
 */
#include "engine/scenario/SkipState.h"

namespace talvenia::engine {

namespace {

// Without input, every poll here finds nothing, so the flags change only through explicit setter
// calls.
class CDefaultSkipStateHost final : public ISkipStateHost {
public:
    bool IsHeld(std::uint32_t) const override { return false; }
    bool IsPressed(std::uint32_t) const override { return false; }
    std::int32_t GetWheelNotches() const override { return 0; }
    bool GetWheelAdvancesText() const override { return false; }
    bool GetClickCancelsSkip() const override { return false; }
    bool GetClickCancelsAuto() const override { return false; }
    bool GetSkipFlag() const override { return skipFlag_; }
    void SetSkipFlag(bool on) override { skipFlag_ = on; }
    bool GetSkipMode() const override { return skipMode_; }
    void SetSkipMode(bool on) override { skipMode_ = on; }
    bool GetAutoMode() const override { return autoMode_; }
    void SetAutoMode(bool on) override { autoMode_ = on; }

private:
    bool skipFlag_ = false;
    bool skipMode_ = false;
    bool autoMode_ = false;
};

CDefaultSkipStateHost g_defaultHost;
// Never null, so the functions below use it unchecked.
ISkipStateHost* g_host = &g_defaultHost;

bool WheelTurned(const ISkipStateHost& h) {
    return h.GetWheelAdvancesText() && h.GetWheelNotches() != 0;
}

}  // namespace

// The host is not owned and must outlive its use. Flags live in the host, so they do not carry
// over on a change.
void SetSkipStateHost(ISkipStateHost* host) {
    g_host = host != nullptr ? host : &g_defaultHost;
}

ISkipStateHost& SkipStateHost() {
    return *g_host;
}

bool GetSkipFlag() {
    return g_host->GetSkipFlag();
}

void SetSkipFlag(bool on) {
    g_host->SetSkipFlag(on);
}

void ClearSkipFlags() {
    g_host->SetSkipMode(false);
    g_host->SetAutoMode(false);
}

bool IsAdvanceInput() {
    const ISkipStateHost& h = *g_host;
    // Fast-forward is not part of kAdvanceMask; it counts for as long as it is held.
    return WheelTurned(h) || h.IsHeld(input_cmd::kFastForward) ||
           h.IsPressed(input_cmd::kAdvanceMask);
}

bool IsProceedRequested() {
    const ISkipStateHost& h = *g_host;
    // Only wheel turns toward the player proceed, and auto mode does not count.
    return (h.GetWheelAdvancesText() && h.GetWheelNotches() < 0) ||
           h.IsHeld(input_cmd::kFastForward) || h.IsPressed(input_cmd::kProceedMask) ||
           h.GetSkipMode() || h.GetSkipFlag();
}

bool IsAnyInterruptInput() {
    const ISkipStateHost& h = *g_host;
    return WheelTurned(h) || h.IsPressed(input_cmd::kInterruptMask) ||
           h.IsHeld(input_cmd::kFastForward) ||
           h.IsPressed(input_cmd::kSettings | input_cmd::kAutoToggle | input_cmd::kSkipToggle);
}

bool IsSkipping() {
    return g_host->GetSkipFlag() || g_host->GetSkipMode();
}

bool CancelModesByClick() {
    ISkipStateHost& h = *g_host;
    // Both states are read before the setters change them. Skip mode decides the result: with both
    // on and only auto cancellable, auto goes off but the result is false.
    const bool skipWasOn = h.GetSkipMode();
    const bool autoWasOn = h.GetAutoMode();
    if (autoWasOn && h.GetClickCancelsAuto())
        h.SetAutoMode(false);
    if (skipWasOn && h.GetClickCancelsSkip())
        h.SetSkipMode(false);
    if (skipWasOn)
        return h.GetClickCancelsSkip();
    if (autoWasOn)
        return h.GetClickCancelsAuto();
    return false;
}

bool PollModeCancel() {
    return IsAdvanceInput() && CancelModesByClick();
}

// Only ever sets the flag; it stays on until other code, such as CmdWait, clears it.
bool PollSkipFlag() {
    if (IsAdvanceInput())
        g_host->SetSkipFlag(true);
    return g_host->GetSkipFlag();
}

void UpdateSkipState() {
    PollModeCancel();
    PollSkipFlag();
}

void TracePoint(const char*, std::int32_t) {}

}  // namespace talvenia::engine
