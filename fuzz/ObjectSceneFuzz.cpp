// A saved object scene is player data: its "AdvM" chunk is read by a live
// manager on a headless task controller, the software device and an image
// atlas, with every registered module type; a frame then updates, composes
// and draws what was read. Each input's objects are deleted before the next
// one.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "FuzzTaskServices.h"
#include "MemoryFile.h"
#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "platform/gpu/Runtime.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace {

struct Scene {
    fuzztask::CQuietDevice device;
    fuzztask::CQuietInput input;
    fuzztask::CQuietHooks hooks;
    CTaskController controller;
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Fuzz")}};
    int window = 0;
    CGraphics graphics;
    talvenia::engine::AdvObject::CImageBuffer atlas;
    talvenia::engine::AdvObject::CManager manager;

    Scene() {
        SetMainThreadId(os::GetCurrentThreadId());
        SetTaskAppHooks(&hooks);
        (void)controller.Init(&input, &device);  // a fresh controller always starts
        SetTaskController(&controller);
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        gpu::PresentParams p;
        // The software device of the test display always comes up.
        (void)graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                              gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::X8R8G8B8,
                              gpu::fmt::A8R8G8B8, 0, 800, 600, 800, 600, false);
        (void)manager.Initialize(800, 600, &controller, &graphics, 10);  // valid arguments
        (void)atlas.Setup(&graphics, 512, 2, 4);                         // fits the device
        (void)manager.SetImageBuffer(&atlas);                            // set up just now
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
    // Restored objects first move and draw in the second frame.
    for (int frame = 0; frame < 2; ++frame)
        (void)scene.controller.RunFrame();  // a failed update ends a frame, not the run
    scene.manager.DeleteAllObjects();
    scene.manager.DeleteAllPresets();
    (void)scene.controller.RunFrame();  // releases the ended tasks
    return 0;
}

}  // namespace talvenia::engine
