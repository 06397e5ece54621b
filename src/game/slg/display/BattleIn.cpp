/*
 * Runs two independent tasks for the entry into a battle. The transition task fades its three
 * parts in, rests in an empty move state while it is still drawn, and fades out and closes once
 * its kill call swaps the move state. The effect task starts in a randomly picked set-up state,
 * runs its ramps and then holds their end values until it is killed. In both, the move functions
 * change the counters in the work object and the draw functions turn them into quads between the
 * scene's begin and end. The sprite drawer is shared, so the draws put its colour back to opaque
 * white.
 */
#include "game/slg/display/BattleIn.h"

#include <array>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/PlaneCtrl.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgScene.h"
#include "lib/base/ScreenSize.h"
#include "lib/random/Random15.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kBandMs = 400, kCaptionMs = 800, kLineMs = 400;
// Peak alpha of the brightest blur copy. Together with the step below it also sets the cost: 160 /
// 8 gives 20 full-screen copies a frame at the peak.
constexpr std::uint32_t kBlurBrightness = 160;
constexpr std::uint32_t kBlurStep = 8;
constexpr std::int32_t kCaptionY = 301;
// Centres of the caption's cells. The number of entries also decides how many cells are read from
// the texture, so a new entry needs a picture in the next 34-pixel row.
constexpr std::array<std::int32_t, 7> kCaptionX{280, 322, 366, 408, 441, 484, 525};

// Null for a missing node, and also for a node whose work is of another type, since the cast is
// checked at run time.
CWork_BattleIn* BattleInWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_BattleIn*>(node->GetWork()) : nullptr;
}

CWork_BattleInEffect* EffectWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_BattleInEffect*>(node->GetWork()) : nullptr;
}

// ---- the transition ----------------------------------------------------------------

// One frame of the fades; false once none runs.
bool StepFades(CWork_BattleIn& work) {
    if (IsDisplayFastForward()) {
        work.m_band.Finish();
        work.m_caption.Finish();
        work.m_line.Finish();
    }
    const std::uint32_t ms = DisplayFrameMs();
    // All three are stepped into locals before the test. Stepping them inside the || would stop at
    // the first one still running and hold the others back. The caption's 800 ms outlast the 400
    // ms of the band and the line, so the caption decides when a fade ends.
    const int band = work.m_band.Step(static_cast<int>(ms));
    const int caption = work.m_caption.Step(static_cast<int>(ms));
    const int line = work.m_line.UpdateMs(ms);
    return band != 0 || caption != 0 || line != 0;
}

TaskResult TMvBattleIn_FadeIn(CTaskInfo* node) {
    CWork_BattleIn* work = BattleInWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The task stays alive with its counters at their end values, so the transition keeps being
    // drawn until a kill call changes the move state.
    if (!StepFades(*work))
        node->SetMoveFunc(&engine::NullMove, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvBattleIn_FadeOut(CTaskInfo* node) {
    CWork_BattleIn* work = BattleInWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!StepFades(*work))
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    return TaskResult::Continue;
}

// Runs for one frame only: it loads the ramps from full to nothing and hands over, so their first
// step comes with the next move.
TaskResult TMvBattleIn_FadeOutStart(CTaskInfo* node) {
    CWork_BattleIn* work = BattleInWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_band.Start(static_cast<int>(kBandMs), 255, 0);
    work->m_caption.Start(static_cast<int>(kCaptionMs), 255, 0);
    work->m_line.StartMs(kLineMs, 1.0f, 0.0f, 1);
    node->SetMoveFunc(&TMvBattleIn_FadeOut, nullptr);
    return TaskResult::Continue;
}

void BandStates(engine::CMMPlane& plane, bool additive) {
    using namespace gpu;
    plane.BeginQuadDrawer();
    gpu::Device* device = plane.Device();
    device->SetRenderState(rs::ZWriteEnable, 0);
    device->SetRenderState(rs::SrcBlend, rsv::BlendSrcAlpha);
    device->SetRenderState(rs::DestBlend, additive ? rsv::BlendOne : rsv::BlendInvSrcAlpha);
    device->SetRenderState(rs::AlphaBlendEnable, 1);
    // Pixels with an alpha below 16 are dropped. The faint start and end of each fade therefore
    // show nothing, and the line's soft tips end slightly inside their quads.
    device->SetRenderState(rs::AlphaTestEnable, 1);
    device->SetRenderState(rs::AlphaFunc, rsv::CmpGreaterEqual);
    device->SetRenderState(rs::AlphaRef, 16);
    (void)engine::SLGSetLinerFiler(device, additive, true);
}

HRESULT DrawTransition(const CWork_BattleIn& work, engine::CMMPlane& plane) {
    CVTexture* texture = GetCommonTexture(kBattleInTexture);
    BandStates(plane, false);
    const auto band = static_cast<std::uint8_t>(work.m_band.GetValue() & 0xFF);
    plane.SetQuadDiffuseAll(std::uint32_t{band} << 24 | 0xFFFFFF);
    // The band is stored as two 200-pixel halves, one above the other. Each is stretched to 400
    // pixels in width at its own height, and they meet at x 400 to span 0 to 800.
    const struct {
        gpu::Rect dest, source;
    } halves[] = {{{0, 243, 400, 363}, {0, 0, 200, 120}},
                  {{400, 243, 800, 363}, {0, 120, 200, 240}}};
    for (const auto& h : halves) {
        if (const HRESULT hr = plane.DrawQuadRect(h.dest, texture, &h.source, 1, 1, 0); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                            text::Cp932("CMMPlane::Blt() の実行に失敗"));
    }

    BandStates(plane, true);
    const auto a = static_cast<std::uint32_t>(work.m_line.GetValue() * 255.0f) & 0xFF;
    // The line is three quads that must share their edges at 160 and 608. Vertices 0 and 2 are the
    // left side and 1 and 3 the right, so {0, a, 0, a} rises from clear to a and {a, 0, a, 0}
    // falls back again. No texture is given, as the vertex colour is the whole picture.
    const struct {
        gpu::Rect dest;
        std::uint32_t alpha[4];
    } lines[] = {{{96, 300, 160, 302}, {0, a, 0, a}},
                 {{160, 300, 608, 302}, {a, a, a, a}},
                 {{608, 300, 672, 302}, {a, 0, a, 0}}};
    for (const auto& l : lines) {
        for (std::uint32_t v = 0; v < 4; ++v)
            plane.SetVertexDiffuse(v, l.alpha[v] << 24 | 0xFFFFFF);
        if (Failed(plane.DrawQuadRect(l.dest, nullptr, nullptr, 1, 1, 0)))
            return E_FAIL;
    }

    BandStates(plane, false);
    const auto caption = static_cast<std::uint8_t>(work.m_caption.GetValue() & 0xFF);
    plane.SetQuadDiffuseAll(std::uint32_t{caption} << 24 | 0xFFFFFF);
    plane.SetDepth(0);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kCaptionX.size()); ++k) {
        // The cells stand in one column, 46 wide and 34 high. Cell 2, for instance, takes rows 68
        // to 102.
        const gpu::Rect source{200, 34 * k, 246, 34 * k + 34};
        if (const HRESULT hr =
                plane.DrawQuadCentred(static_cast<float>(kCaptionX[static_cast<std::size_t>(k)]),
                                      static_cast<float>(kCaptionY), texture, &source, 1, 1, 270);
            Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                            text::Cp932("CWork_BattleIn::PlaneCtrlDraw() の実行に失敗"));
    }
    // The drawer keeps its vertex colours, so the caption's alpha would otherwise carry over to
    // whatever is drawn with it next.
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    return S_OK;
}

TaskResult TDrBattleIn(CTaskInfo* node) {
    CWork_BattleIn* work = BattleInWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    return DrawInSlgScene(work, SRCLOC,
                          [&] { return DrawTransition(*work, engine::GetSLGSpriteDrawer()); });
}

// ---- the effect --------------------------------------------------------------------

// Copies from the transformed picture back towards the untransformed
// screen, each fainter than the one before.
HRESULT DrawZoomBlur(CWork_BattleInEffect& work) {
    CVTexture* picture = engine::g_BloomTexture1;
    if (picture == nullptr)
        return S_OK;
    const auto b = static_cast<std::uint8_t>(work.m_counters[0].GetValue() & 0xFF);
    // Below a brightness of 8 this is 0 and the loop draws nothing, which is the case in the
    // effect's first moments.
    const std::uint32_t n = BattleInBlurCopies(b);
    engine::CLinearCounter x, y;
    engine::CAccelMotion sx, sy, r;
    x.Start(static_cast<int>(n), work.m_counters[1].GetValue(), 0);
    y.Start(static_cast<int>(n), work.m_counters[2].GetValue(), 0);
    sx.StartMs(n, work.m_motions[0].GetValue(), 1.0f, 0);
    sy.StartMs(n, work.m_motions[1].GetValue(), 1.0f, 0);
    r.StartMs(n, work.m_motions[2].GetValue(), 0.0f, 0);
    engine::CMMPlane& plane = engine::GetSLGSpriteDrawer();
    if (work.m_bAdditive != 0)
        plane.SetAdditiveBlendStates();
    (void)engine::SLGSetLinerFiler(plane.Device(), true, true);
    for (std::uint32_t k = 0; k < n; ++k) {
        // Cannot fall below zero, because k stays under b / 8. With b at 160 the alphas run 160,
        // 152 and so on down to 8.
        plane.SetQuadAlphaAll(static_cast<std::uint8_t>(b - kBlurStep * k));
        const std::int32_t left = x.GetValue() + 400, top = y.GetValue() + 300;
        const float scaleX = sx.GetValue(), scaleY = sy.GetValue();
        // The pivot is the middle of the scaled picture, 400 by 300 at scale 1 and 1000 by 750 at
        // 2.5, so it has to be set again for each copy.
        plane.SetPivot(400.0f * std::fabs(scaleX), 300.0f * std::fabs(scaleY));
        (void)plane.Blt({left, top, left + kVirtualScreenWidth, top + kVirtualScreenHeight},
                        picture, nullptr, scaleX, scaleY, static_cast<std::int32_t>(r.GetValue()));
        (void)x.Step(1);
        (void)y.Step(1);
        (void)sx.UpdateMs(1u);
        (void)sy.UpdateMs(1u);
        (void)r.UpdateMs(1u);
    }
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    // Put back even when the additive states weren't chosen, so that later users of the drawer
    // find normal blending.
    plane.SetAlphaBlendStates();
    return S_OK;
}

// Has no end of its own: finished ramps keep their last values until the kill call replaces this
// state. Held fast-forward makes the time run four times as fast here, whereas the transition
// jumps straight to its end.
TaskResult TMvBattleInEffect_Run(CTaskInfo* node) {
    CWork_BattleInEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMsFast();
    for (engine::CLinearCounter& c : work->m_counters)
        (void)c.Step(static_cast<int>(ms));
    for (engine::CAccelMotion& m : work->m_motions)
        (void)m.UpdateMs(ms);
    return TaskResult::Continue;
}

// The transform the picture has reached when the duration is over: an offset in pixels, the two
// scales and a rotation. Each pattern serves two neighbouring variants.
struct SBlurPattern {
    std::int32_t x, y;
    float scaleX, scaleY, degrees;
};
constexpr std::array<SBlurPattern, 4> kPatterns{{
    {-150, -300, 2.5f, 2.5f, 25.0f},
    {0, 0, 2.0f, 2.0f, 0.0f},
    {150, 0, 1.0f, 1.0f, 0.0f},
    {-150, 0, 1.0f, 1.0f, 0.0f},
}};

// The variant packs two choices: its lowest bit picks additive blending and the rest picks the
// pattern. Variant 5 is additive with pattern 2, a slide of 150 pixels to the right without zoom.
template <std::uint32_t Variant>
TaskResult TMvBattleInEffect_SetUp(CTaskInfo* node) {
    CWork_BattleInEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (Variant % 2 != 0)
        work->m_bAdditive = 1;
    const SBlurPattern& p = kPatterns[Variant / 2];
    const auto steps = static_cast<int>(work->m_nDuration);
    work->m_counters[0].Start(steps, 0, static_cast<int>(kBlurBrightness));
    work->m_counters[1].Start(steps, 0, p.x);
    work->m_counters[2].Start(steps, 0, p.y);
    work->m_motions[0].StartMs(work->m_nDuration, 1.0f, p.scaleX, 0);
    work->m_motions[1].StartMs(work->m_nDuration, 1.0f, p.scaleY, 0);
    work->m_motions[2].StartMs(work->m_nDuration, 0.0f, p.degrees, 0);
    // Until this is set the draw function skips the task, so no frame is drawn from ramps that
    // haven't been started.
    work->m_fnDraw = &DrawZoomBlur;
    engine::EnableTask(node);
    node->SetMoveFunc(&TMvBattleInEffect_Run, nullptr);
    return TaskResult::Continue;
}

// Entry i must be set-up i. Raising the number of variants needs more entries here, as missing
// ones would silently become null, and a further pattern for each two variants.
constexpr std::array<engine::TaskFunc, kBattleInVariants> kSetUps{
    &TMvBattleInEffect_SetUp<0>, &TMvBattleInEffect_SetUp<1>, &TMvBattleInEffect_SetUp<2>,
    &TMvBattleInEffect_SetUp<3>, &TMvBattleInEffect_SetUp<4>, &TMvBattleInEffect_SetUp<5>,
    &TMvBattleInEffect_SetUp<6>, &TMvBattleInEffect_SetUp<7>};

TaskResult TDrBattleInEffect(CTaskInfo* node) {
    CWork_BattleInEffect* work = EffectWork(node);
    if (work == nullptr || work->m_fnDraw == nullptr)
        return TaskResult::Continue;
    return DrawInSlgScene(
        work, SRCLOC, [&] { return work->m_fnDraw(*work); },
        text::Cp932("描画関数の実行に失敗しました"));
}

}  // namespace

HRESULT TMakeBattleIn(CTaskInfo* parent, CTaskInfo** slot) {
    CWork_BattleIn* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kBattleInMovePriority, &TMvBattleIn_FadeIn,
                                 kBattleInDrawPriority, &TDrBattleIn},
                    &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // Enabling is left to a plain S_OK, but the fade-in below is started on any success.
    if (made == S_OK)
        engine::EnableTask(*slot);
    work->m_band.Start(static_cast<int>(kBandMs), 0, 255);
    work->m_caption.Start(static_cast<int>(kCaptionMs), 0, 255);
    work->m_line.StartMs(kLineMs, 0.0f, 1.0f, 1);
    return S_OK;
}

// Only swaps the move state, so the task is still alive on return and the caller has to poll for
// its end. With flag 0 the caption's fade keeps it there for about 800 ms unless fast-forward is
// held.
HRESULT TCtrlChild_BattleInKill(CTaskInfo* node, std::uint32_t flag) {
    if (node != nullptr)
        node->SetMoveFunc(flag == 0 ? &TMvBattleIn_FadeOutStart : &SlgTaskClose, nullptr);
    return S_OK;
}

bool IsBattleInAlive(const CTaskInfo* node) {
    return node != nullptr && engine::IsTaskAlive(node);
}

HRESULT TMakeBattleInEffect(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t ms) {
    CWork_BattleInEffect* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kBattleInEffectMovePriority, &engine::NullMove,
                                 kBattleInEffectDrawPriority, &TDrBattleInEffect},
                    &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // Must be stored before the set-up state runs, because that state reads it as the length of
    // all its ramps.
    work->m_nDuration = ms;
    const auto variant = static_cast<std::uint32_t>(lib::TheRandom().Next()) % kBattleInVariants;
    (*slot)->SetMoveFunc(BattleInEffectSetUp(variant), nullptr);
    return S_OK;
}

HRESULT TCtrlChild_BattleInEffectKill(CTaskInfo* node) {
    if (node != nullptr)
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    return S_OK;
}

engine::TaskFunc BattleInEffectSetUp(std::uint32_t variant) {
    return kSetUps[variant % kBattleInVariants];
}

// Only the low byte counts, and the division rounds down: 160 gives 20 and 7 gives 0.
std::uint32_t BattleInBlurCopies(std::uint32_t brightness) {
    return (brightness & 0xFF) / kBlurStep;
}

}  // namespace talvenia::game::slg
