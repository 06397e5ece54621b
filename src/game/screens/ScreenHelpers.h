#pragma once
// Helpers every status screen shares: the hover sound played once per change
// of the hovered item, the steppers that advance a motion or a counter by the
// frame time (cut short while fast-forward is held or interface animation is
// off), and the button image setter.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"

namespace talvenia::game {

class CCursorSeTracker {
public:
    // Forgets the items; the zone stays.
    void Reset();
    // A new zone counts as a change of item.
    void Set(std::int32_t zone, std::int32_t item);
    // Requests the sound when the item changed since the last play.
    void Play(std::int32_t sound);
    // Set, then the hover sound.
    void Hover(std::int32_t zone, std::int32_t item);
    std::int32_t GetZone() const { return zone_; }
    std::int32_t GetItem() const { return current_; }

private:
    std::int32_t zone_ = 0;
    std::int32_t current_ = -1;
    std::int32_t previous_ = -1;
};

// True when animations are to finish at once this frame.
bool ScreenAnimationCut();
// Nonzero while the motion or counter still runs.
int StepScreenMotion(engine::CAccelMotion* motion, std::uint32_t milliseconds);
int StepScreenCounter(engine::CLinearCounter* counter, std::uint32_t milliseconds);

// Cells for the states off, normal, hover, pressed or disabled.
void SetButtonImage(engine::CKelButtonRender<long>* button, engine::CVTexture* texture,
                    const engine::SKelRect* cells);

// The command bits of the input word the screens test.
namespace screen_keys {
inline constexpr std::uint32_t kLeftClick = 0x1, kRightClick = 0x2, kUp = 0x8, kDown = 0x10,
                               kLeft = 0x20, kRight = 0x40, kDecide = 0x80, kCancel = 0x100;
}  // namespace screen_keys

// System sounds of the screens.
enum ScreenSound : std::int32_t {
    kScreenSeHover = 0,
    kScreenSeAccept = 1,
    kScreenSeRefuse = 2,
    kScreenSeCloseRefused = 4,
};
// The request goes through the hook when one is set (tests record them).
using ScreenSeHook = bool (*)(std::int32_t sound);
void SetScreenSeHook(ScreenSeHook hook);
void RequestScreenSe(std::int32_t sound);
// The accept sound, unless the caller plays its own (sound false).
void RequestAcceptSe(bool sound);

}  // namespace talvenia::game
