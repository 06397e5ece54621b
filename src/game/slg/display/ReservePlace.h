#pragma once
// While the player plans a move: two bouncing arrow marks over a unit's
// origin and next places, and two expanding rings lying on the ground at
// every place the unit may go to next.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/main/SlgTaskBase.h"
#include "platform/gpu/Device.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

constexpr std::uint32_t kReservePlaceMovePriority = 7103;
constexpr std::uint32_t kPlaceDrawNextMovePriority = 7102;
constexpr std::uint32_t kRingTexture = 5;
constexpr std::uint32_t kRingAlternateSteps = 800;
// The places a unit may go to next, null after the last.
constexpr std::int32_t kNextPlaceSlots = 64;
CSLGPlace** SLGNextPlaces();

class CWork_ReservePlace final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_ReservePlace"; }
    CSLGUnit* m_unit = nullptr;
    engine::CLinearCounter m_alpha;
    engine::CAccelMotion m_drop;
};

class CWork_PlaceDrawNext final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_PlaceDrawNext"; }
    void StartRing(int ring);
    engine::CAccelMotion m_scale[2];
    engine::CLinearCounter m_strength[2];
    engine::CLinearCounter m_alternate;
};

// Which marks the unit shows: its origin place's and its next place's.
struct SReserveMarks {
    bool origin = false, next = false;
};
SReserveMarks ReservePlaceMarks(const CSLGUnit& unit);

HRESULT TMakeReservePlaceDraw(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit);
HRESULT TCtrlChild_ReservePlaceDraw_Kill(CTaskInfo* node);
HRESULT TMakePlaceDrawNext(CTaskInfo* parent, CTaskInfo** slot);
HRESULT TCtrlChild_PlaceDrawNext_Kill(CTaskInfo* node);
// The place IP display's slot: no task is ever made there.
HRESULT TCtrlChild_PlaceDrawIP_Kill(CTaskInfo* node);

// Both rings flat on the ground at the point, never hidden by it.
HRESULT DrawActivePlaceObject(gpu::Device* device, const float* position,
                              const float (&strength)[2], const float (&scale)[2],
                              CVTexture* texture, const gpu::Rect& source);

}  // namespace talvenia::game::slg
