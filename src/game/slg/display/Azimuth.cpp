/*
 * Draws the compass of the map view as flat geometry in a corner viewport, tilted and turned by
 * the camera angles in SLGCtrl(). One task alternates between two move functions: the running one
 * steps the needle's wobble, the alpha fade and the hold time, and the fade-out one switches
 * drawing off once the alpha has run down. Both write the alpha into the mesh's vertex colours,
 * which the draw function then shows. Showing it again restarts the hold and puts the running
 * function back, also in the middle of a fade-out.
 */
#include "game/slg/display/Azimuth.h"

#include <array>
#include <numbers>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/random/Random15.h"
#include "platform/gpu/Math.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kAzimuthFvf =
    gpu::fvf::Xyz | gpu::fvf::Normal | gpu::fvf::Diffuse | gpu::fvf::Tex2;
// Pins the vertex layout to position, normal, diffuse colour and two texture coordinate pairs, the
// order in which Vertex() fills SAzimuthVertex. A change to one needs the same change to the
// other.
static_assert(kAzimuthFvf == 0x252);

// The model's depth in view space.
constexpr float kAzimuthDepth = 0.5f;

// Each row is a viewport in pixels, then the model's offset in that viewport's -1 to 1 space. Row
// 0 puts the centre at x = 192 - 0.425 * 192 = 110.4 pixels; row 1 at 416 + 192 + 81.6 = 689.6.
constexpr std::array<SAzimuthCorner, 4> kCorners{{
    {0, 0, 384, 384, -0.425f, -0.3f},
    {416, 0, 384, 384, 0.425f, 0.3f},
    {0, 280, 384, 384, -0.425f, -0.3f},
    {416, 280, 384, 384, 0.425f, 0.3f},
}};

// The normal is (0, 1, 0) and has no effect on the picture, since DrawCompass turns lighting off.
// The second texture coordinate pair stays zero.
constexpr SAzimuthVertex Vertex(float x, float y, std::uint32_t colour, float u, float v) {
    return {x, y, 0, 0, 1, 0, colour, u, v, 0, 0};
}

// The light quad, the dark quad and the view wedge.
constexpr std::array<SAzimuthVertex, kAzimuthVertexCount> kVertices{{
    Vertex(-0.5f, 0.5f, 0xFFFFFFFF, 0, 0),
    Vertex(-0.5f, -0.5f, 0xFFFFFFFF, 0, 1),
    Vertex(0.5f, 0.5f, 0xFFFFFFFF, 1, 0),
    Vertex(0.5f, -0.5f, 0xFFFFFFFF, 1, 1),
    Vertex(-0.5f, 0.5f, 0x80000000, 0, 0),
    Vertex(-0.5f, -0.5f, 0x80000000, 0, 1),
    Vertex(0.5f, 0.5f, 0x80000000, 1, 0),
    Vertex(0.5f, -0.5f, 0x80000000, 1, 1),
    Vertex(-0.5f, 0.5f, 0x00D0D0E0, 0, 0),
    Vertex(0.0f, 0.0f, 0xFFD0D0E0, 0, 1),
    Vertex(0.5f, 0.5f, 0x00D0D0E0, 1, 0),
}};

// Indices count from the start of kVertices, not from the subset's own first vertex, so reordering
// that table means changing these too. The wedge is opaque at vertex 9, the centre, and fades to
// nothing at 8 and 10.
constexpr std::uint16_t kWedge[3] = {8, 9, 10};
constexpr std::uint16_t kDarkQuad[6] = {4, 5, 6, 5, 7, 6};
constexpr std::uint16_t kLightQuad[6] = {0, 1, 2, 1, 3, 2};
constexpr std::uint32_t kWedgeSubset = 0, kDarkSubset = 1, kLightSubset = 2;

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// Null for a null node as well as for a node whose work is of another type, so callers need one
// test only.
CWork_SLGAzimuth* AzimuthWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_SLGAzimuth*>(node->GetWork()) : nullptr;
}

TaskResult TMvAzimuth_FadeOut(CTaskInfo* node);

// Keeps the compass alive while shown. The alpha is stepped before the hold is tested, so a
// fade-out that begins here starts from this frame's value.
TaskResult TMvAzimuth_Run(CTaskInfo* node) {
    CWork_SLGAzimuth* work = AzimuthWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMsFast();
    work->StepWobble(ms);
    (void)work->m_alpha.Step(static_cast<int>(ms));
    work->SetVertexAlpha(static_cast<std::uint32_t>(work->m_alpha.GetValue()));
    if (work->StepAzimuthFade(static_cast<int>(ms)) == 0) {
        work->Fade(kAzimuthFadeMs, false);
        node->SetMoveFunc(&TMvAzimuth_FadeOut, nullptr);
    }
    return TaskResult::Continue;
}

// Runs the alpha down without stepping the wobble or the hold. At the end the task stays alive
// with drawing off, which is what TCtrlChild_Azimuth_Show tests to know that it must fade in
// again.
TaskResult TMvAzimuth_FadeOut(CTaskInfo* node) {
    CWork_SLGAzimuth* work = AzimuthWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    (void)work->m_alpha.Step(static_cast<int>(DisplayFrameMsFast()));
    work->SetVertexAlpha(static_cast<std::uint32_t>(work->m_alpha.GetValue()));
    if (!work->m_alpha.IsRunning()) {
        engine::DisableTaskDraw(node);
        node->SetMoveFunc(&TMvAzimuth_Run, nullptr);
    }
    return TaskResult::Continue;
}

// The material is shared by the subsets, so its texture has to be set before each draw; a null
// texture draws the part in its vertex colours alone.
HRESULT DrawPart(CWork_SLGAzimuth& work, std::uint32_t subset, CVTexture* texture, float z,
                 const gpu::Matrix& matrix) {
    work.m_material.texture1 = texture != nullptr ? texture->GetD3DTexturePtr() : gpu::TexturePtr{};
    work.m_mesh.Object().position = {0, 0, z};
    const HRESULT hr = work.m_mesh.DrawSubset(true, subset, &matrix, false);
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CReanderSet::DrawSubset() の実行に失敗"));
    return hr;
}

HRESULT DrawCompass(CWork_SLGAzimuth& work, gpu::Device* device) {
    using namespace gpu;
    const CSLGCtrl& state = SLGCtrl();
    // Both angles are in degrees. A tilt of 90 leaves the dial facing the viewer and 60 turns it
    // by 30 about X; a turn of 180 with no wobble leaves the needle unrotated.
    const float tilt = state.cameraAngles[0], turn = state.cameraAngles[1];
    const float wobble = work.m_wobble.GetValue();
    // The model turns about its own centre and then stands at the corner's
    // offset, half way into the depth range, so that no part of it tilts
    // out in front of the near plane.
    const SAzimuthCorner& corner = GetCornerLayout(work.m_nCorner);
    const Matrix place = MatrixTranslation(corner.offsetX, corner.offsetY, kAzimuthDepth);
    const Matrix tiltMatrix = MatrixMultiply(MatrixRotationX(-(tilt - 90.0f) * kRadians), place);
    // The needle spins in the dial's plane first and is tilted with it afterwards. In the other
    // order it would swing out of the tilted dial.
    const Matrix needle =
        MatrixMultiply(MatrixMultiply(MatrixRotationZ(-(turn - 180.0f + wobble) * kRadians),
                                      MatrixRotationX(-(tilt - 90.0f) * kRadians)),
                       place);
    work.m_material.texture1 = {};
    work.SetVertexAlpha(static_cast<std::uint32_t>(work.m_alpha.GetValue()));

    (void)engine::ApplyStateBlock();
    // Viewport, view and projection are overwritten below and put back at the end, so whatever is
    // drawn next still gets the map's own.
    Viewport kept;
    (void)device->GetViewport(&kept);
    Matrix keptView, keptProjection;
    (void)device->GetTransform(ts::View, &keptView);
    (void)device->GetTransform(ts::Projection, &keptProjection);
    (void)device->SetViewport({static_cast<std::uint32_t>(corner.x),
                               static_cast<std::uint32_t>(corner.y),
                               static_cast<std::uint32_t>(corner.width),
                               static_cast<std::uint32_t>(corner.height), 0.0f, 1.0f});
    // With view and projection as identity, the model's coordinates are the viewport's -1 to 1
    // range directly, which the corner offsets rely on.
    device->SetTransform(ts::View, MatrixIdentity());
    device->SetTransform(ts::Projection, MatrixIdentity());
    (void)engine::SLGSetLinerFiler(device, true, true);
    (void)engine::SetRenderStateCached(rs::Lighting, 0);
    (void)engine::SetRenderStateCached(rs::ZEnable, 0);
    (void)engine::SetRenderStateCached(rs::ZWriteEnable, 0);
    (void)engine::SetRenderStateCached(rs::AlphaRef, 1);

    CVTexture* dial = GetCommonTexture(kAzimuthDialTexture);
    CVTexture* pointer = GetCommonTexture(kAzimuthNeedleTexture);
    // Depth testing is off, so the order of these calls is the layering: wedge, dial, then needle,
    // each dark copy under its light one. A failure skips the remaining parts but still reaches
    // the restoring code below.
    HRESULT hr = DrawPart(work, kWedgeSubset, nullptr, 0.015f, tiltMatrix);
    if (Succeeded(hr))
        hr = DrawPart(work, kDarkSubset, dial, 0.045f, tiltMatrix);
    if (Succeeded(hr))
        hr = DrawPart(work, kLightSubset, dial, 0.015f, tiltMatrix);
    if (Succeeded(hr))
        hr = DrawPart(work, kDarkSubset, pointer, 0.015f, needle);
    if (Succeeded(hr))
        hr = DrawPart(work, kLightSubset, pointer, -0.015f, needle);
    work.m_material.texture1 = {};

    (void)engine::SetRenderStateCached(rs::ZEnable, rsv::ZTrue);
    (void)engine::SetRenderStateCached(rs::ZWriteEnable, 1);
    (void)engine::SLGSetLinerFiler(device, false, true);
    device->SetTransform(ts::View, keptView);
    device->SetTransform(ts::Projection, keptProjection);
    (void)device->SetViewport(kept);
    (void)engine::CaptureStateBlock();
    return hr;
}

// A missing work or device skips the frame instead of failing the task, unlike in the move
// functions.
TaskResult TDrAzimuth(CTaskInfo* node) {
    CWork_SLGAzimuth* work = AzimuthWork(node);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    if (work == nullptr || device == nullptr)
        return TaskResult::Continue;
    (void)device->Clear(0, nullptr, gpu::clearflag::ZBuffer, 0, 1.0f, 0);
    return DrawInSlgScene(work, SRCLOC, [&] { return DrawCompass(*work, device); });
}

}  // namespace

// The mask keeps the index inside the table: 4 gives row 0 again and 5 gives row 1.
const SAzimuthCorner& GetCornerLayout(std::uint32_t corner) {
    return kCorners[corner & 3];
}

// Scales the colour's own alpha by the given one and keeps its RGB. Shifting first keeps the
// product within 32 bits: 0x80000000 at 255 gives 0x00800000 * 0xFF = 0x7F800000, so alpha 0x7F.
// The division is by 256, so full alpha comes out as 0xFE.
std::uint32_t AzimuthVertexColour(std::uint32_t colour, std::uint32_t alpha) {
    return (colour & 0x00FFFFFFu) | (((colour >> 8) * (alpha & 0xFF)) & 0xFF000000u);
}

// Builds the mesh once, then leaves it fully transparent with the wobble already running. The
// vertices must be set before SetVertexAlpha, which does nothing on a buffer that is too small.
HRESULT CWork_SLGAzimuth::Init() {
    if (const HRESULT hr = m_mesh.CreateElement(3, kAzimuthFvf); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("CreateElement() の実行に失敗"));
    if (const HRESULT hr = m_mesh.SetVertexBuffer(kAzimuthVertexCount, kVertices.data());
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("SetVertexBuffer() の実行に失敗"));
    m_material.name = "azimuth";
    m_material.flags = engine::mtrl::NoCull | engine::mtrl::NoFog | engine::mtrl::Gouraud |
                       engine::mtrl::Pass1Blend;
    m_material.surface.diffuse = {1, 1, 1, 1};
    m_material.surface.ambient = {1, 1, 1, 1};
    const struct {
        std::uint32_t subset, triangles;
        const std::uint16_t* indices;
    } subsets[] = {
        {kWedgeSubset, 1, kWedge}, {kDarkSubset, 2, kDarkQuad}, {kLightSubset, 2, kLightQuad}};
    for (const auto& s : subsets) {
        if (const HRESULT hr = m_mesh.SetSubset(s.subset, s.triangles, s.indices, &m_material);
            Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                            text::Cp932("SetSubset() の実行に失敗"));
    }
    // Depth stays as it is: the compass lies over everything.
    m_mesh.Object().flags &= ~engine::robj::DepthWrite;
    m_mesh.Object().scale = {1, 1, 1};
    m_nWobbleDirection = 1;
    m_wobble.StartMs(kAzimuthWobbleMs, -1.0f, 1.0f, 0);
    // Kept equal to the time left in m_wobble's current swing; StepWobble depends on the two
    // agreeing.
    m_nWobbleLeft = kAzimuthWobbleMs;
    SetVertexAlpha(0);
    StartAzimuthFade();
    // Ends the hold just started, so that it counts only from a call to TCtrlChild_Azimuth_Show.
    m_show.Finish();
    return S_OK;
}

// Starts from the current alpha, so reversing a half-done fade causes no jump in brightness.
void CWork_SLGAzimuth::Fade(std::uint32_t ms, bool in) {
    m_bHidden = in ? 0 : 1;
    m_alpha.Start(static_cast<int>(ms), m_alpha.GetValue(), in ? 255 : 0);
    SetVertexAlpha(static_cast<std::uint32_t>(m_alpha.GetValue()));
}

// Spends the frame time swing by swing, so a long frame loses none of it: with 10 ms left and 25
// passed, the swing ends and the next one gets 15. The loop ends only because kAzimuthWobbleMs is
// above zero, and it leaves m_nWobbleLeft at 1 or more.
void CWork_SLGAzimuth::StepWobble(std::uint32_t ms) {
    while (ms >= m_nWobbleLeft) {
        ms -= m_nWobbleLeft;
        (void)m_wobble.UpdateMs(m_nWobbleLeft);
        m_nWobbleDirection = -m_nWobbleDirection;
        // Each swing goes to the other side by a new amount in degrees: a remainder of 250 gives
        // 1.25. It starts from the value reached, so the needle does not jump.
        const float magnitude = 1.0f + static_cast<float>(lib::TheRandom().Next() % 1000) / 1000.0f;
        m_wobble.StartMs(kAzimuthWobbleMs, m_wobble.GetValue(),
                         static_cast<float>(m_nWobbleDirection) * magnitude, 0);
        m_nWobbleLeft = kAzimuthWobbleMs;
    }
    (void)m_wobble.UpdateMs(ms);
    m_nWobbleLeft -= ms;
}

// Works from the constant table rather than the colours in the buffer, since repeated scaling of
// those would wear the alpha down to zero.
void CWork_SLGAzimuth::SetVertexAlpha(std::uint32_t alpha) {
    std::vector<std::uint8_t>& bytes = m_mesh.Element().Vertices();
    if (bytes.size() < sizeof(kVertices))
        return;
    auto* vertices = reinterpret_cast<SAzimuthVertex*>(bytes.data());
    for (std::uint32_t i = 0; i < kAzimuthVertexCount; ++i)
        vertices[i].colour = AzimuthVertexColour(kVertices[i].colour, alpha);
}

void CWork_SLGAzimuth::StartAzimuthFade() {
    m_show.Start(static_cast<int>(kAzimuthShowMs), 0, 255);
}

// With the rotate-only setting off, the result is 1 and the hold stands still, so TMvAzimuth_Run
// never begins a fade-out.
int CWork_SLGAzimuth::StepAzimuthFade(int steps) {
    if (!g_SystemInf.GetSlgAzimuthOnlyRotated())
        return 1;
    return m_show.Step(steps);
}

HRESULT TMakeAzimuth(CTaskInfo* parent, CTaskInfo** slot) {
    if (parent == nullptr) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "), "TMakeAzimuth");
        return E_INVALIDARG;
    }
    CWork_SLGAzimuth* work = nullptr;
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kAzimuthMovePriority, &TMvAzimuth_Run,
                                                  kAzimuthDrawPriority, &TDrAzimuth},
                                     &work);
    // A success without a work object is turned into E_FAIL, so Init() is never called on null.
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    if (const HRESULT hr = work->Init(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CWork_SLGAzimuth::Init() の実行に失敗"));
        (void)FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
        return hr;
    }
    return S_OK;
}

// With the compass switched off in the settings this succeeds and leaves the task as it is.
// Otherwise a visible compass only has its hold restarted, while a hidden or fading one also fades
// in.
HRESULT TCtrlChild_Azimuth_Show(CTaskInfo* node) {
    if (!g_SystemInf.GetSlgShowAzimuth())
        return S_OK;
    CWork_SLGAzimuth* work = AzimuthWork(node);
    if (work == nullptr)
        return E_FAIL;
    if (!node->IsDrawEnabled() || work->m_bHidden != 0)
        work->Fade(kAzimuthFadeMs, true);
    work->StartAzimuthFade();
    engine::EnableTask(node);
    // Replaces a running fade-out, which would otherwise disable drawing as soon as the new
    // fade-in had finished.
    node->SetMoveFunc(&TMvAzimuth_Run, nullptr);
    return S_OK;
}

// Ends the task at once, with no fade-out.
HRESULT TCtrlChild_Azimuth_Kill(CTaskInfo* node) {
    return SlgEndTaskNow(node);
}

}  // namespace talvenia::game::slg
