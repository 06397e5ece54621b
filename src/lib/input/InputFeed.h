#pragma once
// Delivers the program's input events to the input object as the window
// procedure would: key and button presses are latched (keys in their
// sideless message form), the keyboard state follows every key, the mouse
// position and the wheel are kept for the frame step, and pad events go to
// the headless pads. The SDL event loop and the replay feed both end here.
#include <cstdint>
#include <vector>

#include "lib/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyboardState.h"
#include "platform/input/ScriptedGamePad.h"

namespace talvenia::lib {

class CInputFeed {
public:
    explicit CInputFeed(CInputPlus* input);

    void Apply(const input::InputEvent& event);
    // Applies every replay event of frame (and earlier) and returns them.
    std::vector<input::InputEvent> Feed(input::CInputReplay* replay, std::uint32_t frame);
    // Pad device numbers of replayed pad events map to these pads.
    void SetPad(std::uint32_t device, input::CScriptedGamePad* pad);

    const input::CKeyboardState& keyboard() const { return keyboard_; }
    input::CKeyboardState& keyboard() { return keyboard_; }
    // Client position packed for CInputPlus::SetMousePos.
    std::uint32_t PackedMouse() const;
    // Wheel units gathered since the last call.
    std::int32_t TakeWheel();
    bool inside() const { return inside_; }
    bool quitRequested() const { return quit_; }

private:
    CInputPlus* input_;
    input::CKeyboardState keyboard_;
    input::CScriptedGamePad* pads_[CInputPlus::kJoySlots] = {};
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t wheel_ = 0;
    bool inside_ = false;
    bool quit_ = false;
};

}  // namespace talvenia::lib
