#pragma once
// The graphics object on the software device, for targets that load into
// surfaces and textures.
#include "engine/graphics/Graphics.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

inline bool StartFuzzGraphics() {
    static gpu::Runtime runtime({gpu::MakeTestDisplay("Main")});
    static int window = 0;
    gpu::PresentParams p;
    p.flags = gpu::kPresentFlagLockableBackBuffer;
    return g_Graphics.Create(
               &runtime, 0, gpu::DeviceType::Hal, &window,
               gpu::createflag::SoftwareVertexProcessing | gpu::createflag::Multithreaded, &p,
               gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, 1, 800, 600, 800, 600, false) == S_OK;
}

}  // namespace talvenia::engine
