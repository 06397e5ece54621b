#pragma once
// What the map's display tasks share: the mark rectangles of the units and
// the layout of the units stationed at a place, the distance scale, picking
// a place under the mouse, the wall test, the route links between places,
// the unit IP list of the gauges and the projection of every place.
#include <cstdint>

#include "engine/render3d/PlaneCtrl.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {
class CMMD3DCamera;
class CRenderElementEx;
class CRenderScene;
}  // namespace talvenia::engine

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;
struct SSLGNode;

// The map camera once its projection is set, else null.
engine::CMMD3DCamera* GetSLGCurrentCamera();

struct SSize {
    std::int32_t cx = 0, cy = 0;
};
struct SPoint {
    std::int32_t x = 0, y = 0;
};

// The mark kinds 0..9 in the common picture: selected set for the unit the
// state holds (the marked one), normal set for every other.
constexpr std::uint32_t kMarkKinds = 10;
const gpu::Rect& SLGUnitMarkRect(std::uint32_t kind, bool selected);
// The mark of the kind times the scale, truncated; E_INVALIDARG above 9 or
// without an output.
HRESULT GetScaledRectSize(SSize* out, std::uint32_t index, const CSLGUnit* unit, bool marked,
                          float scale);
// The unscaled panel marks.
HRESULT GetMarkRectSize(SSize* out, std::uint32_t index);

// 1.0 up to 1200 away, falling to 0.5 at 3500 and beyond.
float SLGDistanceScale(const CSLGPlace* place);

struct StationingRecord {
    CSLGPlace* place = nullptr;
    CSLGUnit* enemyUnits[16] = {};
    SPoint enemyPositions[16] = {};
    CSLGUnit* playerUnits[16] = {};
    SPoint playerPositions[16] = {};
};

// The unit's mark over the point (default: its current place's point);
// true when in front of the camera.
bool CalcUnitMarkPosition(const engine::CMMD3DCamera& camera, const CSLGUnit& unit,
                          const float* point, SPoint* position, float* depth);
// The mark position written into the unit's display values.
HRESULT CalcStationingCommandUnit(const void* owner, CSLGUnit* unit, const float* point,
                                  SPoint* position, float* depth);
// Marks four to a row, relative to the block's corner; the widest row.
std::int32_t LayoutStationBlock(CSLGUnit* const (&units)[16], SPoint (&positions)[16], float scale);
// Enemies left of the place point, players right, 5 px below it; one side
// centred; the selected unit over the point. Writes the units' display
// values.
HRESULT MakeStationingUnit(const void* owner, StationingRecord* record, CSLGPlace* place);
// The record from the units' current display values.
HRESULT GetStationingUnit(const void* owner, StationingRecord* record, CSLGPlace* place);

// The active place under the window mouse point nearest the camera eye,
// never one 2500 or more away.
CSLGPlace* SLGPickPlace(CSLGPlace* places, std::int32_t count, const engine::CMMD3DCamera& camera,
                        std::int32_t mouseX, std::int32_t mouseY, std::int32_t size);
// S_FALSE (1) when the wall stands between the place's point and the point,
// S_OK when free or there is no wall to test.
HRESULT SLGTestWall(const gpu::Vector3* point, const CSLGPlace* place, engine::CRenderScene* scene,
                    const engine::CRenderElementEx* wall);

// Route links: the points in the order from the starting place.
constexpr int kRoutePoints = 10;
SSLGNode* SLGFindRouteLink(const CSLGPlace* a, const CSLGPlace* b);
HRESULT SLGSetRouteMark(bool set, CSLGPlace* a, CSLGPlace* b);
void SLGClearRouteMarks();
void SLGRestoreRouteMarks();
HRESULT SLGGetRouteLinkPoints(gpu::Vector3 (&out)[kRoutePoints], std::int32_t startId,
                              const SSLGNode* link);
HRESULT SLGGetRoutePoints(gpu::Vector3 (&out)[kRoutePoints], const CSLGPlace* from,
                          const CSLGPlace* to);
// The place a link end names, or null when the number is outside the place
// list or the place is hidden.
CSLGPlace* RouteLinkPlace(std::int32_t number);

// The gauges' unit list: players then enemies, by ratio descending. The
// result's value is the number of entries.
struct SMMUnitIPInfo {
    std::int32_t side = 0;  // 0 player, 1 enemy
    float ratio = -1.0f;
    CSLGUnit* unit = nullptr;
    CSLGPlace* place = nullptr;
    std::int32_t rank = 0;        // the gauge's cluster number at a cluster's first entry
    std::uint32_t highlight = 0;  // drawn once more, added
};
HRESULT BuildUnitIPInfoList(SMMUnitIPInfo** list, std::int32_t previousCount, std::int32_t bonus);
std::int32_t SelectUnitIPInfo(SMMUnitIPInfo* (&out)[128], bool enemy, SMMUnitIPInfo* list,
                              std::int32_t count);
void FreeUnitIPInfoList(SMMUnitIPInfo** list);

// Every place of the current list through the camera onto 800 x 600.
HRESULT CalcPlaceWorldToScreen(const engine::CMMD3DCamera* camera);

// The states of a ring laid flat on the ground: added over everything in
// front of the camera, drawn whatever the depth, writing none.
void SetGroundRingStates(gpu::Device* device);

}  // namespace talvenia::game::slg
