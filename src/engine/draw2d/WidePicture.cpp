/*
 * Turns a stored wide picture into textured quads and submits them in one DrawIndexedPrimitiveUP
 * call. The three entry points at the end differ only in their layout: they go through Dispatch,
 * which picks a DrawWideMode instance by layout and blend index from a constant table. That
 * routine builds the vertices on the stack from the piece and source tables, works out the clip,
 * sets the device state, draws and unbinds the texture. Piece and source tables run in parallel,
 * so entry k of one must describe the same part as entry k of the other.
 */
#include "engine/draw2d/WidePicture.h"

#include <cmath>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/DrawState2D.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace draw2d {

// The pieces tile 800x600 without overlap: a 400x600 left half, a 400x420 upper right part, and
// two 200x180 blocks side by side that fill the 400x180 left over at y 420.
const SWidePiece kScreenPieces[4] = {
    {400, 600, 0, 0}, {400, 420, 400, 0}, {200, 180, 400, 420}, {200, 180, 600, 420}};
// Sizes equal those in kScreenPieces, entry for entry, so an edit to one table needs the same edit
// in the other. The first piece covers texels 1 to 400 and picture B's starts at 403, which leaves
// two texels between them.
const SStripSource kPairSourceA[4] = {
    {1, 1, 400, 600}, {1, 603, 400, 420}, {805, 1, 200, 180}, {805, 183, 200, 180}};
const SStripSource kPairSourceB[4] = {
    {403, 1, 400, 600}, {403, 603, 400, 420}, {805, 365, 200, 180}, {805, 547, 200, 180}};
// 1022 + 418 gives the width of 1440, and 420 + 180 the height of 600 in the right-hand column.
// The first piece is as wide as the texture allows with one texel left free on each side.
const SWidePiece kPanoramaPieces[3] = {
    {1022, 600, 0, 0}, {418, 420, 1022, 0}, {418, 180, 1022, 420}};
const SStripSource kPanoramaSource[3] = {
    {1, 1, 1022, 600}, {1, 603, 418, 420}, {421, 603, 418, 180}};

namespace {

constexpr std::int32_t kPanoramaTexture = 1024;

// Builds for N quads, at compile time, the same pattern that kPairIndices spells out. Quad 1 has
// base 4 and gives 4, 5, 6, 7, 6, 5. Indices are 16 bits wide, so 4 * N must not exceed 65536.
template <std::size_t N>
constexpr auto QuadIndices() {
    // A function cannot return a plain array, so the indices travel inside a local struct.
    struct {
        std::uint16_t v[N * 6];
    } out{};
    for (std::size_t q = 0; q < N; ++q) {
        const auto b = static_cast<std::uint16_t>(4 * q);
        const std::uint16_t pattern[6] = {b,
                                          static_cast<std::uint16_t>(b + 1),
                                          static_cast<std::uint16_t>(b + 2),
                                          static_cast<std::uint16_t>(b + 3),
                                          static_cast<std::uint16_t>(b + 2),
                                          static_cast<std::uint16_t>(b + 1)};
        for (int k = 0; k < 6; ++k)
            out.v[q * 6 + k] = pattern[k];
    }
    return out;
}

constexpr auto kPanoramaIndices = QuadIndices<3>();

}  // namespace

// Quads 0 to 3 (vertices 0 to 15) belong to picture A and quads 4 to 7 (16 to 31) to picture B,
// the order in which BuildPairVertices fills them.
const std::uint16_t kPairIndices[48] = {
    0,  1,  2,  3,  2,  1,  4,  5,  6,  7,  6,  5,  8,  9,  10, 11, 10, 9,  12, 13, 14, 15, 14, 13,
    16, 17, 18, 19, 18, 17, 20, 21, 22, 23, 22, 21, 24, 25, 26, 27, 26, 25, 28, 29, 30, 31, 30, 29};

void SetScreenQuadsPosition(CTransformVertex* quads, float x, float y) {
    for (int k = 0; k < 4; ++k) {
        CTransformVertex* q = quads + k * 4;
        const SWidePiece& p = kScreenPieces[k];
        // Centre 0, scale 1 and angle 0 leave only the move to the piece's corner: for a picture
        // at (10, 20), piece 3 starts at (610, 440).
        SetStripQuadPositions(q, p.width, p.height, x + static_cast<float>(p.x),
                              y + static_cast<float>(p.y), 0, 0, 0, 1, 1, 0);
        // The vertices are already in screen space; a reciprocal w of 1 keeps perspective out of
        // the texture interpolation.
        for (int i = 0; i < 4; ++i)
            q[i].rhw = 1.0f;
    }
}

void SetScreenQuadsSource(CTransformVertex* quads, std::int32_t textureSide,
                          const SStripSource* sources) {
    for (int k = 0; k < 4; ++k)
        SetStripQuadSource(quads + k * 4, textureSide, textureSide, &sources[k]);
}

void BuildPairVertices(CTransformVertex* v, float left, float top, bool wide,
                       std::int32_t textureSize, std::uint32_t diffuse) {
    // B starts exactly one screen after A, so the two meet without a gap. With left -300 and wide
    // set, A begins at -300 and B at 500, and the seam is on the screen.
    const float bx = wide ? left + kVirtualScreenWidth : left,
                by = wide ? top : top + kVirtualScreenHeight;
    SetScreenQuadsPosition(v, left, top);
    SetScreenQuadsPosition(v + 16, bx, by);
    SetScreenQuadsSource(v, textureSize, kPairSourceA);
    SetScreenQuadsSource(v + 16, textureSize, kPairSourceB);
    for (int i = 0; i < 32; ++i)
        v[i].diffuse = diffuse;
}

void BuildPanoramaVertices(CTransformVertex* v, float x, float y, float centreX, float centreY,
                           float scaleX, float scaleY, float angle, std::uint32_t diffuse) {
    // The pivot takes only the whole part of the centre, while the centre handed to the quads
    // below keeps its fraction.
    const float pivotX = x + std::trunc(centreX), pivotY = y + std::trunc(centreY);
    for (int k = 0; k < 3; ++k) {
        CTransformVertex* q = v + k * 4;
        const SWidePiece& p = kPanoramaPieces[k];
        // Every piece gets the same pivot, with the centre measured from its own corner, so the
        // three scale and turn as one picture. With x 0 and centreX 720, the second piece (offset
        // 1022) gets centre -302, and unscaled its left edge falls at 720 + 302 = 1022.
        SetStripQuadPositions(q, p.width, p.height, pivotX, pivotY, 0,
                              centreX - static_cast<float>(p.x), centreY - static_cast<float>(p.y),
                              scaleX, scaleY, angle);
        SetStripQuadSource(q, kPanoramaTexture, kPanoramaTexture, &kPanoramaSource[k]);
        for (int i = 0; i < 4; ++i) {
            q[i].rhw = 1.0f;
            q[i].diffuse = diffuse;
        }
    }
}

namespace {

using namespace GsBlendFunc;

// Used as a template argument, so each DrawWideMode instance contains only its own vertex branch.
enum class Layout { WidePair, TallPair, Panorama };

// Null arguments, a zero scale and an empty clip all return before the first SetTexture, so in
// those cases no texture or render state is set here.
template <Layout L, class Mode>
HRESULT DrawWideMode(gpu::Device* device, const gpu::Rect* clip, float x, float y,
                     const gpu::TexturePtr& texture, std::uint32_t size, float centreX,
                     float centreY, float scaleX, float scaleY, float angle, std::uint32_t colour,
                     std::uint16_t opacity, bool snap) {
    if (device == nullptr || texture == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (!IsNonZeroScale(scaleX) || !IsNonZeroScale(scaleY))
        return S_FALSE;
    const std::uint8_t alpha = ClampOpacity(opacity);
    const std::uint32_t diffuse = Diffuse<Mode>(colour, alpha);
    // Sized for a pair, the larger layout; a panorama fills the first 12 entries only. The counts
    // must agree with the chosen index table: 48 indices make 16 triangles, 18 make 6.
    CTransformVertex v[32];
    std::uint32_t vertices = 32, triangles = 16;
    const std::uint16_t* indices = kPairIndices;
    if constexpr (L == Layout::Panorama) {
        BuildPanoramaVertices(v, x, y, centreX, centreY, scaleX, scaleY, angle, diffuse);
        vertices = 12;
        triangles = 6;
        indices = kPanoramaIndices.v;
    } else {
        float left = x - centreX, top = y - centreY;
        // floor, unlike truncation, rounds the same way on both sides of zero: -400.5 becomes -401
        // and 400.5 becomes 400. A picture scrolled across the edge therefore moves in even steps.
        if (snap) {
            left = std::floor(left);
            top = std::floor(top);
        }
        BuildPairVertices(v, left, top, L == Layout::WidePair, static_cast<std::int32_t>(size),
                          diffuse);
    }
    gpu::Rect clipped;
    bool visible = true;
    ClipToTarget(device, clip, &clipped, &visible);
    if (!visible)
        return S_OK;
    HRESULT hr = device->SetTexture(0, texture);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    // Fixed, valid states into a present sink: none is refused.
    (void)device->SetFVF(kTransformVertexFvf);
    CDeviceStates states(device);
    (void)Mode::ApplyRenderState(&states, alpha);
    (void)Mode::ApplyTextureStage(&states, 0);
    ApplyFixed2DState(device);
    // The viewport changes only when the caller gives a clip. If that fails the draw is skipped,
    // but control still reaches the unbinding below, so the texture is released from stage 0 on
    // this path too.
    if (clip)
        hr = SetClipViewport(device, clipped);
    if (Succeeded(hr))
        hr = device->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, vertices, triangles,
                                            indices, 101, v, sizeof(CTransformVertex));
    (void)device->SetTexture(0, {});  // unbinding cannot fail
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

using WideRoutine = HRESULT (*)(gpu::Device*, const gpu::Rect*, float, float,
                                const gpu::TexturePtr&, std::uint32_t, float, float, float, float,
                                float, std::uint32_t, std::uint16_t, bool);

// The position in the table is the blend index, so the order must not change. Index 4 has no
// routine for these layouts and stays null, which Dispatch turns into E_NOTIMPL.
template <Layout L>
constexpr WideRoutine kRoutines[kBlendIndexCount] = {&DrawWideMode<L, Normal>,
                                                     &DrawWideMode<L, Add>,
                                                     &DrawWideMode<L, Sub>,
                                                     &DrawWideMode<L, Multi>,
                                                     nullptr,
                                                     &DrawWideMode<L, Negative>,
                                                     &DrawWideMode<L, AlphaKey>};

// Takes the caller's source location, so its reports name the entry point that was called and not
// this shared helper.
template <Layout L>
HRESULT Dispatch(gpu::Device* device, const gpu::Rect* clip, std::int32_t x, std::int32_t y,
                 const gpu::TexturePtr& texture, std::uint32_t size, float centreX, float centreY,
                 float scaleX, float scaleY, float angle, std::uint32_t colour,
                 std::uint16_t opacity, std::uint32_t blendIndex, const CSourceLocation& where) {
    // Has to come before the lookup, since the table itself checks no bounds.
    if (blendIndex >= kBlendIndexCount)
        return ReportHr(E_INVALIDARG, where, ReportLevel::Error, "error");
    const WideRoutine routine = kRoutines<L>[blendIndex];
    if (routine == nullptr)
        return ReportHr(E_NOTIMPL, where, ReportLevel::Error, "error");
    // Snapping is always on from here. S_FALSE for a zero scale does not count as a failure and
    // passes through to the caller.
    const HRESULT hr =
        routine(device, clip, static_cast<float>(x), static_cast<float>(y), texture, size, centreX,
                centreY, scaleX, scaleY, angle, colour, opacity, true);
    if (Failed(hr))
        return ReportAndReturn(hr, where, ReportLevel::Error, "error");
    return hr;
}

}  // namespace

HRESULT DrawWidePairOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                             std::int32_t y, const gpu::TexturePtr& texture, const gpu::Rect*,
                             std::uint32_t size, float centreX, float centreY, float scaleX,
                             float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                             std::uint32_t blendIndex) {
    return Dispatch<Layout::WidePair>(device, clip, x, y, texture, size, centreX, centreY, scaleX,
                                      scaleY, angle, colour, opacity, blendIndex, SRCLOC);
}

HRESULT DrawTallPairOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                             std::int32_t y, const gpu::TexturePtr& texture, const gpu::Rect*,
                             std::uint32_t size, float centreX, float centreY, float scaleX,
                             float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                             std::uint32_t blendIndex) {
    return Dispatch<Layout::TallPair>(device, clip, x, y, texture, size, centreX, centreY, scaleX,
                                      scaleY, angle, colour, opacity, blendIndex, SRCLOC);
}

// The size argument has no effect for this layout: texture coordinates are computed against
// kPanoramaTexture.
HRESULT DrawPanoramaOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                             std::int32_t y, const gpu::TexturePtr& texture, const gpu::Rect*,
                             std::uint32_t size, float centreX, float centreY, float scaleX,
                             float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                             std::uint32_t blendIndex) {
    return Dispatch<Layout::Panorama>(device, clip, x, y, texture, size, centreX, centreY, scaleX,
                                      scaleY, angle, colour, opacity, blendIndex, SRCLOC);
}

}  // namespace draw2d

}  // namespace talvenia::engine
