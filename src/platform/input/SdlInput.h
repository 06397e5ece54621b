#pragma once
// The SDL edge of the input layer: SDL events become the program's own
// input events, and SDL joysticks become game pads. Only the window layer's
// event loop includes this header.
#include <cstdint>

#include "platform/input/GamePad.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyboardState.h"

union SDL_Event;

namespace talvenia::input {

// The button code (VK 1, 2, 4, 5, 6) of an SDL mouse button; 0 for others.
std::uint16_t MouseButtonKey(std::uint8_t sdlButton);

// Translates one SDL event (keys, mouse, wheel, focus, leave, quit, joystick
// changes); false when the event is none of these. The frame is left 0.
bool TranslateSdlEvent(const SDL_Event& event, InputEvent* out);

// Takes Caps, Num and Scroll Lock's lights from SDL's modifier state.
void SyncSdlToggles(CKeyboardState* keyboard);

// The joysticks SDL sees. Creating it starts SDL's joystick subsystem; a
// failing start leaves a system with no pads.
class CSdlGamePadSystem : public IGamePadSystem {
public:
    CSdlGamePadSystem();
    ~CSdlGamePadSystem() override;
    CSdlGamePadSystem(const CSdlGamePadSystem&) = delete;
    CSdlGamePadSystem& operator=(const CSdlGamePadSystem&) = delete;

    std::uint32_t Count() override;
    std::unique_ptr<IGamePad> Open(std::uint32_t index) override;

private:
    bool started_ = false;
};

}  // namespace talvenia::input
