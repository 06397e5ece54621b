// The transition kinds: per-frame steps and draws over the captured old
// picture (see Transition.h).
#include <algorithm>
#include <cmath>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/DrawState2D.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/draw2d/Vertex2D.h"
#include "engine/effect/Transition.h"
#include "engine/effect/TransitionStart.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

// Row 0 holds the x factors and row 1 the y factors, with y growing downwards. Index 2 gives (1,
// 0), to the right, and index 5 gives (-1, 1), down and to the left; StartSlide multiplies them by
// the screen size.
const std::int8_t SlideDirectionTable[2][8] = {{0, 1, 1, 1, 0, -1, -1, -1},
                                               {-1, -1, 0, 1, 1, 1, 0, -1}};

namespace {

constexpr gpu::Rect kScreenRect{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlendNormal = 0, kBlendAdd = 1;
constexpr float kMinZoomScale = 0.01f;

// Fetches the task's work as the kind's own type. A failure is reported as fatal and comes back as
// null, which WithWork turns into TaskResult::Error.
template <class W>
W* KindWork(CTaskInfo* task) {
    W* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return nullptr;
    }
    return work;
}

std::uint32_t FrameTime() {
    return TheFrameTimer().GetFrameDelta();
}

// elapsed + ms, held at the time; the task is disabled once there.
std::uint32_t Advance(CTaskInfo* task, std::uint32_t elapsed, std::uint32_t time,
                      std::uint32_t ms = FrameTime()) {
    // The sum is taken in 64 bits, so an elapsed time near the 32-bit limit cannot wrap round to a
    // small value and restart the transition.
    const std::uint64_t t = std::uint64_t{elapsed} + ms;
    if (t < time)
        return static_cast<std::uint32_t>(t);
    (void)task->Disable();  // only clears the enable flags
    // Returning exactly the time, not the overshoot, makes the fractions the kinds derive from it
    // end at 1. With 990 of 1000 ms elapsed, a 33 ms frame gives 1000, not 1023.
    return time;
}

// A whole 800x600 picture (the top-left of its texture), pivot (0, 0).
void DrawPicture(CTexture* texture, float x, float y, std::uint32_t alpha, std::uint32_t blend) {
    // The source rectangle picks out the 800x600 picture, because the textures may be larger than
    // the screen. Alpha is held at 255 here, so callers may pass 256 for fully opaque, as the
    // cross-fade does on its first step.
    const HRESULT hr = draw2d::DrawSpriteF(
        &g_Graphics, nullptr, x, y, texture, &kScreenRect, 0, 0, 1, 1, 0, kWhite,
        static_cast<std::uint16_t>(std::min<std::uint32_t>(alpha, 255)), blend);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

// Puts what the screen shows at this moment into ScreenCopyTexture. The transition draws after the
// new scene, so a copy made before the old picture is drawn holds the new picture; one made later
// would hold both. Another call overwrites the previous copy.
void CopyScreen() {
    const HRESULT hr = g_Graphics.CopyScreenToTexture(ScreenCopyTexture);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

void DefaultState() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
}

// The device state of the kinds that draw their own vertices over the old
// picture: the format, the texture on stage 0, the normal blend and the
// fixed 2D states (no lighting, depth or culling).
void PrepareOwnVertices(gpu::Device* device, std::uint32_t fvf, CTexture* texture) {
    // The vertex format must match the layout of the vertices the caller then hands to the device:
    // CTransformVertex for the wipe, RollFlipVertex for the roll-flip.
    device->SetFVF(fvf);
    (void)device->SetTexture(0, texture->GetD3DTexturePtr());  // a live texture of this device
    GsBlendFunc::CDeviceStates states(device);
    (void)GsBlendFunc::Normal::ApplyRenderState(&states, 0xFF);  // fixed states: cannot fail
    (void)GsBlendFunc::Normal::ApplyTextureStage(&states, 0);    // fixed states, as above
    draw2d::ApplyFixed2DState(device);
}

// Runs draw inside a scene; nothing when the scene does not begin.
template <class F>
TaskResult InScene(F draw) {
    // EndScene must pair with a BeginScene that succeeded, so a failed begin skips both the
    // drawing and the end. The task carries on, and the next draw pass tries again.
    if (Failed(g_Graphics.BeginScene()))
        return TaskResult::Continue;
    // The callback runs before InScene returns, which is why the callers' lambdas may capture
    // their locals by reference.
    draw();
    const HRESULT ended = g_Graphics.EndScene();
    if (Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return TaskResult::Continue;
}

// A kind whose old picture is missing stops itself; the rest of the program
// goes on.
TaskResult StopWithoutPicture(CTaskInfo* task) {
    Report(SRCLOC, ReportLevel::Error, "error");
    (void)task->Disable();  // only clears the enable flags
    return TaskResult::Continue;
}

// A kind's callback with its work; a task without one is a fatal fault.
template <class W, TaskResult (*F)(CTaskInfo*, W*)>
TaskResult WithWork(CTaskInfo* task) {
    // The kind's function is a template argument, so each pair of work type and function yields a
    // plain function whose address fits TaskFunc.
    W* w = KindWork<W>(task);
    return w ? F(task, w) : TaskResult::Error;
}

// Common start of the kinds: StartTransitionTask prepares the slot and the work, fill sets the
// kind's own arguments, and the task is then linked under the parent. On failure neither fill nor
// the linking happens and the error goes back to the caller.
template <class W, class Fill>
HRESULT StartKind(CTaskInfo** slot, CTaskInfo* parent, const char* name, TaskFunc move,
                  TaskFunc draw, std::uint32_t drawPriority, Fill fill) {
    CTaskWorkAlloc<W> alloc;
    CTWork_TransitionBase* base = nullptr;
    const HRESULT hr = StartTransitionTask(slot, name, alloc, move, draw, drawPriority, &base);
    if (Failed(hr))
        return hr;
    // The work is filled before the task is linked. The moves divide by time, whose default is 0,
    // so a task that could run with an unfilled work would divide by zero.
    fill(*dynamic_cast<W*>(base));
    LinkTask(parent, *slot);
    return S_OK;
}

// Cross-fade.

TaskResult CrossFadeMove(CTaskInfo* task, CTWork_Trans_CrossFade* w) {
    w->elapsed = Advance(task, w->elapsed, w->time);
    // Progress runs from 0 to 256 and is worked out in 64 bits, since elapsed * 256 passes 32 bits
    // once elapsed reaches 2^24 ms. At 250 of 1000 ms it is 64.
    w->progress = static_cast<std::uint32_t>(std::uint64_t{w->elapsed} * 256 / w->time);
    return TaskResult::Continue;
}

TaskResult CrossFadeDraw(CTaskInfo*, CTWork_Trans_CrossFade* w) {
    CVTexture* old = GetTransitionTexture(w);
    DefaultState();
    // The new scene is already on the screen, so fading the old picture out over it is enough. A
    // progress of 64 draws it with alpha 192, and 256 draws it with alpha 0.
    return InScene([&] { DrawPicture(old, 0, 0, 256 - w->progress, kBlendNormal); });
}

// Dissolve.

TaskResult DissolveMove(CTaskInfo* task, CTWork_Trans_Dissolve* w) {
    // Held in 64 bits so that the products with 256 and 255 below cannot overflow.
    const std::uint64_t t = w->elapsed = Advance(task, w->elapsed, w->time);
    // The level climbs in the first half and falls in the second. With a time of 1000, t = 250
    // gives 128, t = 500 gives 255, t = 750 gives 128 and t = 1000 gives 0. A time of 1 has a half
    // time of 0, but t < 0 is then never true, so the division by halfTime is not reached.
    w->firstHalf = t < w->halfTime ? 1 : 0;
    if (w->firstHalf)
        w->level = static_cast<std::uint32_t>(t * 256 / w->halfTime);
    else
        w->level =
            static_cast<std::uint32_t>(255 - (t - w->halfTime) * 255 / (w->time - w->halfTime));
    return TaskResult::Continue;
}

TaskResult DissolveDraw(CTaskInfo*, CTWork_Trans_Dissolve* w) {
    CVTexture* old = GetTransitionTexture(w);
    DefaultState();
    return InScene([&] {
        // The copy has to come before the old picture is drawn, because that covers the new scene
        // the first half still needs.
        CopyScreen();
        if (w->firstHalf) {
            // First half: the old picture hides the new scene, then the new one is added on top
            // with growing strength. By the middle the screen shows nearly the full sum of both.
            DrawPicture(old, 0, 0, 255, kBlendNormal);
            DrawPicture(ScreenCopyTexture, 0, 0, w->level, kBlendAdd);
        } else {
            // Second half: the new scene stays as it is on the screen and the old picture is added
            // with falling strength. It starts at 255, so it takes over from the same sum the
            // first half ended on.
            DrawPicture(old, 0, 0, w->level, kBlendAdd);
        }
    });
}

// Mosaic.

TaskResult MosaicMove(CTaskInfo* task, CTWork_Trans_Mosaic* w) {
    const std::uint32_t t = w->elapsed = Advance(task, w->elapsed, w->time);
    const float u = static_cast<float>(t) / static_cast<float>(w->time);
    // s rises from 0 to 1 at the middle and falls back to 0. The comparison is made in 64 bits
    // because t is unsigned and halfTime is signed.
    const float s = static_cast<std::int64_t>(t) < w->halfTime ? 2 * u : 2 * (1 - u);
    // The cube keeps the blocks small near both ends and lets them grow quickly around the middle.
    // At a quarter of the time s is 0.5, so the block is 12 pixels; at the middle it is 100. The
    // lower bound of 1 matters because the draw divides by the block size.
    w->blockSize = std::max(1, static_cast<std::int32_t>(s * s * s * 100));
    return TaskResult::Continue;
}

TaskResult MosaicDraw(CTaskInfo*, CTWork_Trans_Mosaic* w) {
    CVTexture* old = GetTransitionTexture(w);
    DefaultState();
    return InScene([&] {
        // Up to the middle the mosaic is made from the old picture, drawn over the new scene;
        // after that the new scene on the screen is used directly. The change falls where the
        // blocks are largest and hide it best.
        if (static_cast<std::int64_t>(w->elapsed) < w->halfTime) {
            if (!old) {
                Report(SRCLOC, ReportLevel::Error, "error");
                return;
            }
            DrawPicture(old, 0, 0, 255, kBlendNormal);
        }
        const std::int32_t b = w->blockSize;
        const float inverse = 1.0f / static_cast<float>(b);
        // First pass: the whole screen is copied and drawn back into its top-left corner at 1/b of
        // its size, leaving about one pixel for each block.
        CopyScreen();
        HRESULT hr = draw2d::DrawSprite(&g_Graphics, nullptr, 0, 0, ScreenCopyTexture, &kScreenRect,
                                        0, 0, inverse, inverse, 0, kWhite, 255, kBlendNormal);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
        // The reduced picture must be copied again before it is enlarged, since the texture still
        // holds the full-size one.
        CopyScreen();
        // The division rounds down, so one more column and row are taken to reach the right and
        // bottom edges. With b = 12, 800 / 12 is 66 and covers only 792 pixels; 67 columns cover
        // 804.
        const gpu::Rect small{0, 0, kVirtualScreenWidth / b + 1, kVirtualScreenHeight / b + 1};
        hr = draw2d::DrawSprite(&g_Graphics, nullptr, 0, 0, ScreenCopyTexture, &small, 0, 0,
                                static_cast<float>(b), static_cast<float>(b), 0, kWhite, 255,
                                kBlendNormal);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    });
}

// Slides.

TaskResult SlideMove(CTaskInfo* task, CTWork_Trans_Slide* w) {
    // Unlike the kinds that use Advance, a slide lets elapsed run past the time; the end is
    // handled by setting the offsets to their totals below.
    const std::uint64_t t = std::uint64_t{w->elapsed} + FrameTime();
    if (t < w->time) {
        // The fraction of the time that has passed, in 16.16 fixed point. At 250 of 1000 ms f is
        // 16384, and a total of 800 gives 800 * 16384 >> 16 = 200 pixels.
        const std::int64_t f = static_cast<std::int64_t>((t << 16) / w->time);
        w->currentX = static_cast<std::int32_t>((w->totalX * f) >> 16);
        w->currentY = static_cast<std::int32_t>((w->totalY * f) >> 16);
    } else {
        (void)task->Disable();  // only clears the enable flags
        // Set outright, so the final offset is exact whatever the last frame's length was.
        w->currentX = w->totalX;
        w->currentY = w->totalY;
    }
    // The sum may exceed 32 bits, so it is held at the largest value instead of wrapping.
    w->elapsed = static_cast<std::uint32_t>(std::min<std::uint64_t>(t, 0xFFFFFFFF));
    return TaskResult::Continue;
}

TaskResult SlideOutDraw(CTaskInfo* task, CTWork_Trans_Slide* w) {
    CVTexture* old = GetTransitionTexture(w);
    if (!old)
        return StopWithoutPicture(task);
    return InScene([&] {
        // Only the old picture moves; the new scene beneath it is uncovered as it leaves in the
        // chosen direction.
        DrawPicture(old, static_cast<float>(w->currentX), static_cast<float>(w->currentY), 255,
                    kBlendNormal);
    });
}

TaskResult SlideInDraw(CTaskInfo* task, CTWork_Trans_Slide* w) {
    CVTexture* old = GetTransitionTexture(w);
    if (!old)
        return StopWithoutPicture(task);
    return InScene([&] {
        // Copied first, while the screen still shows the new scene alone; the old picture then
        // covers it and the copy slides in on top.
        CopyScreen();
        DrawPicture(old, 0, 0, 255, kBlendNormal);
        // The offset is what remains of the way, so the new picture starts a full screen away and
        // ends at (0, 0). Direction 2 has a totalX of 800, so the picture enters from the right,
        // the side the direction names.
        DrawPicture(ScreenCopyTexture, static_cast<float>(w->totalX - w->currentX),
                    static_cast<float>(w->totalY - w->currentY), 255, kBlendNormal);
    });
}

HRESULT StartSlide(CTaskInfo** slot, CTaskInfo* parent, const char* name, TaskFunc draw,
                   std::uint32_t time, std::uint32_t direction, std::uint32_t drawPriority) {
    return StartKind<CTWork_Trans_Slide>(
        slot, parent, name, &WithWork<CTWork_Trans_Slide, &SlideMove>, draw, drawPriority,
        [&](CTWork_Trans_Slide& w) {
            w.time = ClampTransitionTime(time, 1);
            // Reduced to the table's eight columns, so 10 acts like 2.
            const std::uint32_t d = direction % 8;
            w.totalX = kVirtualScreenWidth * SlideDirectionTable[0][d];
            w.totalY = kVirtualScreenHeight * SlideDirectionTable[1][d];
        });
}

// Scroll.

struct ScrollPlace {
    // The top-left corners of both pictures for a scroll of d pixels. The four functions below
    // keep them exactly one screen apart, so they touch without a gap or overlap.
    std::int32_t newX, newY, oldX, oldY;
};
using ScrollPlacement = ScrollPlace (*)(std::int32_t d);

// At d = 150 the old picture's top is at -150 and the new one's at 450, right below the old one's
// last row.
ScrollPlace ScrollUp(std::int32_t d) {
    return {0, kVirtualScreenHeight - d, 0, -d};
}
ScrollPlace ScrollRight(std::int32_t d) {
    return {d - kVirtualScreenWidth, 0, d, 0};
}
ScrollPlace ScrollDown(std::int32_t d) {
    return {0, d - kVirtualScreenHeight, 0, d};
}
ScrollPlace ScrollLeft(std::int32_t d) {
    return {kVirtualScreenWidth - d, 0, -d, 0};
}

// The order is clockwise from up, as indices 0 to 3. The odd ones are horizontal, which
// CreateTransScroll relies on when it chooses between width and height.
constexpr ScrollPlacement ScrollDirectionTable[4] = {&ScrollUp, &ScrollRight, &ScrollDown,
                                                     &ScrollLeft};

TaskResult ScrollMove(CTaskInfo* task, CTWork_Trans_Scroll* w) {
    w->elapsed = Advance(task, w->elapsed, w->time);
    return TaskResult::Continue;
}

TaskResult ScrollDraw(CTaskInfo*, CTWork_Trans_Scroll* w) {
    CVTexture* old = GetTransitionTexture(w);
    const std::int64_t f = (std::int64_t{w->elapsed} << 16) / w->time;
    // Elapsed never exceeds the time, so f is at most 65536 and d at most the distance. Halfway
    // through a distance of 600, f is 32768 and d is 300.
    const auto d = static_cast<std::int32_t>((f * w->distance) >> 16);
    const ScrollPlace p = ScrollDirectionTable[w->direction % 4](d);
    DefaultState();
    return InScene([&] {
        CopyScreen();
        DrawPicture(ScreenCopyTexture, static_cast<float>(p.newX), static_cast<float>(p.newY), 255,
                    kBlendNormal);
        DrawPicture(old, static_cast<float>(p.oldX), static_cast<float>(p.oldY), 255, kBlendNormal);
    });
}

// Zoom.

float Curve(float e, std::uint32_t curve) {
    // Both curves keep 0 at 0 and 1 at 1, so they change only the pace. At 0.5 the fifth power
    // gives about 0.03 and the fifth root about 0.87.
    if (curve == 0x1000)
        return e * e * e * e * e;
    if (curve == 0x2000)
        return std::pow(e, 0.2f);
    return e;
}

// A strength below -1 would make a scale of 0 or less.
float ZoomScale(float e, float strength) {
    // The fraction 0 gives scale 1, the picture at its own size, and 1 gives 1 + strength. A
    // strength of 2 at 0.5 gives 2; a strength of -1 at 1 would give 0 and is held at 0.01.
    return std::max(e * strength + 1.0f, kMinZoomScale);
}

// One step for modes 0, 1 and 3. With invert, e runs from 1 down to 0, so scale1 starts at 1 +
// strength and settles at 1, and alpha falls from 255 to 0. Without it both run the other way.
void ZoomStep(CTaskInfo* task, CTWork_Trans_Zoom* w, std::uint32_t ms, bool invert, bool second) {
    const std::uint32_t t = w->elapsed = Advance(task, w->elapsed, w->time, ms);
    float e = static_cast<float>(t) / static_cast<float>(w->time);
    if (invert)
        e = 1.0f - e;
    // Taken before the curve is applied, so scale2 follows the plain fraction while scale1 and
    // alpha follow the curve.
    const float f = 1.0f - e;
    e = Curve(e, w->curve);
    w->scale1 = ZoomScale(e, w->strength);
    w->alpha = static_cast<std::int32_t>(e * 255.0f);
    if (second)
        w->scale2 = ZoomScale(f, w->strength);
}

// Mode 2 zooms in during the first half and back out during the second. Alpha is not an opacity
// here but a switch: 255 tells ZoomDraw to show the old picture and 0 the new one. The work's
// curve is not used.
void ZoomPulseStep(CTaskInfo* task, CTWork_Trans_Zoom* w, std::uint32_t ms) {
    const std::uint32_t t = w->elapsed = Advance(task, w->elapsed, w->time, ms);
    float c = static_cast<float>(t) / static_cast<float>(w->time);
    if (c > 0.5f) {
        w->alpha = 0;
        c = 1.0f - c;
    } else {
        w->alpha = 255;
    }
    // c is at most 0.5, so doubling it brings the range back to 0 to 1. With strength 2, a quarter
    // of the time gives 0.5^5 = 0.03125 and a scale of 1.0625; the middle gives 3.
    const float c2 = 2 * c;
    w->scale1 = ZoomScale(c2 * c2 * c2 * c2 * c2, w->strength);
}

void RunZoomStep(CTaskInfo* task, CTWork_Trans_Zoom* w, std::uint32_t ms) {
    switch (w->mode) {
        case 0:
            ZoomStep(task, w, ms, true, false);
            break;
        case 1:
            ZoomStep(task, w, ms, false, false);
            break;
        case 2:
            ZoomPulseStep(task, w, ms);
            break;
        default:
            ZoomStep(task, w, ms, true, true);
            break;
    }
}

// The picture zoomed about the screen centre.
void DrawZoomed(CTexture* texture, float scale, std::uint32_t alpha) {
    // At scale 2 the source is (200, 150) to (600, 450). Its middle is anchored at (400, 300) and
    // the doubled picture fills the screen.
    const gpu::Rect source = ZoomSourceRect(scale, scale);
    // The anchor stays on a whole source pixel.
    const std::int32_t halfWidth = (source.right - source.left) / 2;
    const std::int32_t halfHeight = (source.bottom - source.top) / 2;
    const HRESULT hr = draw2d::DrawSprite(
        &g_Graphics, nullptr, 400, 300, texture, &source, static_cast<float>(halfWidth),
        static_cast<float>(halfHeight), scale, scale, 0, kWhite,
        static_cast<std::uint16_t>(std::min<std::uint32_t>(alpha, 255)), kBlendNormal);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

TaskResult ZoomMove(CTaskInfo* task, CTWork_Trans_Zoom* w) {
    RunZoomStep(task, w, FrameTime());
    return TaskResult::Continue;
}

TaskResult ZoomDraw(CTaskInfo*, CTWork_Trans_Zoom* w) {
    CVTexture* old = GetTransitionTexture(w);
    if (!old) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Continue;
    }
    if (w->mode == 0)
        DefaultState();
    const HRESULT filtered = g_Graphics.ApplyTextureFilter(0);
    if (Failed(filtered))
        ReportHResultError(SRCLOC, filtered);
    const auto alpha = static_cast<std::uint32_t>(std::clamp(w->alpha, 0, 255));
    return InScene([&] {
        switch (w->mode) {
            case 0:
                // Mode 0: the new picture settles from its zoomed size to normal while the
                // unzoomed old one fades out over it.
                CopyScreen();
                DrawZoomed(ScreenCopyTexture, w->scale1, 255);
                DrawPicture(old, 0, 0, alpha, kBlendNormal);
                break;
            case 1:
                // Mode 1: the old picture zooms and fades out over the new scene already on the
                // screen. Alpha rises in this mode, hence the subtraction.
                DrawZoomed(old, w->scale1, 255 - alpha);
                break;
            case 2:
                CopyScreen();
                DrawZoomed(alpha != 0 ? static_cast<CTexture*>(old) : ScreenCopyTexture, w->scale1,
                           255);
                break;
            default:
                CopyScreen();
                // Mode 3: both pictures zoom. The new one settles to its own size while the old
                // one, drawn above it, zooms away and fades.
                DrawZoomed(ScreenCopyTexture, w->scale1, 255);
                DrawZoomed(old, w->scale2, alpha);
                break;
        }
    });
}

// Wipe.

TaskResult WipeMove(CTaskInfo* task, CTWork_Trans_Wipe* w) {
    w->elapsed = Advance(task, w->elapsed, w->time);
    // Progress is a distance in pixels along the wipe's direction, from 0 to travel.
    w->progress = static_cast<float>(w->elapsed) * w->travel / static_cast<float>(w->time);
    return TaskResult::Continue;
}

}  // namespace

// Neighbouring triangles wind in opposite directions, so this list needs culling turned off, which
// PrepareOwnVertices takes care of.
const std::uint16_t kWipeIndices[12] = {0, 1, 3, 1, 3, 4, 1, 2, 4, 2, 4, 5};

// Nothing is drawn behind P0, so the new scene shows there; the old picture fades in from P0 to P1
// and is opaque from P1 to P2. With angle 0, a band of 100 and a progress of 450, the three edges
// stand at x = 350, 450 and 800.
void WipeVertices(const CTWork_Trans_Wipe& w, float side, CTransformVertex* v) {
    // The far edge is pushed out once the band passes it. Otherwise the opaque part would fold
    // back over the fading one near the end.
    const float p = w.progress, q = p + w.bandWidth, r = std::max(w.travel, q);
    const float along[3] = {p, q, r};
    for (int k = 0; k < 3; ++k) {
        const float x = w.startX + along[k] * w.directionX;
        const float y = w.startY + along[k] * w.directionY;
        const std::uint32_t colour = k == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        v[k].Set(x, y, 0, 1, colour, x / side, y / side);
        v[k + 3].Set(x + w.acrossX, y + w.acrossY, 0, 1, colour, (x + w.acrossX) / side,
                     (y + w.acrossY) / side);
    }
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels. It comes after the texture coordinates are set, since those must come from the
    // unshifted positions.
    for (int k = 0; k < 6; ++k) {
        v[k].x -= 0.5f;
        v[k].y -= 0.5f;
    }
}

namespace {

TaskResult WipeDraw(CTaskInfo* task, CTWork_Trans_Wipe* w) {
    CVTexture* old = GetTransitionTexture(w);
    if (!old)
        return StopWithoutPicture(task);
    g_Graphics.ResetViewport();
    g_Graphics.ApplyDefaultStateBlock();
    return InScene([&] {
        CTransformVertex v[6];
        WipeVertices(*w, static_cast<float>(old->GetSize()), v);
        gpu::Device* device = g_Graphics.GetDevicePointer();
        PrepareOwnVertices(device, kTransformVertexFvf, old);
        const HRESULT hr = device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, 6, 4,
                                                          kWipeIndices, 101, v, sizeof v[0]);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
        (void)device->SetTexture(0, {});  // clearing a stage cannot fail
    });
}

// Roll-flip.

constexpr float kQuarterTurn = 1.5707964f;

// The order of the members is the order the vertex format below demands, and the size is passed to
// the device as the stride. Adding or moving a member means changing the format too.
struct RollFlipVertex {  // position, diffuse, one texture coordinate
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(RollFlipVertex) == 24);
constexpr std::uint32_t kRollFlipFvf = gpu::fvf::Xyz | gpu::fvf::Diffuse | gpu::fvf::Tex1;

void RollFlipStep(CTaskInfo* task, CTWork_Trans_RollFlip* w, std::uint32_t ms) {
    w->elapsed = Advance(task, w->elapsed, w->time, ms);
    // Half of the time gives about 0.785 radians, an eighth of a turn. At the full quarter turn
    // the picture stands edge-on to the camera.
    w->angle = static_cast<float>(w->elapsed) / static_cast<float>(w->time) * kQuarterTurn;
}

TaskResult RollFlipMove(CTaskInfo* task, CTWork_Trans_RollFlip* w) {
    RollFlipStep(task, w, FrameTime());
    return TaskResult::Continue;
}

// The camera sees a quad at z = 0 spanning x -400..400, y -300..300 as the
// whole screen, mirrored in both axes (world x = 400 on the left, y = 300 at
// the bottom); the half-pixel shift puts its corners on pixel edges.
void SetRollFlipTransforms(gpu::Device* device, bool verticalAxis, float angle) {
    const gpu::Matrix turn =
        verticalAxis ? gpu::MatrixRotationY(angle) : gpu::MatrixRotationX(angle);
    // The near plane is 500 away and the quad 1000, so the 400x300 window there spans 800x600 at
    // the quad. While turning, the quad's edges come as near as 600 and go as far as 1400, inside
    // the 500 to 1500 range.
    device->SetTransform(gpu::ts::Projection, gpu::MatrixPerspectiveLH(-400, -300, 500, 1500));
    device->SetTransform(gpu::ts::View, gpu::MatrixLookAtLH({0, 0, -1000}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(gpu::ts::World,
                         gpu::MatrixMultiply(turn, gpu::MatrixTranslation(0.5f, -0.5f, 0)));
}

TaskResult RollFlipDraw(CTaskInfo*, CTWork_Trans_RollFlip* w) {
    g_Graphics.ResetViewport();
    g_Graphics.ApplyDefaultStateBlock();
    const HRESULT filtered = g_Graphics.ApplyTextureFilter(0);
    if (Failed(filtered))
        ReportHResultError(SRCLOC, filtered);
    CVTexture* old = GetTransitionTexture(w);
    if (!old) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Continue;
    }
    return InScene([&] {
        // Must come before the old picture is drawn, because the copy is the new picture that may
        // turn in over it.
        CopyScreen();
        CTexture* turning = old;
        float angle = w->angle;
        if (w->newTurnsIn) {
            DrawPicture(old, 0, 0, 255, kBlendNormal);
            turning = ScreenCopyTexture;
            // The turning-in picture runs the angle backwards, starting edge-on and ending flat on
            // the screen. The turning-out old picture uses the angle as it is and uncovers the new
            // scene.
            angle = kQuarterTurn - angle;
        }
        const auto side = static_cast<float>(ScreenCopyTexture->GetSize());
        const float umax = kVirtualScreenWidth / side, vmax = kVirtualScreenHeight / side;
        // Texture u = 0 sits at x = 400 and v = vmax at y = 300 to match the mirrored camera. For
        // a texture side of 1024, umax is 0.78125 and vmax about 0.586.
        const RollFlipVertex quad[6] = {
            {400, 300, 0, 0xFFFFFFFF, 0, vmax},   {-400, 300, 0, 0xFFFFFFFF, umax, vmax},
            {400, -300, 0, 0xFFFFFFFF, 0, 0},     {-400, 300, 0, 0xFFFFFFFF, umax, vmax},
            {-400, -300, 0, 0xFFFFFFFF, umax, 0}, {400, -300, 0, 0xFFFFFFFF, 0, 0}};
        gpu::Device* device = g_Graphics.GetDevicePointer();
        SetRollFlipTransforms(device, w->verticalAxis != 0, angle);
        PrepareOwnVertices(device, kRollFlipFvf, turning);
        const HRESULT hr =
            device->DrawPrimitiveUP(gpu::Primitive::TriangleList, 2, quad, sizeof quad[0]);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
        (void)device->SetTexture(0, {});  // clearing a stage cannot fail
    });
}

}  // namespace

gpu::Rect ZoomSourceRect(float scaleX, float scaleY) {
    scaleX = std::max(scaleX, kMinZoomScale);
    scaleY = std::max(scaleY, kMinZoomScale);
    const float hw = kVirtualScreenWidth * 0.5f, hh = kVirtualScreenHeight * 0.5f;
    const auto cx = static_cast<std::int32_t>(hw), cy = static_cast<std::int32_t>(hh);
    // Rounded up so that the scaled source still covers the screen. At scale 3, 400 / 3 becomes
    // 134, and 268 source pixels give 804 on the screen. Scales below 1 give a rectangle reaching
    // beyond the screen, with negative left and top.
    const auto dx = static_cast<std::int32_t>(std::ceil(hw / scaleX));
    const auto dy = static_cast<std::int32_t>(std::ceil(hh / scaleY));
    return {cx - dx, cy - dy, cx + dx, cy + dy};
}

void WipeSetup(CTWork_Trans_Wipe* w, float angle, float bandWidth) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float hx = 400, hy = 300;
    // The top corners turned by -angle give the half extents along and
    // across the direction.
    float ex = 0, ey = 0;
    // The bottom corners are the top ones negated, so two corners are enough for the absolute
    // values. Angle 0 gives extents of 400 and 300, a quarter turn 300 and 400, and an eighth of a
    // turn about 495 for both.
    for (const float x : {-hx, hx}) {
        const float y = -hy;
        ex = std::max(ex, std::fabs(x * c + y * s));
        ey = std::max(ey, std::fabs(-x * s + y * c));
    }
    const auto turn = [&](float x, float y, float* ox, float* oy) {
        *ox = x * c - y * s;
        *oy = x * s + y * c;
    };
    // The start lies one band width before the screen's first corner along the direction, so at
    // progress 0 the fading band is still outside and the old picture covers the whole screen. The
    // sums are about the centre; adding hx and hy moves them to screen coordinates.
    turn(-ex - bandWidth, -ey, &w->startX, &w->startY);
    w->startX += hx;
    w->startY += hy;
    turn(1, 0, &w->directionX, &w->directionY);
    turn(0, 2 * ey, &w->acrossX, &w->acrossY);
    w->angle = angle;
    // The extra band width lets the transparent edge reach the far side, so nothing of the old
    // picture is left at the end. With angle 0 and a band of 100 the travel is 900.
    w->travel = 2 * ex + bandWidth;
    w->acrossLength = 2 * ey;
    w->progress = 0;
    w->bandWidth = bandWidth;
}

HRESULT CreateTransCrossFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                             std::uint32_t drawPriority) {
    return StartKind<CTWork_Trans_CrossFade>(
        slot, parent, "CrossFade", &WithWork<CTWork_Trans_CrossFade, &CrossFadeMove>,
        &WithWork<CTWork_Trans_CrossFade, &CrossFadeDraw>, drawPriority,
        [&](CTWork_Trans_CrossFade& w) { w.time = ClampTransitionTime(time, 1); });
}

HRESULT CreateTransDissolve(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                            std::uint32_t drawPriority) {
    return StartKind<CTWork_Trans_Dissolve>(slot, parent, "Dissolve",
                                            &WithWork<CTWork_Trans_Dissolve, &DissolveMove>,
                                            &WithWork<CTWork_Trans_Dissolve, &DissolveDraw>,
                                            drawPriority, [&](CTWork_Trans_Dissolve& w) {
                                                w.time = ClampTransitionTime(time, 1);
                                                w.halfTime = w.time / 2;
                                                // With the level still 0, a draw before the first
                                                // move shows the old picture alone.
                                                w.firstHalf = 1;
                                            });
}

HRESULT CreateTransMosaic(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                          std::uint32_t drawPriority) {
    return StartKind<CTWork_Trans_Mosaic>(
        slot, parent, "Mosaic", &WithWork<CTWork_Trans_Mosaic, &MosaicMove>,
        &WithWork<CTWork_Trans_Mosaic, &MosaicDraw>, drawPriority, [&](CTWork_Trans_Mosaic& w) {
            w.time = ClampTransitionTime(time, 10);
            w.halfTime = static_cast<std::int32_t>(w.time / 2);
        });
}

HRESULT CreateTransSlideOut(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                            std::uint32_t direction, std::uint32_t drawPriority) {
    return StartSlide(slot, parent, "SlideOut", &WithWork<CTWork_Trans_Slide, &SlideOutDraw>, time,
                      direction, drawPriority);
}

HRESULT CreateTransSlideIn(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                           std::uint32_t direction, std::uint32_t drawPriority) {
    return StartSlide(slot, parent, "SlideIn", &WithWork<CTWork_Trans_Slide, &SlideInDraw>, time,
                      direction, drawPriority);
}

HRESULT CreateTransScroll(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                          std::uint32_t direction, std::uint32_t distance,
                          std::uint32_t drawPriority) {
    return StartKind<CTWork_Trans_Scroll>(
        slot, parent, "Scroll", &WithWork<CTWork_Trans_Scroll, &ScrollMove>,
        &WithWork<CTWork_Trans_Scroll, &ScrollDraw>, drawPriority, [&](CTWork_Trans_Scroll& w) {
            w.time = ClampTransitionTime(time, 1);
            w.direction = direction % 4;
            // Odd directions scroll sideways and are limited by the width, even ones by the
            // height. The distance is unsigned, so a passed -1 is a huge value and becomes the
            // full size.
            const auto full = static_cast<std::uint32_t>(w.direction % 2 ? kVirtualScreenWidth
                                                                         : kVirtualScreenHeight);
            w.distance = std::min(distance, full);
        });
}

HRESULT CreateTransZoom(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                        std::uint32_t modeWord, float strength, std::uint32_t drawPriority) {
    const HRESULT hr = StartKind<CTWork_Trans_Zoom>(
        slot, parent, "Zoom", &WithWork<CTWork_Trans_Zoom, &ZoomMove>,
        &WithWork<CTWork_Trans_Zoom, &ZoomDraw>, drawPriority, [&](CTWork_Trans_Zoom& w) {
            w.time = ClampTransitionTime(time, 10);
            w.mode = modeWord & 0xFFF;
            if (w.mode > 3)
                w.mode = 0;
            w.curve = modeWord & 0xF000;
            w.strength = std::clamp(strength, -50.0f, 50.0f);
            w.elapsed = 0;
        });
    if (Failed(hr))
        return hr;
    auto* w = dynamic_cast<CTWork_Trans_Zoom*>((*slot)->GetWork());
    // A step of 0 ms sets the scales and alpha to their starting values without advancing the
    // time. The defaults would not do: a scale1 of 0 would be drawn as 0.01.
    RunZoomStep(*slot, w, 0);
    return S_OK;
}

HRESULT CreateTransWipe(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time, float angle,
                        std::uint32_t bandWidth, std::uint32_t drawPriority) {
    return StartKind<CTWork_Trans_Wipe>(
        slot, parent, "Wipe", &WithWork<CTWork_Trans_Wipe, &WipeMove>,
        &WithWork<CTWork_Trans_Wipe, &WipeDraw>, drawPriority, [&](CTWork_Trans_Wipe& w) {
            w.time = ClampTransitionTime(time, 1);
            WipeSetup(&w, angle, static_cast<float>(std::min<std::uint32_t>(bandWidth, 1000)));
        });
}

HRESULT CreateTransRollFlip(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                            std::uint32_t variant, std::uint32_t drawPriority) {
    const HRESULT hr = StartKind<CTWork_Trans_RollFlip>(
        slot, parent, "RollFlip", &WithWork<CTWork_Trans_RollFlip, &RollFlipMove>,
        &WithWork<CTWork_Trans_RollFlip, &RollFlipDraw>, drawPriority,
        [&](CTWork_Trans_RollFlip& w) {
            w.time = ClampTransitionTime(time, 1);
            if (variant > 3)
                variant = 0;
            w.verticalAxis = variant % 2 == 0 ? 1 : 0;
            w.newTurnsIn = variant < 2 ? 1 : 0;
            w.elapsed = 0;
        });
    if (Failed(hr))
        return hr;
    auto* w = dynamic_cast<CTWork_Trans_RollFlip*>((*slot)->GetWork());
    // As with the zoom, a step of 0 ms derives the starting angle without using up any time.
    RollFlipStep(*slot, w, 0);
    return S_OK;
}

}  // namespace talvenia::engine
