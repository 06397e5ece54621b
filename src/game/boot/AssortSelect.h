#pragma once
// The part selection: three story panels slide in over a background; the
// player picks an unlocked part (its explanation is shown) or cancels. The
// choice, 1 to 3 or 0, is written into the result variable as soon as it is
// made. Parts still locked are drawn through the grey pixel shader and
// cannot be focused. The task is made to be pushed as a root task and ends
// itself after its fade-out.
#include <cstdint>

#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskUtility.h"
#include "lib/apputil/FocusControl.h"
#include "platform/gpu/Device.h"

namespace talvenia::game {

constexpr const char kAssortArchive[] = "gd.arc";
constexpr const char kGreyShaderMember[] = "grayscale.pso";
constexpr std::uint32_t kAssortPartCount = 3;
constexpr std::uint32_t kAssortGroupId = 0x10000;  // part n is item kAssortGroupId + n
constexpr std::uint32_t kAssortFadeMs = 800;
constexpr std::uint32_t kAssortExplanationFadeMs = 400;
constexpr std::uint32_t kAssortSlideMs = 350;
constexpr std::int32_t kAssortPanelWidth = 512, kAssortPanelHeight = 167;

// Part n (1 to 3) is unlocked by bit 27 + n of the flag word.
constexpr std::uint32_t AssortUnlockBit(std::uint32_t part) {
    return 1u << (27 + part);
}

// One frame's input as the screen reads it: command bits (0x1 left click,
// 0x2 right click, 0x8 up, 0x10 down, 0x80 decide, 0x100 cancel) newly
// pressed, and newly pressed or repeating; the mouse in screen pixels.
struct SAssortInput {
    std::uint32_t pressed = 0;
    std::uint32_t repeat = 0;
    std::int32_t mouseX = -1, mouseY = -1;
    bool mouseActive = false;
};
using AssortInputSource = void (*)(SAssortInput* out);
// Null restores the program's input object (the mouse in use while it moves
// or clicks).
void SetAssortSelectInput(AssortInputSource source);

// A panel's horizontal slide: it waits its delay at the start x, then moves
// to the end x in 350 ms.
struct SAssortSlide {
    enum Phase : std::uint32_t { kWaiting, kMoving, kDone };
    Phase phase = kWaiting;
    std::uint32_t start = 0;
    std::uint32_t delay = 0;  // or the duration while moving
    float from = 0, to = 0, x = 0;

    void Begin(std::uint32_t now, std::uint32_t waitMs);
    // True once the slide has finished.
    bool Step(std::uint32_t now);
};

class TWork_CAssortSelect : public ITaskWork {
public:
    TWork_CAssortSelect() = default;
    ~TWork_CAssortSelect() override;
    const char* GetClassName() const override { return "TWork_CAssortSelect"; }

    // The move steps, in order; each installs the next.
    HRESULT Load(CTaskInfo* node);
    HRESULT WaitLoading(CTaskInfo* node);
    HRESULT SetUp(CTaskInfo* node);
    HRESULT FadeIn(CTaskInfo* node);
    HRESULT StartSlides(CTaskInfo* node);
    HRESULT Slides(CTaskInfo* node);
    HRESULT Selection(CTaskInfo* node);
    HRESULT Decide(CTaskInfo* node);
    HRESULT ExplanationIn(CTaskInfo* node);
    HRESULT ExplanationShown(CTaskInfo* node);
    HRESULT ExplanationOut(CTaskInfo* node);
    HRESULT Close(CTaskInfo* node);
    HRESULT FadeOut(CTaskInfo* node);
    HRESULT End(CTaskInfo* node);
    HRESULT Render();

    bool IsUnlocked(std::uint32_t part) const {
        return part >= 1 && part <= kAssortPartCount && (unlocked_ & AssortUnlockBit(part)) != 0;
    }
    std::uint32_t GetFocusedPart() const { return focused_; }
    std::uint32_t GetChosenPart() const { return chosen_; }
    std::uint32_t GetShownExplanation() const { return shown_; }
    std::uint32_t GetExplanationAlpha() const { return explanationAlpha_; }
    std::uint32_t GetOverlayAlpha() const { return overlayAlpha_; }
    std::uint32_t GetSelectionState() const { return selection_; }
    const SAssortSlide& GetSlide(std::uint32_t panel) const { return slides_[panel]; }

private:
    friend HRESULT CreateAssortSelectTask(CTaskInfo** out, std::uint32_t unlocked,
                                          std::int32_t* result);
    static int Answer(std::uint32_t op, std::uint32_t node, lib::FocusContext* context);
    int Answer(std::uint32_t op, std::uint32_t node);
    // The time since the stamp, held at duration; true once it has run out.
    bool Ramp(std::uint32_t duration, std::uint32_t* t) const;
    std::uint32_t KeyTarget(std::uint32_t from, bool up) const;
    HRESULT DrawPicture(gpu::Device* device, const SKelTextureRequest* picture, float x, float y,
                        std::int32_t sourceY, std::int32_t width, std::int32_t height,
                        std::uint32_t alpha, bool grey);
    HRESULT DrawOverlay(gpu::Device* device);

    gpu::PixelShaderPtr shader_;
    CVoskMulTextureLoader pictures_;
    SKelTextureRequest* background_ = nullptr;
    SKelTextureRequest* stories_[kAssortPartCount] = {};
    SKelTextureRequest* explanations_[kAssortPartCount] = {};
    std::uint32_t selection_ = 0;
    std::uint32_t unlocked_ = 0;
    std::int32_t* result_ = nullptr;
    std::uint32_t focused_ = 0;
    std::uint32_t chosen_ = 0;
    std::uint32_t shown_ = 1;
    std::uint32_t explanationAlpha_ = 0;
    std::uint32_t stamp_ = 0;
    std::uint32_t overlayAlpha_ = 255;
    SAssortSlide slides_[kAssortPartCount];
    SAssortInput input_;
    CTaskInfo* node_ = nullptr;  // while the selection driver runs
};

// Creates the unlinked task (move priority 5, draw priority 1000) with the
// grey shader ("grayscale.pso" of "sh.bin"). No node or work: E_FAIL; no
// shader: its code. The node is released on failure.
HRESULT CreateAssortSelectTask(CTaskInfo** out, std::uint32_t unlocked, std::int32_t* result);

}  // namespace talvenia::game
