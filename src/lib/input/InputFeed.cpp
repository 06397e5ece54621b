/*
 * Apply sorts each event by type: presses go to the input object as latches, key and button
 * changes to the feed's own keyboard state, pad events to the pad set for their device. Position,
 * wheel and quit are only stored here until the frame step asks for them. Feed runs a frame's
 * replay events through the same Apply.
 */
#include "lib/input/InputFeed.h"

#include "platform/input/VirtualKey.h"

namespace talvenia::lib {

CInputFeed::CInputFeed(CInputPlus* input) : input_(input) {
    // The input object now points into this feed, so the feed must stay in place for as long as
    // Update may read the keyboard.
    input_->SetKeyboard(&keyboard_);
}

void CInputFeed::SetPad(std::uint32_t device, input::CScriptedGamePad* pad) {
    if (device < CInputPlus::kJoySlots)
        pads_[device] = pad;
}

void CInputFeed::Apply(const input::InputEvent& e) {
    using input::EventType;
    switch (e.type) {
        case EventType::KeyDown:
            keyboard_.Apply(e);
            if (e.code < 256)
                input_->LatchKey(vk::MessageKey(static_cast<std::uint8_t>(e.code)));
            break;
        case EventType::ButtonDown:
            keyboard_.Apply(e);
            input_->LatchMouseButtonKey(e.code);
            // A click brings its own position, so it counts even with no move event before it.
            x_ = e.x;
            y_ = e.y;
            inside_ = true;
            break;
        case EventType::ButtonUp:
            x_ = e.x;
            y_ = e.y;
            keyboard_.Apply(e);
            break;
        case EventType::KeyUp:
        case EventType::FocusLost:
            keyboard_.Apply(e);
            break;
        case EventType::MouseMove:
            x_ = e.x;
            y_ = e.y;
            inside_ = true;
            break;
        case EventType::MouseLeave:
            inside_ = false;
            break;
        case EventType::Wheel:
            // Wheel events carry their amount in x; opposite turns cancel out.
            wheel_ += e.x;
            break;
        case EventType::PadAxis:
        case EventType::PadHat:
        case EventType::PadButton:
            if (e.device < CInputPlus::kJoySlots && pads_[e.device])
                pads_[e.device]->Apply(e);
            break;
        case EventType::Quit:
            quit_ = true;
            break;
        default:
            break;
    }
}

std::vector<input::InputEvent> CInputFeed::Feed(input::CInputReplay* replay, std::uint32_t frame) {
    std::vector<input::InputEvent> events;
    replay->Take(frame, &events);
    for (const input::InputEvent& e : events)
        Apply(e);
    return events;
}

std::uint32_t CInputFeed::PackedMouse() const {
    // Without the masks a negative x would spill into y's half. x = 5, y = -1 packs to 0xFFFF0005.
    return (static_cast<std::uint32_t>(y_ & 0xFFFF) << 16) |
           static_cast<std::uint32_t>(x_ & 0xFFFF);
}

std::int32_t CInputFeed::TakeWheel() {
    const std::int32_t w = wheel_;
    wheel_ = 0;
    return w;
}

}  // namespace talvenia::lib
