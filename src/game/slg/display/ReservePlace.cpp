/*
 * Draws two kinds of moving signs on the map: flat marks that drop onto a unit's reserved places,
 * and pairs of rings on the ground at the next places. Each kind is a task whose move functions
 * hand over to one another by replacing the node's move function, so the installed function is the
 * current phase. The work objects hold the running counters, which the draw functions turn into
 * heights, alphas, sizes and brightness. The marks take their places from the unit given at
 * creation, the rings from the slots in the shared display state, read anew each frame.
 */
#include "game/slg/display/ReservePlace.h"

#include <array>

#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/display/SlgDisplayState.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr gpu::Format kIndex16 = 101;
// Half the edge of a ring's quad before scaling. With scales from 0.8 to 1.3 the full edge grows
// from 56 to 91 units.
constexpr float kRingHalf = 35.0f;
// The counters are stepped with the frame's milliseconds, so the step counts here are durations:
// 200 is a fifth of a second.
constexpr int kMarkFadeSteps = 200;
constexpr std::uint32_t kDropMs = 600;
constexpr std::uint32_t kRingGrowMs = 1600;
constexpr int kRingPulseSteps = 800;

struct SRingVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
// The vertices go to the device as raw memory with this size as the stride, so padding or a
// changed field would shift what it reads.
static_assert(sizeof(SRingVertex) == 24);

CWork_ReservePlace* ReserveWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_ReservePlace*>(node->GetWork()) : nullptr;
}

CWork_PlaceDrawNext* RingWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_PlaceDrawNext*>(node->GetWork()) : nullptr;
}

// ---- the reserved-place marks --------------------------------------------------

TaskResult TMvReserve_Falling(CTaskInfo* node);
TaskResult TMvReserve_Holding(CTaskInfo* node);
TaskResult TMvReserve_Fading(CTaskInfo* node);

// Starts a round of the marks: they fade in over 200 ms while they fall 24 px in 600 ms. With the
// hold and the fade-out a round lasts about a second, and TMvReserve_Fading then comes back here.
TaskResult TMvReserve_Start(CTaskInfo* node) {
    CWork_ReservePlace* work = ReserveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_alpha.Start(kMarkFadeSteps, 0, 255);
    work->m_drop.StartMs(kDropMs, 24.0f, 0.0f, -1);
    node->SetMoveFunc(&TMvReserve_Falling, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvReserve_Falling(CTaskInfo* node) {
    CWork_ReservePlace* work = ReserveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMsFast();
    (void)work->m_alpha.Step(static_cast<int>(ms));
    // The fall decides when the phase ends; the shorter fade-in is over well before it.
    if (work->m_drop.UpdateMs(ms) == 0) {
        // This counter serves as a plain delay of 200 ms with the marks at rest; TDrReserve does
        // not read its value.
        work->StartOwnedCounter(kMarkFadeSteps, 0, 255);
        node->SetMoveFunc(&TMvReserve_Holding, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvReserve_Holding(CTaskInfo* node) {
    CWork_ReservePlace* work = ReserveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->StepOwnedCounter(static_cast<int>(DisplayFrameMsFast())) == 0) {
        // The alpha counter is used again in reverse, so TDrReserve needs to know nothing of the
        // phases.
        work->m_alpha.Start(kMarkFadeSteps, 255, 0);
        node->SetMoveFunc(&TMvReserve_Fading, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvReserve_Fading(CTaskInfo* node) {
    CWork_ReservePlace* work = ReserveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_alpha.Step(static_cast<int>(DisplayFrameMsFast())) == 0)
        node->SetMoveFunc(&TMvReserve_Start, nullptr);
    return TaskResult::Continue;
}

TaskResult TDrReserve(CTaskInfo* node) {
    CWork_ReservePlace* work = ReserveWork(node);
    CVTexture* texture = GetCommonTexture(0);
    if (work == nullptr || work->m_unit == nullptr || texture == nullptr)
        return TaskResult::Continue;
    (void)engine::SLGSetLinerFiler(g_Graphics.GetDevicePointer(), false, false);
    const CSLGUnit& unit = *work->m_unit;
    // Without a next place there is no reservation to show, and the scene is not even begun.
    if (unit.GetPlace(kNext) == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    const SReserveMarks marks = ReservePlaceMarks(unit);
    const auto drop = static_cast<std::int32_t>(work->m_drop.GetValue());
    engine::SLGDrawItem items[2];
    std::uint32_t count = 0;
    const auto add = [&](const CSLGPlace* place, const gpu::Rect& source) {
        engine::SLGDrawItem& item = items[count++];
        item.texture = texture;
        item.x = static_cast<float>(place->screenPos[0] - 15);
        // The drop is subtracted, so a mark starts above its place and sinks: for a screen y of
        // 300 it goes from 244 to 268.
        item.y = static_cast<float>(place->screenPos[1] - 32 - drop);
        item.source = source;
        item.alpha = static_cast<std::uint8_t>(work->m_alpha.GetValue() & 0xFF);
    };
    // ReservePlaceMarks sets this flag only when an origin exists, and the next place was tested
    // above, so add gets no null place.
    if (marks.origin)
        add(unit.GetPlace(kOrigin), {32, 0, 64, 32});
    if (marks.next)
        add(unit.GetPlace(kNext), {0, 0, 32, 32});
    const HRESULT hr = count != 0 ? engine::DrawSLGItemsB(count, items, 0) : S_OK;
    // Runs after a failed draw as well, to close the scene that was begun; the draw's error takes
    // precedence below.
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

// ---- the next-place rings --------------------------------------------------------

TaskResult TMvRings_Phase0(CTaskInfo* node);
TaskResult TMvRings_Phase1(CTaskInfo* node);

// One frame of both rings; true when the alternation timer has run out.
bool StepRings(CWork_PlaceDrawNext& work) {
    // Both rings are stepped in either phase, so the older one keeps growing and fading while the
    // newer one rises. The alternation timer comes last, which means a ring started by the caller
    // gets its first step in the next frame.
    const std::uint32_t ms = DisplayFrameMsFast();
    for (int r = 0; r < 2; ++r) {
        (void)work.m_scale[r].UpdateMs(ms);
        // A risen ring fades again and again until it is started anew.
        if (work.m_strength[r].Step(static_cast<int>(ms)) == 0)
            work.m_strength[r].Start(kRingPulseSteps, 256, 0);
    }
    return work.m_alternate.Step(static_cast<int>(ms)) == 0;
}

// Starts ring 1 when its timer runs out.
TaskResult TMvRings_Phase0(CTaskInfo* node) {
    CWork_PlaceDrawNext* work = RingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (StepRings(*work)) {
        work->StartRing(1);
        work->m_alternate.Start(static_cast<int>(kRingAlternateSteps), 0, 255);
        node->SetMoveFunc(&TMvRings_Phase1, nullptr);
    }
    return TaskResult::Continue;
}

// The counterpart of TMvRings_Phase0: it waits for the same timer, starts ring 0 anew and hands
// back, so the rings take turns for as long as the task lives.
TaskResult TMvRings_Phase1(CTaskInfo* node) {
    CWork_PlaceDrawNext* work = RingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (StepRings(*work)) {
        work->StartRing(0);
        work->m_alternate.Start(static_cast<int>(kRingAlternateSteps), 0, 255);
        node->SetMoveFunc(&TMvRings_Phase0, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TDrRings(CTaskInfo* node) {
    CWork_PlaceDrawNext* work = RingWork(node);
    engine::CMMD3DCamera* camera = GetSLGCurrentCamera();
    CVTexture* texture = GetCommonTexture(kRingTexture);
    // An empty first slot means an empty list, so nothing is set up in that case.
    if (work == nullptr || camera == nullptr || texture == nullptr ||
        SlgDisplayState().nextPlaces[0] == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    camera->SetDevice(device);
    // A camera failure lands in the same hr that the loop tests, so no place is drawn with a wrong
    // view while the cleanup below still runs.
    HRESULT hr = camera->SetCamera();
    const float scale[2] = {work->m_scale[0].GetValue(), work->m_scale[1].GetValue()};
    // The strengths run 0..256.
    const float strength[2] = {static_cast<float>(work->m_strength[0].GetValue()),
                               static_cast<float>(work->m_strength[1].GetValue())};
    // The list ends at its first null slot; entries after a gap would not be drawn.
    for (int i = 0;
         i < kNextPlaceSlots &&
         SlgDisplayState().nextPlaces[static_cast<std::size_t>(i)] != nullptr && Succeeded(hr);
         ++i) {
        const CSLGPlace* place = SlgDisplayState().nextPlaces[static_cast<std::size_t>(i)];
        // A place without a point has no position on the ground. It is passed over and does not
        // end the list.
        if (place->point == nullptr)
            continue;
        hr = DrawActivePlaceObject(device, place->point->position, strength, scale, texture,
                                   {0, 0, 32, 32});
        if (Failed(hr))
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("DrawActivePlaceObject() に失敗"));
    }
    // The camera is shared, so the device lent to it above is taken back before any error return.
    camera->SetDevice(nullptr);
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

}  // namespace

// Leads to the very slots TDrRings reads. They have to be filled from the front without gaps, with
// null after the last place if slots remain.
CSLGPlace** SLGNextPlaces() {
    return SlgDisplayState().nextPlaces.data();
}

// The ring grows for 1600 ms. Its strength rises for the first 800 and StepRings then lets it fall
// for another 800, so one rise and fall fits the growth exactly.
void CWork_PlaceDrawNext::StartRing(int ring) {
    m_scale[ring].StartMs(kRingGrowMs, 0.8f, 1.3f, 1);
    m_strength[ring].Start(kRingPulseSteps, 0, 256);
}

SReserveMarks ReservePlaceMarks(const CSLGUnit& unit) {
    SReserveMarks marks;
    const CSLGPlace* current = unit.GetPlace(kCurrent);
    const CSLGPlace* origin = unit.GetPlace(kOrigin);
    const CSLGPlace* next = unit.GetPlace(kNext);
    // With no next or no current place neither mark is set.
    if (next == nullptr || current == nullptr)
        return marks;
    // The unit's current place gets no mark, and a next place equal to the origin is marked only
    // as origin. With current A, origin B and next C both are set; with next B only the origin is;
    // with no origin and next C only the next is.
    marks.origin = origin != nullptr && current != origin;
    marks.next = origin != next && current != next;
    return marks;
}

HRESULT TMakeReservePlaceDraw(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit) {
    if (unit == nullptr)
        return ReportBadParent(SRCLOC);
    CWork_ReservePlace* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kReservePlaceMovePriority, &TMvReserve_Start,
                                 kReservePlaceMovePriority + 10, &TDrReserve},
                    &work);
    // A success code without a work object is turned into E_FAIL, since the unit could not be
    // stored.
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    if (made == S_OK)
        engine::EnableTask(*slot);
    // Set for any success code, so a call that did not yield S_OK still switches the marks to the
    // new unit. TDrReserve draws nothing while this is null.
    work->m_unit = unit;
    return S_OK;
}

HRESULT TCtrlChild_ReservePlaceDraw_Kill(CTaskInfo* node) {
    return SlgEndTaskNow(node);
}

HRESULT TMakePlaceDrawNext(CTaskInfo* parent, CTaskInfo** slot) {
    CWork_PlaceDrawNext* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kPlaceDrawNextMovePriority, &TMvRings_Phase0,
                                 kPlaceDrawNextMovePriority + 10, &TDrRings},
                    &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    if (made == S_OK)
        engine::EnableTask(*slot);
    // Only ring 0 starts here; ring 1 follows from TMvRings_Phase0 when the alternation timer runs
    // out. Only the end of that timer is used, not its value.
    work->StartRing(0);
    work->m_alternate.Start(static_cast<int>(kRingAlternateSteps), 0, 255);
    return S_OK;
}

HRESULT TCtrlChild_PlaceDrawNext_Kill(CTaskInfo* node) {
    return SlgEndTaskNow(node);
}

HRESULT TCtrlChild_PlaceDrawIP_Kill(CTaskInfo* node) {
    return SlgEndTaskNow(node);
}

// Draws both rings as flat quads around one centre: the position goes into the world matrix and
// the corners are relative to it, with y = 0. Strengths are expected in 0..256 and scales as
// factors of kRingHalf.
HRESULT DrawActivePlaceObject(gpu::Device* device, const float* position,
                              const float (&strength)[2], const float (&scale)[2],
                              CVTexture* texture, const gpu::Rect& source) {
    using namespace gpu;
    // The size is a divisor below, so a texture of size 0 is refused together with the null
    // arguments.
    if (device == nullptr || position == nullptr || texture == nullptr || texture->GetSize() == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("与えられた引数が不正です。"));
    SetGroundRingStates(device);
    device->SetTransform(ts::World, MatrixTranslation(position[0], position[1], position[2]));
    (void)device->SetTexture(0, texture->GetD3DTexturePtr());
    const float size = static_cast<float>(texture->GetSize());
    // The edges are drawn in by 0.0001 to keep sampling from reaching the neighbouring picture:
    // the right edge 32 of a 64 px texture becomes 0.4999.
    const float u0 = static_cast<float>(source.left) / size + 0.0001f;
    const float v0 = static_cast<float>(source.top) / size + 0.0001f;
    const float u1 = static_cast<float>(source.right) / size - 0.0001f;
    const float v1 = static_cast<float>(source.bottom) / size - 0.0001f;
    // Two triangles that share the edge between corners 1 and 2 and wind the same way, so culling
    // treats both alike.
    static constexpr std::uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    HRESULT hr = S_OK;
    for (int r = 0; r < 2 && Succeeded(hr); ++r) {
        const float d = kRingHalf * scale[r];
        // A negative float has no defined conversion to an unsigned integer, so it is raised to 0
        // first.
        const float s = strength[r] > 0 ? strength[r] : 0.0f;
        // Maps 0..256 onto 0..255: strength 256 gives 65280 >> 8 = 255, and 128 gives 127. Larger
        // strengths are capped in the next line, as they would spill into the neighbouring colour
        // channel.
        const auto e = static_cast<std::uint32_t>(s * 255.0f) >> 8;
        const std::uint32_t grey = e > 255 ? 255 : e;
        // The strength dims red, green and blue alike, while the alpha byte stays full.
        const std::uint32_t colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
        const SRingVertex quad[4] = {{-d, 0, d, colour, u0, v0},
                                     {d, 0, d, colour, u1, v0},
                                     {-d, 0, -d, colour, u0, v1},
                                     {d, 0, -d, colour, u1, v1}};
        hr = device->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, kQuad, kIndex16, quad,
                                            sizeof(SRingVertex));
    }
    // Reached after a failed draw too, so that later drawing is not shifted to this place and the
    // device no longer has the texture bound.
    device->SetTransform(ts::World, MatrixIdentity());
    (void)device->SetTexture(0, {});
    return hr;
}

}  // namespace talvenia::game::slg
