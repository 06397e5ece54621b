#pragma once
// The logo screen: "logo.png" of "gd.arc" fades in over a second once the
// wait screen has gone, stays three seconds and fades out over a second,
// then the task disables itself. Once the fade-in has begun, a skip input
// ends it at once, without a fade-out.
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"

namespace talvenia::game {

// The skip input of the frame: a mouse button, decide or cancel newly
// pressed, or fast-forward held. The shell installs the input's answer;
// without one nothing skips.
using LogoSkipInput = bool (*)();
void SetLogoSkipInput(LogoSkipInput input);

class CTWrok_Logo : public ITaskWork {
public:
    enum State : std::uint32_t {
        kIdle = 0,
        kCloseWaitScreen = 1,
        kWaitForWaitScreen = 2,
        kFadeIn = 3,
        kStartHold = 4,
        kHold = 5,
        kStartFadeOut = 6,
        kFadeOut = 7,
        kStateCount = 8,
    };
    static constexpr std::uint32_t kFadeMs = 1000;
    static constexpr std::uint32_t kHoldMs = 3000;

    CTWrok_Logo() = default;
    ~CTWrok_Logo() override;
    const char* GetClassName() const override { return "CTWork_Logo"; }

    HRESULT SetUp(CTaskInfo* node);
    // 8 or more: E_INVALIDARG, reported, the state unchanged.
    HRESULT SetState(std::uint32_t state);
    HRESULT RunState(std::uint32_t milliseconds);
    HRESULT Render();

    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetAlpha() const { return alpha_; }
    std::uint32_t GetTimer() const { return timer_; }
    bool IsSkippable() const { return skippable_; }

private:
    CTaskInfo* node_ = nullptr;
    CSTexture picture_;
    CVideoTextureHandle texture_;
    std::uint32_t timer_ = 0;
    std::uint32_t alpha_ = 0;
    bool skippable_ = false;
    std::uint32_t state_ = kIdle;
};

HRESULT TMakeLogo(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                  std::uint32_t drawPriority);
TaskResult LogoMove(CTaskInfo* task);
TaskResult LogoDraw(CTaskInfo* task);

}  // namespace talvenia::game
