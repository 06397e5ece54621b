/*
 * Reads a pad into one state byte and one level byte per input. GetState takes a snapshot through
 * ReadState, translates axes, sliders and hats into direction inputs, then drains the buffered
 * events with ReadBuffered and adds them on top. Both readers answer HR_READ_FAULT by calling
 * Reacquire with a limited number of attempts. The pad comes from Attach or Create, and owns_
 * decides whether Detach deletes it.
 */
#include "lib/input/JoyStick.h"

#include <algorithm>
#include <cstring>

#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

constexpr std::uint32_t kSpan = CJoyStick::kAxisRange - CJoyStick::kDeadZone;  // 3687

// First index of each group in the state bytes. Axis and slider directions lie below kUp; each hat
// direction has four entries, one per hat.
enum : std::uint32_t { kUp = 16, kRight = 20, kDown = 24, kLeft = 28, kButtons = 32 };

// Sets the direction of one axis value: the level goes to the positive or
// the negative input; with keepLarger an earlier level of that input stays
// when it is higher.
void ApplyAxis(std::int32_t v, std::uint32_t positive, std::uint32_t negative, std::uint8_t* state,
               std::uint8_t* analog, bool keepLarger) {
    std::uint32_t input;
    std::uint32_t level;
    // Inside the dead zone nothing is written, so the caller must have zeroed the bytes first.
    // Halfway out, at kDeadZone + 1844, the level is 1844 * 254 / 3687 + 1 = 128.
    if (v > CJoyStick::kDeadZone) {
        input = positive;
        level = JoyAxisLevel(static_cast<std::uint32_t>(v), CJoyStick::kDeadZone, kSpan);
    } else if (v < -CJoyStick::kDeadZone) {
        input = negative;
        // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart.
        level = JoyAxisLevel(static_cast<std::uint32_t>(-static_cast<std::int64_t>(v)),
                             CJoyStick::kDeadZone, kSpan);
    } else {
        return;
    }
    if (keepLarger)
        level = std::max<std::uint32_t>(level, analog[input]);
    analog[input] = static_cast<std::uint8_t>(level);
    if (level >= static_cast<std::uint32_t>(CJoyStick::kPressLevel))
        state[input] |= 0x80;
}

// Hundredths of a degree clockwise from up. The low word 0xFFFF (and any
// word past 35999, which is no angle) means centred.
void ApplyHat(std::uint32_t value, std::uint32_t hat, std::uint8_t* state) {
    const std::uint32_t d = value & 0xFFFF;
    if (d > 35999)
        return;
    bool up = false, right = false, down = false, left = false;
    // Eight sectors of 45 degrees, each centred on its direction; up spans the wrap at 0. 4500
    // sets up and right, 35000 up alone.
    if (d < 2250 || d >= 33750)
        up = true;
    else if (d < 6750)
        up = right = true;
    else if (d < 11250)
        right = true;
    else if (d < 15750)
        down = right = true;
    else if (d < 20250)
        down = true;
    else if (d < 24750)
        down = left = true;
    else if (d < 29250)
        left = true;
    else if (d < 33750)
        left = up = true;
    if (up)
        state[kUp + hat] |= 0x80;
    if (right)
        state[kRight + hat] |= 0x80;
    if (down)
        state[kDown + hat] |= 0x80;
    if (left)
        state[kLeft + hat] |= 0x80;
}

// Axis i's inputs: the six axes in pairs, then the sliders at 12/14 and 13/15.
void AxisInputs(std::uint32_t i, std::uint32_t* positive, std::uint32_t* negative) {
    if (i < input::kPadAxes) {
        *positive = 2 * i;
        *negative = 2 * i + 1;
    } else {
        *positive = 12 + (i - input::kPadAxes);
        *negative = 14 + (i - input::kPadAxes);
    }
}

}  // namespace

std::uint32_t JoyAxisLevel(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Must come first, or the unsigned a - b would wrap. From b to b + c the result runs from 1 to
    // 255, so 0 means below b. c must not be 0.
    if (a < b)
        return 0;
    if (a - b > c)
        return 255;
    return (a - b) * 254 / c + 1;
}

CJoyStick::~CJoyStick() {
    Detach();
}

// With owns set, the device belongs to this call even on failure, where it is deleted. The pad
// attached before is let go only once the new one has accepted its settings, so a failed Attach
// leaves it in use.
bool CJoyStick::Attach(input::IGamePad* device, bool owns) {
    if (!device) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    HRESULT hr = device->SetAxisRange(-kAxisRange, kAxisRange);
    if (Succeeded(hr))
        hr = device->SetBufferSize(32);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        if (owns)
            delete device;
        return false;
    }
    Detach();
    // A pad not acquired yet is acquired again by the first read.
    (void)device->Acquire();
    device_ = device;
    owns_ = owns;
    return true;
}

bool CJoyStick::Create(input::IGamePadSystem* system, std::uint32_t index) {
    if (!system) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::unique_ptr<input::IGamePad> pad = system->Open(index);
    if (!pad) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Attach takes over the released pointer and deletes it if the setup fails, so nothing is left
    // to free here.
    return Attach(pad.release(), true);
}

void CJoyStick::Detach() {
    if (!device_)
        return;
    // Released either way; a failure leaves nothing to undo.
    (void)device_->Unacquire();
    if (owns_)
        delete device_;
    device_ = nullptr;
    owns_ = false;
}

// The caller's counter is shared across its whole loop. A pad that acquires well but faults again
// on each read therefore still runs out of attempts.
bool CJoyStick::Reacquire(int* attemptsLeft) {
    for (;;) {
        if (*attemptsLeft <= 0) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
        --*attemptsLeft;
        const HRESULT hr = device_->Acquire();
        if (hr == HR_READ_FAULT)
            continue;
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return false;
        }
        return true;
    }
}

bool CJoyStick::ReadState(input::PadState* state) {
    if (!device_ || !state) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    HRESULT hr = device_->Acquire();
    // A read fault is let through, since the poll loop below reacquires the pad.
    if (Failed(hr) && hr != HR_READ_FAULT) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    int attempts = kReacquireAttempts;
    for (;;) {
        hr = device_->Poll();
        if (hr != HR_READ_FAULT)
            break;
        if (!Reacquire(&attempts))
            return false;
    }
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    hr = device_->GetState(state);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    return true;
}

bool CJoyStick::ReadBuffered(input::PadEvent* events, std::uint32_t* count) {
    if (!device_ || !events || !count || *count == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    int attempts = kReacquireAttempts;
    const std::uint32_t wanted = *count;
    for (;;) {
        // Reset on each pass, because GetEvents takes the capacity in n and returns the number
        // read there.
        std::uint32_t n = wanted;
        const HRESULT hr = device_->GetEvents(events, &n);
        if (hr == HR_READ_FAULT) {
            if (!Reacquire(&attempts))
                return false;
            continue;
        }
        *count = n;
        return Succeeded(hr);
    }
}

// On false the buffers may be partly written, so the caller must discard them, as
// CInputPlus::Update does.
bool CJoyStick::GetState(std::uint8_t* state, std::uint8_t* analog) {
    if (!device_ || !state || !analog) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    input::PadState s;
    if (!ReadState(&s)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::memcpy(state + kButtons, s.button, input::kPadButtons);
    // The axis and hat helpers only set bits or write levels for a deflected input, so old values
    // have to go first. The button bytes were just copied whole.
    std::memset(state, 0, kButtons);
    std::memset(analog, 0, kJoyInputs);
    for (std::uint32_t i = 0; i < input::kPadAxes + input::kPadSliders; ++i) {
        std::uint32_t pos, neg;
        AxisInputs(i, &pos, &neg);
        const std::int32_t v = i < input::kPadAxes ? s.axis[i] : s.slider[i - input::kPadAxes];
        ApplyAxis(v, pos, neg, state, analog, false);
    }
    for (std::uint32_t k = 0; k < input::kPadHats; ++k)
        ApplyHat(s.hat[k], k, state);

    // Changes since the last read are only added: a tap between two reads
    // is seen once.
    for (;;) {
        input::PadEvent e;
        // Events are taken one at a time until a read returns none, which is the only way to
        // success; an error midway fails the whole read.
        std::uint32_t n = 1;
        if (!ReadBuffered(&e, &n))
            return false;
        if (n == 0)
            return true;
        // Axes and then sliders are four bytes apart in the offsets, so dividing by 4 gives the
        // index AxisInputs expects.
        if (e.offset < input::kPadOffsetHat) {
            std::uint32_t pos, neg;
            AxisInputs(e.offset / 4, &pos, &neg);
            // Extends the sign of the low word: 0xF060 becomes -4000.
            const std::int32_t v = static_cast<std::int16_t>(e.value & 0xFFFF);
            ApplyAxis(v, pos, neg, state, analog, true);
        } else if (e.offset < input::kPadOffsetButton) {
            ApplyHat(e.value, (e.offset - input::kPadOffsetHat) / 4, state);
        } else if (e.offset < input::kPadOffsetButton + input::kPadButtons) {
            // A release event adds no bit, so a press seen earlier in this read survives it.
            state[kButtons + e.offset - input::kPadOffsetButton] |= e.value & 0x80;
        }
    }
}

}  // namespace talvenia::lib
