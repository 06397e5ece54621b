/*
 * Turns SDL events into the program's input events and wraps SDL joysticks as game pads. The two
 * take separate paths: TranslateSdlEvent handles one event at a time for its caller and covers
 * joysticks only as they come and go, while axis, hat and button changes reach each opened pad
 * through its own event watch. A pad offers the same input in two forms, SDL's present state and a
 * queue of changes, both scaled by the same helpers. The queue fills only after a buffer size
 * other than 0 is set and Acquire has succeeded. After a loss, Acquire must succeed again before
 * events can be read.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>

#include "platform/input/VirtualKey.h"

namespace talvenia::input {

// The usage table of VirtualKey.cpp is keyed by SDL's scancode numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_F13 == 104 && SDL_SCANCODE_LCTRL == 224 &&
              SDL_SCANCODE_INTERNATIONAL1 == 135 && SDL_SCANCODE_LANG5 == 148 &&
              SDL_SCANCODE_AUDIONEXT == 258 && SDL_SCANCODE_APP2 == 284);

// The mapping is spelled out because the two numberings differ in order: SDL counts middle as 2
// and right as 3, the virtual keys have right as 2 and middle as 4.
std::uint16_t MouseButtonKey(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return vk::kLButton;
        case SDL_BUTTON_RIGHT:
            return vk::kRButton;
        case SDL_BUTTON_MIDDLE:
            return vk::kMButton;
        case SDL_BUTTON_X1:
            return vk::kXButton1;
        case SDL_BUTTON_X2:
            return vk::kXButton2;
        default:
            return 0;
    }
}

namespace {

constexpr std::int32_t kSdlAxisMax = 32767;

std::int32_t ScaleAxis(std::int32_t v, std::int32_t min, std::int32_t max) {
    // -32768..32767 onto min..max, centre to centre.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    // For the range -4096..4096 the span is 8192: v = 0 gives 32767 * 8192 / 65534 = 4096, so the
    // result is 0, and v = 32767 gives 8192, so the result is 4096. The product can pass 32 bits,
    // hence the 64-bit arithmetic.
    const std::int64_t c = (static_cast<std::int64_t>(v) + kSdlAxisMax) * span / (2 * kSdlAxisMax);
    // SDL's lowest value, -32768, lies one below the symmetric range, so c can come out negative;
    // with the range -32768..32767 it is -1, and the clamp brings the result back to min.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(min + c, min, max));
}

// Hundredths of a degree, clockwise from up: right is 90 degrees, so 9000. Up is 0, so a centred
// hat needs a value of its own, which any other combination of bits gets too.
std::uint32_t HatDegrees(std::uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kPadHatCentred;
    }
}

}  // namespace

bool TranslateSdlEvent(const SDL_Event& e, InputEvent* out) {
    InputEvent r;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            r.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            // Key-downs that SDL repeats while a key is held are not filtered out, so one press
            // can give several KeyDown events.
            r.code = VirtualKeyFromUsage(static_cast<std::uint32_t>(e.key.keysym.scancode));
            if (r.code == 0)
                return false;
            break;
        case SDL_MOUSEMOTION:
            r.type = EventType::MouseMove;
            r.x = e.motion.x;
            r.y = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            r.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
            r.code = MouseButtonKey(e.button.button);
            r.x = e.button.x;
            r.y = e.button.y;
            if (r.code == 0)
                return false;
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is turned back first: y = 1 gives
            // 120, or -120 when flipped. The amount travels in x.
            std::int32_t y = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                y = -y;
            r.type = EventType::Wheel;
            r.x = y * 120;
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    r.type = EventType::FocusGained;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    r.type = EventType::FocusLost;
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    r.type = EventType::MouseLeave;
                    break;
                default:
                    return false;
            }
            break;
        case SDL_QUIT:
            r.type = EventType::Quit;
            break;
        case SDL_JOYDEVICEADDED:
            r.type = EventType::PadAdded;
            r.device = static_cast<std::uint8_t>(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            r.type = EventType::PadRemoved;
            r.device = static_cast<std::uint8_t>(e.jdevice.which);
            break;
        default:
            return false;
    }
    *out = r;
    // out is written only on this path; an event that is refused leaves the caller's value as it
    // was.
    return true;
}

void SyncSdlToggles(CKeyboardState* keyboard) {
    const SDL_Keymod m = SDL_GetModState();
    keyboard->SetToggles((m & KMOD_CAPS) != 0, (m & KMOD_NUM) != 0, (m & KMOD_SCROLL) != 0);
}

namespace {

// One SDL joystick. Changes are collected by an event watch as SDL pumps
// its events, so presses between two reads are buffered, not lost.
class CSdlGamePad : public IGamePad {
public:
    explicit CSdlGamePad(SDL_Joystick* joystick) : joystick_(joystick) {
        id_ = SDL_JoystickInstanceID(joystick);
        const char* name = SDL_JoystickName(joystick);
        // SDL may return null for a joystick without a name, and a std::string must not be built
        // from null.
        name_ = name ? name : "";
        // Registered last, since events may arrive from here on and OnEvent compares them with
        // id_. SDL keeps this pointer, so the pad must stay at its address until the destructor
        // removes the watch.
        SDL_AddEventWatch(&CSdlGamePad::Watch, this);
    }
    ~CSdlGamePad() override {
        // The watch goes first, so that no event reaches a pad whose joystick is already closed.
        SDL_DelEventWatch(&CSdlGamePad::Watch, this);
        SDL_JoystickClose(joystick_);
    }

    const char* InstanceName() const override { return name_.c_str(); }
    const char* ProductName() const override { return name_.c_str(); }
    std::uint32_t DeviceType() const override { return 0x00010114; }  // game pad, HID

    PadResult SetAxisRange(std::int32_t min, std::int32_t max) override {
        if (min >= max)
            return kPadInvalidArg;
        // Applies to later reads and events; changes already queued keep the scale they were
        // recorded with.
        min_ = min;
        max_ = max;
        return kPadOk;
    }
    PadResult SetBufferSize(std::uint32_t events) override {
        std::lock_guard<std::mutex> hold(lock_);
        // A size of 0 stops the recording but leaves queued events readable. A smaller size trims
        // the queue only when the next event is recorded.
        bufferSize_ = events;
        return kPadOk;
    }
    PadResult Acquire() override {
        // Tested before lost_ is cleared, so a pad that is still unplugged stays lost.
        if (!SDL_JoystickGetAttached(joystick_))
            return kPadInputLost;
        std::lock_guard<std::mutex> hold(lock_);
        acquired_ = true;
        lost_ = false;
        return kPadOk;
    }
    PadResult Unacquire() override {
        std::lock_guard<std::mutex> hold(lock_);
        acquired_ = false;
        return kPadOk;
    }
    PadResult Poll() override {
        std::lock_guard<std::mutex> hold(lock_);
        if (!acquired_)
            return kPadNotAcquired;
        // The loss is reported once: this Poll also drops the acquisition, so the next one returns
        // kPadNotAcquired until Acquire succeeds.
        if (lost_ || !SDL_JoystickGetAttached(joystick_)) {
            lost_ = true;
            acquired_ = false;
            return kPadInputLost;
        }
        return kPadOk;
    }
    PadResult GetState(PadState* state) override {
        if (!state)
            return kPadInvalidArg;
        if (!SDL_JoystickGetAttached(joystick_))
            return kPadInputLost;
        *state = PadState{};
        // SDL's axes fill the axis fields first and then the sliders; further ones are ignored. A
        // negative count, SDL's sign of an error, skips the loop and leaves the values 0.
        const int axes = std::min(SDL_JoystickNumAxes(joystick_), int(kPadAxes + kPadSliders));
        for (int i = 0; i < axes; ++i) {
            const std::int32_t v = ScaleAxis(SDL_JoystickGetAxis(joystick_, i), min_, max_);
            if (i < int(kPadAxes))
                state->axis[i] = v;
            else
                state->slider[i - kPadAxes] = v;
        }
        const int hats = SDL_JoystickNumHats(joystick_);
        // Runs over every hat field, not just the hats present, because a field left at 0 would
        // read as pressed up.
        for (int i = 0; i < int(kPadHats); ++i)
            state->hat[i] =
                i < hats ? HatDegrees(SDL_JoystickGetHat(joystick_, i)) : kPadHatCentred;
        const int buttons = std::min(SDL_JoystickNumButtons(joystick_), int(kPadButtons));
        for (int i = 0; i < buttons; ++i)
            state->button[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
        return kPadOk;
    }
    PadResult GetEvents(PadEvent* events, std::uint32_t* count) override {
        if (!events || !count)
            return kPadInvalidArg;
        std::lock_guard<std::mutex> hold(lock_);
        if (lost_)
            return kPadInputLost;
        std::uint32_t n = 0;
        // On entry count is the room in events, on return the number written. With 10 queued and
        // room for 4, the oldest 4 are handed out and 6 wait for the next call.
        while (n < *count && !events_.empty()) {
            events[n++] = events_.front();
            events_.pop_front();
        }
        *count = n;
        return kPadOk;
    }

private:
    static int Watch(void* self, SDL_Event* e) {
        static_cast<CSdlGamePad*>(self)->OnEvent(*e);
        // SDL ignores what an event watch returns, so the event still reaches the normal queue.
        return 0;
    }
    void OnEvent(const SDL_Event& e) {
        PadEvent p{};
        switch (e.type) {
            case SDL_JOYAXISMOTION:
                if (e.jaxis.which != id_ || e.jaxis.axis >= kPadAxes + kPadSliders)
                    return;
                // Axis values take 4 bytes each, so axis 2 is at kPadOffsetAxis + 8; sliders
                // continue the same count. Buttons below take one byte each.
                p.offset = kPadOffsetAxis + 4u * e.jaxis.axis;
                p.value = static_cast<std::uint32_t>(ScaleAxis(e.jaxis.value, min_, max_));
                break;
            case SDL_JOYHATMOTION:
                if (e.jhat.which != id_ || e.jhat.hat >= kPadHats)
                    return;
                p.offset = kPadOffsetHat + 4u * e.jhat.hat;
                p.value = HatDegrees(e.jhat.value);
                break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                if (e.jbutton.which != id_ || e.jbutton.button >= kPadButtons)
                    return;
                p.offset = kPadOffsetButton + e.jbutton.button;
                p.value = e.jbutton.state == SDL_PRESSED ? 0x80 : 0;
                break;
            case SDL_JOYDEVICEREMOVED:
                if (e.jdevice.which == id_) {
                    std::lock_guard<std::mutex> hold(lock_);
                    // Only noted here: GetEvents reports the loss from now on, and acquired_ stays
                    // set until Poll sees it.
                    lost_ = true;
                }
                return;
            default:
                return;
        }
        // SDL may run event watches on another thread than the one reading the pad, so the queue
        // and its flags are touched only under the lock.
        std::lock_guard<std::mutex> hold(lock_);
        if (!acquired_ || bufferSize_ == 0)
            return;
        // Counts recorded events only, starting at 1. When the queue overflows the oldest are
        // dropped, which shows to the reader as a gap in the numbers.
        p.sequence = ++sequence_;
        events_.push_back(p);
        while (events_.size() > bufferSize_)
            events_.pop_front();
    }

    SDL_Joystick* joystick_;
    // The instance id stays with the joystick while it is connected, unlike the device index Open
    // takes, which can shift as others come and go.
    SDL_JoystickID id_ = -1;
    std::string name_;
    std::int32_t min_ = -32768;
    std::int32_t max_ = 32767;
    // Guards events_, bufferSize_, sequence_, acquired_ and lost_.
    std::mutex lock_;
    std::deque<PadEvent> events_;
    std::uint32_t bufferSize_ = 0;
    std::uint32_t sequence_ = 0;
    bool acquired_ = false;
    bool lost_ = false;
};

}  // namespace

CSdlGamePadSystem::CSdlGamePadSystem() {
    started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

CSdlGamePadSystem::~CSdlGamePadSystem() {
    // SDL counts the starts of a subsystem, so only a successful one is paired with a quit. Pads
    // from Open should be destroyed before this, as the last quit closes SDL's joysticks.
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::uint32_t CSdlGamePadSystem::Count() {
    if (!started_)
        return 0;
    const int n = SDL_NumJoysticks();
    // SDL reports an error as a negative number, which counts as no pads.
    return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

std::unique_ptr<IGamePad> CSdlGamePadSystem::Open(std::uint32_t index) {
    if (!started_ || index >= Count())
        return nullptr;
    SDL_Joystick* j = SDL_JoystickOpen(static_cast<int>(index));
    if (!j)
        return nullptr;
    // The pad takes over the joystick and closes it in its destructor. SDL counts repeated opens
    // of one device, so two pads on the same index each close their own.
    return std::make_unique<CSdlGamePad>(j);
}

}  // namespace talvenia::input
