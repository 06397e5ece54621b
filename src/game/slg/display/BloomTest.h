#pragma once
// The bloom over the map as a task of its own: it draws the bloom pass once
// a frame between the other displays' scenes, from creation to its end.
#include <cstdint>

#include "engine/task/TaskWork.h"
#include "game/slg/main/SlgTaskBase.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {
class CVTexture;
}  // namespace talvenia::engine

namespace talvenia::game::slg {

// The main task's bloom task priority; it draws 10 above.
constexpr std::uint32_t kBloomTestPriority = 7005;

class CWork_BloomTest final : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CWork_BloomTest"; }
    // The device's viewport and render target 0 (the target held from now).
    HRESULT FetchDefaultTarget(gpu::Device* device);

    engine::CVTexture* m_textures[2] = {};  // the shared bloom textures, not owned
    std::int32_t m_radius = 0;
    std::int32_t m_addAlpha = 0;  // its low byte counts
    std::int32_t m_baseAlpha = 0;
    gpu::Viewport m_viewport;
    gpu::SurfacePtr m_defaultTarget;
};

HRESULT TMakeBloomTest(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t priority,
                       std::int32_t radius, std::int32_t addAlpha, std::int32_t baseAlpha);
HRESULT TCtrlChild_BloomTest_Kill(CTaskInfo* node);

}  // namespace talvenia::game::slg
