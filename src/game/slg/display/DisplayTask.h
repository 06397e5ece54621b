#pragma once
// What the map's display tasks share beside the task base: the frame's
// milliseconds (four times as many while fast-forward is held), a draw
// between the scene brackets, and a report to the parent.
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/render3d/RenderSupport.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kDisplayFastFactor = 4;

inline bool IsDisplayFastForward() {
    return engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward);
}

inline std::uint32_t DisplayFrameMs() {
    return lib::TheFrameTimer().GetFrameDelta();
}

inline std::uint32_t DisplayFrameMsFast() {
    const std::uint32_t ms = DisplayFrameMs();
    return IsDisplayFastForward() ? ms * kDisplayFastFactor : ms;
}

// A draw between the scene's begin and end; a failure of any is fatal
// (the draw's with its message).
template <class Draw>
TaskResult DrawInSlgScene(void* work, const CSourceLocation& where, Draw&& draw,
                          const char* message = nullptr) {
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(where, hr, nullptr, NameLine::Yes);
    const HRESULT hr = draw();
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(where, hr, message, NameLine::Yes);
    return Failed(ended) ? FatalTask(where, ended, nullptr, NameLine::Yes) : TaskResult::Continue;
}

inline void PostChildNotify(CTaskInfo* node, std::uint32_t code, std::uintptr_t value = 0) {
    engine::TaskReport report{node, code, value};
    (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
}

// Number glyphs through the shared quad drawer, with the glyph's colours.
class CPlaneDigits final : public engine::IDigitQuad {
public:
    explicit CPlaneDigits(CVTexture* texture) : texture_(texture) {}
    HRESULT DrawGlyph(const gpu::TexturePtr&, const std::int32_t rect[4], float x, float y,
                      float scale, std::uint32_t top, std::uint32_t bottom,
                      std::uint8_t alpha) override {
        engine::CMMPlane& plane = engine::GetSLGSpriteDrawer();
        const std::uint32_t a = std::uint32_t{alpha} << 24;
        plane.SetVertexDiffuse(0, a | (top & 0xFFFFFF));
        plane.SetVertexDiffuse(1, a | (top & 0xFFFFFF));
        plane.SetVertexDiffuse(2, a | (bottom & 0xFFFFFF));
        plane.SetVertexDiffuse(3, a | (bottom & 0xFFFFFF));
        const gpu::Rect source{rect[0], rect[1], rect[2], rect[3]};
        return plane.BuildAndDrawQuad(x, y, texture_, &source, scale, scale, 0);
    }

private:
    CVTexture* texture_;
};

}  // namespace talvenia::game::slg
