#pragma once
// The keyboard and mouse-button state of the program's thread, kept from the
// input events: one byte per virtual key, bit 7 down, bit 0 the toggle of
// Caps, Num and Scroll Lock. Either side of Shift, Ctrl and Alt also holds
// the sideless code.
#include <array>
#include <cstdint>

#include "platform/input/InputEvent.h"

namespace talvenia::input {

class CKeyboardState {
public:
    // Key and button events change the state; losing the focus releases
    // every key, since no release would arrive for them.
    void Apply(const InputEvent& event);
    void SetToggles(bool caps, bool num, bool scroll);
    // The 256 bytes as described above.
    void Read(std::uint8_t out[256]) const;
    std::uint8_t Get(std::uint8_t key) const { return state_[key]; }

private:
    void SetDown(std::uint8_t key, bool down);
    std::array<std::uint8_t, 256> state_{};
};

}  // namespace talvenia::input
