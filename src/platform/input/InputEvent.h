#pragma once
// The program's own input event: what the window layer reports of keys, mouse
// and game pads, what the headless feed replays, and what a recorded session
// stores. Keys and mouse buttons carry Windows virtual-key numbers, so the
// bindings in the settings stay valid; no backend type appears here.
#include <cstdint>

namespace talvenia::input {

enum class EventType : std::uint8_t {
    KeyDown = 1,      // code: virtual key (left/right forms for Shift, Ctrl, Alt)
    KeyUp = 2,        // code: virtual key
    MouseMove = 3,    // x, y: client coordinates
    ButtonDown = 4,   // code: VK 1, 2, 4, 5 or 6; x, y: client coordinates
    ButtonUp = 5,     // code: as ButtonDown
    Wheel = 6,        // x: signed delta in units of 120 per notch, up positive
    MouseLeave = 7,   // the pointer left the client area
    FocusGained = 8,  //
    FocusLost = 9,    //
    PadAxis = 10,     // device: pad; code: axis 0-7; x: -4096..4096
    PadHat = 11,      // device: pad; code: hat 0-3; x: centi-degrees, -1 centred
    PadButton = 12,   // device: pad; code: button 0-31; x: 1 down, 0 up
    PadAdded = 13,    // device: pad
    PadRemoved = 14,  // device: pad
    Quit = 15,        // the window's close request
};

constexpr int kEventTypeCount = 15;

struct InputEvent {
    std::uint32_t frame = 0;  // the frame before which it is delivered
    EventType type = EventType::KeyDown;
    std::uint8_t device = 0;
    std::uint16_t code = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const InputEvent&) const = default;
};

// The event's name in the replay text ("keydown", ...); null for no type.
const char* EventTypeName(EventType type);
// The type named, false for an unknown name.
bool EventTypeFromName(const char* name, EventType* type);

}  // namespace talvenia::input
