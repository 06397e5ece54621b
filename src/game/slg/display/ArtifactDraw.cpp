/*
 * Draws the buildings that stand on the places of the strategy map, with a magic circle when one
 * appears and a burst of sprites when one breaks. The task loads two object scenes, waits for
 * their textures, then moves and draws one building node per place slot. Building and effect nodes
 * are not driven by a scheduler here: the task calls the buildings' move and draw functions, and
 * each building calls those of its effect. Each node is a state machine whose state is its current
 * move function, and other code reads progress by comparing that pointer. Init must size the slots
 * before the load state runs, because that state already fills them with the standing buildings.
 * Effects also need their shared texture list loaded before a building appears or breaks.
 */
#include "game/slg/display/ArtifactDraw.h"

#include <array>

#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderDraw.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgServices.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// The highest type with a row in kObjects. Types run from 1 to 13, and 0 stands for no building.
constexpr std::uint32_t kDrawnTypes = 13;
// The sound table entries of the four lists.
constexpr std::array<std::int32_t, kArtifactSounds> kSoundEntries{16, 15, 18, 17};
// Start offsets in height: a dropping building begins 200 above its place, a rising one 250 below
// it, and both end at offset 0.
constexpr float kDropHeight = 200.0f, kRiseDepth = -250.0f;

// The effect quad: position, normal, diffuse and two texture sets.
constexpr std::uint32_t kEffectFvf =
    gpu::fvf::Xyz | gpu::fvf::Normal | gpu::fvf::Diffuse | gpu::fvf::Tex2;
// The value follows from the standard flags: 0x002 position, 0x010 normal, 0x040 diffuse and 0x200
// for two texture sets. SEffectVertex must keep its members in exactly this order, since the
// device reads the raw bytes by this format.
static_assert(kEffectFvf == 0x252);
// 44 bytes without padding: six floats, one packed colour and four floats.
struct SEffectVertex {
    float x, y, z, nx, ny, nz;
    std::uint32_t colour;
    float u0, v0, u1, v1;
};
// A flat square of 200 by 200 in the ground plane, facing up and centred on its origin, so that it
// turns about its middle. The second texture set stays at zero.
constexpr std::array<SEffectVertex, 4> kEffectQuad{{
    {-100, 0, -100, 0, 1, 0, 0xFFFFFFFF, 0, 0, 0, 0},
    {-100, 0, 100, 0, 1, 0, 0xFFFFFFFF, 0, 1, 0, 0},
    {100, 0, -100, 0, 1, 0, 0xFFFFFFFF, 1, 0, 0, 0},
    {100, 0, 100, 0, 1, 0, 0xFFFFFFFF, 1, 1, 0, 0},
}};
// Two triangles that share the edge between vertices 1 and 2.
constexpr std::uint16_t kEffectTriangles[6] = {0, 1, 2, 1, 3, 2};
// The object commands the quad's scripts use.
constexpr std::uint32_t kKeyWait = 0, kKeyMove = 1, kKeyRotate = 3;
constexpr float kEffectLift = 20.0f, kMirrorDrop = 70.0f;
constexpr float kBurstScale = 1.5f;
constexpr gpu::Rect kBurstSource{0, 0, 128, 128};
// One sprite of the burst: the ring it starts with and its offset from the place's screen
// position.
struct SRingSprite {
    std::int32_t ring, dx, dy;
};
// Ring 0 has one sprite, ring 1 two and ring 2 three, so 1, 3 and then 6 sprites are drawn as the
// ring counter goes 1, 2, 3. Negative dy lies higher on the screen, which makes the burst climb.
constexpr std::array<SRingSprite, 6> kRingSprites{{
    {0, 0, 0},
    {1, -24, -32},
    {1, 24, -32},
    {2, -48, -64},
    {2, 0, -80},
    {2, 48, -64},
}};

// One material serves every appear effect; its texture is set per draw.
engine::SRenderMaterial& EffectMaterial() {
    // Built on the first call and shared afterwards, so a draw that sets a texture here must clear
    // it again.
    static engine::SRenderMaterial material = [] {
        engine::SRenderMaterial m;
        m.name = "ArtifactEffect";
        m.flags = engine::mtrl::NoCull | engine::mtrl::NoFog | engine::mtrl::Gouraud |
                  engine::mtrl::Pass1Blend;
        m.surface.diffuse = {1, 1, 1, 1};
        m.surface.ambient = {1, 1, 1, 1};
        return m;
    }();
    return material;
}

// Indexed by type: special scene or not, first object, number of objects, default appear mode.
// Type 3, for example, is the normal scene's objects 2, 3 and 4, which is why type 4 starts at 5.
// Type 13 alone comes from the special scene. Row 0 has no objects and also serves types out of
// range.
constexpr std::array<SArtifactObjects, kDrawnTypes + 1> kObjects{{
    {false, 0, 0, kAppearNone},
    {false, 0, 1, kAppearRise},
    {false, 1, 1, kAppearRise},
    {false, 2, 3, kAppearRise},
    {false, 5, 1, kAppearRise},
    {false, 6, 1, kAppearRise},
    {false, 7, 1, kAppearRise},
    {false, 8, 1, kAppearRise},
    {false, 9, 1, kAppearDrop},
    {false, 10, 1, kAppearDrop},
    {false, 11, 1, kAppearDrop},
    {false, 12, 1, kAppearDrop},
    {false, 13, 1, kAppearDrop},
    {true, 0, 1, kAppearRise},
}};

// Null for a missing node as well as for a node whose work has another type, so callers need a
// single check.
CWork_ArtifactDraw* DrawWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_ArtifactDraw*>(node->GetWork()) : nullptr;
}
CWork_DrawArtifact* BuildingWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_DrawArtifact*>(node->GetWork()) : nullptr;
}
CWork_DrawArtifactEffect* EffectWork(const CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_DrawArtifactEffect*>(node->GetWork()) : nullptr;
}

// Clears the caller's pointer after the release, which makes a second call on the same slot do
// nothing.
void ReleaseUnlinked(CTaskInfo** node) {
    if (*node != nullptr) {
        (*node)->Release();
        engine::ReleaseTask(*node, SRCLOC);
    }
    *node = nullptr;
}

// ---- the effect -------------------------------------------------------------------

TaskResult TDrEffect_None(CTaskInfo*);

// The quad's turn and rise by the frame time.
void AdvanceQuad(CWork_DrawArtifactEffect& work, std::uint32_t ms) {
    // The scripts act on the quad's own render object. Their time is given in seconds, hence the
    // division of the milliseconds by 1000.
    engine::SScriptTarget target;
    target.object = &work.m_quad.Object();
    for (engine::CRenderScript& script : work.m_quad.Object().scripts)
        if (script.IsActive())
            script.Advance(static_cast<float>(ms) / 1000.0f, target);
}

// The end state of both effects. It does nothing itself; IsArtifactEffectDone recognises it by its
// address, so an effect has finished once this function is set.
TaskResult TMvEffect_Done(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult TMvEffect_AppearClose(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The frame time is read once so that the scripts, the scale and the picture counter advance
    // by the same amount.
    const std::uint32_t ms = DisplayFrameMs();
    AdvanceQuad(*work, ms);
    const int scale = work->m_scale.UpdateMs(ms);
    // Both results are joined, so the state ends when the slower of the two has finished: the
    // pictures take 1000 ms, the scale only 250 ms.
    if ((work->m_frame.Step(static_cast<int>(ms)) | scale) == 0)
        node->SetMoveFunc(&TMvEffect_Done, nullptr);
    return TaskResult::Continue;
}

// Not reached from the effect's own states: the building sets it once it has arrived, which ends
// the hold.
TaskResult TMvEffect_AppearCloseStart(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->SetPhase(2);
    // Closing plays pictures 14 to 23, directly after the 0 to 13 of the opening, while the circle
    // grows by a quarter.
    work->m_frame.Start(1000, 14, 23);
    work->m_scale.StartMs(250u, 1.0f, 1.25f, -1);
    node->SetMoveFunc(&TMvEffect_AppearClose, nullptr);
    return TaskResult::Continue;
}

// The circle keeps turning here with no end of its own. The building waits for this state through
// IsArtifactEffectHolding and later replaces it.
TaskResult TMvEffect_Hold(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMs();
    AdvanceQuad(*work, ms);
    (void)work->m_scale.UpdateMs(ms);
    (void)work->m_frame.Step(static_cast<int>(ms));
    return TaskResult::Continue;
}

TaskResult TMvEffect_AppearOpen(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMs();
    AdvanceQuad(*work, ms);
    const int scale = work->m_scale.UpdateMs(ms);
    // Opening ends with the pictures at 1200 ms, as the scale is already done after 600 ms. The
    // faster turn of phase 1 begins together with the hold.
    if ((work->m_frame.Step(static_cast<int>(ms)) | scale) == 0) {
        work->SetPhase(1);
        node->SetMoveFunc(&TMvEffect_Hold, nullptr);
    }
    return TaskResult::Continue;
}

// Sets up the counters and does not step them; the first frame time is added on the next call.
// Phase 0 was already set by the work's Init.
TaskResult TMvEffect_AppearStart(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_frame.Start(1200, 0, 13);
    work->m_scale.StartMs(600u, 0.25f, 1.0f, -1);
    node->SetMoveFunc(&TMvEffect_AppearOpen, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvEffect_Burst(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // Converted to int once, since the ring and picture counters are stepped with signed
    // milliseconds.
    const int ms = static_cast<int>(DisplayFrameMs());
    // The ring counter decides how many picture counters run. At value 1 only ring 0 advances, at
    // 2 rings 0 and 1, at 3 all three, so the later rings lag behind the first.
    int running = work->m_ring.Step(ms);
    // A ring joins once the ring counter has passed it.
    for (int r = 0; r < 3 && r < work->m_ring.GetValue(); ++r)
        running |= work->m_ringFrames[r].Step(ms);
    // Nothing runs any more once the ring counter stands at its end and the rings that joined have
    // shown their last picture.
    if (running == 0) {
        // The node stays alive until the building releases it, so its drawing is switched off as
        // well. Otherwise the last picture would remain on the screen.
        node->SetDrawFunc(&TDrEffect_None, nullptr);
        node->SetMoveFunc(&TMvEffect_Done, nullptr);
    }
    return TaskResult::Continue;
}

// The three picture counters are all started here, but a ring's counter stands at 24 until
// TMvEffect_Burst lets that ring join.
TaskResult TMvEffect_BurstStart(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_ring.Start(600, 1, 3);
    for (engine::CLinearCounter& frames : work->m_ringFrames)
        frames.Start(1000, 24, 44);
    node->SetMoveFunc(&TMvEffect_Burst, nullptr);
    return TaskResult::Continue;
}

// The slot's node (made when the slot is empty) with a new work, null
// when either fails; each failure reports its own text.
template <class W>
W* AttachSlotWork(CTaskInfo** slot, engine::TaskFunc release, const char* nodeFailure,
                  const char* workFailure) {
    // A node already in the slot is kept and only gets a new work. This lets a break reuse the
    // node of an appear effect that is still running.
    if (*slot == nullptr && engine::CreateTask(slot, "") == nullptr) {
        (void)ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "%s", nodeFailure);
        return nullptr;
    }
    engine::CTaskWorkAlloc<W> alloc;
    auto* work = dynamic_cast<W*>(engine::AttachWork(*slot, release, alloc));
    // The node remains in the slot when only the work fails, so the owner's normal release still
    // reaches it.
    if (work == nullptr)
        (void)ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "%s", workFailure);
    return work;
}

// Draw function of a finished burst: a successful draw of nothing.
TaskResult TDrEffect_None(CTaskInfo*) {
    return TaskResult::Continue;
}

HRESULT DrawQuad(CWork_DrawArtifactEffect& work) {
    const HRESULT hr = work.m_quad.DrawSubset(true, 0, nullptr, false);
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("DrawSubset() の実行に失敗"));
    return hr;
}

// The turning circle at the frame's picture, once above the place and once
// mirrored below it, a little larger.
TaskResult DrawSubset(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    gpu::Device* device = engine::GetD3DDevice();
    // A missing work, device or mesh skips the picture and still returns Continue, because an
    // error here would make the building's own draw fail.
    if (work == nullptr || device == nullptr || work->m_quad.Object().mesh == nullptr)
        return TaskResult::Continue;
    (void)engine::SLGSetLinerFiler(device, true, true);
    // Frame gives null for an index outside the list; the quad is then drawn without a texture.
    CVTexture* picture = work->Frame(work->m_frame.GetValue());
    EffectMaterial().texture1 =
        picture != nullptr ? picture->GetD3DTexturePtr() : gpu::TexturePtr{};
    engine::CRenderObject& quad = work->m_quad.Object();
    // Both draws move the quad, so the position is kept and put back afterwards. Without that the
    // offsets would add up from frame to frame.
    const engine::SVec3 kept = quad.position;
    const float s = work->m_scale.GetValue();
    quad.scale = {s, s, s};
    // Init has already lifted the quad by 20, so for a place at height 0 kept.y is 20 and the
    // upper circle is drawn at 40.
    quad.position.y = kept.y + kEffectLift;
    HRESULT hr = DrawQuad(*work);
    if (Succeeded(hr)) {
        // With the same place at height 0 the mirrored circle lies at -(20 + 70) = -90. Its scale
        // is 0.5 larger, so at scale 1 it is 300 wide against 200 above.
        quad.position.y = -(kept.y + kMirrorDrop);
        quad.scale = {s + 0.5f, s + 0.5f, s + 0.5f};
        hr = DrawQuad(*work);
    }
    // Runs after a failed draw too, so the position, the shared material and the filter are put
    // back on both paths.
    quad.position = kept;
    EffectMaterial().texture1 = {};
    (void)engine::SLGSetLinerFiler(device, false, true);
    return Succeeded(hr) ? TaskResult::Continue : TaskResult::Error;
}

// The burst: each ring that has started, its sprites about the place's
// screen position, added onto the map.
TaskResult DrawCenter(CTaskInfo* node) {
    // The screen position comes from the place itself, so the burst needs a place while the circle
    // can do without one.
    CWork_DrawArtifactEffect* work = EffectWork(node);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    if (work == nullptr || work->m_place == nullptr || device == nullptr)
        return TaskResult::Continue;
    (void)engine::CaptureStateBlock();
    (void)engine::SLGSetLinerFiler(device, true, true);
    engine::CMMPlane& plane = engine::GetSLGSpriteDrawer();
    if (const HRESULT hr = plane.Begin(device); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("DrawSubset() の実行に失敗"));
        return TaskResult::Error;
    }
    // The quad drawer is opened before the blend states are chosen and closed before the plane
    // ends; the end of the function undoes these steps in reverse order.
    plane.BeginQuadDrawer();
    plane.SetAdditiveBlendStates();
    HRESULT hr = S_OK;
    const std::int32_t rings = work->m_ring.GetValue();
    for (const SRingSprite& sprite : kRingSprites) {
        // The first test leaves out rings that have not started, the second keeps the index inside
        // m_ringFrames.
        if (sprite.ring >= rings || sprite.ring >= 3)
            continue;
        CVTexture* picture = work->Frame(work->m_ringFrames[sprite.ring].GetValue());
        // A missing picture drops this sprite alone, and the others are still drawn.
        if (picture == nullptr)
            continue;
        engine::SLGDrawItem item;
        item.texture = picture;
        // For a place at screen position (400, 300) the left sprite of ring 1 goes to (376, 268).
        item.x = static_cast<float>(work->m_place->screenPos[0] + sprite.dx);
        item.y = static_cast<float>(work->m_place->screenPos[1] + sprite.dy);
        item.source = kBurstSource;
        // The 128 pixel source is enlarged to 192 pixels on each side.
        item.scaleX = item.scaleY = kBurstScale;
        // A failure leaves the loop with break instead of returning, so the blend states, the
        // plane and the state block below are still closed properly. hr carries the failure to the
        // result.
        if (hr = engine::DrawSLGItemsA(1, &item, 0); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("DrawCenter() の実行に失敗"));
            break;
        }
    }
    // The sprite drawer is shared, so it is handed back with ordinary alpha blending instead of
    // the additive one.
    plane.SetAlphaBlendStates();
    plane.EndQuadDrawer();
    plane.End();
    (void)engine::ApplyStateBlock();
    return Succeeded(hr) ? TaskResult::Continue : TaskResult::Error;
}

// The device textures of the effect frames go with each effect.
TaskResult ReleaseEffect(CTaskInfo* node) {
    // The quad and the textures are reached through the work, so they are released before the node
    // itself goes.
    if (CWork_DrawArtifactEffect* work = EffectWork(node)) {
        if (work->m_textures != nullptr)
            (void)work->m_textures->ReleaseVideoTextures();
        work->m_quad.Release();
    }
    return SlgTaskRelease(node);
}

// The frames on the device; 0x80040203 while they are still loading.
HRESULT UpdateEffectTextures(engine::CTalveniaTextureList* textures) {
    // No list counts as success: such an effect simply has no pictures.
    if (textures == nullptr)
        return S_OK;
    // A first poll collects the ended loads, the update counts them.
    HRESULT error = S_OK;
    (void)textures->IsLoadingFinished(&error);
    // A failure here, including the one for unfinished loads, makes MakeEffect fail, and the
    // building's start states turn that into a fatal task error.
    return textures->UpdateAll();
}

// A new or reused effect node in the slot, started at its first state.
HRESULT MakeEffect(CTaskInfo** slot, CSLGPlace* place, engine::CTalveniaTextureList* textures,
                   engine::TaskFunc first, engine::TaskFunc draw) {
    // Works on an empty slot and on one that still holds a running effect. The node's move and
    // draw functions change only after all the steps that can fail have succeeded.
    auto* work = AttachSlotWork<CWork_DrawArtifactEffect>(
        slot, &ReleaseEffect, text::Cp932("new CTaskInfo;; タスクメモリ確保に失敗"),
        text::Cp932("new CWork_DrawArtifact; ワークメモリ確保に失敗"));
    if (work == nullptr)
        return E_OUTOFMEMORY;
    // Init also puts the quad at the place and sets phase 0, so the first state function has just
    // its counters to start.
    if (const HRESULT hr = work->Init(place, textures); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("CWork_DrawArtifactEffect::Init() の実行に失敗しました。"));
    if (const HRESULT hr = UpdateEffectTextures(textures); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("エフェクト用テクスチャリストのアップデートに失敗しました。"));
    (*slot)->SetMoveFunc(first, nullptr);
    (*slot)->SetDrawFunc(draw, nullptr);
    (void)(*slot)->Enable();
    return S_OK;
}

// ---- the building -----------------------------------------------------------------

TaskResult TMvBuilding_Idle(CTaskInfo*) {
    // The state of a building that simply stands, and also of one that has faded out. Alpha and
    // offsets keep their last values, which the draw goes on using.
    return TaskResult::Continue;
}

// The effect's frame; false on its failure.
bool MoveEffect(CWork_DrawArtifact& work) {
    // A building without an effect counts as a success, so callers need no check of their own.
    if (work.m_effect == nullptr || work.m_effect->CallMove() == TaskResult::Continue)
        return true;
    Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s", text::Cp932("Draw_Action() に失敗"));
    return false;
}

// The offsets and the alpha by the frame time; false once none runs.
bool Advance(CWork_DrawArtifact& work) {
    const std::uint32_t ms = DisplayFrameMs();
    // The results are joined with |= so that the counter and all offsets are stepped on every
    // call. A short-circuiting || would leave the later ones standing while an earlier one runs.
    int running = work.m_alpha.Step(static_cast<int>(ms));
    for (engine::CAccelMotion& offset : work.m_offset)
        running |= offset.UpdateMs(ms);
    return running != 0;
}

// Shared end of appearing and breaking: the building's own motion is over, but the effect may
// still be closing or bursting. It is moved on here until it is done, then released, and
// m_fnFollow names the next state.
TaskResult TMvBuilding_Finish(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_effect != nullptr) {
        if (!MoveEffect(*work))
            return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
        // Tested after the move, so an effect that ends in this frame is released in the same
        // frame.
        if (!IsArtifactEffectDone(work->m_effect))
            return TaskResult::Continue;
        ReleaseUnlinked(&work->m_effect);
    }
    node->SetMoveFunc(work->m_fnFollow != nullptr ? work->m_fnFollow : &TMvBuilding_Idle, nullptr);
    return TaskResult::Continue;
}

// The building comes up or down while its circle holds. The Drop and Rise versions share the code
// and differ here by the sound of the landing.
template <bool Drop>
TaskResult TMvBuilding_Coming(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!MoveEffect(*work))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    // The alpha and the offsets were started with the same duration, so the building is fully
    // opaque when it reaches its place.
    if (Advance(*work))
        return TaskResult::Continue;
    if (Drop)
        work->PlaySound(kSoundTouchDown);
    // TMvBuilding_WaitEffect has made sure that the circle is holding by now, so replacing its
    // state cuts no opening animation short.
    if (work->m_effect != nullptr)
        work->m_effect->SetMoveFunc(&TMvEffect_AppearCloseStart, nullptr);
    work->m_fnFollow = &TMvBuilding_Idle;
    node->SetMoveFunc(&TMvBuilding_Finish, nullptr);
    return TaskResult::Continue;
}

// A state of a single frame between the opened circle and the motion; it plays the sound once,
// which TMvBuilding_Coming, called each frame, could not do.
template <bool Drop>
TaskResult TMvBuilding_Turn(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->PlaySound(kSoundAppear);
    node->SetMoveFunc(&TMvBuilding_Coming<Drop>, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvBuilding_WaitEffect(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // Without an effect there is nothing to wait for and the following state is set at once.
    if (work->m_effect != nullptr) {
        if (!MoveEffect(*work))
            return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
        if (!IsArtifactEffectHolding(work->m_effect))
            return TaskResult::Continue;
    }
    // m_fnFollow has to be set by the state that leads here; TMvBuilding_ComeStart stores the Turn
    // state.
    node->SetMoveFunc(work->m_fnFollow, nullptr);
    return TaskResult::Continue;
}

// Start of an appearance. The order of states is ComeStart, WaitEffect, Turn, Coming, Finish and
// Idle.
template <bool Drop>
TaskResult TMvBuilding_ComeStart(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->PlaySound(kSoundCircle);
    if (const HRESULT hr = TMakeArtifactEffect_App(&work->m_effect, work->m_place,
                                                   work->m_effectTextures, work->m_sounds);
        Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("TMakeArtifactEffect_App() の実行に失敗しました"),
                         NameLine::Yes);
    const std::uint32_t ms = Drop ? kArtifactDropMs : kArtifactRiseMs;
    // The counters are started here but first stepped in TMvBuilding_Coming. Until the circle has
    // opened, the building is therefore drawn with alpha 0 at its start offset and cannot be seen.
    work->m_alpha.Start(static_cast<int>(ms), 0, 255);
    work->m_offset[0].StartMs(ms, 0.0f, 0.0f, 0);
    // Only the height moves. The two other axes run from 0 to 0, which replaces any earlier motion
    // in them.
    work->m_offset[1].StartMs(ms, Drop ? kDropHeight : kRiseDepth, 0.0f, 0);
    work->m_offset[2].StartMs(ms, 0.0f, 0.0f, 0);
    work->m_fnFollow = &TMvBuilding_Turn<Drop>;
    node->SetMoveFunc(&TMvBuilding_WaitEffect, nullptr);
    return TaskResult::Continue;
}

// Fades the building while the burst plays. When the fade ends first, TMvBuilding_Finish moves the
// burst to its end.
TaskResult TMvBuilding_Break(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!MoveEffect(*work))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    if (!Advance(*work)) {
        // The faded building stays in its slot, idle with alpha 0, until the slot is released or
        // used again.
        work->m_fnFollow = &TMvBuilding_Idle;
        node->SetMoveFunc(&TMvBuilding_Finish, nullptr);
    }
    return TaskResult::Continue;
}

// Entered through TCtrlChild_ArtifactDraw_DeleteEffect, whatever state the building was in before.
TaskResult TMvBuilding_BreakStart(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->PlaySound(kSoundRelease);
    // The fade begins at full alpha even if the building was still appearing. The offsets are not
    // restarted and go on from where they are.
    work->m_alpha.Start(static_cast<int>(kArtifactBreakMs), 255, 0);
    // A running appear effect is taken over as the burst.
    if (const HRESULT hr = TMakeArtifactEffect_Del(&work->m_effect, work->m_place,
                                                   work->m_effectTextures, work->m_sounds);
        Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("TMakeArtifactEffect_Del() の実行に失敗しました"),
                         NameLine::Yes);
    node->SetMoveFunc(&TMvBuilding_Break, nullptr);
    return TaskResult::Continue;
}

// The building's objects at the place with its alpha; nothing while the
// place is closed or its building still summoned.
TaskResult TDrBuilding(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr || work->m_place == nullptr)
        return TaskResult::Continue;
    const CSLGPlace& place = *work->m_place;
    // This return also skips the effect, since that is drawn at the end of this function.
    if ((place.placeFlags & kPlaceClosed) != 0 || place.IsSummoning(0) || place.point == nullptr)
        return TaskResult::Continue;
    const float* at = place.point->position;
    const auto alpha = static_cast<std::uint8_t>(work->m_alpha.GetValue() & 0xFF);
    // The array is filled from the front and padded with null, so the first null ends the list.
    for (std::uint32_t i = 0; i < work->m_nObjects && work->lpDrawObject[i] != nullptr; ++i) {
        engine::CRenderObject& object = *work->lpDrawObject[i];
        // Buildings of the same type use the same scene objects. Position and alpha must therefore
        // be written before each draw; a value left from another place would show the building
        // there.
        object.position = {at[0] + work->m_offset[0].GetValue(),
                           at[1] + work->m_offset[1].GetValue(),
                           at[2] + work->m_offset[2].GetValue()};
        if (object.mesh != nullptr)
            object.mesh->SetVertexAlpha(alpha);
        if (const HRESULT hr = engine::DrawRenderObject(engine::GetD3DDevice(), object, nullptr,
                                                        false, false, nullptr);
            Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   text::Cp932("lpDrawObject[%d]->DrawSubset() に失敗"), static_cast<int>(i));
            return TaskResult::Error;
        }
    }
    // Drawn after the building so that the circle or the burst lies on top of it. The effect has
    // no other caller for its draw.
    if (work->m_effect != nullptr && work->m_effect->CallDraw() != TaskResult::Continue) {
        Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s", text::Cp932("Draw_Action() に失敗"));
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// The building owns its effect node, so the effect is released first, while the work still holds
// the pointer.
TaskResult ReleaseBuilding(CTaskInfo* node) {
    if (CWork_DrawArtifact* work = BuildingWork(node))
        ReleaseUnlinked(&work->m_effect);
    return SlgTaskRelease(node);
}

// ---- the task ---------------------------------------------------------------------

TaskResult TMvArtifact_Run(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // Only the scenes' own animations follow the fast-forward.
    const auto elapsed = static_cast<float>(DisplayFrameMsFast());
    // Both scenes advance once per frame for all buildings together, so buildings of one type
    // animate in step.
    work->m_sceneArtifact.Renderer().AdvanceAnimations(elapsed);
    work->m_sceneArtifact2.Renderer().AdvanceAnimations(elapsed);
    for (CTaskInfo* building : work->m_slots) {
        // Slots without a building are null, and a building whose move is disabled keeps its
        // state.
        if (building == nullptr || !building->IsMoveEnabled())
            continue;
        // One failing building ends the whole task with a fatal error instead of being left out.
        if (building->CallMove() != TaskResult::Continue) {
            Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("拠点描画の動作処理に失敗しました。"));
            return FatalTask(SRCLOC, E_FAIL, text::Cp932("建築物の動作処理に失敗"), NameLine::Yes);
        }
    }
    return TaskResult::Continue;
}

// Polled each frame until both scenes have their textures. The second scene is asked only after
// the first has finished, and loaded ends up true only when both are ready.
TaskResult TMvArtifact_WaitTexture(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    HRESULT error = S_OK;
    bool loaded = work->m_sceneArtifact.IsLoadTextureFinish(&error);
    if (Failed(error)) {
        Report(error, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("m_sceneArtifact.IsLoadTextureFinish() の実行に失敗"));
    } else if (loaded) {
        loaded = work->m_sceneArtifact2.IsLoadTextureFinish(&error);
        if (Failed(error))
            Report(error, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("m_sceneArtifact2.IsLoadTextureFinish() の実行に失敗"));
    }
    if (Failed(error))
        return FatalTask(
            SRCLOC, error,
            text::Cp932(
                "テクスチャのロード中にエラーが発生しました。 - IsLoadPlaceTextureFinish()"),
            NameLine::Yes);
    if (!loaded)
        return TaskResult::Continue;
    // The loaded pictures become device textures here, before the ready message and the run state,
    // so whoever reacts to the message finds them usable.
    HRESULT hr = work->m_sceneArtifact.UpdateTexture();
    if (Succeeded(hr))
        hr = work->m_sceneArtifact2.UpdateTexture();
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, "UpdateTexture", NameLine::Yes);
    PostChildNotify(node, kArtifactReady);
    node->SetMoveFunc(&TMvArtifact_Run, nullptr);
    return TaskResult::Continue;
}

// Both scenes started and opened; the first failure's text, then the
// state's.
HRESULT OpenScenes(CWork_ArtifactDraw& work) {
    // A table keeps each scene together with its file and its two failure texts. The row order is
    // also the order of opening.
    const struct {
        CSLGScene* scene;
        const char* file;
        const char* startup;
        const char* open;
    } scenes[] = {
        {&work.m_sceneArtifact, kArtifactScene,
         text::Cp932("m_sceneArtifact.Startup() の実行に失敗。"),
         text::Cp932("m_sceneArtifact.OpenFile() の実行に失敗。")},
        {&work.m_sceneArtifact2, kArtifactSpecialScene,
         text::Cp932("m_sceneArtifact2.Startup() の実行に失敗。"),
         text::Cp932("m_sceneArtifact2.OpenFile() の実行に失敗。")},
    };
    // Each scene is started before its file is opened, and the first failure leaves the rest
    // untouched.
    for (const auto& s : scenes) {
        if (const HRESULT hr = s.scene->Startup(); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s", s.startup);
        if (const HRESULT hr = s.scene->OpenFile(kSlgSceneArchive, s.file); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s", s.open);
    }
    return S_OK;
}

TaskResult TMvArtifact_Load(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // Clears what an earlier load may have left before the scenes are opened again.
    work->m_sceneArtifact.Release();
    work->m_sceneArtifact2.Release();
    if (const HRESULT hr = OpenScenes(*work); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("拠点用オブジェクトファイルのオープンに失敗"),
                         NameLine::Yes);
    // Comes after OpenScenes because it loads the objects from the opened files. It also creates
    // the standing buildings, so a failure of one of them stops the load.
    if (const HRESULT hr = work->CheckSceneCtrl(); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("拠点表示用のオブジェクトロードに失敗しました。"),
                         NameLine::Yes);
    // Reserves the texture loads without waiting for them; TMvArtifact_WaitTexture follows their
    // progress. The second scene is reserved only if the first succeeded.
    HRESULT hr = work->m_sceneArtifact.LoadTexture(false);
    if (Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("m_sceneArtifact.LoadTexture() の実行に失敗"));
    } else if (hr = work->m_sceneArtifact2.LoadTexture(false); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("m_sceneArtifact2.LoadTexture() の実行に失敗"));
    }
    if (Failed(hr))
        return FatalTask(SRCLOC, hr,
                         text::Cp932("拠点用オブジェクトファイルのテクスチャロード予約に失敗"),
                         NameLine::Yes);
    work->m_sceneArtifact.Release();
    work->m_sceneArtifact2.Release();
    node->SetMoveFunc(&TMvArtifact_WaitTexture, nullptr);
    return TaskResult::Continue;
}

// The buildings in slot order under the map camera, once the map view is
// set up.
HRESULT DrawBuildings(CWork_ArtifactDraw& work, engine::CMMD3DCamera& camera) {
    (void)engine::ApplyStateBlock();
    // The camera holds the device just for this pass, and it is taken away again below on failure
    // as well.
    camera.SetDevice(g_Graphics.GetDevicePointer());
    HRESULT hr = camera.SetCamera();
    // A camera that could not be set leaves hr failed, so no building is drawn with the wrong
    // view. A failing building likewise stops those after it.
    for (CTaskInfo* building : work.m_slots) {
        if (Failed(hr))
            break;
        if (building == nullptr || !building->IsDrawEnabled())
            continue;
        if (building->CallDraw() != TaskResult::Continue) {
            Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("拠点描画の描画処理に失敗しました。"));
            hr = ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                          text::Cp932("建築物のレンダリングに失敗"));
        }
    }
    camera.SetDevice(nullptr);
    (void)engine::CaptureStateBlock();
    return hr;
}

TaskResult TDrArtifact(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    engine::CMMD3DCamera* camera = GetSLGCurrentCamera();
    // Without a camera or a device there is nothing to draw into, and the task carries on instead
    // of failing.
    if (work == nullptr || camera == nullptr || engine::GetD3DDevice() == nullptr)
        return TaskResult::Continue;
    return DrawInSlgScene(work, SRCLOC, [&] { return DrawBuildings(*work, *camera); });
}

// Building nodes hang in the slots and nowhere else, so they are released here before the task's
// own node.
TaskResult ReleaseArtifactDraw(CTaskInfo* node) {
    if (CWork_ArtifactDraw* work = DrawWork(node))
        work->ReleaseBuildings();
    return SlgTaskRelease(node);
}

// Accepts and ignores whatever notification arrives.
HRESULT NotifyArtifactDraw(CTaskInfo*, std::uint32_t, void*) {
    return S_OK;
}

bool RestoreArtifactDraw(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return engine::SLGTaskRestoreHook(node);
    if (Failed(work->m_sceneArtifact.Startup())) {
        (void)ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                       text::Cp932("GetArtifactObjectCtrl()->Startup() の実行に失敗しました。"));
        return false;
    }
    if (const HRESULT hr = ArtifactTask_Restor(*work); Failed(hr)) {
        (void)FatalTask(SRCLOC, hr, text::Cp932("ArtifactTask_Restor() の実行に失敗しました。"),
                        NameLine::Yes);
        return false;
    }
    return engine::SLGTaskRestoreHook(node);
}

}  // namespace

// A type above 13 gets row 0, whose object count of 0 makes the building draw nothing.
SArtifactObjects ArtifactObjectsOf(std::uint32_t type) {
    return type <= kDrawnTypes ? kObjects[type] : kObjects[0];
}

// Modes below kAppearByType are taken as given, with unknown ones turned into kAppearNone. From
// kAppearByType upwards the table decides: type 3 rises, type 9 drops.
std::uint32_t ResolveArtifactAppearMode(std::uint32_t mode, std::uint32_t type) {
    if (mode < kAppearByType)
        return mode == kAppearDrop || mode == kAppearRise ? mode : kAppearNone;
    return ArtifactObjectsOf(type).appearMode;
}

// Looks at the place's first artifact alone. The result is always a valid row of kObjects: a
// building still being summoned, an empty entry or a type such as 14 all give 0.
std::uint32_t DrawnArtifactType(const CSLGPlace& place) {
    if (place.IsSummoning(0))
        return 0;
    const std::uint32_t type = place.artifacts[0].typeWord & ~kSummoningBit;
    return type >= 1 && type <= kDrawnTypes ? type : 0;
}

HRESULT CheckArtifactPlace(const CSLGPlace* place, std::uint32_t slotCount) {
    if (place == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    // A place without its data record has id -1: refused as a too-large one.
    const std::int32_t id = place->GetPointNumber();
    // The sign is tested before the cast, so the unsigned comparison sees real indices. With 10
    // slots the ids 0 to 9 pass. Callers index m_slots with the id right after this check.
    if (id < 0 || static_cast<std::uint32_t>(id) >= slotCount)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        text::Cp932("指定された拠点情報が不正です。[Max : %d / Place : %d]"),
                        static_cast<int>(slotCount), id);
    return S_OK;
}

// The expected number is a minimum, so a scene with extra objects is accepted.
HRESULT CheckArtifactObjectCount(const char* label, std::int32_t count, std::int32_t expected) {
    if (count >= expected)
        return S_OK;
    return ReportHr(
        HR_INVALID_DATA, SRCLOC, ReportLevel::Error,
        text::Cp932("建築物用 (%s) のオブジェクトの個数が足りない。object = %d / 期待 = %d"), label,
        count, expected);
}

// Adds a default only where the material has chosen no mode of its own. A material with Pass2Add
// keeps its pass and can only gain the stage default. Applying the function twice changes nothing
// more.
std::uint32_t ArtifactBlendDefaults(std::uint32_t flags) {
    if ((flags & (engine::mtrl::Pass2Add | engine::mtrl::Pass2Multiply)) == 0)
        flags |= engine::mtrl::Pass1Blend;
    if ((flags & (engine::mtrl::Stage1Add | engine::mtrl::Stage1Modulate)) == 0)
        flags |= engine::mtrl::Stage1BlendAlpha;
    return flags;
}

CWork_ArtifactDraw::~CWork_ArtifactDraw() {
    ReleaseBuildings();
}

// Can be called repeatedly: Init, the release callback and the destructor all use it. The
// buildings go before the sound lists because they hold a pointer to m_sounds. The count is reset
// with the slots, since CheckArtifactPlace relies on the two agreeing.
void CWork_ArtifactDraw::ReleaseBuildings() {
    for (CTaskInfo*& building : m_slots)
        ReleaseUnlinked(&building);
    m_slots.clear();
    m_nSlotCount = 0;
    for (lib::COVlist& list : m_sounds)
        list.Clear();
}

// Drops the former buildings and sounds first, so it also serves to start over with another number
// of places.
HRESULT CWork_ArtifactDraw::Init(std::int32_t slotCount) {
    ReleaseBuildings();
    // With a count of zero or less there are no slots, and CheckArtifactPlace then refuses all
    // places.
    if (slotCount > 0) {
        m_slots.assign(static_cast<std::size_t>(slotCount), nullptr);
        m_nSlotCount = static_cast<std::uint32_t>(slotCount);
    }
    // Missing sound output is not an error: the lists stay empty and PlaySound tests the same
    // flag.
    if (!engine::SoundOutputAvailable)
        return S_OK;
    // List i takes entry i of kSoundEntries, so that table must keep the order of the sound
    // indices given to PlaySound.
    for (std::uint32_t i = 0; i < kArtifactSounds; ++i) {
        if (const HRESULT hr = SLGLoadSLGSE(&m_sounds[i], 1, kSoundEntries[i]); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error,
                            text::Cp932("%s - SLGLoadSLGSE( 0x%08x, %d, %d ) に失敗"),
                            "CWork_ArtifactDraw::Init",
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&m_sounds[i])),
                            1, kSoundEntries[i]);
    }
    return S_OK;
}

// Loads and checks both scenes, sets the material defaults, then creates the standing buildings.
// Both scenes must be complete before the first creation, because ArtifactTask_Create checks the
// object counts of both.
HRESULT CWork_ArtifactDraw::CheckSceneCtrl() {
    const struct {
        CSLGScene* scene;
        const char* label;
        std::int32_t expected;
    } scenes[] = {
        {&m_sceneArtifact, text::Cp932("拠点用オブジェクト１"), kArtifactNormalObjects},
        {&m_sceneArtifact2, text::Cp932("拠点用オブジェクト２"), kArtifactSpecialObjects}};
    HRESULT hr = S_OK;
    for (const auto& s : scenes) {
        if (hr = s.scene->LoadObject(); Failed(hr)) {
            // Both scenes' load failure carries the first one's text.
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("m_sceneArtifact.LoadObject() の実行に失敗"));
            break;
        }
        if (hr = CheckArtifactObjectCount(s.label, s.scene->GetObjectCount(), s.expected);
            Failed(hr))
            break;
        engine::CRenderMaterialTable& materials = s.scene->Renderer().Scene().Materials();
        // Done once here for the whole scene, so the draw code need not treat materials without a
        // blend mode separately.
        for (std::size_t i = 0; i < materials.Count(); ++i)
            if (engine::SRenderMaterial* m = materials.SelectIndex(i))
                m->flags = ArtifactBlendDefaults(m->flags);
    }
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("CheckSceneCtrl() の実行に失敗。"));
    // The buildings that stand when the map opens, without an effect.
    CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
    CSLGPlace* places = ctrl.GetPlaces();
    for (std::int32_t i = 0; places != nullptr && i < ctrl.GetPlaceCount(); ++i) {
        // Places without a drawable building keep a null slot.
        if (DrawnArtifactType(places[i]) == 0)
            continue;
        // kAppearNone leads straight to the idle state, so no circle, sound or motion plays while
        // the map opens.
        if (hr = ArtifactTask_Create(*this, kAppearNone, &places[i]); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("ArtifactTask_Create() の実行に失敗"));
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                            text::Cp932("CheckSceneCtrl() の実行に失敗。"));
        }
    }
    return S_OK;
}

// The second scene is polled only when the first reports that it has finished. Error codes are not
// passed on; callers just learn whether they may touch the textures.
bool CWork_ArtifactDraw::AreTexturesLoaded() {
    HRESULT error = S_OK;
    return m_sceneArtifact.IsLoadTextureFinish(&error) &&
           m_sceneArtifact2.IsLoadTextureFinish(&error);
}

CWork_DrawArtifactEffect::~CWork_DrawArtifactEffect() {
    m_quad.Release();
}

HRESULT CWork_DrawArtifactEffect::Init(CSLGPlace* place, engine::CTalveniaTextureList* textures) {
    m_place = place;
    m_textures = textures;
    // The mesh element has to exist before the vertices and the subset can be put into it.
    if (const HRESULT hr = m_quad.CreateElement(1, kEffectFvf); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("CreateElement() の実行に失敗"));
    // Without a place or its point the quad keeps its default position.
    if (place != nullptr && place->point != nullptr) {
        const float* at = place->point->position;
        m_quad.Object().position = {at[0], at[1] + kEffectLift, at[2]};
    }
    if (const HRESULT hr = m_quad.SetVertexBuffer(kEffectQuad.size(), kEffectQuad.data());
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("SetVertexBuffer() の実行に失敗"));
    // Two triangles take all six indices. The subset refers to the shared material, so DrawSubset
    // only has to set the texture there before drawing.
    if (const HRESULT hr = m_quad.SetSubset(0, 2, kEffectTriangles, &EffectMaterial()); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("SetSubset() の実行に失敗"));
    // The circle lies over the map and the building alike.
    m_quad.Object().flags &= ~engine::robj::DepthWrite;
    SetPhase(0);
    return S_OK;
}

// Phases 0, 1 and 2 belong to opening, holding and closing, and turn the circle faster each time.
// Both scripts are replaced in every phase.
void CWork_DrawArtifactEffect::SetPhase(std::int32_t phase) {
    m_nPhase = phase;
    static constexpr float kTurn[3] = {30, 60, 90};
    // A phase outside the table uses the turn of phase 0.
    const float turn = kTurn[phase >= 0 && phase < 3 ? phase : 0];
    engine::SRenderScriptKey rotate;
    rotate.command = kKeyRotate;
    rotate.duration = 1000;
    rotate.param3 = turn;
    engine::SRenderScriptKey rise;
    // Only the closing circle rises. The other phases store a wait key in the same script slot,
    // which overwrites any earlier move.
    rise.command = phase == 2 ? kKeyMove : kKeyWait;
    rise.duration = 1000;
    rise.param3 = phase == 2 ? 50.0f : 0.0f;
    engine::CRenderObject& quad = m_quad.Object();
    (void)quad.SetScriptCopy(0, 1, &rotate);
    (void)quad.SetScriptCopy(2, 1, &rise);
}

// Null without a list or for an index outside it. The effects ask for pictures 0 to 44, so a full
// animation needs 45 textures.
CVTexture* CWork_DrawArtifactEffect::Frame(std::int32_t index) const {
    if (m_textures == nullptr || index < 0 ||
        static_cast<std::uint32_t>(index) >= m_textures->Count())
        return nullptr;
    return m_textures->GetTexture(static_cast<std::uint32_t>(index));
}

// The unnamed sound list is not used; the building plays the sounds itself.
HRESULT TMakeArtifactEffect_App(CTaskInfo** slot, CSLGPlace* place,
                                engine::CTalveniaTextureList* textures, lib::COVlist*) {
    return MakeEffect(slot, place, textures, &TMvEffect_AppearStart, &DrawSubset);
}

// Given the slot of a circle still on show, it keeps the node and replaces the work and both
// functions, so circle and burst are never shown together for one building.
HRESULT TMakeArtifactEffect_Del(CTaskInfo** slot, CSLGPlace* place,
                                engine::CTalveniaTextureList* textures, lib::COVlist*) {
    return MakeEffect(slot, place, textures, &TMvEffect_BurstStart, &DrawCenter);
}

HRESULT ArtifactTask_Restor(CWork_ArtifactDraw& work) {
    for (CTaskInfo* building : work.m_slots) {
        // BuildingWork returns null for an empty slot, so the one test covers empty slots and
        // foreign works.
        const CWork_DrawArtifact* b = BuildingWork(building);
        if (b == nullptr || b->m_effect == nullptr)
            continue;
        engine::CTalveniaTextureList* textures = b->m_effectTextures;
        HRESULT error = S_OK;
        if (textures == nullptr || !textures->IsLoadingFinished(&error))
            return S_OK;
        // ArtifactTask_Create gives all its buildings the same texture list, so one update through
        // the first building with an effect serves the others too.
        return textures->UpdateAll();
    }
    return S_OK;
}

void CWork_DrawArtifact::PlaySound(std::uint32_t index) {
    // Silent when effects are switched off, without sound output, without a list or for an index
    // past the lists.
    if (!g_SystemInf.IsPlaySe() || !engine::SoundOutputAvailable || m_sounds == nullptr ||
        index >= kArtifactSounds)
        return;
    const auto volume = static_cast<std::int32_t>(g_SystemInf.GetVolume(1));
    (void)m_sounds[index].PlayNext(engine::VolumeToAttenuation(volume), false);
}

// A null effect is not holding, yet counts as done in IsArtifactEffectDone. Code that waits for
// the hold must therefore test for null itself, as TMvBuilding_WaitEffect does.
bool IsArtifactEffectHolding(const CTaskInfo* effect) {
    return effect != nullptr && effect->GetMoveFunc() == &TMvEffect_Hold;
}

bool IsArtifactEffectDone(const CTaskInfo* effect) {
    return effect == nullptr || effect->GetMoveFunc() == &TMvEffect_Done;
}

HRESULT ArtifactBuilding_Create(CTaskInfo** slot, std::uint32_t mode, CSLGPlace* place,
                                engine::CRenderObject* const* objects, std::uint32_t count,
                                lib::COVlist* sounds,
                                engine::CTalveniaTextureList* effectTextures) {
    // kAppearByType passes this test but is not resolved here and would leave the building idle.
    // ArtifactTask_Create resolves the mode beforehand.
    if (mode > kAppearByType)
        return E_INVALIDARG;
    auto* work = AttachSlotWork<CWork_DrawArtifact>(
        slot, &ReleaseBuilding, text::Cp932("new CTaskInfo; タスクのメモリ確保に失敗"),
        text::Cp932("new CWork_DrawArtifact; ワークメモリ確保に失敗"));
    if (work == nullptr)
        return E_OUTOFMEMORY;
    work->m_place = place;
    // Clamped to the size of lpDrawObject, and the entries after the given objects become null,
    // which ends the loop in TDrBuilding.
    work->m_nObjects = count < kArtifactObjectSlots ? count : kArtifactObjectSlots;
    for (std::uint32_t i = 0; i < kArtifactObjectSlots; ++i)
        work->lpDrawObject[i] = i < work->m_nObjects ? objects[i] : nullptr;
    work->m_sounds = sounds;
    work->m_effectTextures = effectTextures;
    // Started and finished at once, the counter stands at 255, so a building without an appearance
    // is opaque from its first draw.
    work->m_alpha.Start(1, 255, 255);
    work->m_alpha.Finish();
    for (engine::CAccelMotion& offset : work->m_offset)
        offset = {};
    const engine::TaskFunc first = mode == kAppearDrop   ? &TMvBuilding_ComeStart<true>
                                   : mode == kAppearRise ? &TMvBuilding_ComeStart<false>
                                                         : &TMvBuilding_Idle;
    (*slot)->SetMoveFunc(first, nullptr);
    (*slot)->SetDrawFunc(&TDrBuilding, nullptr);
    (void)(*slot)->Enable();
    // The first state runs immediately. A rising or dropping building thus has alpha 0 before it
    // can be drawn and does not flash at full alpha, and a failing effect is reported to the
    // caller.
    return (*slot)->CallMove() == TaskResult::Continue ? S_OK : E_FAIL;
}

HRESULT ArtifactTask_Create(CWork_ArtifactDraw& work, std::uint32_t mode, CSLGPlace* place) {
    if (const HRESULT hr = CheckArtifactPlace(place, work.m_nSlotCount); Failed(hr))
        return hr;
    // Type 0 is not refused: row 0 gives a building node without objects.
    const std::uint32_t type = DrawnArtifactType(*place);
    mode = ResolveArtifactAppearMode(mode, type);
    if (work.m_sceneArtifact.GetObjectCount() < kArtifactNormalObjects)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("建築物用（通常）のオブジェクトがロードされていません。"));
    if (work.m_sceneArtifact2.GetObjectCount() < kArtifactSpecialObjects)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("建築物用（特殊）のオブジェクトがロードされていません。"));
    const SArtifactObjects row = ArtifactObjectsOf(type);
    CSLGScene& scene = row.special ? work.m_sceneArtifact2 : work.m_sceneArtifact;
    engine::CRenderObject* objects[kArtifactObjectSlots] = {};
    // For type 3 this fetches objects 2, 3 and 4. The remaining entries stay null, which is why
    // the full array size can be passed on as the count.
    for (std::int32_t i = 0; i < row.count; ++i)
        objects[i] = scene.GetObject(row.first + i);
    // The slot may already hold a building; its node is then reused with a new work.
    CTaskInfo** slot = &work.m_slots[static_cast<std::size_t>(place->GetPointNumber())];
    if (Failed(ArtifactBuilding_Create(slot, mode, place, objects, kArtifactObjectSlots,
                                       work.m_sounds, &ArtifactEffectTextures())))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("建築物表示タスクの作成に失敗しました。"));
    return S_OK;
}

HRESULT TMakeArtifactDraw(CTaskInfo* parent, CTaskInfo** slot) {
    if (parent == nullptr) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "), "TMakeArtifactDraw");
        return E_INVALIDARG;
    }
    CWork_ArtifactDraw* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{&NotifyArtifactDraw, kArtifactMovePriority, &TMvArtifact_Load,
                                 kArtifactDrawPriority, &TDrArtifact},
                    &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // Device hooks and enabling are applied only when the result is exactly S_OK. Other success
    // codes keep the node's present settings, while the release callback and Init below run in
    // both cases.
    if (made == S_OK) {
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&RestoreArtifactDraw);
        engine::EnableTask(*slot);
    }
    (*slot)->SetReleaseCallback(&ReleaseArtifactDraw);
    // The slots are sized by the present number of places, so the place data has to be there
    // before the task is made. The load state runs later and relies on these slots.
    if (Failed(work->Init(SLGPlaceCtrl().GetPlaceCount())))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("CWork_ArtifactDraw::Init() の実行に失敗しました"));
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_ArtifactDraw(CTaskInfo* node, CSLGPlace* place) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    // The place's current type selects both the objects and whether they rise or drop.
    return ArtifactTask_Create(*work, kAppearByType, place);
}

HRESULT TCtrlChild_ArtifactDraw_DeleteEffect(CTaskInfo* building) {
    if (building == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    // Only schedules the break: sound, fade and burst begin with the building's next move call.
    building->SetMoveFunc(&TMvBuilding_BreakStart, nullptr);
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_ArtifactBrakeDraw(CTaskInfo* node, CSLGPlace* place) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    if (const HRESULT hr = CheckArtifactPlace(place, work->m_nSlotCount); Failed(hr))
        return hr;
    CTaskInfo* building = work->m_slots[static_cast<std::size_t>(place->GetPointNumber())];
    // A place without a building has nothing to break, and that is a success.
    if (building == nullptr)
        return S_OK;
    if (const HRESULT hr = TCtrlChild_ArtifactDraw_DeleteEffect(building); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("TCtrlChild_ArtifactDraw_DeleteEffect() の実行に失敗"));
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_ArtifactDelete(CTaskInfo* node, CSLGPlace* place) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    if (const HRESULT hr = CheckArtifactPlace(place, work->m_nSlotCount); Failed(hr))
        return hr;
    // Removes the building at once, without fade or burst, and leaves the slot null for a later
    // creation. An empty slot is accepted.
    ReleaseUnlinked(&work->m_slots[static_cast<std::size_t>(place->GetPointNumber())]);
    return S_OK;
}

// S_OK means that at least one building still has an effect, S_FALSE that none has. Both are
// success codes, so callers must compare with S_FALSE instead of using Succeeded.
HRESULT TCtrlChild_ArtifactDraw_IsEffectFinished(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    for (CTaskInfo* building : work->m_slots) {
        const CWork_DrawArtifact* b = BuildingWork(building);
        if (b != nullptr && b->m_effect != nullptr)
            return S_OK;
    }
    return S_FALSE;
}

HRESULT TCtrlChild_ArtifactDraw_RestorTexture(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    // While textures are still loading nothing is done and S_OK is returned;
    // TMvArtifact_WaitTexture updates them when they arrive.
    if (!work->AreTexturesLoaded())
        return S_OK;
    const HRESULT hr = work->m_sceneArtifact.UpdateTexture();
    return Failed(hr) ? hr : work->m_sceneArtifact2.UpdateTexture();
}

HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    // Loads in progress are left alone, so callers get S_OK even if no request was made.
    if (work->AreTexturesLoaded()) {
        (void)work->m_sceneArtifact.Renderer().RequestSurrenderTextures();
        (void)work->m_sceneArtifact2.Renderer().RequestSurrenderTextures();
    }
    return S_OK;
}

HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTesture(CTaskInfo* node) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    // Gives the textures up directly, where the function above only places a request for it.
    if (work->AreTexturesLoaded()) {
        (void)work->m_sceneArtifact.SurrenderTextures();
        (void)work->m_sceneArtifact2.SurrenderTextures();
    }
    return S_OK;
}

// True once the textures are ready and the ready message has been posted, because
// TMvArtifact_WaitTexture sets the run state last.
bool IsArtifactDrawRunning(const CTaskInfo* node) {
    return node != nullptr && node->GetMoveFunc() == &TMvArtifact_Run;
}

}  // namespace talvenia::game::slg
