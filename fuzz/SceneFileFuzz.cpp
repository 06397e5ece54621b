// A scene file is data of the game's archives: the bytes are opened as the
// loose member "WED\fuzz.wed" by a render scene, read whole, then every
// digest-compared reload runs, and the view settings are taken.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "engine/render3d/RenderScene.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool folder = [] {
        lib::SetHdDataFolder((FuzzFolder() + "/").c_str());
        return true;
    }();
    (void)folder;
    WriteFuzzFileAt("WED/fuzz.wed", data, size);
    CRenderScene scene;
    // Any result: the input may be damaged.
    if (Failed(scene.OpenFile("WED.arc", "fuzz.wed")))
        return 0;
    (void)scene.ReadScene();
    (void)scene.ReadSurfaceChunk();
    (void)scene.ReadTextureChunk();
    (void)scene.ReadInfoChunk();
    (void)scene.ReadMapChunk();
    SSceneViewSettings view;
    (void)scene.GetViewSettings(&view);  // always 0
    for (std::uint32_t i = 0; i < 4; ++i)
        (void)scene.GetCameraName(i);
    return 0;
}

}  // namespace talvenia::engine
