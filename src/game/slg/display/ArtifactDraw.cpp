#include "game/slg/display/ArtifactDraw.h"

#include <array>

#include "engine/animation/MMD3DCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderDraw.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "engine/task/TaskUtility.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgModel.h"
#include "game/slg/model/SlgPlace.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr HRESULT kShortScene = static_cast<HRESULT>(0x8007000D);
constexpr std::uint32_t kDrawnTypes = 13;
// The sound table entries of the four lists.
constexpr std::array<std::int32_t, kArtifactSounds> kSoundEntries{16, 15, 18, 17};
constexpr float kDropHeight = 200.0f, kRiseDepth = -250.0f;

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

CWork_ArtifactDraw* DrawWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_ArtifactDraw*>(node->GetWork()) : nullptr;
}
CWork_DrawArtifact* BuildingWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_DrawArtifact*>(node->GetWork()) : nullptr;
}
CWork_DrawArtifactEffect* EffectWork(const CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_DrawArtifactEffect*>(node->GetWork()) : nullptr;
}

void ReleaseUnlinked(CTaskInfo** node) {
    if (*node != nullptr) {
        (*node)->Release();
        engine::ReleaseTask(*node, SRCLOC);
    }
    *node = nullptr;
}

// ---- the effect -------------------------------------------------------------------

TaskResult TMvEffect_Done(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult TMvEffect_AppearClose(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMs();
    const int scale = work->m_scale.UpdateMs(ms);
    if ((work->m_frame.Step(static_cast<int>(ms)) | scale) == 0)
        node->SetMoveFunc(&TMvEffect_Done, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvEffect_AppearCloseStart(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_nPhase = 2;
    work->m_frame.Start(1000, 14, 23);
    work->m_scale.StartMs(250u, 1.0f, 1.25f, -1);
    node->SetMoveFunc(&TMvEffect_AppearClose, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvEffect_Hold(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMs();
    (void)work->m_scale.UpdateMs(ms);
    (void)work->m_frame.Step(static_cast<int>(ms));
    return TaskResult::Continue;
}

TaskResult TMvEffect_AppearOpen(CTaskInfo* node) {
    CWork_DrawArtifactEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMs();
    const int scale = work->m_scale.UpdateMs(ms);
    if ((work->m_frame.Step(static_cast<int>(ms)) | scale) == 0) {
        work->m_nPhase = 1;
        node->SetMoveFunc(&TMvEffect_Hold, nullptr);
    }
    return TaskResult::Continue;
}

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
    const int ms = static_cast<int>(DisplayFrameMs());
    int running = work->m_ring.Step(ms);
    // A ring joins once the ring counter has passed it.
    for (int r = 0; r < 3 && r < work->m_ring.GetValue(); ++r)
        running |= work->m_ringFrames[r].Step(ms);
    if (running == 0)
        node->SetMoveFunc(&TMvEffect_Done, nullptr);
    return TaskResult::Continue;
}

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
    if (*slot == nullptr && engine::CreateTask(slot, "") == nullptr) {
        (void)ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "%s", nodeFailure);
        return nullptr;
    }
    engine::CTaskWorkAlloc<W> alloc;
    auto* work = dynamic_cast<W*>(engine::AttachWork(*slot, release, alloc));
    if (work == nullptr)
        (void)ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "%s", workFailure);
    return work;
}

// A new or reused effect node in the slot, started at its first state.
HRESULT MakeEffect(CTaskInfo** slot, CSLGPlace* place, engine::TaskFunc first) {
    auto* work = AttachSlotWork<CWork_DrawArtifactEffect>(
        slot, &SlgTaskRelease, text::Cp932("new CTaskInfo;; タスクメモリ確保に失敗"),
        text::Cp932("new CWork_DrawArtifact; ワークメモリ確保に失敗"));
    if (work == nullptr)
        return E_OUTOFMEMORY;
    work->m_place = place;
    work->m_nPhase = 0;
    (*slot)->SetMoveFunc(first, nullptr);
    (void)(*slot)->Enable();
    return S_OK;
}

// ---- the building -----------------------------------------------------------------

TaskResult TMvBuilding_Idle(CTaskInfo*) {
    return TaskResult::Continue;
}

// The effect's frame; false on its failure.
bool MoveEffect(CWork_DrawArtifact& work) {
    if (work.m_effect == nullptr || work.m_effect->CallMove() == TaskResult::Continue)
        return true;
    Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s", text::Cp932("Draw_Action() に失敗"));
    return false;
}

// The offsets and the alpha by the frame time; false once none runs.
bool Advance(CWork_DrawArtifact& work) {
    const std::uint32_t ms = DisplayFrameMs();
    int running = work.m_alpha.Step(static_cast<int>(ms));
    for (engine::CAccelMotion& offset : work.m_offset)
        running |= offset.UpdateMs(ms);
    return running != 0;
}

TaskResult TMvBuilding_Finish(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_effect != nullptr) {
        if (!MoveEffect(*work))
            return DisplayFatal(SRCLOC, E_FAIL);
        if (!IsArtifactEffectDone(work->m_effect))
            return TaskResult::Continue;
        ReleaseUnlinked(&work->m_effect);
    }
    node->SetMoveFunc(work->m_fnFollow != nullptr ? work->m_fnFollow : &TMvBuilding_Idle, nullptr);
    return TaskResult::Continue;
}

template <bool Drop>
TaskResult TMvBuilding_Coming(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!MoveEffect(*work))
        return DisplayFatal(SRCLOC, E_FAIL);
    if (Advance(*work))
        return TaskResult::Continue;
    if (Drop)
        work->PlaySound(kSoundTouchDown);
    if (work->m_effect != nullptr)
        work->m_effect->SetMoveFunc(&TMvEffect_AppearCloseStart, nullptr);
    work->m_fnFollow = &TMvBuilding_Idle;
    node->SetMoveFunc(&TMvBuilding_Finish, nullptr);
    return TaskResult::Continue;
}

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
    if (work->m_effect != nullptr) {
        if (!MoveEffect(*work))
            return DisplayFatal(SRCLOC, E_FAIL);
        if (!IsArtifactEffectHolding(work->m_effect))
            return TaskResult::Continue;
    }
    node->SetMoveFunc(work->m_fnFollow, nullptr);
    return TaskResult::Continue;
}

template <bool Drop>
TaskResult TMvBuilding_ComeStart(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->PlaySound(kSoundCircle);
    if (const HRESULT hr = MakeEffect(&work->m_effect, work->m_place, &TMvEffect_AppearStart);
        Failed(hr))
        return DisplayFatal(SRCLOC, hr,
                            text::Cp932("TMakeArtifactEffect_App() の実行に失敗しました"));
    const std::uint32_t ms = Drop ? kArtifactDropMs : kArtifactRiseMs;
    work->m_alpha.Start(static_cast<int>(ms), 0, 255);
    work->m_offset[0].StartMs(ms, 0.0f, 0.0f, 0);
    work->m_offset[1].StartMs(ms, Drop ? kDropHeight : kRiseDepth, 0.0f, 0);
    work->m_offset[2].StartMs(ms, 0.0f, 0.0f, 0);
    work->m_fnFollow = &TMvBuilding_Turn<Drop>;
    node->SetMoveFunc(&TMvBuilding_WaitEffect, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvBuilding_Break(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!MoveEffect(*work))
        return DisplayFatal(SRCLOC, E_FAIL);
    if (!Advance(*work)) {
        work->m_fnFollow = &TMvBuilding_Idle;
        node->SetMoveFunc(&TMvBuilding_Finish, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvBuilding_BreakStart(CTaskInfo* node) {
    CWork_DrawArtifact* work = BuildingWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->PlaySound(kSoundRelease);
    work->m_alpha.Start(static_cast<int>(kArtifactBreakMs), 255, 0);
    // A running appear effect is taken over as the burst.
    if (const HRESULT hr = MakeEffect(&work->m_effect, work->m_place, &TMvEffect_BurstStart);
        Failed(hr))
        return DisplayFatal(SRCLOC, hr,
                            text::Cp932("TMakeArtifactEffect_Del() の実行に失敗しました"));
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
    if ((place.placeFlags & kPlaceClosed) != 0 || place.IsSummoning(0) || place.point == nullptr)
        return TaskResult::Continue;
    const float* at = place.point->position;
    const auto alpha = static_cast<std::uint8_t>(work->m_alpha.GetValue() & 0xFF);
    for (std::uint32_t i = 0; i < work->m_nObjects && work->lpDrawObject[i] != nullptr; ++i) {
        engine::CRenderObject& object = *work->lpDrawObject[i];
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
    return TaskResult::Continue;
}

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
    for (CTaskInfo* building : work->m_slots) {
        if (building == nullptr || !building->IsMoveEnabled())
            continue;
        if (building->CallMove() != TaskResult::Continue) {
            Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("拠点描画の動作処理に失敗しました。"));
            return DisplayFatal(SRCLOC, E_FAIL, text::Cp932("建築物の動作処理に失敗"));
        }
    }
    return TaskResult::Continue;
}

// The buildings in slot order under the map camera, once the map view is
// set up.
HRESULT DrawBuildings(CWork_ArtifactDraw& work, engine::CMMD3DCamera& camera) {
    (void)engine::ApplyStateBlock();
    camera.SetDevice(g_Graphics.GetDevicePointer());
    HRESULT hr = camera.SetCamera();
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
    if (work == nullptr || camera == nullptr || engine::GetD3DDevice() == nullptr)
        return TaskResult::Continue;
    return DrawInSlgScene(work, SRCLOC, [&] { return DrawBuildings(*work, *camera); });
}

TaskResult ReleaseArtifactDraw(CTaskInfo* node) {
    if (CWork_ArtifactDraw* work = DrawWork(node))
        work->ReleaseBuildings();
    return SlgTaskRelease(node);
}

}  // namespace

SArtifactObjects ArtifactObjectsOf(std::uint32_t type) {
    return type <= kDrawnTypes ? kObjects[type] : kObjects[0];
}

std::uint32_t ResolveArtifactAppearMode(std::uint32_t mode, std::uint32_t type) {
    if (mode < kAppearByType)
        return mode == kAppearDrop || mode == kAppearRise ? mode : kAppearNone;
    return ArtifactObjectsOf(type).appearMode;
}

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
    if (id < 0 || static_cast<std::uint32_t>(id) >= slotCount)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        text::Cp932("指定された拠点情報が不正です。[Max : %d / Place : %d]"),
                        static_cast<int>(slotCount), id);
    return S_OK;
}

HRESULT CheckArtifactObjectCount(const char* label, std::int32_t count, std::int32_t expected) {
    if (count >= expected)
        return S_OK;
    return ReportHr(
        kShortScene, SRCLOC, ReportLevel::Error,
        text::Cp932("建築物用 (%s) のオブジェクトの個数が足りない。object = %d / 期待 = %d"), label,
        count, expected);
}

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

void CWork_ArtifactDraw::ReleaseBuildings() {
    for (CTaskInfo*& building : m_slots)
        ReleaseUnlinked(&building);
    m_slots.clear();
    m_nSlotCount = 0;
    for (lib::COVlist& list : m_sounds)
        list.Clear();
}

HRESULT CWork_ArtifactDraw::Init(std::int32_t slotCount) {
    ReleaseBuildings();
    if (slotCount > 0) {
        m_slots.assign(static_cast<std::size_t>(slotCount), nullptr);
        m_nSlotCount = static_cast<std::uint32_t>(slotCount);
    }
    if (!engine::SoundOutputAvailable)
        return S_OK;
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

void CWork_DrawArtifact::PlaySound(std::uint32_t index) {
    if (!g_SystemInf.IsPlaySe() || !engine::SoundOutputAvailable || m_sounds == nullptr ||
        index >= kArtifactSounds)
        return;
    const auto volume = static_cast<std::int32_t>(g_SystemInf.GetVolume(1));
    (void)m_sounds[index].PlayNext(engine::VolumeToAttenuation(volume), false);
}

bool IsArtifactEffectHolding(const CTaskInfo* effect) {
    return effect != nullptr && effect->GetMoveFunc() == &TMvEffect_Hold;
}

bool IsArtifactEffectDone(const CTaskInfo* effect) {
    return effect == nullptr || effect->GetMoveFunc() == &TMvEffect_Done;
}

HRESULT ArtifactBuilding_Create(CTaskInfo** slot, std::uint32_t mode, CSLGPlace* place,
                                engine::CRenderObject* const* objects, std::uint32_t count,
                                lib::COVlist* sounds) {
    if (mode > kAppearByType)
        return E_INVALIDARG;
    auto* work = AttachSlotWork<CWork_DrawArtifact>(
        slot, &ReleaseBuilding, text::Cp932("new CTaskInfo; タスクのメモリ確保に失敗"),
        text::Cp932("new CWork_DrawArtifact; ワークメモリ確保に失敗"));
    if (work == nullptr)
        return E_OUTOFMEMORY;
    work->m_place = place;
    work->m_nObjects = count < kArtifactObjectSlots ? count : kArtifactObjectSlots;
    for (std::uint32_t i = 0; i < kArtifactObjectSlots; ++i)
        work->lpDrawObject[i] = i < work->m_nObjects ? objects[i] : nullptr;
    work->m_sounds = sounds;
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
    return (*slot)->CallMove() == TaskResult::Continue ? S_OK : E_FAIL;
}

HRESULT ArtifactTask_Create(CWork_ArtifactDraw& work, std::uint32_t mode, CSLGPlace* place) {
    if (const HRESULT hr = CheckArtifactPlace(place, work.m_nSlotCount); Failed(hr))
        return hr;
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
    for (std::int32_t i = 0; i < row.count; ++i)
        objects[i] = scene.GetObject(row.first + i);
    CTaskInfo** slot = &work.m_slots[static_cast<std::size_t>(place->GetPointNumber())];
    if (Failed(ArtifactBuilding_Create(slot, mode, place, objects, kArtifactObjectSlots,
                                       work.m_sounds)))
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
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kArtifactMovePriority, &TMvArtifact_Run,
                                                  kArtifactDrawPriority, &TDrArtifact},
                                     &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    if (made == S_OK)
        engine::EnableTask(*slot);
    (*slot)->SetReleaseCallback(&ReleaseArtifactDraw);
    if (Failed(work->Init(SLGPlaceCtrl().GetPlaceCount())))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("CWork_ArtifactDraw::Init() の実行に失敗しました"));
    return S_OK;
}

HRESULT TCtrlChild_PlaceDraw_ArtifactDraw(CTaskInfo* node, CSLGPlace* place) {
    CWork_ArtifactDraw* work = DrawWork(node);
    if (work == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
    return ArtifactTask_Create(*work, kAppearByType, place);
}

HRESULT TCtrlChild_ArtifactDraw_DeleteEffect(CTaskInfo* building) {
    if (building == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s", text::Cp932("引数エラー"));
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
    ReleaseUnlinked(&work->m_slots[static_cast<std::size_t>(place->GetPointNumber())]);
    return S_OK;
}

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

}  // namespace talvenia::game::slg
