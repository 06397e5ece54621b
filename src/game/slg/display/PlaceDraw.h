#pragma once
// The place drawing task: a 3D marker over every visible place (by its
// dominant attribute and IP, from "placePoint.wed"), a road-closed marker
// on every closed route, the route lines in one of three styles, and the
// target-point marker child over the place the camera heads for. Each frame
// it projects the places and keeps the placed-unit order back to front.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTaskBase.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {
class CRenderObject;
}

namespace talvenia::game::slg {

struct SSLGNode;
class CSLGUnit;

constexpr const char* kPlaceMarkerScene = "placePoint.wed";
constexpr std::int32_t kPlaceMarkerObjects = 16;
constexpr std::int32_t kRoadClosedObject = 15;
constexpr std::uint32_t kPlaceDrawMovePriority = 7003;
constexpr std::uint32_t kTargetPointMovePriority = 7108;
constexpr std::uint32_t kTargetFadeMs = 600;
constexpr std::uint32_t kTargetHoldMs = 2500;
// Markers and ribbons this far from the eye or farther are not drawn.
constexpr float kPlaceDrawDistance = 2750.0f;
// A dotted segment never lays more squares than this.
constexpr std::uint32_t kMaxDotsPerSegment = 4096;

enum ERouteStyle : std::int32_t { kRouteDotted = 0, kRouteRibbon = 1, kRouteWire = 2 };

// What every route drawer gets.
struct SNodeLineParams {
    CVTexture* textures[3] = {};  // common textures 1, 2, 3
    std::uint32_t colourA = 0xFFAAAAFF;
    std::uint32_t colourB = 0xFFFFAAAA;
    float tilt = 0, turn = 0;
    gpu::Vector3 eye;
    gpu::Matrix viewProjection;
    bool hasViewProjection = false;
};
using RouteDrawer = HRESULT (*)(gpu::Device* device, const SSLGNode& link,
                                const SNodeLineParams& params, int pass);
RouteDrawer RouteDrawerOf(std::int32_t style);

class CWork_PlaceDraw final : public CWork_SlgCommonPlace, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_PlaceDraw"; }
    CSLGScene m_scenePoint;
    RouteDrawer m_drawer = RouteDrawerOf(kRouteRibbon);
    CTaskInfo* m_targetPoint = nullptr;
};

class CWork_TargetPoint final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_TargetPoint"; }
    engine::CLinearCounter m_alpha;
    CSLGPlace* m_place = nullptr;
};

HRESULT TMakePlaceDraw(CTaskInfo* parent, CTaskInfo** slot);
HRESULT TCtrlChild_PlaceDraw_SetVisible(CTaskInfo* node, bool show);
HRESULT TCtrlChild_PlaceDraw_SetRouteStyle(CTaskInfo* node, std::int32_t style);
HRESULT TCtrlChild_PlaceDraw_TargetPoint(CTaskInfo* node, CSLGPlace* place);
bool TCtrlChild_PlaceDraw_IsTargetPointAlive(CTaskInfo* node);
HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder(CTaskInfo* node);
HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTesture(CTaskInfo* node);
HRESULT TCtrlChild_PlaceDraw_RestorTexture(CTaskInfo* node);
HRESULT TMakeTargetPoint(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place);

// The marker object of a place: the row of its dominant attribute (balanced
// and no node data: 12..14), the column of its IP.
std::int32_t PlaceMarkerObject(const CSLGPlace& place);
// What the map scene's settings say about drawing over it.
struct SMapSceneView {
    bool fog = false;
    bool hardwareVertexProcessing = false;
};
// The map task's scene above node (none: fog off, software processing).
SMapSceneView MapSceneViewOf(CTaskInfo* node);
// Between the saved 3D states: applied first, captured after.
HRESULT DrawPlace(gpu::Device* device, CWork_PlaceDraw& work, const SMapSceneView& view);
HRESULT DrawPlaceObject(gpu::Device* device, const CSLGPlace& place, CSLGScene& markers);
HRESULT DrawNodeLine(gpu::Device* device, CWork_PlaceDraw& work, RouteDrawer drawer,
                     const SMapSceneView& view);
// The placed-unit order sorted back to front, then the acting unit (or,
// without one, the unit whose window is up) moved last, over every other.
void OrderUnitsForDrawing(CSLGUnit* acting, CSLGUnit* shown);
HRESULT SetNodeLineStates(gpu::Device* device, bool additive);
// Whether a ribbon is drawn: its first point on the screen is nearer than
// the limit.
bool IsRibbonVisible(const gpu::Vector3 (&points)[kRoutePoints], const SNodeLineParams& params);
// The squares a dotted segment lays: none for a non-finite one.
std::uint32_t DotCount(const gpu::Vector3& from, const gpu::Vector3& to);

}  // namespace talvenia::game::slg
