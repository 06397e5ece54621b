#pragma once
// Full-screen effects over a story scene, each one task: vibrate, flash,
// shake, surprise zoom and smoothing blur. A factory takes the slot that
// receives the node, the parent, the effect's parameters and the two
// priorities; an effect that has run its course disables its own node.
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/screenfx/EffectChunk.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

// ---- vibrate: the picture follows a fixed seven-step path (16.16 values),
// optionally pulsing scale and rotation, then dies away.
class CTaskWork_VibrateB : public ITaskWork {
public:
    static constexpr std::uint32_t kMaxDuration = 0xFFFFF;
    static constexpr std::uint32_t kEndless = 0xFFFFFFFF;

    const char* GetClassName() const override { return "CTaskWork_VibrateB"; }
    void Start(const SVibrateBParam& record, bool honour);
    HRESULT Step(CTaskInfo* node, std::uint32_t ms);
    HRESULT Render();
    bool HonoursSetting() const { return honour_; }
    void Stop();

    const SVibrateBParam& Param() const { return param_; }
    std::int32_t OffsetX() const { return offsetX_; }
    std::int32_t OffsetY() const { return offsetY_; }
    std::int32_t ScaleX() const { return scaleX_; }
    std::int32_t ScaleY() const { return scaleY_; }
    std::int32_t Rotation() const { return rotation_; }
    std::uint32_t PathStep() const { return step_; }
    std::uint32_t Phase() const { return phase_; }
    bool Dying() const { return dying_; }

private:
    void PathStep(std::uint32_t dt);

    SVibrateBParam param_{};
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    std::uint32_t step_ = 0, elapsed_ = 0, phase_ = 0;
    std::int32_t startX_ = 0, startY_ = 0, targetX_ = 0, targetY_ = 0;
    std::int32_t scaleX_ = 0x10000, scaleY_ = 0x10000, rotation_ = 0;
    bool dying_ = false;
    bool honour_ = false;
};

HRESULT TMakeVibrateB(CTaskInfo** slot, CTaskInfo* parent, const SVibrateBParam* record,
                      std::uint32_t movePriority, std::uint32_t drawPriority, bool honour);
// Finishes the current path step, then dies away.
HRESULT StopVibrateB(CTaskInfo* node);

// ---- flash: one colour over the screen, its alpha rising, holding and
// falling, repeated.
class CTaskWork_Flash : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTaskWork_Flash"; }
    void Start(std::uint32_t colour, std::uint16_t alpha, std::uint32_t blend, std::uint32_t rise,
               std::uint32_t hold, std::uint32_t fall, std::uint32_t repeat);
    HRESULT Step(CTaskInfo* node, std::uint32_t ms);
    HRESULT Render();
    bool HonoursSetting() const { return false; }
    std::uint32_t Alpha() const { return alpha_; }
    std::uint32_t PhaseCount() const { return count_; }

private:
    enum Op : std::uint8_t { kRise, kHold, kFall };
    std::uint32_t colour_ = 0, maxAlpha_ = 0, blend_ = 0, repeat_ = 0;
    std::uint32_t length_[3]{};
    Op op_[3]{};
    bool entered_[3]{};
    std::uint32_t time_ = 0, index_ = 0, count_ = 0, alpha_ = 0, done_ = 0;
};

// repeat 0: E_INVALIDARG.
HRESULT TMakeFlash(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t colour, std::uint16_t alpha,
                   std::uint32_t blend, std::uint32_t rise, std::uint32_t hold, std::uint32_t fall,
                   std::uint32_t repeat, std::uint32_t movePriority, std::uint32_t drawPriority);

// ---- shake: half-swings along a line, triangle or sine, optionally dying
// away towards the last one.
class CTaskWork_Shake : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTaskWork_Shake"; }
    HRESULT Start(const SShakeParam& record, bool honour);
    HRESULT Step(CTaskInfo* node, std::uint32_t ms);
    HRESULT Render();
    bool HonoursSetting() const { return honour_; }
    void SetCount(std::uint32_t count);

    std::int32_t OffsetX() const { return offsetX_; }
    std::int32_t OffsetY() const { return offsetY_; }
    std::uint32_t HalfSwing() const { return half_; }
    std::uint32_t Done() const { return done_; }
    bool DyingAway() const { return dying_; }

private:
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    std::uint32_t done_ = 0, time_ = 0, wave_ = 0, count_ = 0, half_ = 0;
    std::int32_t amplitudeX_ = 0, amplitudeY_ = 0;
    bool dying_ = false, honour_ = false;
    std::uint32_t peak_ = 0;
};

// wave 2 or more: E_INVALIDARG. Periods below 2 ms run as 2 ms.
HRESULT TMakeShake(CTaskInfo** slot, CTaskInfo* parent, const SShakeParam* record,
                   std::uint32_t movePriority, std::uint32_t drawPriority, bool honour);
// 0: endless, without dying away.
HRESULT SetShakeCount(CTaskInfo* node, std::uint32_t count);

// ---- surprise: enlarged fading copies spread from the centre and fall
// back, with an optional wash; not saved.
class CTaskWork_Surprise : public ITaskWork {
public:
    static constexpr std::uint32_t kMaxDuration = 0x7FFF;
    static constexpr std::uint32_t kMaxCopies = 16;

    const char* GetClassName() const override { return "CTaskWork_Surprise"; }
    HRESULT Step(CTaskInfo* node, std::uint32_t ms);
    HRESULT Render();
    bool HonoursSetting() const { return false; }

    std::int32_t remaining_ = 0;
    std::uint32_t duration_ = 0;
    float zoomX_ = 0, zoomY_ = 0;
    std::uint16_t copyAlpha_ = 0;
    std::uint32_t copyBlend_ = 0, copies_ = 1;
    std::uint32_t washColour_ = 0;
    std::uint16_t washAlpha_ = 0;
    std::uint32_t washBlend_ = 0;
    std::uint32_t alpha_ = 0;
    float currentZoomX_ = 0, currentZoomY_ = 0;
};

HRESULT TMakeSurprise(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                      std::uint32_t drawPriority, std::uint32_t duration, float zoomX, float zoomY,
                      std::uint16_t copyAlpha, std::uint32_t copyBlend, std::uint32_t copies,
                      std::uint32_t washColour, std::uint16_t washAlpha, std::uint32_t washBlend);

// ---- smoothing: fading copies of the screen shifted both ways, first
// horizontally, then vertically; drawn only with heavy effects on.
class CSmooth {
public:
    static constexpr std::uint32_t kMaxLevel = 10;
    virtual ~CSmooth() = default;
    // 1 to 10; a refused level keeps the previous one.
    HRESULT SetLevel(std::uint32_t level);
    void Reset();
    HRESULT Render(std::uint32_t distance, std::uint32_t alpha);
    std::uint32_t GetLevel() const { return level_; }
    const CGsSprite& Sprite() const { return sprite_; }
    // Alpha of the k-th copy of a pass.
    static std::uint16_t CopyAlpha(std::uint32_t level, std::uint32_t k, std::uint32_t alpha);

private:
    HRESULT Pass(std::int32_t dx, std::int32_t dy, std::uint32_t alpha);

    std::uint32_t level_ = 0;
    CGsSprite sprite_;
};

class CTaskWork_Smooth : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTaskWork_Smooth"; }
    HRESULT Step(CTaskInfo*, std::uint32_t) { return S_OK; }
    HRESULT Render();
    bool HonoursSetting() const { return false; }

    CSmooth smooth_;
    std::uint32_t distance_ = 0, alpha_ = 0;
};

HRESULT TMakeSmooth(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                    std::uint32_t drawPriority, const SSmoothParam* record);

}  // namespace talvenia::engine
