#pragma once
// The headless game pad: its state changes by input events (PadAxis, PadHat,
// PadButton with values in the range -4096..4096), each change is also
// buffered, and a test can make it lose and regain its connection.
#include <deque>
#include <string>
#include <vector>

#include "platform/input/GamePad.h"
#include "platform/input/InputEvent.h"

namespace talvenia::input {

class CScriptedGamePad : public IGamePad {
public:
    explicit CScriptedGamePad(std::string name = "Scripted pad");

    // Applies a pad event (the device number is not checked here).
    void Apply(const InputEvent& event);
    // While lost, Acquire and Poll report kPadInputLost.
    void SetLost(bool lost) { lost_ = lost; }
    // Fails GetState with kPadFail while set.
    void SetBroken(bool broken) { broken_ = broken; }
    int acquireCalls() const { return acquireCalls_; }

    const char* InstanceName() const override { return name_.c_str(); }
    const char* ProductName() const override { return name_.c_str(); }
    std::uint32_t DeviceType() const override { return 0x00010114; }
    PadResult SetAxisRange(std::int32_t min, std::int32_t max) override;
    PadResult SetBufferSize(std::uint32_t events) override;
    PadResult Acquire() override;
    PadResult Unacquire() override;
    PadResult Poll() override;
    PadResult GetState(PadState* state) override;
    PadResult GetEvents(PadEvent* events, std::uint32_t* count) override;

private:
    std::string name_;
    PadState state_{};
    std::deque<PadEvent> events_;
    std::uint32_t bufferSize_ = 0;
    std::uint32_t sequence_ = 0;
    bool acquired_ = false;
    bool lost_ = false;
    bool broken_ = false;
    int acquireCalls_ = 0;
};

// A fixed set of scripted pads; Open hands out non-owning views, so tests
// keep driving the pads they made.
class CScriptedGamePadSystem : public IGamePadSystem {
public:
    void Add(CScriptedGamePad* pad) { pads_.push_back(pad); }
    std::uint32_t Count() override { return static_cast<std::uint32_t>(pads_.size()); }
    std::unique_ptr<IGamePad> Open(std::uint32_t index) override;

private:
    std::vector<CScriptedGamePad*> pads_;
};

// Clamps an event value to the axis range.
std::int32_t ClampPadAxis(std::int32_t value);
// The hat record value of an event value: negative means centred.
std::uint32_t PadHatValue(std::int32_t value);

}  // namespace talvenia::input
