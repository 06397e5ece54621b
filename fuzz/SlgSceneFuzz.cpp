// A map scene is data of the game's archives: the bytes are opened as the
// loose member "WED\fuzz.wed" by the map's scene holder, its chunks read,
// its objects listed, then the place model is built from its "MAP " chunk
// as a map opening does.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::slg {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool folder = [] {
        lib::SetHdDataFolder((FuzzFolder() + "/").c_str());
        InstallSlgMapScenes();
        return true;
    }();
    (void)folder;
    WriteFuzzFileAt("WED/fuzz.wed", data, size);
    {
        CSLGScene scene;
        // Any result: the input may be damaged.
        if (Succeeded(scene.OpenFile(kSlgSceneArchive, "fuzz.wed"))) {
            (void)scene.ReadInfo();
            (void)scene.ReadMap();
            (void)scene.LoadObject();
            for (std::int32_t i = -1; i <= scene.GetObjectCount(); ++i)
                (void)scene.GetObject(i);
            for (std::uint32_t i = 0; i <= scene.GetCameraCount(); ++i)
                (void)scene.GetCamera(i);
        }
    }
    (void)mcrSLGOpenActiveScene("fuzz.wed");
    SLGPlaceCtrl().ReleaseAll();
    return 0;
}

}  // namespace talvenia::game::slg
