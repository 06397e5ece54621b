// The strategy map's save run comes back from the player's local saves:
// outside input. The run is loaded over a reset model whose map scenes are
// one small built scene, so that scene openings, place look-ups and unit
// visits all run.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/ScenePoints.h"
#include "game/world/save/SlgSave.h"

namespace talvenia::game::slg {

namespace {

SMapScene SmallScene() {
    SMapScene scene;
    scene.name = "map01";
    for (const char* name : {"a", "b", "c"}) {
        SScenePoint p;
        p.name = name;
        p.nameLength = 1;
        p.pointNumber = static_cast<std::uint16_t>(scene.points.size());
        p.kindOwner = 1u << 16;
        p.capacity = 6;
        p.ip = 1000;
        scene.points.push_back(p);
    }
    return scene;
}

const bool kSceneSourceSet = [] {
    SetMapSceneSource([](const char*, SMapScene* out) {
        *out = SmallScene();
        return S_OK;
    });
    return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lib::CMemoryFile file(data, size);
    (void)SGLLoad(&file);  // a fuzzer looks for crashes, not answers
    (void)mcrSLGInitialize();
    return 0;
}

}  // namespace talvenia::game::slg
