// Map scenes come from the data archives: their points and nodes are outside
// input. The input is the scene's points and nodes in their stored layout
// (tests/fixtures/SlgMapBuilder.h); the place list is built from them and
// searched between every pair of its first places, then for bases.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzReports.h"
#include "MapSceneInput.h"
#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CSLGPlaceCtrl& places = SLGPlaceCtrl();
    if (places.MakePlaceList(fuzzinput::DecodeMapScene(data, size)) == S_OK) {
        const int n = std::min(places.GetPlaceCount(), 16);
        CSLGPlace* p = places.GetPlaces();
        for (int s = 0; s < n; ++s) {
            for (int g = 0; g < n; ++g) {
                for (int mode = 0; mode < 4; ++mode) {
                    CSLGPlace* first = nullptr;
                    int steps = 0;
                    (void)p[s].Search(&first, &steps, &p[g], (mode & 1) != 0, (mode & 2) != 0,
                                      false);
                }
            }
            (void)SLGRouteSearch().SearchNextBase(&p[s], EALLIENCETYPE_Any);
        }
    }
    places.ReleaseAll();
    return 0;
}

}  // namespace talvenia::game::slg
