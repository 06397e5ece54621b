/*
 * Draws enlarged copies of the screen that swell from the centre and shrink back over the
 * duration, with an optional colour wash on top. Step counts the remaining time down and derives
 * the zoom and wash strength from half a sine wave; Render reads those values. The factory must
 * set a non-zero duration and copy count, since both are divisors.
 */
#include <cmath>
#include <numbers>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/screenfx/ScreenEffects.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

HRESULT CTaskWork_Surprise::Step(CTaskInfo* node, std::uint32_t ms) {
    remaining_ -= static_cast<std::int32_t>(ms);
    if (remaining_ < 1) {
        remaining_ = 0;
        (void)node->Disable();  // this frame still draws; Disable reports its own failure
    }
    // x goes from 0 up to 1 at half time and back to 0. With 250 of 1000 ms left it is 0.707, so a
    // zoom of 0.5 becomes 0.354 and a copy alpha of 255 gives an alpha_ of 180.
    const double x = std::sin(static_cast<double>(remaining_) / duration_ * std::numbers::pi);
    alpha_ = static_cast<std::uint32_t>(
        (std::int64_t{copyAlpha_} * static_cast<std::int32_t>(x * 65536.0)) >> 16);
    currentZoomX_ = static_cast<float>(zoomX_ * x);
    currentZoomY_ = static_cast<float>(zoomY_ * x);
    return S_OK;
}

HRESULT CTaskWork_Surprise::Render() {
    HRESULT hr = screenfx::PrepareScreenCopy();
    if (Failed(hr))
        return hr;
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    const std::uint32_t n = copies_;
    for (std::uint32_t i = 1; i <= n && Succeeded(hr); ++i) {
        // Alpha falls evenly to 0 at the last copy: with n = 4 and a copy alpha of 200 the copies
        // get 150, 100, 50 and 0. It does not change over time; only the zoom does.
        const auto alpha = static_cast<std::uint16_t>(copyAlpha_ - i * copyAlpha_ / n);
        hr = draw2d::DrawSprite(&g_Graphics, nullptr, 400, 300, ScreenCopyTexture, &screen, 400.0f,
                                300.0f, 1.0f + static_cast<float>(i) * currentZoomX_,
                                1.0f + static_cast<float>(i) * currentZoomY_, 0.0f, 0xFFFFFF, alpha,
                                copyBlend_);
    }
    // The wash follows alpha_, which is scaled from the copy alpha, so a copy alpha of 0 also
    // removes the wash.
    if (Succeeded(hr) && washAlpha_ != 0)
        hr = draw2d::FillRectangle(&g_Graphics, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, washColour_,
                                   static_cast<std::uint16_t>(alpha_ * washAlpha_ / 255),
                                   washBlend_);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT TMakeSurprise(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                      std::uint32_t drawPriority, std::uint32_t duration, float zoomX, float zoomY,
                      std::uint16_t copyAlpha, std::uint32_t copyBlend, std::uint32_t copies,
                      std::uint32_t washColour, std::uint16_t washAlpha, std::uint32_t washBlend) {
    if (duration == 0)
        duration = 1;
    if (duration > CTaskWork_Surprise::kMaxDuration)
        duration = CTaskWork_Surprise::kMaxDuration;
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTaskWork_Surprise>(slot, &node);
    if (!work)
        return E_FAIL;
    // Capping before the 1 is added below keeps a huge count from wrapping to 0. The extra copy is
    // the one whose alpha comes out as 0, so the requested number stays visible.
    if (copies > CTaskWork_Surprise::kMaxCopies)
        copies = CTaskWork_Surprise::kMaxCopies;
    work->remaining_ = static_cast<std::int32_t>(duration);
    work->duration_ = duration;
    work->zoomX_ = zoomX;
    work->zoomY_ = zoomY;
    work->copyAlpha_ = copyAlpha;
    work->copyBlend_ = copyBlend;
    work->copies_ = copies + 1;
    work->washColour_ = washColour;
    work->washAlpha_ = washAlpha;
    work->washBlend_ = washBlend;
    // The first frame is drawn before any surprise step, so these zeros give it unscaled copies
    // and no wash.
    work->alpha_ = 0;
    work->currentZoomX_ = work->currentZoomY_ = 0.0f;
    // The first frame stands still; the surprise step runs from the next.
    return screenfx::StartEffectTask(node, parent, movePriority, drawPriority, &AdvanceStep,
                                     &screenfx::EffectDraw<CTaskWork_Surprise>,
                                     &screenfx::EffectMove<CTaskWork_Surprise>);
}

}  // namespace talvenia::engine
