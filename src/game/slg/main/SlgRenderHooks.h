#pragma once
// The renderer's map utilities the map calls: the scene render around the
// map's draw, the bloom pass and the device hooks of the map's children.
// Tests may put their own in.
#include <cstdint>

#include "engine/render3d/RenderScene.h"
#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class ISlgRenderUtilities {
public:
    virtual ~ISlgRenderUtilities() = default;
    virtual HRESULT BeginScene(engine::CRenderScene* scene) = 0;
    virtual HRESULT EndScene(engine::CRenderScene* scene) = 0;
    virtual HRESULT RenderBloom(std::uint32_t blur, std::uint32_t power, std::uint32_t shade) = 0;
    virtual bool SuspendHook(engine::CTaskInfo* node) = 0;
    virtual bool RestoreHook(engine::CTaskInfo* node) = 0;
};

// Null restores the renderer's own.
void SetSlgRenderUtilities(ISlgRenderUtilities* utilities);
ISlgRenderUtilities& SlgRenderUtilities();

}  // namespace talvenia::game::slg
