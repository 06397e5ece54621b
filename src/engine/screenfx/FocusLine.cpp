/*
 * Draws short-lived wedges that grow from outside the area towards a centre point, optionally over
 * a radial blur of the screen. Update ages and removes lines and spawns new ones; Draw turns each
 * live line into two triangles in a buffer sized by SetCapacity. Setters that move the area or
 * centre only raise geometryChanged_, and the next Update aims the live lines again. The task work
 * configures one CFocusLine, steps it each frame, and after a stop waits for the last line to die.
 * Presets fill the parameter record the task is made from.
 */
#include "engine/screenfx/FocusLine.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/draw2d/BlendFunc.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/screenfx/EffectTask.h"
#include "lib/random/Random15.h"
#include "platform/gpu/Math.h"
#include "platform/gpu/States.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

HRESULT Refuse() {
    return ReportErrorHr(SRCLOC, E_INVALIDARG);
}

bool InRange(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) {
    return v >= lo && v <= hi;
}

// The difference of two 32-bit values can need 33 bits, so it is clamped instead of wrapping.
std::int32_t Saturate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

// A random part of range: from 0 towards range, never reaching it, so a
// minimum above its maximum still gives values between the two.
std::int64_t RandomPart(std::int32_t range) {
    if (range == 0)
        return 0;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t magnitude = range < 0 ? -std::int64_t{range} : std::int64_t{range};
    // For a range of -5, a draw of 12 gives 12 % 5 = 2 and so -2.
    const std::int64_t part = TheRandom().Next() % magnitude;
    return range < 0 ? -part : part;
}

}  // namespace

// Converting NaN or an out-of-range double to an integer is undefined, hence the tests before the
// cast. The cast truncates: 0.7f lies just below 0.7 and gives 699.
std::int32_t CFocusLine::ToThousandths(double factor) {
    const double v = factor * 1000.0;
    if (std::isnan(v))
        return 0;
    if (v <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (v >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

HRESULT CFocusLine::SetCapacity(std::uint32_t n) {
    if (!InRange(n, 1, kMaxCapacity))
        return Refuse();
    // The sprite for the blur is created once; later calls only resize the line buffer.
    if (sprite_.GetCapacity() == 0) {
        const HRESULT hr = sprite_.Create(kBlurQuads);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (n != capacity_) {
        // Six vertices per line, two triangles. Depth and w are preset here, and Draw overwrites
        // the entries it uses.
        vertices_.assign(std::size_t{n} * 6, CColourVertex{0, 0, 0.5f, 1.0f, 0});
        capacity_ = n;
        for (Line& line : lines_)
            Aim(line);
    }
    return S_OK;
}

HRESULT CFocusLine::SetSpawnInterval(std::uint32_t ms) {
    // The lower bound matters: Update subtracts the interval in a loop that would never end at 0.
    if (!InRange(ms, 1, 1000))
        return Refuse();
    interval_ = ms;
    return S_OK;
}

HRESULT CFocusLine::SetSpawnCount(std::uint32_t n) {
    if (!InRange(n, 1, 100))
        return Refuse();
    perInterval_ = n;
    return S_OK;
}

HRESULT CFocusLine::SetLineLife(std::uint32_t ms) {
    if (!InRange(ms, 1, 1000))
        return Refuse();
    life_ = ms;
    return S_OK;
}

HRESULT CFocusLine::SetArea(const gpu::Rect* area) {
    const gpu::Rect whole{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    // A null area means the whole virtual screen.
    const gpu::Rect& a = area ? *area : whole;
    if (a.Empty())
        return Refuse();
    left_ = static_cast<float>(a.left);
    top_ = static_cast<float>(a.top);
    right_ = static_cast<float>(a.right);
    bottom_ = static_cast<float>(a.bottom);
    geometryChanged_ = true;
    return S_OK;
}

HRESULT CFocusLine::SetCentre(const SFocusPoint* centre) {
    if (!centre)
        return Refuse();
    // Setting the same centre again leaves the flag alone and spares aiming every line anew.
    if (centre->x != static_cast<std::int32_t>(centreX_) ||
        centre->y != static_cast<std::int32_t>(centreY_))
        geometryChanged_ = true;
    centreX_ = static_cast<float>(centre->x);
    centreY_ = static_cast<float>(centre->y);
    return S_OK;
}

HRESULT CFocusLine::SetLengthRange(float minimum, float maximum) {
    lengthMin_ = ToThousandths(minimum);
    // Stored as minimum plus range, the form RandomPart needs. For 0.3f to 0.6f that is 300 and
    // 300, so lengths run from 0.300 to 0.599.
    lengthRange_ = ToThousandths(static_cast<double>(maximum) - minimum);
    return S_OK;
}

HRESULT CFocusLine::SetWidthRange(std::int32_t minimum, std::int32_t maximum) {
    widthMin_ = minimum;
    // The maximum itself is not reached: 4 to 10 is stored as 4 and 6 and gives widths of 4 to 9.
    widthRange_ = Saturate(std::int64_t{maximum} - minimum);
    return S_OK;
}

HRESULT CFocusLine::SetAlpha(std::uint8_t alpha) {
    alpha_ = alpha;
    return S_OK;
}

HRESULT CFocusLine::SetColour(std::uint32_t bgr) {
    // Red is the lowest byte: 0x00102030 gives red 0x30, green 0x20, blue 0x10. The top byte is
    // ignored.
    red_ = static_cast<std::uint8_t>(bgr);
    green_ = static_cast<std::uint8_t>(bgr >> 8);
    blue_ = static_cast<std::uint8_t>(bgr >> 16);
    return S_OK;
}

HRESULT CFocusLine::SetBlurStrength(std::uint8_t strength) {
    blur_ = strength;
    return S_OK;
}

HRESULT CFocusLine::SetFlags(std::uint32_t flags) {
    flags_ = flags;
    return S_OK;
}

HRESULT CFocusLine::SetSpawning(bool on) {
    // Only a real change resets the timer, so spawning starts with a full interval and no backlog,
    // while a repeated call has no effect.
    if (on != spawning_)
        spawnTimer_ = 0;
    spawning_ = on;
    return S_OK;
}

// Computes everything about a line that does not change with age, so Draw only has to scale it.
// Needs angle, length and width set, and runs again when the geometry changes.
void CFocusLine::Aim(Line& line) const {
    const float hx = (right_ - left_) / 2 + line.width;
    const float hy = (bottom_ - top_) / 2 + line.width;
    // The base sits on a circle around (400, 300) that passes outside the area's corners. An area
    // of 800 by 600 and a width of 10 give 410 and 310, so r is about 514; angle 0 puts the base
    // at (400, 814).
    const float r = std::sqrt(hx * hx + hy * hy);
    line.baseX = 400.0f + r * std::sin(line.angle);
    line.baseY = 300.0f + r * std::cos(line.angle);
    // Length is the fraction of the way from base to centre: 0.5 ends the line halfway.
    line.tipX = (centreX_ - line.baseX) * line.length;
    line.tipY = (centreY_ - line.baseY) * line.length;
    const float n = std::sqrt(line.tipX * line.tipX + line.tipY * line.tipY);
    // A line of length 0 has no direction; zero is used in place of a division by zero.
    const float ux = n > 0 ? line.tipX / n : 0.0f, uy = n > 0 ? line.tipY / n : 0.0f;
    const gpu::Matrix quarter = gpu::MatrixRotationZ(std::numbers::pi_v<float> / 2);
    const float half = line.width / 2;
    // The unit direction turned by a quarter and scaled to half the width: the offset from the
    // base to one side corner.
    line.halfX = (ux * quarter(0, 0) + uy * quarter(1, 0)) * half;
    line.halfY = (ux * quarter(0, 1) + uy * quarter(1, 1)) * half;
    line.negHalfX = -line.halfX;
    line.negHalfY = -line.halfY;
}

void CFocusLine::Spawn() {
    // At capacity the new line is silently dropped.
    if (lines_.size() >= capacity_)
        return;
    Line line{};
    line.length = static_cast<float>(std::int64_t{lengthMin_} + RandomPart(lengthRange_)) * 0.001f;
    line.width = static_cast<float>(std::int64_t{widthMin_} + RandomPart(widthRange_));
    // Angles come in tenths of a degree: a remainder of 900 is 90 degrees.
    line.angle =
        static_cast<float>(TheRandom().Next() % 3600) * 2.0f * std::numbers::pi_v<float> / 3600.0f;
    // Colour is fixed at birth, so SetColour affects later lines only, while alpha is applied at
    // drawing time and affects live lines too.
    line.r = red_;
    line.g = green_;
    line.b = blue_;
    Aim(line);
    lines_.push_back(line);
}

HRESULT CFocusLine::Update(std::uint32_t ms) {
    // Ageing comes before spawning, so lines made in this call start at age 0 and are not charged
    // with this frame's time.
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (geometryChanged_)
            Aim(*it);
        it->age += ms;
        // Lines that reach their life are erased, so progress stays below 1 for those kept.
        if (it->age < life_) {
            it->progress = static_cast<float>(it->age) / static_cast<float>(life_);
            ++it;
        } else {
            it = lines_.erase(it);
        }
    }
    if (spawning_) {
        spawnTimer_ += ms;
        // Catches up after a long frame: 16 ms at an interval of 2 runs 8 rounds. A remainder
        // carries over to the next call.
        while (spawnTimer_ >= interval_) {
            for (std::uint32_t i = 0; i < perInterval_; ++i)
                Spawn();
            spawnTimer_ -= interval_;
        }
    }
    // With bit 1 set, the spread of the blur switches between 1.0 and 0.8 once 30 ms or more have
    // gathered; any excess is dropped.
    if ((flags_ & 2) && blur_ != 0) {
        flickerTimer_ += ms;
        if (flickerTimer_ > 29) {
            flickerTimer_ = 0;
            flickerOn_ = !flickerOn_;
            blurStep_ = flickerOn_ ? 1.0f : 0.8f;
        }
    } else {
        blurStep_ = 1.0f;
    }
    // Cleared only after the loop, so every live line has been aimed; lines spawned above already
    // used the current geometry.
    geometryChanged_ = false;
    return S_OK;
}

std::uint16_t CFocusLine::BlurAlpha(std::uint32_t strength, std::uint32_t k) {
    // Later copies are fainter: at a strength of 128, k = 0 gives 128 - 58 = 70 and k = 5 gives
    // 128 - 114 = 14.
    const double f = std::pow((k + 1) / 8.0, 0.38);
    return static_cast<std::uint16_t>(strength - static_cast<std::uint32_t>(strength * f));
}

void CFocusLine::LineVertices(const Line& line, std::uint8_t alpha, CColourVertex out[6]) {
    const float p = line.progress;
    std::uint32_t c = 0;
    float d = 1.0f;
    // The first half of life grows the wedge at full alpha, the second fades it at full size.
    // Progress 0.25 gives d = 0.5 and c = 255; 0.75 gives d = 1 and c = 127, which an alpha of 128
    // turns into a = 63.
    if (p < 0.5f) {
        c = 255;
        d = 2 * p;
    } else if (p < 1.0f) {
        c = static_cast<std::uint32_t>((1 - p) * 2 * 255);
    }
    const std::uint32_t a = c * alpha / 255;
    const std::uint32_t rgb = std::uint32_t{line.r} << 16 | std::uint32_t{line.g} << 8 | line.b;
    // Tip and side corners carry alpha 0 and only the base has a, so the line fades towards its
    // point and its edges.
    const CColourVertex tip{line.baseX + line.tipX * d, line.baseY + line.tipY * d, 0.5f, 1.0f,
                            rgb};
    const CColourVertex base{line.baseX, line.baseY, 0.5f, 1.0f, a << 24 | rgb};
    const CColourVertex s1{line.baseX + line.halfX * d, line.baseY + line.halfY * d, 0.5f, 1.0f,
                           rgb};
    const CColourVertex s2{line.baseX + line.negHalfX * d, line.baseY + line.negHalfY * d, 0.5f,
                           1.0f, rgb};
    out[0] = tip;
    out[1] = base;
    out[2] = s1;
    out[3] = tip;
    out[4] = s2;
    out[5] = base;
}

HRESULT CFocusLine::DrawBlur() {
    g_Graphics.ApplyDefaultStateBlock();
    HRESULT hr = g_Graphics.ApplyTextureFilter(0);
    // The copy is taken before any line of this frame is drawn, so the blur contains none of them.
    if (Succeeded(hr))
        hr = screenfx::CopyScreen();
    if (Failed(hr))
        return hr;
    sprite_.Clear();
    hr = sprite_.SetBlendMode(0);
    if (Succeeded(hr))
        hr = sprite_.SetTexture(ScreenCopyTexture);
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    const auto cx = static_cast<std::int32_t>(centreX_), cy = static_cast<std::int32_t>(centreY_);
    std::uint32_t k = 0;
    for (int j = 1; j <= 3 && Succeeded(hr); ++j)
        for (const float sign : {-1.0f, 1.0f}) {
            // Copies alternate smaller and larger around the centre: 0.99, 1.01, 0.98, 1.02, 0.97,
            // 1.03 at a step of 1.0. k rises with each, so the farther copies are the fainter
            // ones.
            const float scale = 1.0f + sign * static_cast<float>(j) * blurStep_ / 100.0f;
            if (Succeeded(hr))
                hr = sprite_.AddTransformedQuad(cx, cy, &screen, static_cast<float>(cx),
                                                static_cast<float>(cy), scale, scale, 0.0f,
                                                0xFFFFFFFF, BlurAlpha(blur_, k));
            ++k;
        }
    if (Succeeded(hr))
        hr = sprite_.Draw(&g_Graphics, nullptr);
    (void)sprite_.SetTexture(nullptr);  // unbinding cannot fail in a way that matters here
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CFocusLine::Draw() {
    // Capacity stays 0 until SetCapacity has succeeded; before that there is no vertex buffer to
    // fill.
    if (capacity_ == 0)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    g_Graphics.ResetViewport();
    g_Graphics.SetDefaultTransforms();
    // The blur covers the screen, so it has to come before the lines.
    if (flags_ & 1) {
        const HRESULT hr = DrawBlur();
        if (Failed(hr))
            return hr;
    }
    if (lines_.empty())
        return S_OK;
    // Ends as the number of lines: 3 lines fill 18 vertices and are drawn as 6 triangles.
    std::size_t n = 0;
    for (const Line& line : lines_)
        LineVertices(line, alpha_, &vertices_[6 * n++]);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    if (!device)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Held until return, so another thread that takes this lock cannot change states between the
    // settings and the draw.
    const std::lock_guard<std::recursive_mutex> hold(device->Lock());
    // Fixed, valid states on a present device: none is refused.
    (void)device->SetFVF(kColourVertexFvf);
    (void)device->SetTexture(0, {});
    GsBlendFunc::IBlendFuncBase* blend = GsBlendFunc::GetBlendFunc(0);
    HRESULT hr = blend->ApplyRenderStateAlt(device, 1);
    if (Succeeded(hr))
        hr = blend->ApplyTextureStageAlt(device, 0);
    (void)device->SetRenderState(gpu::rs::Clipping, 1);  // fixed, valid states, as above
    (void)device->SetRenderState(gpu::rs::Lighting, 0);
    (void)device->SetRenderState(gpu::rs::ZEnable, 0);
    (void)device->SetRenderState(gpu::rs::ZWriteEnable, 0);
    (void)device->SetRenderState(gpu::rs::CullMode, gpu::rsv::CullNone);
    (void)device->SetRenderState(gpu::rs::Wrap0, 0);
    if (Succeeded(hr))
        hr =
            device->DrawPrimitiveUP(gpu::Primitive::TriangleList, static_cast<std::uint32_t>(2 * n),
                                    vertices_.data(), sizeof(CColourVertex));
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

// ---- the task

HRESULT CTWork_FocusLine::Init(CTaskInfo* node, std::uint32_t stopAfter, const SFocusLineParam& r,
                               bool honour) {
    const gpu::Rect whole{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    const SFocusPoint centre{r.centreX, r.centreY};
    // Every setter runs, in this order, even after one fails; the loop below returns the first
    // failure. At 2 ms intervals, 6 lines a round and a life of 200 ms, about 600 lines live at
    // once, within the 1000.
    const HRESULT results[] = {lines_.SetCapacity(1000),
                               lines_.SetSpawnCount(r.perInterval),
                               lines_.SetSpawnInterval(r.interval),
                               lines_.SetArea(&whole),
                               lines_.SetCentre(&centre),
                               lines_.SetLineLife(r.life),
                               lines_.SetLengthRange(r.lengthMin, r.lengthMax),
                               lines_.SetWidthRange(r.widthMin, r.widthMax),
                               lines_.SetAlpha(r.alpha),
                               lines_.SetColour(r.colour),
                               lines_.SetBlurStrength(r.blur),
                               lines_.SetFlags(r.flags)};
    for (const HRESULT hr : results)
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    node_ = node;
    // A stopAfter of 0 means no time limit: the effect runs until Stop.
    stopping_ = stopAfter != 0;
    countdown_ = stopAfter;
    honour_ = honour;
    return S_OK;
}

// Ends spawning at once but lets live lines finish; Step disables the task when none is left.
void CTWork_FocusLine::Stop() {
    stopping_ = true;
    countdown_ = 0;
    (void)lines_.SetSpawning(false);  // always succeeds
}

HRESULT CTWork_FocusLine::Step(CTaskInfo* node, std::uint32_t ms) {
    const HRESULT hr = lines_.Update(ms);
    if (Failed(hr))
        return hr;
    if (stopping_) {
        // With 100 ms and frames of 16, six steps leave 4, and the seventh ends the countdown.
        if (ms < countdown_) {
            countdown_ -= ms;
        } else {
            countdown_ = 0;
            (void)lines_.SetSpawning(false);  // always succeeds
            // Update has already run, so lines that died in this step count as gone.
            if (lines_.Lines().empty())
                (void)node->Disable();  // the effect ends either way; reported inside
        }
    }
    return S_OK;
}

HRESULT TMakeFocusLine(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t stopAfter,
                       const SFocusLineParam* record, std::uint32_t movePriority,
                       std::uint32_t drawPriority, bool honour) {
    if (!record)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTWork_FocusLine>(slot, &node);
    if (!work)
        return E_FAIL;
    const HRESULT hr = work->Init(node, stopAfter, *record, honour);
    // The node exists by now, so a refused parameter has to release it as well as return the code.
    if (Failed(hr))
        return screenfx::AbandonEffectTask(node, hr);
    return screenfx::StartEffectTask(node, parent, movePriority, drawPriority,
                                     &screenfx::EffectMove<CTWork_FocusLine>,
                                     &screenfx::EffectDraw<CTWork_FocusLine>);
}

HRESULT StopFocusLine(CTaskInfo* node) {
    return screenfx::ChangeEffect<CTWork_FocusLine>(node, [](CTWork_FocusLine& w) { w.Stop(); });
}

namespace {

// Only what differs between presets; interval, life and default centre are the same for all and
// set in MakeFocusLinePreset.
struct Preset {
    std::uint32_t perInterval;
    float lengthMin, lengthMax;
    std::int32_t widthMin, widthMax;
    std::uint8_t alpha, blur;
};

// Callers choose by position, so reordering the rows changes what an existing preset number gives.
constexpr Preset kPresets[12] = {
    {2, 0.3f, 0.6f, 4, 10, 128, 128},  {3, 0.5f, 0.7f, 4, 10, 148, 200},
    {4, 0.7f, 0.9f, 4, 10, 158, 255},  {2, 0.3f, 0.6f, 8, 20, 128, 128},
    {4, 0.7f, 0.9f, 8, 20, 158, 200},  {3, 0.5f, 0.7f, 8, 20, 148, 255},
    {2, 0.3f, 0.6f, 16, 40, 128, 128}, {3, 0.5f, 0.7f, 16, 40, 148, 200},
    {4, 0.7f, 0.9f, 16, 40, 158, 255}, {6, 0.2f, 0.5f, 4, 40, 128, 128},
    {6, 0.2f, 0.7f, 4, 40, 148, 200},  {6, 0.2f, 1.0f, 4, 40, 158, 255},
};

}  // namespace

HRESULT MakeFocusLinePreset(SFocusLineParam* record, std::uint32_t preset,
                            const SFocusPoint* centre, std::uint32_t colour, bool blur,
                            bool flicker) {
    if (!record || preset >= 12)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The values below follow the member order of SFocusLineParam: no flags, centre (400, 300), a
    // 2 ms interval and a life of 200 ms.
    const Preset& p = kPresets[preset];
    *record = {0,          400,        300,     2, p.perInterval, 200, p.lengthMin, p.lengthMax,
               p.widthMin, p.widthMax, p.alpha, 0, p.blur};
    if (centre) {
        record->centreX = centre->x;
        record->centreY = centre->y;
    }
    record->colour = colour;
    // Flicker only varies the blur, so it is ignored without it. The preset's blur strength is
    // stored either way, but Draw uses it only when bit 0 is set.
    if (blur)
        record->flags = flicker ? 3u : 1u;
    return S_OK;
}

}  // namespace talvenia::engine
