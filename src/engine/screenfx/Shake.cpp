/*
 * Shakes the whole picture along a straight line, one half-swing after another. The factory has
 * Start check and store the record; Step then turns elapsed time into an offset, and Render draws
 * the screen copy shifted by it. Start must come before Step, which divides by the half-swing
 * length.
 */
#include <cmath>
#include <numbers>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/screenfx/ScreenEffects.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {
// Every step divides by the half-swing, so the shortest period is 2 ms.
constexpr std::uint32_t kMinPeriod = 2;
}  // namespace

HRESULT CTaskWork_Shake::Start(const SShakeParam& record, bool honour) {
    // Every frame draws from the screen copy: without it there is no shake.
    if (record.wave >= 2 || ScreenCopyTexture == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint32_t period = record.period;
    if (period < kMinPeriod) {
        Report(SRCLOC, ReportLevel::Warning, "shake period %u ms runs as %u ms", period,
               kMinPeriod);
        period = kMinPeriod;
    }
    // Two half-swings make a period, and an odd period loses a millisecond: 101 ms gives
    // half-swings of 50 ms. The count is in half-swings, not periods.
    half_ = period >> 1;
    amplitudeX_ = record.amplitudeX;
    amplitudeY_ = record.amplitudeY;
    count_ = record.count;
    wave_ = record.wave;
    dying_ = record.dying != 0;
    honour_ = honour;
    offsetX_ = offsetY_ = 0;
    done_ = time_ = peak_ = 0;
    return S_OK;
}

// The count includes half-swings already done, so a non-zero value at or below done_ ends the
// shake on the next step.
void CTaskWork_Shake::SetCount(std::uint32_t count) {
    count_ = count;
    dying_ = count != 0;
}

HRESULT CTaskWork_Shake::Step(CTaskInfo* node, std::uint32_t ms) {
    const std::uint32_t h = half_;
    time_ += ms;
    // The frame that passes the middle of a half-swing lands on it.
    if (peak_ < std::uint64_t{time_} * 2 / h) {
        // With a half-swing of 100 ms, a step from 40 to 60 ms is pulled back to 50, so the full
        // amplitude is shown even at a low frame rate; the excess time is dropped.
        ++peak_;
        if (peak_ % 2 == 1)
            time_ = static_cast<std::uint32_t>(std::uint64_t{peak_} * h / 2);
    }
    if (time_ >= h) {
        time_ %= h;
        peak_ = 0;
        // At most one half-swing is counted per step, however long the frame. An endless shake
        // only flips done_ between 0 and 1, enough to alternate the direction.
        done_ = count_ != 0 ? done_ + 1 : 1 - (done_ % 2);
    }
    const double p = static_cast<double>(time_) / h;
    const bool odd = done_ % 2 == 1;
    const bool firstHalf = time_ < h / 2;
    double v;
    if (wave_ == 1)
        v = std::sin((odd ? p : -p) * std::numbers::pi);
    else if (odd)
        v = firstHalf ? 2.0 * -p : 2.0 * (p - 1.0);
    else
        v = firstHalf ? 2.0 * p : 2.0 * (1.0 - p);
    // The strength is fixed within a half-swing: a count of 4 gives 1, 0.5, 0.29 and 0.13, then 0
    // on the step that ends the shake.
    if (dying_ && count_ != 0)
        v *= 1.0f - std::sqrt(static_cast<float>(done_) / static_cast<float>(count_));
    offsetX_ = static_cast<std::int32_t>(amplitudeX_ * v);
    offsetY_ = static_cast<std::int32_t>(v * amplitudeY_);
    if (count_ != 0 && done_ >= count_)
        (void)node->Disable();  // the shake ends either way; reported inside
    return S_OK;
}

HRESULT CTaskWork_Shake::Render() {
    HRESULT hr = screenfx::PrepareScreenCopy();
    if (Failed(hr))
        return hr;
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    hr = draw2d::DrawSprite(&g_Graphics, nullptr, offsetX_, offsetY_, ScreenCopyTexture, &screen,
                            0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 255, 0);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT TMakeShake(CTaskInfo** slot, CTaskInfo* parent, const SShakeParam* record,
                   std::uint32_t movePriority, std::uint32_t drawPriority, bool honour) {
    if (!record)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTaskWork_Shake>(slot, &node);
    if (!work)
        return E_FAIL;
    const HRESULT hr = work->Start(*record, honour);
    if (Failed(hr))
        return screenfx::AbandonEffectTask(node, hr);
    return screenfx::StartEffectTask(node, parent, movePriority, drawPriority,
                                     &screenfx::EffectMove<CTaskWork_Shake>,
                                     &screenfx::EffectDraw<CTaskWork_Shake>);
}

HRESULT SetShakeCount(CTaskInfo* node, std::uint32_t count) {
    return screenfx::ChangeEffect<CTaskWork_Shake>(
        node, [count](CTaskWork_Shake& w) { w.SetCount(count); });
}

}  // namespace talvenia::engine
