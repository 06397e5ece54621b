#pragma once
// What the screens call around a 3D scene: the preparation of the device
// for drawing one, and the one pending device callback of the renderer.
#include <functional>

#include "lib/base/HResult.h"

namespace talvenia::engine {

class CRenderScene;

// Samplers 0 and 1 with mip-mapping on and the settings' filter.
HRESULT SLGSetDefaultFilter();
// The 800x600 viewport, the default states and filters; then the scene (if
// any) binds the device.
HRESULT SLGPrepareSceneRender(CRenderScene* scene);

// Calls and clears the one pending device callback.
void SetPendingDeviceCallback(std::function<void()> callback);
void RunPendingDeviceCallback();

}  // namespace talvenia::engine
