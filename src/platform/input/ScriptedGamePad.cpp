/*
 * Plays a game pad from input events instead of hardware. Apply updates the state record and, when
 * buffering is on, queues a matching change event; GetState copies the record and GetEvents drains
 * the queue. Apply does not look at the lost or acquired flags, so the record keeps following the
 * script while reads are refused.
 */
#include "platform/input/ScriptedGamePad.h"

#include <algorithm>
#include <utility>

namespace talvenia::input {
namespace {

// Forwards to a pad owned elsewhere.
class CPadView : public IGamePad {
public:
    explicit CPadView(IGamePad* pad) : pad_(pad) {}
    const char* InstanceName() const override { return pad_->InstanceName(); }
    const char* ProductName() const override { return pad_->ProductName(); }
    std::uint32_t DeviceType() const override { return pad_->DeviceType(); }
    PadResult SetAxisRange(std::int32_t min, std::int32_t max) override {
        return pad_->SetAxisRange(min, max);
    }
    PadResult SetBufferSize(std::uint32_t n) override { return pad_->SetBufferSize(n); }
    PadResult Acquire() override { return pad_->Acquire(); }
    PadResult Unacquire() override { return pad_->Unacquire(); }
    PadResult Poll() override { return pad_->Poll(); }
    PadResult GetState(PadState* s) override { return pad_->GetState(s); }
    PadResult GetEvents(PadEvent* e, std::uint32_t* n) override { return pad_->GetEvents(e, n); }

private:
    IGamePad* pad_;
};

}  // namespace

std::int32_t ClampPadAxis(std::int32_t value) {
    return std::clamp(value, -4096, 4096);
}

// Negative input means centred; other values pass through unchanged, so 9000 stays 9000.
std::uint32_t PadHatValue(std::int32_t value) {
    return value < 0 ? kPadHatCentred : static_cast<std::uint32_t>(value);
}

CScriptedGamePad::CScriptedGamePad(std::string name) : name_(std::move(name)) {
    // Zero would read as a hat pushed up, so the resting value has to be set explicitly.
    for (auto& h : state_.hat)
        h = kPadHatCentred;
}

void CScriptedGamePad::Apply(const InputEvent& event) {
    PadEvent e{};
    switch (event.type) {
        case EventType::PadAxis:
            if (event.code >= kPadAxes + kPadSliders)
                return;
            // Code 6, the first slider, gives 0 + 4 * 6 = 24, which is kPadOffsetSlider.
            e.offset = kPadOffsetAxis + 4u * event.code;  // sliders follow the axes
            // Negative positions travel as their two's complement bits: -4096 becomes 0xFFFFF000.
            e.value = static_cast<std::uint32_t>(ClampPadAxis(event.x));
            if (event.code < kPadAxes)
                state_.axis[event.code] = ClampPadAxis(event.x);
            else
                state_.slider[event.code - kPadAxes] = ClampPadAxis(event.x);
            break;
        case EventType::PadHat:
            if (event.code >= kPadHats)
                return;
            e.offset = kPadOffsetHat + 4u * event.code;
            e.value = state_.hat[event.code] = PadHatValue(event.x);
            break;
        case EventType::PadButton:
            if (event.code >= kPadButtons)
                return;
            e.offset = kPadOffsetButton + event.code;
            e.value = state_.button[event.code] = event.x ? 0x80 : 0;
            break;
        default:
            return;
    }
    // Without a buffer the state has still changed, but no event is queued and no sequence number
    // is used up.
    if (bufferSize_ == 0)
        return;
    e.sequence = ++sequence_;
    events_.push_back(e);
    // The oldest events go first, leaving a gap in the sequence numbers. A loop is needed because
    // SetBufferSize does not trim: with five queued and the size cut to 2, the next event makes
    // six and four are dropped.
    while (events_.size() > bufferSize_)
        events_.pop_front();
}

PadResult CScriptedGamePad::SetAxisRange(std::int32_t min, std::int32_t max) {
    return min < max ? kPadOk : kPadInvalidArg;
}

PadResult CScriptedGamePad::SetBufferSize(std::uint32_t events) {
    bufferSize_ = events;
    return kPadOk;
}

PadResult CScriptedGamePad::Acquire() {
    // Counted before the lost check, so failed attempts are included.
    ++acquireCalls_;
    if (lost_)
        return kPadInputLost;
    acquired_ = true;
    return kPadOk;
}

PadResult CScriptedGamePad::Unacquire() {
    acquired_ = false;
    return kPadOk;
}

PadResult CScriptedGamePad::Poll() {
    // Loss is reported ahead of a missing Acquire.
    if (lost_)
        return kPadInputLost;
    return acquired_ ? kPadOk : kPadNotAcquired;
}

PadResult CScriptedGamePad::GetState(PadState* state) {
    if (!state)
        return kPadInvalidArg;
    if (lost_)
        return kPadInputLost;
    if (broken_)
        return kPadFail;
    *state = state_;
    return kPadOk;
}

PadResult CScriptedGamePad::GetEvents(PadEvent* events, std::uint32_t* count) {
    if (!events || !count)
        return kPadInvalidArg;
    if (lost_)
        return kPadInputLost;
    std::uint32_t n = 0;
    // On entry *count is the room in events. Whatever does not fit stays queued for the next call.
    while (n < *count && !events_.empty()) {
        events[n++] = events_.front();
        events_.pop_front();
    }
    *count = n;
    return kPadOk;
}

std::unique_ptr<IGamePad> CScriptedGamePadSystem::Open(std::uint32_t index) {
    if (index >= pads_.size())
        return nullptr;
    // The caller owns only the view, so the pad must outlive it. Opening the same index twice
    // gives two views that share one state and one event queue.
    return std::make_unique<CPadView>(pads_[index]);
}

}  // namespace talvenia::input
