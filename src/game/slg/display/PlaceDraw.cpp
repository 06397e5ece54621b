/*
 * Draws the markers of the map's places, the closed-road markers and the routes between places,
 * and runs a second task that fades a label in and out at one place. The place task loads its
 * marker scene, waits for the textures, reports ready to its parent, then refreshes the camera,
 * the places and the unit order on each move step. Its draw step paints markers first and routes
 * second, through a drawer function kept in the work. In both tasks a step hands over by setting
 * the next move function. The place task is created without a draw function and paints only after
 * the visibility control installs one.
 */
#include "game/slg/display/PlaceDraw.h"

#include <cmath>

#include "engine/animation/Angles.h"
#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/RenderDraw.h"
#include "engine/render3d/RenderObject.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgMain.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr gpu::Format kIndex16 = 101;
constexpr std::uint32_t kLineFvf = 0x142;  // position, diffuse, one texture pair
constexpr std::uint32_t kPlaceReady = 4101;
constexpr float kRibbonHalf = 4.2426405f;  // 6 x sqrt(2) / 2
constexpr float kDotHalf = 3.5355339f;     // 5 x sqrt(2) / 2
constexpr float kWireHalf = 0.75f;
constexpr std::uint32_t kShadeFlat = 1;

// The member order has to follow kLineFvf, since the device reads these bytes by that format and
// not by name: position first, then the colour, then the texture pair.
struct SLineVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. The stride passed to the draw
// calls is this size, so padding or an extra member would shift each vertex after the first.
static_assert(sizeof(SLineVertex) == 24);

using gpu::Vector3;

Vector3 Add(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Scale(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float Length(const Vector3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// Gives null both for a null node and for a node whose work is of another type, so the callers
// have one test for a wrong task.
CWork_PlaceDraw* PlaceWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_PlaceDraw*>(node->GetWork()) : nullptr;
}

bool IsActivePlace(const CSLGPlace& place) {
    return (place.placeFlags & kPlaceClosed) == 0;
}

// A link with either end unresolved is left out of the route passes and of the closed-road markers
// alike, since DrawPlace and DrawNodeLine both ask here.
bool LinkJoinsActivePlaces(const SSLGNode& link) {
    return RouteLinkPlace(link.endA) != nullptr && RouteLinkPlace(link.endB) != nullptr;
}

std::uint32_t FrameMs() {
    std::uint32_t ms = lib::TheFrameTimer().GetFrameDelta();
    if (engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward))
        ms *= 4;
    return ms;
}

bool FastForward() {
    return engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward);
}

void Notify(CTaskInfo* node, std::uint32_t code) {
    // The report lives on this stack frame, so the parent has to take what it needs during the
    // call and must not keep the pointer.
    engine::TaskReport report{node, code, 0};
    (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
}

// ---- route drawers ----------------------------------------------------------------

HRESULT TrailOf(const SSLGNode& link, Vector3 (&points)[kRoutePoints]) {
    if (const HRESULT hr = SLGGetRouteLinkPoints(points, link.endA, &link); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("ノードの軌跡情報の作成に失敗。"));
    return S_OK;
}

// (x, z) turned by a quarter, a half or three quarters.
Vector3 TurnLeft(const Vector3& n) {
    // With y dropped the offsets stay level. For n with (x, z) = (1, 0) this gives (0, 1),
    // TurnRight gives (0, -1) and TurnBack gives (-1, 0).
    return {-n.z, 0, n.x};
}
Vector3 TurnRight(const Vector3& n) {
    return {n.z, 0, -n.x};
}
Vector3 TurnBack(const Vector3& n) {
    return {-n.x, 0, -n.z};
}

// Builds eight vertices per segment: a square cap behind the start, the stretch between the two
// points, and a cap past the end. The caps of neighbouring segments overlap at their shared point,
// which covers the gap a bend would open. A ribbon that IsRibbonVisible turns down counts as
// success, so the caller goes on to the next link.
HRESULT DrawRibbon(gpu::Device* device, const SSLGNode& link, const SNodeLineParams& params, int) {
    Vector3 points[kRoutePoints];
    if (const HRESULT hr = TrailOf(link, points); Failed(hr))
        return hr;
    if (!IsRibbonVisible(points, params))
        return S_OK;
    constexpr int kSegments = kRoutePoints - 1;
    SLineVertex vertices[kSegments * 8];
    std::uint16_t indices[kSegments * 18];
    // The texture is split lengthwise: its first half covers the start cap, its last half the end
    // cap, and the thin column at the middle is stretched over the segment. The small insets keep
    // samples off the outer edges and off the wrong side of the middle.
    static constexpr float kU[4] = {0.00001f, 0.49999f, 0.50001f, 0.99999f};
    // Three quads of two triangles each, in the order start cap, middle, end cap. Vertices 0 to 3
    // run along the right edge and 4 to 7 along the left.
    static constexpr std::uint16_t kTriangles[18] = {4, 1, 0, 5, 1, 4, 5, 2, 1,
                                                     6, 2, 5, 6, 3, 2, 7, 3, 6};
    for (int i = 0; i < kSegments; ++i) {
        const Vector3& p = points[i];
        const Vector3 d = Sub(points[i + 1], p);
        const float length = Length(d);
        // Two equal points give a zero direction in place of a division by zero. The segment's
        // vertices then coincide and its triangles cover nothing.
        Vector3 n = length > 0 ? Scale(d, 1.0f / length) : Vector3{};
        // The height is removed after normalising, so the ribbon is kRibbonHalf to each side on
        // level ground and narrower on a slope. The full d, height included, still carries the far
        // vertices to the next point.
        n.y = 0;
        n = Scale(n, kRibbonHalf);
        const Vector3 left = TurnLeft(n), right = TurnRight(n), back = TurnBack(n);
        Vector3 v[8];
        // For a level segment from (0, 0, 0) to (10, 0, 0), n is about (4.24, 0, 0). Vertices 0 to
        // 3 then lie at x = -4.24, 0, 10 and 14.24 with z = -4.24, and 4 to 7 at the same x with z
        // = 4.24.
        v[0] = Add(Add(p, right), back);
        v[1] = Add(v[0], n);
        v[2] = Add(v[1], d);
        v[3] = Add(v[2], n);
        v[4] = Add(Add(p, left), back);
        v[5] = Add(v[4], n);
        v[6] = Add(v[5], d);
        v[7] = Add(v[6], n);
        for (int k = 0; k < 8; ++k)
            vertices[i * 8 + k] = {v[k].x,     v[k].y,    v[k].z,
                                   0xFFFFFFFF, kU[k & 3], k < 4 ? 0.00001f : 0.99999f};
        // Each segment owns its eight vertices, so its indices are shifted by 8 * i. In segment 2
        // the first triangle 4, 1, 0 becomes 20, 17, 16.
        for (int k = 0; k < 18; ++k)
            indices[i * 18 + k] = static_cast<std::uint16_t>(i * 8 + kTriangles[k]);
    }
    return device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, kSegments * 8,
                                          kSegments * 6, indices, kIndex16, vertices,
                                          sizeof(SLineVertex));
}

// Draws one small square per dot by moving the world matrix, with one draw call each, so the cost
// grows with the route's length up to the cap in DotCount.
HRESULT DrawDots(gpu::Device* device, const SSLGNode& link, const SNodeLineParams& params, int) {
    Vector3 points[kRoutePoints];
    if (const HRESULT hr = TrailOf(link, points); Failed(hr))
        return hr;
    static constexpr SLineVertex kSquare[4] = {
        {-kDotHalf, 0, kDotHalf, 0xFFFFFFFF, 0.00001f, 0.00001f},
        {kDotHalf, 0, kDotHalf, 0xFFFFFFFF, 0.99999f, 0.00001f},
        {-kDotHalf, 0, -kDotHalf, 0xFFFFFFFF, 0.00001f, 0.99999f},
        {kDotHalf, 0, -kDotHalf, 0xFFFFFFFF, 0.99999f, 0.99999f}};
    static constexpr std::uint16_t kIndices[6] = {2, 1, 0, 3, 1, 2};
    // The square lies flat in its own x-z plane. The first rotation tips it up by the camera's
    // tilt and the second turns it by the camera's heading, and one matrix serves all the dots
    // because they share the same angles.
    gpu::Matrix m =
        gpu::MatrixMultiply(gpu::MatrixRotationX(engine::DegToRad(params.tilt + 90.0f)),
                            gpu::MatrixRotationY(engine::DegToRad(180.0f - params.turn)));
    for (int i = 0; i + 1 < kRoutePoints; ++i) {
        const Vector3& p = points[i];
        const Vector3 d = Sub(points[i + 1], p);
        const std::uint32_t n = DotCount(p, points[i + 1]);
        for (std::uint32_t k = 0; k < n; ++k) {
            // The dots start on the segment's first point and stop one step short of its end,
            // because the next segment begins with a dot there. With n = 4 they sit at 0, 1/4, 1/2
            // and 3/4 of the way.
            const Vector3 at = Add(p, Scale(d, static_cast<float>(k) / static_cast<float>(n)));
            // Row 3 holds the translation in this row-vector layout, so only these three cells
            // change between dots and the rotation stays as built.
            m(3, 0) = at.x;
            m(3, 1) = at.y;
            m(3, 2) = at.z;
            device->SetTransform(gpu::ts::World, m);
            if (const HRESULT hr =
                    device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, 4, 2, kIndices,
                                                   kIndex16, kSquare, sizeof(SLineVertex));
                Failed(hr))
                return hr;
        }
    }
    // The ribbon and wire drawers pass vertices already in world coordinates, so a dot's matrix
    // left in place would shift whatever they draw next.
    device->SetTransform(gpu::ts::World, gpu::MatrixIdentity());
    return S_OK;
}

// The device draws no lines: each segment is a thin flat band in the
// link's colour.
HRESULT DrawWire(gpu::Device* device, const SSLGNode& link, const SNodeLineParams& params, int) {
    Vector3 points[kRoutePoints];
    if (const HRESULT hr = TrailOf(link, points); Failed(hr))
        return hr;
    // The second route pass runs with additive blending, so the wire chooses ordinary alpha
    // blending itself and looks the same in both passes.
    device->SetRenderState(gpu::rs::DestBlend, gpu::rsv::BlendInvSrcAlpha);
    (void)device->SetTexture(0, {});
    // Without a texture, the colour and alpha have to come from the vertices alone. These stage
    // settings are put back to modulation after the draw call.
    device->SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::SelectArg1);
    device->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Diffuse);
    device->SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::SelectArg1);
    device->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Diffuse);
    const std::uint32_t colour = (link.linkFlags & 1) != 0 ? params.colourB : params.colourA;
    constexpr int kSegments = kRoutePoints - 1;
    SLineVertex vertices[kSegments * 4];
    std::uint16_t indices[kSegments * 6];
    for (int i = 0; i < kSegments; ++i) {
        const Vector3 d = Sub(points[i + 1], points[i]);
        const float length = Length(d);
        // Scaled by kWireHalf / length in one step, which gives a band 1.5 units wide on level
        // ground. A zero-length segment collapses to nothing, as in the ribbon.
        Vector3 n = length > 0 ? Scale(d, kWireHalf / length) : Vector3{};
        n.y = 0;
        const Vector3 side = TurnLeft(n);
        const Vector3 corners[4] = {Sub(points[i], side), Add(points[i], side),
                                    Sub(points[i + 1], side), Add(points[i + 1], side)};
        for (int k = 0; k < 4; ++k)
            vertices[i * 4 + k] = {corners[k].x, corners[k].y, corners[k].z, colour, 0, 0};
        static constexpr std::uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k)
            indices[i * 6 + k] = static_cast<std::uint16_t>(i * 4 + kQuad[k]);
    }
    const HRESULT hr = device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0,
                                                      kSegments * 4, kSegments * 2, indices,
                                                      kIndex16, vertices, sizeof(SLineVertex));
    device->SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::Modulate);
    device->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Texture);
    device->SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::Modulate);
    device->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Texture);
    return hr;
}

// ---- the task's steps -------------------------------------------------------------

TaskResult TMvPlaceDraw_Run(CTaskInfo* node);
TaskResult TMvPlaceDraw_Wait(CTaskInfo* node);

// Queues the texture load and leaves the waiting to TMvPlaceDraw_Wait. The old scene is closed
// before the new file is opened. Any failure here, including a file with too few objects, ends in
// a fatal task error, so the ready report is never sent for an incomplete marker set.
TaskResult TMvPlaceDraw_Open(CTaskInfo* node) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    CSLGScene& scene = work->m_scenePoint;
    scene.Close();
    (void)scene.Startup();
    if (const HRESULT hr = scene.OpenFile(kSlgSceneArchive, kPlaceMarkerScene); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("拠点用オブジェクトファイルのオープンに失敗"),
                         NameLine::Yes);
    HRESULT hr = scene.LoadObject();
    if (Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("m_scenePoint.LoadObject() の実行に失敗"));
    } else if (scene.GetObjectCount() < kPlaceMarkerObjects) {
        hr = ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "%s",
                      text::Cp932("拠点用のオブジェクトの個数が足りない。"));
    }
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("拠点表示用のオブジェクトロードに失敗しました。"),
                         NameLine::Yes);
    if (hr = scene.LoadTexture(false); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("m_scenePoint.LoadTexture() の実行に失敗"));
        return FatalTask(SRCLOC, hr,
                         text::Cp932("拠点用オブジェクトファイルのテクスチャロード予約に失敗"),
                         NameLine::Yes);
    }
    scene.Release();
    node->SetMoveFunc(&TMvPlaceDraw_Wait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvPlaceDraw_Wait(CTaskInfo* node) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    HRESULT error = S_OK;
    // A false result covers two cases: still loading, or failed. The error value tells them apart,
    // so it has to be checked before returning to wait another frame.
    if (!work->m_scenePoint.IsLoadTextureFinish(&error)) {
        if (Failed(error)) {
            Report(error, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("m_scenePoint.IsLoadTextureFinish() の実行に失敗"));
            return FatalTask(SRCLOC, error,
                             text::Cp932("テクスチャのロード中にエラーが発生しました。 - "
                                         "IsLoadPlaceTextureFinish()"),
                             NameLine::Yes);
        }
        return TaskResult::Continue;
    }
    // The textures are brought up to date before the parent hears that the places are ready, so
    // the parent can show the task as soon as it gets the report.
    if (const HRESULT hr = work->m_scenePoint.UpdateTexture(); Failed(hr))
        return FatalTask(SRCLOC, hr, "UpdateTexture", NameLine::Yes);
    Notify(node, kPlaceReady);
    node->SetMoveFunc(&TMvPlaceDraw_Run, nullptr);
    // Runs the first update in the same frame, so the places' positions are worked out without
    // waiting for the next move step.
    return TMvPlaceDraw_Run(node);
}

TaskResult TMvPlaceDraw_Run(CTaskInfo* node) {
    // The camera is set before the places are projected, because the projection reads it. The
    // stationed units come after that, from the results of this frame. With no current camera all
    // of this is skipped, but the units are still put in order below.
    if (engine::CMMD3DCamera* camera = GetSLGCurrentCamera()) {
        (void)camera->SetCamera();
        (void)CalcPlaceWorldToScreen(camera);
        // The units stationed at each place stand where the places now are.
        CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
        CSLGPlace* places = ctrl.GetPlaces();
        StationingRecord record;
        for (int i = 0; places != nullptr && i < ctrl.GetPlaceCount(); ++i) {
            if (places[i].point == nullptr)
                continue;
            if (const HRESULT hr = MakeStationingUnit(node, &record, &places[i]); Failed(hr))
                return FatalTask(SRCLOC, hr, "MakeStationingUnit", NameLine::Yes);
        }
    }
    OrderUnitsForDrawing(SLGCtrl().temporaryUnit, SlgUnitWindowUnit());
    return TaskResult::Continue;
}

// Sets the camera up, then draws the places and then the routes, each only if the step before
// succeeded. DrawPlace captures the state block at its end, before DrawNodeLine changes the render
// states, so the order of the two matters.
TaskResult TDrPlaceDraw(CTaskInfo* node) {
    CWork_PlaceDraw* work = PlaceWork(node);
    engine::CMMD3DCamera* camera = GetSLGCurrentCamera();
    if (work == nullptr || camera == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, "SLGBeginScene", NameLine::Yes);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    camera->SetDevice(device);
    const SMapSceneView view = MapSceneViewOf(node);
    HRESULT hr = camera->SetCamera();
    // Set ahead of each step's result check, so the message reported at the end names the step
    // that last ran and failed.
    const char* failure = text::Cp932("CMMD3DCamera::SetCamera() に失敗");
    if (Succeeded(hr)) {
        hr = DrawPlace(device, *work, view);
        failure = text::Cp932("DrawPlace() に失敗");
    }
    if (Succeeded(hr)) {
        hr = DrawNodeLine(device, *work, work->m_drawer, view);
        failure = text::Cp932("DrawNodeLine() に失敗");
    }
    // The camera borrows the device for this draw only. Both this and the end of the scene come
    // before the failure tests, so a failed step does not leave the scene open. A drawing failure
    // is reported ahead of a failure to end the scene.
    camera->SetDevice(nullptr);
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, failure, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, "SLGEndScene", NameLine::Yes);
    return TaskResult::Continue;
}

// The marker scene is started again before the common restore hook runs. If that fails, the hook
// returns false and the common restore is not reached.
bool PlaceRestoreHook(CTaskInfo* node) {
    if (CWork_PlaceDraw* work = PlaceWork(node)) {
        if (const HRESULT hr = work->m_scenePoint.Startup(); Failed(hr)) {
            (void)FatalTask(SRCLOC, hr,
                            text::Cp932("GetPlaceObjectCtrl()->Startup()() の実行に失敗しました。"),
                            NameLine::Yes);
            return false;
        }
    }
    return engine::SLGTaskRestoreHook(node);
}

// ---- target point ------------------------------------------------------------------

CWork_TargetPoint* TargetWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_TargetPoint*>(node->GetWork()) : nullptr;
}

TaskResult TMvTargetPoint_Hold(CTaskInfo* node);
TaskResult TMvTargetPoint_FadeOut(CTaskInfo* node);

// Steps the counter; true once it has run out or fast-forward cuts it.
bool StepOrCut(engine::CLinearCounter& counter) {
    // Fast-forward ends only the current phase. While it is held, fade-in, hold and fade-out each
    // take one move step, so the label is gone after three steps and not at once.
    if (FastForward()) {
        counter.Finish();
        return true;
    }
    return counter.Step(static_cast<int>(FrameMs())) == 0;
}

TaskResult TMvTargetPoint_FadeInStep(CTaskInfo* node) {
    CWork_TargetPoint* work = TargetWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (StepOrCut(work->m_alpha)) {
        work->StartOwnedCounter(static_cast<int>(kTargetHoldMs), 0, 255);
        node->SetMoveFunc(&TMvTargetPoint_Hold, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvTargetPoint_FadeIn(CTaskInfo* node) {
    CWork_TargetPoint* work = TargetWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_alpha.Start(static_cast<int>(kTargetFadeMs), 0, 255);
    node->SetMoveFunc(&TMvTargetPoint_FadeInStep, nullptr);
    // The first step is taken right away, so the fade starts counting in the frame in which the
    // label is made or restarted.
    return TMvTargetPoint_FadeInStep(node);
}

TaskResult TMvTargetPoint_Hold(CTaskInfo* node) {
    CWork_TargetPoint* work = TargetWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The hold is timed on m_counter and leaves m_alpha alone, because the draw step goes on
    // reading m_alpha for the label's opacity.
    if (StepOrCut(work->m_counter)) {
        work->m_alpha.Start(static_cast<int>(kTargetFadeMs), 255, 0);
        node->SetMoveFunc(&TMvTargetPoint_FadeOut, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvTargetPoint_FadeOut(CTaskInfo* node) {
    CWork_TargetPoint* work = TargetWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (StepOrCut(work->m_alpha))
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    return TaskResult::Continue;
}

TaskResult TDrTargetPoint(CTaskInfo* node) {
    CWork_TargetPoint* work = TargetWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (Failed(engine::SLGBeginScene(work)))
        return FatalTask(SRCLOC, E_FAIL, "SLGBeginScene", NameLine::Yes);
    (void)engine::SLGSetLinerFiler(g_Graphics.GetDevicePointer(), false, false);
    HRESULT hr = S_OK;
    const CSLGPlace* place = work->m_place;
    // With no place or a viewResult of 0 there is nothing to draw, but the scene begun above still
    // has to be ended below.
    if (place != nullptr && place->viewResult != 0) {
        engine::SLGDrawItem item;
        item.texture = GetCommonTexture(0);
        item.source = {64, 0, 176, 32};
        // The source is 112 x 32 pixels, so taking off 56 and 32 centres it over the point with
        // its lower edge on it. A place at (400, 300) on the screen gets the label's corner at
        // (344, 268).
        item.x = static_cast<float>(place->screenPos[0] - 56);
        item.y = static_cast<float>(place->screenPos[1] - 32);
        // Clamped before the narrowing, since a value such as 256 would wrap to 0 in eight bits.
        item.alpha = static_cast<std::uint8_t>(std::clamp(work->m_alpha.GetValue(), 0, 255));
        if (item.texture != nullptr)
            hr = engine::DrawSLGItemsB(1, &item, 0);
    }
    // Ending the scene is the first operand, so it happens even when the draw call has failed.
    if (Failed(engine::SLGEndScene(work)) || Failed(hr))
        return FatalTask(SRCLOC, E_FAIL, "SLGEndScene", NameLine::Yes);
    return TaskResult::Continue;
}

// Takes the caller's source location, so the report points at the control that was given the wrong
// node and not at this helper.
HRESULT BadNode(const CSourceLocation& where) {
    return FatalHr(where, E_INVALIDARG, text::Cp932("引数エラー"), NameLine::Yes);
}

}  // namespace

// An unknown style falls back to the wire drawer, so the result is never null.
RouteDrawer RouteDrawerOf(std::int32_t style) {
    switch (style) {
        case kRouteDotted:
            return &DrawDots;
        case kRouteRibbon:
            return &DrawRibbon;
        default:
            return &DrawWire;
    }
}

// One dot for each two units of length, plus one, so a zero-length segment still gets a dot. A
// length of 7 gives trunc(3.5) + 1 = 4 dots, 1.75 apart.
std::uint32_t DotCount(const Vector3& from, const Vector3& to) {
    const float length = Length(Sub(to, from));
    // A NaN or infinite length gives no dots. The cap below is likewise tested while the value is
    // still a float, because converting one too large for the integer type is undefined.
    if (!std::isfinite(length))
        return 0;
    const float n = std::trunc(length / 2.0f) + 1.0f;
    return n >= static_cast<float>(kMaxDotsPerSegment) ? kMaxDotsPerSegment
                                                       : static_cast<std::uint32_t>(n);
}

// The first route point inside the screen's x and y range decides: the ribbon is drawn if that
// point is nearer than kPlaceDrawDistance. A route with no point on the screen is skipped even if
// a segment crosses it. Without a view matrix nothing can be tested, so the ribbon is drawn.
bool IsRibbonVisible(const Vector3 (&points)[kRoutePoints], const SNodeLineParams& params) {
    if (!params.hasViewProjection)
        return true;
    for (const Vector3& p : points) {
        const Vector3 s = gpu::Vec3TransformCoord(p, params.viewProjection);
        if (s.x < -1 || s.x > 1 || s.y < -1 || s.y > 1)
            continue;
        // The squared distance is compared with the squared limit, which gives the same answer
        // without a square root.
        const Vector3 d = Sub(p, params.eye);
        return d.x * d.x + d.y * d.y + d.z * d.z < kPlaceDrawDistance * kPlaceDrawDistance;
    }
    return false;
}

std::int32_t PlaceMarkerObject(const CSLGPlace& place) {
    // Rows of three by the dominant attribute; 5 is balanced.
    static constexpr std::int32_t kRow[6] = {12, 3, 0, 6, 9, 12};
    const int d = place.GetDominantElement();
    // A value outside 0 to 5 is treated as balanced, which keeps the table lookup in range.
    // Element 3 with band 1 gives object 6 + 1 = 7, and balanced with band 2 gives 14.
    const std::int32_t row = kRow[d >= 0 && d <= 5 ? d : 5];
    return row + place.IPBand();
}

// Places beyond the draw distance, without a point or without a marker object are passed over with
// S_OK, so one of them does not stop the places after it.
HRESULT DrawPlaceObject(gpu::Device* device, const CSLGPlace& place, CSLGScene& markers) {
    if (place.viewDistance >= kPlaceDrawDistance)
        return S_OK;
    engine::CRenderObject* object = markers.GetObject(PlaceMarkerObject(place));
    if (object == nullptr || place.point == nullptr)
        return S_OK;
    // Places with the same element and band share one marker object. Position, rotation and scale
    // are therefore all written again before each draw, and none may be relied on afterwards.
    object->position = {place.point->position[0], place.point->position[1],
                        place.point->position[2]};
    object->rotation = {};
    object->scale = {1, 1, 1};
    return engine::DrawRenderObject(device, *object, nullptr, false, false, nullptr);
}

// Reads the fog and vertex processing settings from the main task, which has to be the direct
// parent of the node. With another parent the view keeps its defaults.
SMapSceneView MapSceneViewOf(CTaskInfo* node) {
    SMapSceneView view;
    if (CWork_SlgMain* main = GetSlgMainWork(node != nullptr ? node->GetParent() : nullptr)) {
        const engine::CRenderScene& scene = main->m_scene.Renderer();
        view.fog = scene.FogEnabled();
        view.hardwareVertexProcessing = scene.HardwareVertexProcessing();
    }
    return view;
}

void OrderUnitsForDrawing(CSLGUnit* acting, CSLGUnit* shown) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    units.SortOrderChain();
    // The acting unit takes precedence, and the window's unit is used only when nobody is acting.
    // The chain is sorted first, since sorting afterwards could undo the move to the end.
    CSLGUnit* last = acting != nullptr ? acting : shown;
    // Only a unit on the chain: the window's unit may have left the map.
    for (CSLGUnit* u = units.GetFirstOrderUnit(); last != nullptr && u != nullptr;
         u = u->orderNext) {
        if (u == last) {
            units.MoveUnitToOrderEnd(u);
            // Moving the unit relinks the chain, so the walk must not go on from it.
            break;
        }
    }
}

HRESULT DrawPlace(gpu::Device* device, CWork_PlaceDraw& work, const SMapSceneView& view) {
    if (device == nullptr)
        return E_FAIL;
    // 2D drawing since the last 3D draw changed the device behind the cache.
    (void)engine::ApplyStateBlock();  // none before the map's scene binds the device
    if (view.hardwareVertexProcessing)
        (void)device->SetSoftwareVertexProcessing(false);
    // The fog's range and colour come with the block, as the scene left them.
    device->SetRenderState(gpu::rs::FogEnable, view.fog ? 1 : 0);
    CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
    CSLGPlace* places = ctrl.GetPlaces();
    for (int i = 0; places != nullptr && i < ctrl.GetPlaceCount(); ++i) {
        const CSLGPlace& place = places[i];
        // The depth has to lie strictly between 0 and 1. Writing the tests as negated comparisons
        // also rejects NaN, which would pass a plain test for being out of range.
        if (!IsActivePlace(place) || place.inFront == 0 || !(place.viewDepth > 0) ||
            !(place.viewDepth < 1))
            continue;
        if (const HRESULT hr = DrawPlaceObject(device, place, work.m_scenePoint); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                            text::Cp932("拠点のレンダリングに失敗"));
    }
    // One object serves all the blocked roads and is moved to each in turn. If the scene has none,
    // the loop draws nothing and the function still succeeds.
    engine::CRenderObject* closed = work.m_scenePoint.GetObject(kRoadClosedObject);
    for (const SSLGNode& link : ctrl.GetNodes()) {
        if (closed == nullptr || !LinkJoinsActivePlaces(link) ||
            (static_cast<std::uint32_t>(link.linkFlags) & kLinkBlockedBit) == 0)
            continue;
        // The marker stands on the fifth point of the link's path, so path needs at least five
        // entries.
        closed->position = {link.path[4][0], link.path[4][1], link.path[4][2]};
        closed->rotation = {};
        closed->scale = {1, 1, 1};
        if (const HRESULT hr =
                engine::DrawRenderObject(device, *closed, nullptr, false, false, nullptr);
            Failed(hr))
            return hr;
    }
    (void)engine::CaptureStateBlock();
    return S_OK;
}

// Sets up the states the route drawers share. Routes are tested against the depth buffer but do
// not write to it, so nearer scenery hides them while crossing routes do not cut into each other.
// Culling is off, so the winding of the drawers' triangles does not matter.
HRESULT SetNodeLineStates(gpu::Device* device, bool additive) {
    using namespace gpu;
    if (device == nullptr)
        return E_FAIL;
    device->SetFVF(kLineFvf);
    device->SetRenderState(rs::Lighting, 0);
    device->SetRenderState(rs::ShadeMode, kShadeFlat);
    device->SetRenderState(rs::CullMode, rsv::CullNone);
    device->SetRenderState(rs::ZWriteEnable, 0);
    device->SetRenderState(rs::ZEnable, rsv::ZTrue);
    device->SetRenderState(rs::ZFunc, rsv::CmpLessEqual);
    device->SetRenderState(rs::FogEnable, 0);
    device->SetRenderState(rs::AlphaBlendEnable, 1);
    device->SetRenderState(rs::SrcBlend, rsv::BlendSrcAlpha);
    device->SetRenderState(rs::DestBlend, additive ? rsv::BlendOne : rsv::BlendInvSrcAlpha);
    device->SetRenderState(rs::AlphaTestEnable, 1);
    device->SetRenderState(rs::AlphaFunc, rsv::CmpGreaterEqual);
    // Pixels with an alpha below 16 of 255 are dropped before blending.
    device->SetRenderState(rs::AlphaRef, 16);
    device->SetTextureStageState(0, tss::ColorOp, top::Modulate);
    device->SetTextureStageState(0, tss::ColorArg1, ta::Texture);
    device->SetTextureStageState(0, tss::ColorArg2, ta::Diffuse);
    device->SetTextureStageState(0, tss::AlphaOp, top::Modulate);
    device->SetTextureStageState(0, tss::AlphaArg1, ta::Texture);
    device->SetTextureStageState(0, tss::AlphaArg2, ta::Diffuse);
    device->SetTextureStageState(1, tss::ColorOp, top::Disable);
    device->SetTextureStageState(1, tss::AlphaOp, top::Disable);
    return engine::SLGSetLinerFiler(device, true, true);
}

// Draws the links twice: first all with one texture under ordinary alpha blending, then again with
// additive blending and a texture chosen by bit 0 of the link's flags. The first failure ends the
// drawing of all the remaining links.
HRESULT DrawNodeLine(gpu::Device* device, CWork_PlaceDraw&, RouteDrawer drawer,
                     const SMapSceneView& view) {
    if (drawer == nullptr)
        return E_FAIL;
    if (device == nullptr)
        return E_FAIL;
    SNodeLineParams params;
    for (std::uint32_t i = 0; i < 3; ++i)
        params.textures[i] = GetCommonTexture(i + 1);
    const CSLGCtrl& state = SLGCtrl();
    params.tilt = state.cameraAngles[0];
    params.turn = state.cameraAngles[1];
    if (const engine::CMMD3DCamera* camera = GetSLGCurrentCamera()) {
        params.eye = Add(camera->Position(), camera->Offset());
        params.viewProjection = gpu::MatrixMultiply(camera->View(), camera->ProjectionMatrix());
        params.hasViewProjection = true;
    }
    if (view.hardwareVertexProcessing)
        (void)device->SetSoftwareVertexProcessing(false);
    if (const HRESULT hr = SetNodeLineStates(device, false); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("ノードレンダリングの初期化に失敗"));
    device->SetTransform(gpu::ts::World, gpu::MatrixIdentity());
    const std::vector<SSLGNode>& links = SLGPlaceCtrl().GetNodes();
    for (int pass = 0; pass < 2; ++pass) {
        const CVTexture* bound = nullptr;
        // A null texture equals the initial value of bound, so without this flag the first link of
        // a pass could skip its bind and keep whatever texture the device already had.
        bool first = true;
        for (const SSLGNode& link : links) {
            if (!LinkJoinsActivePlaces(link))
                continue;
            CVTexture* texture = pass == 0                   ? params.textures[2]
                                 : (link.linkFlags & 1) != 0 ? params.textures[1]
                                                             : params.textures[0];
            if (first || texture != bound) {
                const HRESULT hr = device->SetTexture(
                    0, texture != nullptr ? texture->GetD3DTexturePtr() : gpu::TexturePtr{});
                if (Failed(hr))
                    return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                    text::Cp932("テクスチャのセットに失敗。"));
                bound = texture;
                first = false;
            }
            if (const HRESULT hr = drawer(device, link, params, pass); Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s - DrawNodeLine",
                                text::Cp932("ノードのレンダリングに失敗"));
        }
        // After the first pass this switches to additive blending for the second. It runs after
        // the second pass too, so the device leaves here with additive blending set.
        if (const HRESULT hr = SetNodeLineStates(device, true); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s - DrawNodeLine",
                            text::Cp932("ノードレンダリングの初期化に失敗"));
    }
    (void)device->SetTexture(0, {});
    return S_OK;
}

// ---- creation and controls --------------------------------------------------------------

HRESULT TMakePlaceDraw(CTaskInfo* parent, CTaskInfo** slot) {
    CWork_PlaceDraw* work = nullptr;
    const HRESULT hr = MakeSlgTask(slot, parent,
                                   SSlgTaskSpec{nullptr, kPlaceDrawMovePriority, &TMvPlaceDraw_Open,
                                                kPlaceDrawMovePriority + 10, nullptr},
                                   &work);
    if (Failed(hr))
        return hr;
    // The lost and reset hooks are installed only for a plain S_OK. Another success code leaves
    // the task's hooks untouched, though the drawer is still set to the ribbon if a work object
    // came back.
    if (hr == S_OK) {
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&PlaceRestoreHook);
    }
    if (work != nullptr)
        work->m_drawer = RouteDrawerOf(kRouteRibbon);
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_SetVisible(CTaskInfo* node, bool show) {
    if (PlaceWork(node) == nullptr)
        return BadNode(SRCLOC);
    // Showing installs the draw function that creation left empty. Hiding replaces it with a null
    // draw, and neither branch changes the move function.
    if (show) {
        engine::EnableTask(node);
        node->SetDrawFunc(&TDrPlaceDraw, nullptr);
    } else {
        engine::DisableTaskDraw(node);
        node->SetDrawFunc(&engine::NullDraw, nullptr);
    }
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_SetRouteStyle(CTaskInfo* node, std::int32_t style) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return BadNode(SRCLOC);
    // The draw step reads m_drawer each time, so a new style shows from the next draw and needs no
    // reload.
    work->m_drawer = RouteDrawerOf(style);
    return S_OK;
}

HRESULT TMakeTargetPoint(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place) {
    if (parent == nullptr || slot == nullptr || place == nullptr)
        return ReportBadParent(SRCLOC);
    CWork_TargetPoint* work = nullptr;
    // A label still alive is reused: its steps restart at the fade-in, with alpha from 0, and it
    // moves to the new place. Calling again while one is showing therefore never leaves two labels
    // in the slot.
    if (*slot != nullptr && engine::IsTaskAlive(*slot)) {
        work = TargetWork(*slot);
        (*slot)->SetMoveFunc(&TMvTargetPoint_FadeIn, nullptr);
        (*slot)->SetDrawFunc(&TDrTargetPoint, nullptr);
    } else {
        *slot = nullptr;
        const HRESULT hr =
            MakeSlgTask(slot, parent,
                        SSlgTaskSpec{nullptr, kTargetPointMovePriority, &TMvTargetPoint_FadeIn,
                                     kTargetPointMovePriority + 10, &TDrTargetPoint},
                        &work);
        if (Failed(hr))
            return hr;
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&engine::SLGTaskRestoreHook);
        engine::EnableTask(*slot);
    }
    if (work != nullptr)
        work->m_place = place;
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_TargetPoint(CTaskInfo* node, CSLGPlace* place) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return BadNode(SRCLOC);
    if (const HRESULT hr = TMakeTargetPoint(node, &work->m_targetPoint, place); Failed(hr))
        return FatalHr(SRCLOC, hr, text::Cp932("TMakeTargetPoint() の実行に失敗しました。"),
                       NameLine::Yes);
    return S_OK;
}

// The slot can still hold a pointer after the label has closed itself, so a non-null slot proves
// nothing and the task has to be asked. A wrong node answers false and raises no fatal error.
bool TCtrlChild_PlaceDraw_IsTargetPointAlive(CTaskInfo* node) {
    const CWork_PlaceDraw* work = PlaceWork(node);
    return work != nullptr && work->m_targetPoint != nullptr &&
           engine::IsTaskAlive(work->m_targetPoint);
}

HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder(CTaskInfo* node) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return BadNode(SRCLOC);
    HRESULT error = S_OK;
    // Textures still loading are left alone, here and in the next two controls. The caller gets
    // S_OK either way and cannot tell from it whether anything was done.
    if (work->m_scenePoint.IsLoadTextureFinish(&error))
        (void)work->m_scenePoint.Renderer().RequestSurrenderTextures();
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTesture(CTaskInfo* node) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return BadNode(SRCLOC);
    HRESULT error = S_OK;
    if (work->m_scenePoint.IsLoadTextureFinish(&error))
        return work->m_scenePoint.SurrenderTextures();
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_RestorTexture(CTaskInfo* node) {
    CWork_PlaceDraw* work = PlaceWork(node);
    if (work == nullptr)
        return BadNode(SRCLOC);
    HRESULT error = S_OK;
    // Skipping this during a load loses nothing, because TMvPlaceDraw_Wait makes the same
    // UpdateTexture call once the load has finished.
    if (work->m_scenePoint.IsLoadTextureFinish(&error))
        return work->m_scenePoint.UpdateTexture();
    return S_OK;
}

}  // namespace talvenia::game::slg
