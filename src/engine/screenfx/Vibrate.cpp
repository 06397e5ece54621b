/*
 * Shakes the whole screen by copying it to a texture and drawing that copy back moved, scaled and
 * turned. Start sets up one run from a parameter record, and Step advances it once per frame:
 * PathStep walks a closed path of seven points and leaves the offsets, scales and rotation that
 * Render draws with. Once the duration and the minimum number of path legs are both used up, Step
 * shrinks the amplitudes to 0 and then disables the task. Stop does not cut the motion off but
 * brings that dying phase forward.
 */
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/screenfx/ScreenEffects.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

constexpr std::int32_t kOne = 0x10000;

struct PathPoint {
    std::int32_t x, y;
};
// Fractions of the amplitude in 16.16. The last point is the centre, where Start also begins, so
// the loop closes without a jump in position.
constexpr PathPoint kPath[7] = {
    {-kOne, kOne / 2},      {kOne, kOne * 3 / 4},  {0, kOne / 2}, {kOne / 4, 0},
    {-kOne / 2, -kOne / 2}, {kOne / 4, -kOne / 4}, {0, 0}};

// Seconds in 16.16.
std::uint32_t SecondsFixed(std::uint32_t ms) {
    // Widened to 64 bits because ms * 65536 leaves 32 bits from 65536 ms on. 16 ms gives 1048.
    return static_cast<std::uint32_t>(std::uint64_t{ms} * 65536 / 1000);
}

// Shrinks value towards 0 by rate x dt; true once it is 0. A negative
// value has nothing to shrink from and is 0 at once.
bool Decay(std::int32_t& value, std::uint32_t rate, std::uint32_t dt) {
    const std::uint64_t dec = (std::uint64_t{rate} * dt) >> 16;
    if (static_cast<std::int64_t>(dec) < value) {
        value -= static_cast<std::int32_t>(dec);
        return false;
    }
    value = 0;
    return true;
}

std::int32_t MulFixed(std::int64_t a, std::int64_t b, int shift) {
    return static_cast<std::int32_t>((a * b) >> shift);
}

}  // namespace

void CTaskWork_VibrateB::Start(const SVibrateBParam& record, bool honour) {
    param_ = record;
    // Zero duration and kEndless each imply the other, so a record with duration 0 and 3 minimum
    // steps also runs until Stop.
    if (param_.duration == 0)
        param_.minimumSteps = kEndless;
    else if (param_.minimumSteps == kEndless)
        param_.duration = 0;
    if (param_.duration > kMaxDuration)
        param_.duration = kMaxDuration;
    offsetX_ = offsetY_ = 0;
    scaleX_ = scaleY_ = kOne;
    rotation_ = 0;
    step_ = phase_ = elapsed_ = 0;
    startX_ = startY_ = 0;
    targetX_ = kPath[0].x;
    targetY_ = kPath[0].y;
    dying_ = false;
    honour_ = honour;
}

// Step then sees the time as used up, but one leg is still owed: the current leg finishes, and the
// decay starts after it.
void CTaskWork_VibrateB::Stop() {
    param_.duration = 0;
    param_.minimumSteps = 1;
}

void CTaskWork_VibrateB::PathStep(std::uint32_t dt) {
    phase_ += static_cast<std::uint32_t>((std::int64_t{param_.speed} * dt) >> 16);
    // The excess over a full leg is dropped, so one call moves on by at most one point however
    // long the frame was.
    if (phase_ > 0xFFFF) {
        phase_ = 0;
        if (param_.minimumSteps != 0 && param_.minimumSteps != kEndless)
            --param_.minimumSteps;
        step_ = (step_ + 1) % 7;
        startX_ = targetX_;
        startY_ = targetY_;
        targetX_ = kPath[step_].x;
        targetY_ = kPath[step_].y;
    }
    const std::int64_t phase = phase_;
    const std::int32_t px = startX_ + MulFixed(std::int64_t{targetX_} - startX_, phase, 16);
    const std::int32_t py = startY_ + MulFixed(std::int64_t{targetY_} - startY_, phase, 16);
    // Two 16.16 factors shifted by 32 give whole pixels: -0x10000 times an amplitude of 0x80000 is
    // -8.
    offsetX_ = MulFixed(px, param_.amplitudeX, 32);
    offsetY_ = MulFixed(py, param_.amplitudeY, 32);
    // Rises from 0 on even legs and falls back from one on odd legs.
    const std::int64_t m = (step_ % 2 == 0) ? phase : kOne - phase;
    scaleX_ = MulFixed(m, param_.scaleX, 16) + kOne;
    scaleY_ = MulFixed(m, param_.scaleY, 16) + kOne;
    const std::int32_t u = MulFixed(m, param_.rotation, 16);
    rotation_ = phase_ < 0x8000 ? -u : u;
}

HRESULT CTaskWork_VibrateB::Step(CTaskInfo* node, std::uint32_t ms) {
    const std::uint32_t dt = SecondsFixed(ms);
    if (!dying_) {
        elapsed_ += ms;
        if (elapsed_ >= param_.duration) {
            // Held at the duration, so it does not keep growing while minimum steps are
            // outstanding.
            elapsed_ = param_.duration;
            // Dies away from the next frame.
            dying_ = param_.minimumSteps == 0;
        }
        PathStep(dt);
        return S_OK;
    }
    // Counted afresh each frame, since Decay keeps returning true for a value already at 0.
    int zero = 0;
    zero += Decay(param_.amplitudeX, param_.amplitudeXRate, dt);
    zero += Decay(param_.amplitudeY, param_.amplitudeYRate, dt);
    zero += Decay(param_.scaleX, param_.scaleXRate, dt);
    zero += Decay(param_.scaleY, param_.scaleYRate, dt);
    zero += Decay(param_.rotation, param_.rotationRate, dt);
    if (zero == 5)
        (void)node->Disable();  // the node ends either way; Disable reports its own failure
    PathStep(dt);
    return S_OK;
}

HRESULT CTaskWork_VibrateB::Render() {
    HRESULT hr = screenfx::CopyScreen();
    if (Failed(hr))
        return hr;
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    hr = draw2d::DrawSprite(&g_Graphics, nullptr, 400 + offsetX_, 300 + offsetY_, ScreenCopyTexture,
                            &screen, 400.0f, 300.0f, static_cast<float>(scaleX_) / 65536.0f,
                            static_cast<float>(scaleY_) / 65536.0f,
                            static_cast<float>(rotation_) / 65536.0f, 0xFFFFFF, 255, 0);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT TMakeVibrateB(CTaskInfo** slot, CTaskInfo* parent, const SVibrateBParam* record,
                      std::uint32_t movePriority, std::uint32_t drawPriority, bool honour) {
    if (!record)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTaskWork_VibrateB>(slot, &node);
    if (!work)
        return E_FAIL;
    // Start copies the record and must come before the task is started, so that its first move
    // finds a complete state.
    work->Start(*record, honour);
    return screenfx::StartEffectTask(node, parent, movePriority, drawPriority,
                                     &screenfx::EffectMove<CTaskWork_VibrateB>,
                                     &screenfx::EffectDraw<CTaskWork_VibrateB>);
}

HRESULT StopVibrateB(CTaskInfo* node) {
    return screenfx::ChangeEffect<CTaskWork_VibrateB>(node,
                                                      [](CTaskWork_VibrateB& w) { w.Stop(); });
}

}  // namespace talvenia::engine
