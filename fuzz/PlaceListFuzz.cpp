// Map scenes come from the data archives: their points and nodes are outside
// input. The input is the scene's points and nodes in their stored layout
// (tests/fixtures/SlgMapBuilder.h); the place list is built from them and
// searched between every pair of its first places, then for bases.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzReports.h"
#include "game/slg/model/RouteSearch.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace {

template <class T>
T Get(const std::uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

SMapScene Decode(const std::uint8_t* data, std::size_t size) {
    SMapScene scene;
    scene.name = "fuzz";
    if (size < 8) {
        return scene;
    }
    std::size_t rest = size - 8;
    const std::size_t points = std::min<std::size_t>(Get<std::uint32_t>(data), rest / 592);
    rest -= points * 592;
    const std::size_t nodes = std::min<std::size_t>(Get<std::uint32_t>(data + 4), rest / 112);
    const std::uint8_t* at = data + 8;
    for (std::size_t i = 0; i < points; ++i, at += 592) {
        SScenePoint p;
        p.nameLength = Get<std::uint32_t>(at);
        p.pointNumber = Get<std::uint16_t>(at + 8);
        p.kindOwner = Get<std::uint32_t>(at + 12);
        p.valueC = Get<std::uint16_t>(at + 16);
        p.valueDE = Get<std::uint32_t>(at + 20);
        p.capacity = Get<std::int32_t>(at + 24);
        p.valueV = Get<std::int32_t>(at + 28);
        p.ip = Get<std::int32_t>(at + 32);
        p.artifactSlots = Get<std::uint16_t>(at + 36);
        std::memcpy(p.pairs, at + 38, sizeof p.pairs);
        std::memcpy(p.values, at + 72, sizeof p.values);
        std::memcpy(p.neighbourIndex, at + 104, sizeof p.neighbourIndex);
        std::memcpy(p.blocks, at + 252, sizeof p.blocks);
        std::memcpy(p.position, at + 580, sizeof p.position);
        scene.points.push_back(p);
    }
    for (std::size_t i = 0; i < nodes; ++i, at += 112) {
        SSceneNode n;
        n.linkFlags = Get<std::int32_t>(at);
        n.endA = Get<std::int32_t>(at + 4);
        n.endB = Get<std::int32_t>(at + 8);
        n.pathCount = Get<std::int32_t>(at + 12);
        std::memcpy(n.path, at + 16, sizeof n.path);
        scene.nodes.push_back(n);
    }
    const std::uint8_t* end = data + size;
    for (SScenePoint& p : scene.points) {
        const std::size_t n =
            std::min<std::size_t>(p.nameLength, static_cast<std::size_t>(end - at));
        p.name.assign(reinterpret_cast<const char*>(at), n);
        at += n;
    }
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CSLGPlaceCtrl& places = SLGPlaceCtrl();
    if (places.MakePlaceList(Decode(data, size)) == S_OK) {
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
