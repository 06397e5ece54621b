#pragma once
// The buildings of the places: one task under the map owns the two
// building scenes, a building task per place (unlinked, moved and drawn by
// it in slot order) and the four building sounds; a building rises or
// drops in under its appear effect and fades out under a burst when broken.
#include <cstdint>
#include <vector>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/ReanderSet.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/render3d/TextureList.h"
#include "engine/task/TaskInfo.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTaskBase.h"
#include "lib/sound/OVlist.h"

namespace talvenia::game::slg {

class CSLGPlace;

constexpr std::uint32_t kArtifactMovePriority = 7004;
constexpr std::uint32_t kArtifactDrawPriority = 7014;
constexpr std::uint32_t kArtifactReady = 4099;
constexpr std::int32_t kArtifactNormalObjects = 15;
constexpr std::int32_t kArtifactSpecialObjects = 1;
constexpr std::uint32_t kArtifactObjectSlots = 5;
constexpr std::uint32_t kArtifactSounds = 4;
constexpr std::uint32_t kArtifactDropMs = 600;
constexpr std::uint32_t kArtifactRiseMs = 3000;
constexpr std::uint32_t kArtifactBreakMs = 1200;
constexpr const char* kArtifactScene = "Artifact.wed";
constexpr const char* kArtifactSpecialScene = "Artifact2.wed";

// Appear modes: none, drop-in, rise-in; 4 and above the building type's own.
enum : std::uint32_t { kAppearNone = 0, kAppearDrop = 1, kAppearRise = 2, kAppearByType = 4 };
// The sounds: an appear effect opens, the building comes in, a drop-in
// lands, a break starts.
enum : std::uint32_t { kSoundCircle = 0, kSoundAppear = 1, kSoundTouchDown = 2, kSoundRelease = 3 };

// The objects a building type draws: count objects from first of the
// normal (or the special) scene; count 0 for a type that is not drawn.
struct SArtifactObjects {
    bool special;
    std::int32_t first, count;
    std::uint32_t appearMode;
};
SArtifactObjects ArtifactObjectsOf(std::uint32_t type);
std::uint32_t ResolveArtifactAppearMode(std::uint32_t mode, std::uint32_t type);
// The building type a place draws: slot 0's, 0 while it is being summoned.
std::uint32_t DrawnArtifactType(const CSLGPlace& place);

// A place the controls take: not null, its id within the slots.
HRESULT CheckArtifactPlace(const CSLGPlace* place, std::uint32_t slotCount);
// A scene must hold at least expected objects (0x8007000D).
HRESULT CheckArtifactObjectCount(const char* label, std::int32_t count, std::int32_t expected);
// Blending unless a material chooses its own, so the buildings' vertex
// alpha fades show.
std::uint32_t ArtifactBlendDefaults(std::uint32_t materialFlags);

class CWork_ArtifactDraw final : public CWork_SlgCommonPlace, public engine::CSLGSuspendMark {
public:
    ~CWork_ArtifactDraw() override;
    const char* GetClassName() const override { return "CWork_ArtifactDraw"; }
    HRESULT Init(std::int32_t slotCount);
    void ReleaseBuildings();
    // Both scenes' objects counted and blended, then a standing building
    // for every place that has one.
    HRESULT CheckSceneCtrl();
    bool AreTexturesLoaded();

    CSLGScene m_sceneArtifact;
    CSLGScene m_sceneArtifact2;
    std::uint32_t m_nSlotCount = 0;
    std::vector<CTaskInfo*> m_slots;
    lib::COVlist m_sounds[kArtifactSounds];
};

// The appear or break effect of one building: its quad and timing.
class CWork_DrawArtifactEffect final : public engine::ITaskWork {
public:
    ~CWork_DrawArtifactEffect() override;
    const char* GetClassName() const override { return "CWork_DrawArtifactEffect"; }
    HRESULT Init(CSLGPlace* place, engine::CTalveniaTextureList* textures);
    // The quad's turn (and, in phase 2, its rise) for the phase.
    void SetPhase(std::int32_t phase);
    CVTexture* Frame(std::int32_t index) const;
    CSLGPlace* m_place = nullptr;
    engine::CTalveniaTextureList* m_textures = nullptr;
    engine::CReanderSet m_quad;
    std::int32_t m_nPhase = 0;
    engine::CLinearCounter m_frame;
    engine::CLinearCounter m_ring;
    engine::CLinearCounter m_ringFrames[3];
    engine::CAccelMotion m_scale;
};

class CWork_DrawArtifact final : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CWork_DrawArtifact"; }
    void PlaySound(std::uint32_t index);
    CSLGPlace* m_place = nullptr;
    std::uint32_t m_nObjects = 0;
    engine::CRenderObject* lpDrawObject[kArtifactObjectSlots] = {};
    engine::CAccelMotion m_offset[3];
    engine::CLinearCounter m_alpha;
    CTaskInfo* m_effect = nullptr;
    engine::TaskFunc m_fnFollow = nullptr;
    lib::COVlist* m_sounds = nullptr;
    engine::CTalveniaTextureList* m_effectTextures = nullptr;
};

// The effect's states a building waits on.
bool IsArtifactEffectHolding(const CTaskInfo* effect);
bool IsArtifactEffectDone(const CTaskInfo* effect);

HRESULT TMakeArtifactDraw(CTaskInfo* parent, CTaskInfo** slot);
HRESULT ArtifactTask_Create(CWork_ArtifactDraw& work, std::uint32_t mode, CSLGPlace* place);
// Step 5 of the creation: the building task in the slot (made or reused),
// its first state run at once. Modes above 4 are E_INVALIDARG.
HRESULT ArtifactBuilding_Create(CTaskInfo** slot, std::uint32_t mode, CSLGPlace* place,
                                engine::CRenderObject* const* objects, std::uint32_t count,
                                lib::COVlist* sounds,
                                engine::CTalveniaTextureList* effectTextures = nullptr);
// The effect in the slot (made or reused) at its first state; a list
// given is brought onto the device first.
HRESULT TMakeArtifactEffect_App(CTaskInfo** slot, CSLGPlace* place,
                                engine::CTalveniaTextureList* textures, lib::COVlist* sounds);
HRESULT TMakeArtifactEffect_Del(CTaskInfo** slot, CSLGPlace* place,
                                engine::CTalveniaTextureList* textures, lib::COVlist* sounds);
// After a device reset: the effect pictures of the first building whose
// effect runs, made again.
HRESULT ArtifactTask_Restor(CWork_ArtifactDraw& work);

HRESULT TCtrlChild_PlaceDraw_ArtifactDraw(CTaskInfo* node, CSLGPlace* place);
HRESULT TCtrlChild_PlaceDraw_ArtifactBrakeDraw(CTaskInfo* node, CSLGPlace* place);
HRESULT TCtrlChild_PlaceDraw_ArtifactDelete(CTaskInfo* node, CSLGPlace* place);
HRESULT TCtrlChild_ArtifactDraw_DeleteEffect(CTaskInfo* building);
// S_FALSE (1) when no building has an effect running, else S_OK (0).
HRESULT TCtrlChild_ArtifactDraw_IsEffectFinished(CTaskInfo* node);
// Each does nothing (0) until both scenes' textures have loaded.
HRESULT TCtrlChild_ArtifactDraw_RestorTexture(CTaskInfo* node);
HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder(CTaskInfo* node);
HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTesture(CTaskInfo* node);
// Past loading: the building tasks move.
bool IsArtifactDrawRunning(const CTaskInfo* node);

}  // namespace talvenia::game::slg
