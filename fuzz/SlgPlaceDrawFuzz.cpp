// The place drawing reads the map scene's points and nodes: route link ends,
// path points and positions are outside input. The input is a map scene as
// the place list target reads it; over the place list made from it the
// route marks are restored, every link's route points fetched, the units
// of every place laid out and the markers and route lines drawn in each
// style on the software device.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "MapSceneInput.h"
#include "engine/animation/MMD3DCamera.h"
#include "game/slg/display/PlaceDraw.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace {

void PlaceCamera() {
    engine::CMMD3DCamera& camera = SlgMapCamera();
    camera.SetProjection(45, 800.0f / 600.0f, 10, 10000);
    camera.SetEye(0, 600, -900);
    camera.SetTarget(0, 0, 0);
    (void)camera.SetCamera();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool graphics = engine::StartFuzzGraphics();
    if (!graphics)
        return 0;
    (void)mcrSLGInitialize();
    PlaceCamera();
    CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
    if (ctrl.MakePlaceList(fuzzinput::DecodeMapScene(data, size)) == S_OK) {
        SLGRestoreRouteMarks();
        for (const SSLGNode& link : ctrl.GetNodes()) {
            gpu::Vector3 points[kRoutePoints];
            (void)SLGGetRoutePoints(points, RouteLinkPlace(link.endA), RouteLinkPlace(link.endB));
            (void)SLGGetRouteLinkPoints(points, link.endA, &link);
        }
        (void)CalcPlaceWorldToScreen(GetSLGCurrentCamera());
        CWork_PlaceDraw work;
        CSLGPlace* places = ctrl.GetPlaces();
        const int count = std::min(ctrl.GetPlaceCount(), 64);
        for (int i = 0; i < count; ++i) {
            StationingRecord record;
            (void)MakeStationingUnit(&work, &record, &places[i]);
        }
        gpu::Device* device = g_Graphics.GetDevicePointer();
        // The scene's fog as the input's last byte says.
        const SMapSceneView view{.fog = size > 0 && (data[size - 1] & 1) != 0};
        (void)DrawPlace(device, work, view);
        for (const std::int32_t style : {kRouteDotted, kRouteRibbon, kRouteWire})
            (void)DrawNodeLine(device, work, RouteDrawerOf(style), view);
    }
    ctrl.ReleaseAll();
    SlgMapCamera().ResetCameraRecord();
    return 0;
}

}  // namespace talvenia::game::slg
