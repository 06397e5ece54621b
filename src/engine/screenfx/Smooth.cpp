/*
 * Blurs the screen by drawing faint shifted copies of it over itself, in a horizontal pass and
 * then a vertical one that works on the result of the first. A level must be set before rendering,
 * as it fixes both the number of copies and the size of the sprite that holds them. The task has
 * no end of its own: its step does nothing.
 */
#include <algorithm>
#include <cmath>

#include "engine/graphics/ScreenCopy.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/screenfx/ScreenEffects.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

HRESULT CSmooth::SetLevel(std::uint32_t level) {
    if (level == 0 || level > kMaxLevel)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Only a level out of range leaves the old one in place. If Create fails after this reset, the
    // level stays 0 and Render answers HR_NOT_READY.
    Reset();
    const HRESULT hr = sprite_.Create(2 * level);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    level_ = level;
    return S_OK;
}

void CSmooth::Reset() {
    level_ = 0;
    sprite_.Destroy();
}

std::uint16_t CSmooth::CopyAlpha(std::uint32_t level, std::uint32_t k, std::uint32_t alpha) {
    // k + 1 stays below the divisor, so the factor is under 1 and the subtraction cannot wrap.
    // Level 1 at alpha 255 gives 73 for the first copy and 40 for the second.
    const double f = std::pow(static_cast<double>(k + 1) / (2.0 * level + 2.0), 0.24);
    return static_cast<std::uint16_t>(alpha - static_cast<std::uint32_t>(alpha * f));
}

HRESULT CSmooth::Pass(std::int32_t dx, std::int32_t dy, std::uint32_t alpha) {
    // Both passes share this sprite, which has room for just one pass of two quads per level step.
    sprite_.Clear();
    HRESULT hr = sprite_.SetBlendMode(0);
    if (Succeeded(hr))
        hr = sprite_.SetTexture(ScreenCopyTexture);
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    std::uint32_t k = 0;
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(level_) && Succeeded(hr); ++i) {
        for (const std::int32_t side : {1, -1}) {
            if (Succeeded(hr))
                hr = sprite_.AddQuad(side * dx * i, side * dy * i, &screen,
                                     CopyAlpha(level_, k, alpha));
            ++k;
        }
    }
    if (Succeeded(hr))
        hr = sprite_.Draw(&g_Graphics, nullptr);
    return hr;
}

HRESULT CSmooth::Render(std::uint32_t distance, std::uint32_t alpha) {
    if (level_ == 0)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    // Masking comes before the cap at 255, so 0x10000 counts as 0 and draws nothing, while 300
    // draws as 255.
    alpha &= 0xFFFF;
    if (distance == 0 || alpha == 0 || !g_SystemInf.GetHeavyEffects(false))
        return S_OK;
    alpha = std::min<std::uint32_t>(alpha, 255);
    // Far copies lie wholly off the screen; the cut keeps the products in range.
    const auto d = static_cast<std::int32_t>(std::min<std::uint32_t>(distance, 1024));
    HRESULT hr = screenfx::PrepareScreenCopy();
    if (Succeeded(hr))
        hr = Pass(d, 0, alpha);
    // The horizontal result has to be copied back first; otherwise the vertical pass would spread
    // the unblurred picture.
    if (Succeeded(hr))
        hr = screenfx::CopyScreen();
    if (Succeeded(hr))
        hr = Pass(0, d, alpha);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CTaskWork_Smooth::Render() {
    g_Graphics.SetDefaultTransforms();
    return smooth_.Render(distance_, alpha_);
}

HRESULT TMakeSmooth(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                    std::uint32_t drawPriority, const SSmoothParam* record) {
    if (!record)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTaskWork_Smooth>(slot, &node);
    if (!work)
        return E_FAIL;
    const HRESULT hr = work->smooth_.SetLevel(record->level);
    if (Failed(hr))
        return screenfx::AbandonEffectTask(node, hr);
    // Distance and alpha are stored unchecked because Render limits them each time it draws.
    work->distance_ = record->distance;
    work->alpha_ = record->alpha;
    return screenfx::StartEffectTask(node, parent, movePriority, drawPriority,
                                     &screenfx::EffectMove<CTaskWork_Smooth>,
                                     &screenfx::EffectDraw<CTaskWork_Smooth>);
}

}  // namespace talvenia::engine
