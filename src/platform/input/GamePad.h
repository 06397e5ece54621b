#pragma once
// Game pads as the engine's joystick layer reads them: a device that is
// acquired, polled, read as one 80-byte state record and drained of buffered
// change events. Results are 32-bit codes in the engine's HRESULT numbering.
// Backends: SDL joysticks (SdlGamePad.h) and scripted pads for tests.
#include <cstdint>
#include <memory>

#include "platform/os/Result.h"

namespace talvenia::input {

using PadResult = os::Result;
constexpr PadResult kPadOk = os::S_OK;
constexpr PadResult kPadInputLost = os::HR_READ_FAULT;
constexpr PadResult kPadNotAcquired = os::HR_INVALID_ACCESS;
constexpr PadResult kPadFail = os::E_FAIL;
constexpr PadResult kPadInvalidArg = os::E_INVALIDARG;

constexpr std::uint32_t kPadAxes = 6;
constexpr std::uint32_t kPadSliders = 2;
constexpr std::uint32_t kPadHats = 4;
constexpr std::uint32_t kPadButtons = 32;
constexpr std::uint32_t kPadHatCentred = 0xFFFFFFFF;

// The state record. Axes and sliders in the range set on the device; hats in
// hundredths of a degree clockwise from up, kPadHatCentred when centred;
// buttons with bit 7 down.
struct PadState {
    std::int32_t axis[kPadAxes];  // X, Y, Z, X rotation, Y rotation, Z rotation
    std::int32_t slider[kPadSliders];
    std::uint32_t hat[kPadHats];
    std::uint8_t button[kPadButtons];
};
static_assert(sizeof(PadState) == 80);

// Byte offsets into PadState by which an event names what changed.
constexpr std::uint32_t kPadOffsetAxis = 0;     // + 4 * axis
constexpr std::uint32_t kPadOffsetSlider = 24;  // + 4 * slider
constexpr std::uint32_t kPadOffsetHat = 32;     // + 4 * hat
constexpr std::uint32_t kPadOffsetButton = 48;  // + button

struct PadEvent {
    std::uint32_t offset;
    std::uint32_t value;  // the new value as stored in PadState
    std::uint32_t sequence;
};

class IGamePad {
public:
    virtual ~IGamePad() = default;
    virtual const char* InstanceName() const = 0;
    virtual const char* ProductName() const = 0;
    virtual std::uint32_t DeviceType() const = 0;
    // Axis and slider range of the state record and the events.
    virtual PadResult SetAxisRange(std::int32_t min, std::int32_t max) = 0;
    // Events kept between two drains; older ones are dropped past it.
    virtual PadResult SetBufferSize(std::uint32_t events) = 0;
    // kPadInputLost while the device is gone.
    virtual PadResult Acquire() = 0;
    virtual PadResult Unacquire() = 0;
    // kPadInputLost once the device was lost since it was acquired;
    // kPadNotAcquired before Acquire.
    virtual PadResult Poll() = 0;
    virtual PadResult GetState(PadState* state) = 0;
    // Takes up to *count events, oldest first; *count becomes the number taken.
    virtual PadResult GetEvents(PadEvent* events, std::uint32_t* count) = 0;
};

// The pads attached to the machine.
class IGamePadSystem {
public:
    virtual ~IGamePadSystem() = default;
    virtual std::uint32_t Count() = 0;
    // Opens pad index; null when it cannot be opened.
    virtual std::unique_ptr<IGamePad> Open(std::uint32_t index) = 0;
};

}  // namespace talvenia::input
