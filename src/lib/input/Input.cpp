/*
 * Update samples the keyboard and the pads, merges in the presses latched since the last call, and
 * compares the result with the previous sample to get triggered and released bytes. ApplyRepeat
 * derives the repeat bytes from these, and Word folds each of the four byte sets through the same
 * bindings into a command word. Queries read what the last Update stored, so latches and new
 * bindings show only after the next one. Bit 7 is the down flag throughout.
 */
#include "lib/input/Input.h"

#include <algorithm>
#include <cstring>

#include "lib/report/Report.h"
#include "platform/input/VirtualKey.h"
#include "platform/os/Clock.h"

namespace talvenia::lib {

void CInput::SetMousePos(std::uint32_t packed) {
    // The casts extend the sign of each half: 0xFFFF0005 gives x = 5, y = -1.
    mouseX_ = static_cast<std::int16_t>(packed & 0xFFFF);
    mouseY_ = static_cast<std::int16_t>(packed >> 16);
}

// Starting from the present tick keeps the first idle delta from counting time before
// construction.
CInputPlus::CInputPlus() : lastTick_(os::GetTickCount()) {}

CInputPlus::~CInputPlus() {
    ClearBindings();
}

// Keyboard and joystick pointers are dropped, not deleted; they and the bindings must be set again
// before Update can see input.
void CInputPlus::Reset() {
    *this = CInputPlus();
}

void CInputPlus::SetMousePos(std::uint32_t packed) {
    const std::int32_t oldX = mouseX_;
    const std::int32_t oldY = mouseY_;
    CInput::SetMousePos(packed);
    // Setting the same position each frame must not restart the idle time, so only a real change
    // counts.
    if (oldX != mouseX_ || oldY != mouseY_) {
        idleTime_ = 0;
        moved_ = true;
    }
}

void CInputPlus::LatchKey(std::uint32_t key) {
    // The latch stays until the next Update, so a key pressed and let go between two frames still
    // reads as down for one.
    if (key < 256)
        latched_[key] |= 0x80;
}

void CInputPlus::LatchMouseButton(std::uint32_t message) {
    switch (message) {
        case 0x201:
            latched_[vk::kLButton] |= 0x80;
            break;
        case 0x204:
            latched_[vk::kRButton] |= 0x80;
            break;
        case 0x207:
            latched_[vk::kMButton] |= 0x80;
            break;
        default:
            break;
    }
    idleTime_ = 0;
}

void CInputPlus::LatchMouseButtonKey(std::uint32_t key) {
    if (vk::IsMouseButton(key))
        latched_[key] |= 0x80;
    idleTime_ = 0;
}

void CInputPlus::TickIdleClock() {
    TickIdleClockAt(os::GetTickCount());
}

void CInputPlus::TickIdleClockAt(std::uint32_t now) {
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 the delta
    // is 0x20.
    const std::uint32_t delta = std::min(now - lastTick_, kIdleLimit);
    idleTime_ = std::min(idleTime_ + delta, kIdleLimit);  // both at most 2^28: no wrap
    lastTick_ = now;
}

void CInputPlus::SetRepeatTimes(std::uint32_t firstDelay, std::uint32_t interval) {
    firstDelay_ = firstDelay;
    interval_ = interval;
}

bool CInputPlus::SetJoystick(std::uint32_t slot, IJoyStick* joystick) {
    if (slot >= kJoySlots || !joystick) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The slot borrows the pointer: the joystick must outlive its use by Update or be removed with
    // ClearJoysticks.
    joysticks_[slot] = joystick;
    return true;
}

void CInputPlus::ClearJoysticks() {
    joysticks_.fill(nullptr);
}

bool CInputPlus::Bind(std::uint32_t mask, std::uint8_t device, std::uint8_t code) {
    const std::uint8_t pair[2] = {device, code};
    return BindCode(mask, pair);
}

bool CInputPlus::BindCode(std::uint32_t mask, const std::uint8_t* code) {
    if (!code || code[0] > kJoySlots) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // One mask may have several bindings, and any of them raises its bits. The input number is not
    // checked here; readers skip joystick codes of kJoyInputs or more.
    bindings_.emplace(mask, std::array<std::uint8_t, 2>{code[0], code[1]});
    return true;
}

bool CInputPlus::BindInputCode(std::uint32_t command, std::uint32_t device, std::uint32_t code) {
    // Tested before the narrowing below, which would turn device 256 into 0, the keyboard.
    if (device > kJoySlots) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return Bind(command, static_cast<std::uint8_t>(device), static_cast<std::uint8_t>(code));
}

void CInputPlus::ClearBindings() {
    bindings_.clear();
}

std::uint8_t CInputPlus::AnalogOfMask(std::uint32_t mask) const {
    // The lowest set bit decides: mask 0x18 reads analog_[3].
    for (std::uint32_t i = 0; i < 32; ++i)
        if (mask & (1u << i))
            return analog_[i];
    return 0;
}

std::uint8_t CInputPlus::JoyState(std::uint32_t slot, std::uint32_t in) const {
    return slot < kJoySlots && in < kJoyInputs ? joyState_[slot][in] : 0;
}

std::uint8_t CInputPlus::JoyAnalog(std::uint32_t slot, std::uint32_t in) const {
    return slot < kJoySlots && in < kJoyInputs ? joyAnalog_[slot][in] : 0;
}

// The frame of a press copies its trigger and loads the first delay; later held frames count down.
// With the default 400 and 200 and an elapsed of 16, the 25th held frame brings the counter to 0
// and fires, then every 13th does. A long frame fires once at most, and the overshoot is not
// carried over.
void CInputPlus::ApplyRepeat(const std::uint8_t* now, const std::uint8_t* triggered,
                             const std::uint8_t* previous, std::int16_t* counters,
                             std::uint8_t* repeat, std::size_t count, std::uint32_t elapsed) const {
    const std::int32_t step = static_cast<std::int32_t>(std::min<std::uint32_t>(elapsed, 1000));
    const auto first = static_cast<std::int16_t>(firstDelay_ & 0xFFFF);
    const auto interval = static_cast<std::int16_t>(interval_ & 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) {
        repeat[i] = triggered[i];
        if ((previous[i] & 0x80) && (now[i] & 0x80)) {
            const std::int32_t left = counters[i] - step;
            if (left > 0) {
                counters[i] = static_cast<std::int16_t>(left);
            } else {
                counters[i] = interval;
                repeat[i] = 0x80;
            }
        } else {
            counters[i] = first;
        }
    }
}

std::uint32_t CInputPlus::Word(const std::uint8_t* keys, const JoyBytes* joy) const {
    std::uint32_t word = 0;
    for (const auto& [mask, code] : bindings_) {
        std::uint8_t b;
        if (code[0] == 0)
            b = keys[code[1]];
        else if (code[0] <= kJoySlots && code[1] < kJoyInputs)
            b = joy[code[0] - 1][code[1]];
        else
            continue;
        if (b)
            word |= mask;
    }
    return word;
}

void CInputPlus::Update(bool accept, bool ignoreMouseClicks, std::uint32_t elapsed) {
    // Copied before the read overwrites state_, as the edges below need both samples.
    const std::array<std::uint8_t, 256> previous = state_;
    if (keyboard_)
        keyboard_->Read(state_.data());
    else
        state_.fill(0);
    // The lock keys read as held while their light is on.
    for (const std::uint8_t k : {vk::kCapital, vk::kNumLock, vk::kScroll})
        state_[k] = (state_[k] & 0x01) ? 0x80 : 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // Masking with 0x80 drops the toggle bit that a keyboard read may carry, so the edge tests
        // compare the down flag alone.
        state_[i] = static_cast<std::uint8_t>((state_[i] | latched_[i]) & 0x80);
        latched_[i] = 0;
        triggered_[i] = static_cast<std::uint8_t>(state_[i] & ~previous[i]);
        released_[i] = static_cast<std::uint8_t>(previous[i] & ~state_[i]);
    }
    // Has to precede ApplyRepeat, which copies triggered_ into repeat_. state_ is untouched, so
    // the button still counts as held.
    if (ignoreMouseClicks)
        for (const std::uint8_t k :
             {vk::kLButton, vk::kRButton, vk::kMButton, vk::kXButton1, vk::kXButton2})
            triggered_[k] = 0;
    ApplyRepeat(state_.data(), triggered_.data(), previous.data(), keyCounters_.data(),
                repeat_.data(), 256, elapsed);

    for (std::uint32_t s = 0; s < kJoySlots; ++s) {
        if (!joysticks_[s])
            continue;
        const JoyBytes before = joyState_[s];
        // Without accept the pad is not read at all. Zeroing makes inputs that were down come out
        // as released, and also discards bytes a failed GetState wrote before giving up.
        if (!accept || !joysticks_[s]->GetState(joyState_[s].data(), joyAnalog_[s].data())) {
            joyState_[s].fill(0);
            joyAnalog_[s].fill(0);
        }
        for (std::uint32_t i = 0; i < kJoyInputs; ++i) {
            joyState_[s][i] &= 0x80;
            joyTriggered_[s][i] = static_cast<std::uint8_t>(joyState_[s][i] & ~before[i]);
            joyReleased_[s][i] = static_cast<std::uint8_t>(before[i] & ~joyState_[s][i]);
        }
        ApplyRepeat(joyState_[s].data(), joyTriggered_[s].data(), before.data(),
                    joyCounters_[s].data(), joyRepeat_[s].data(), kJoyInputs, elapsed);
    }

    held_ = Word(state_.data(), joyState_.data());
    triggeredWord_ = Word(triggered_.data(), joyTriggered_.data());
    repeatWord_ = Word(repeat_.data(), joyRepeat_.data());
    releasedWord_ = Word(released_.data(), joyReleased_.data());

    // Each command bit gets the highest level among its joystick bindings; keyboard bindings add
    // nothing, so a command bound to keys alone stays at 0.
    analog_.fill(0);
    for (const auto& [mask, code] : bindings_) {
        if (code[0] == 0 || code[0] > kJoySlots || code[1] >= kJoyInputs)
            continue;
        const std::uint8_t level = joyAnalog_[code[0] - 1][code[1]];
        for (std::uint32_t i = 0; i < 32; ++i)
            if (mask & (1u << i))
                analog_[i] = std::max(analog_[i], level);
    }
}

// The held and released words stay, and so does state_, which the next Update needs as its
// previous sample.
void CInputPlus::ClearTriggers() {
    triggered_.fill(0);
    repeat_.fill(0);
    triggeredWord_ = 0;
    repeatWord_ = 0;
    moved_ = false;
}

CInputPlus& GlobalInput() {
    static CInputPlus input;
    return input;
}

void ResetInputState() {
    GlobalInput().Reset();
}

std::uint32_t GetMouseIdleTime() {
    return GlobalInput().MouseIdleTime();
}

}  // namespace talvenia::lib
