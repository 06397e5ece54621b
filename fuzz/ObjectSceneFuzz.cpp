// A saved object scene is player data: its "AdvM" chunk is read by a live
// manager on a headless task controller with every registered module type.
// Each input's objects are deleted before the next one.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "FuzzTaskServices.h"
#include "MemoryFile.h"
#include "engine/advobject/Manager.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace {

struct Scene {
    fuzztask::CQuietDevice device;
    fuzztask::CQuietInput input;
    CTaskController controller;
    CGraphics graphics;
    talvenia::engine::AdvObject::CManager manager;

    Scene() {
        SetMainThreadId(os::GetCurrentThreadId());
        (void)controller.Init(&input, &device);  // a fresh controller always starts
        SetTaskController(&controller);
        (void)manager.Initialize(800, 600, &controller, &graphics, 10);  // valid arguments
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene;
    CMemoryFile file(data, size);
    (void)scene.manager.ReadSaveChunk(&file);  // any result: the input may be damaged
    // What was read must save again and survive a frame.
    std::vector<std::uint8_t> bytes;
    (void)scene.manager.SaveScene(&bytes);  // sized from the objects: cannot fall short
    (void)scene.controller.RunFrame();      // frames of a headless controller go on
    scene.manager.DeleteAllObjects();
    scene.manager.DeleteAllPresets();
    (void)scene.controller.RunFrame();  // releases the ended tasks
    return 0;
}

}  // namespace talvenia::engine
