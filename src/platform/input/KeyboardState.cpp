/*
 * Folds input events into one state byte per virtual key. Apply routes presses and releases to
 * SetDown, which also keeps the lock toggles and the sideless Shift, Ctrl and Alt entries in step.
 */
#include "platform/input/KeyboardState.h"

#include <cstring>

#include "platform/input/VirtualKey.h"

namespace talvenia::input {
namespace {

bool IsToggleKey(std::uint8_t key) {
    return key == vk::kCapital || key == vk::kNumLock || key == vk::kScroll;
}

}  // namespace

void CKeyboardState::SetDown(std::uint8_t key, bool down) {
    if (key == 0)
        return;
    // Flips only on the change from up to down, so key repeat leaves the toggle alone. Caps Lock
    // goes 0x00, 0x81 when pressed, 0x01 when released, then 0x80 on the next press.
    if (down && IsToggleKey(key) && !(state_[key] & 0x80))
        state_[key] ^= 0x01;
    state_[key] = static_cast<std::uint8_t>((state_[key] & 0x01) | (down ? 0x80 : 0));
    const std::uint8_t plain = vk::MessageKey(key);
    if (plain != key) {
        const std::uint8_t left = static_cast<std::uint8_t>(plain == vk::kShift     ? vk::kLShift
                                                            : plain == vk::kControl ? vk::kLControl
                                                                                    : vk::kLMenu);
        // The right-hand code follows the left one. Releasing one Shift while the other is held
        // keeps the sideless entry down.
        const bool either = ((state_[left] | state_[left + 1]) & 0x80) != 0;
        state_[plain] = either ? 0x80 : 0;
    }
}

void CKeyboardState::Apply(const InputEvent& event) {
    switch (event.type) {
        case EventType::KeyDown:
        case EventType::ButtonDown:
            // Larger codes would wrap in the 8-bit cast: 0x110 would press key 0x10.
            if (event.code < 256)
                SetDown(static_cast<std::uint8_t>(event.code), true);
            break;
        case EventType::KeyUp:
        case EventType::ButtonUp:
            if (event.code < 256)
                SetDown(static_cast<std::uint8_t>(event.code), false);
            break;
        case EventType::FocusLost:
            // Releases every key but keeps the lock toggles.
            for (auto& b : state_)
                b &= 0x01;
            break;
        default:
            break;
    }
}

void CKeyboardState::SetToggles(bool caps, bool num, bool scroll) {
    auto set = [this](std::uint8_t key, bool on) {
        state_[key] = static_cast<std::uint8_t>((state_[key] & 0x80) | (on ? 1 : 0));
    };
    set(vk::kCapital, caps);
    set(vk::kNumLock, num);
    set(vk::kScroll, scroll);
}

void CKeyboardState::Read(std::uint8_t out[256]) const {
    std::memcpy(out, state_.data(), state_.size());
}

}  // namespace talvenia::input
