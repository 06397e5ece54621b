/*
 * Feeds window events or a recorded session into the one global input object and manages the pads
 * behind its joystick slots. Init() opens the pads, or leaves them for OpenLaterPads(), and then
 * applies the key assignment. In a replay, BeginFrame() has to run before Update(), so that the
 * frame's recorded events are in place when the input object is updated.
 */
#include "app/AppInput.h"

#include <utility>

#include "app/AppGlobals.h"
#include "app/MainLoop.h"
#include "app/MouseWheel.h"
#include "engine/save/KeyAssign.h"
#include "lib/report/Report.h"
#include "platform/window/Window.h"

namespace talvenia::app {

namespace {

constexpr std::uint32_t kFirstRepeatDelay = 400;
constexpr std::uint32_t kRepeatInterval = 33;

constexpr std::uint32_t kCmdLeftClick = 0x1;
constexpr std::uint32_t kCmdRightClick = 0x2;
constexpr std::uint32_t kCmdDecide = 0x80;
constexpr std::uint32_t kCmdCancel = 0x100;
constexpr std::uint32_t kCmdFastForward = 0x1000;

bool IsPadEvent(input::EventType type) {
    return type == input::EventType::PadAxis || type == input::EventType::PadHat ||
           type == input::EventType::PadButton;
}

}  // namespace

CAppInput::CAppInput() : feed_(&GlobalInput()) {}

CAppInput::~CAppInput() {
    // The global input object holds pointers to the joysticks, which are members here, so they are
    // cleared before the members are destroyed.
    Release();
    GlobalInput().SetKeyboard(nullptr);
}

void CAppInput::SetPadSystem(std::unique_ptr<input::IGamePadSystem> system) {
    // The joysticks let go of the old system's pads before those are closed.
    for (CJoyStick& j : joysticks_)
        j.Detach();
    di_.Release();
    padSystem_ = std::move(system);
}

void CAppInput::SetReplay(std::vector<input::InputEvent> events) {
    for (const input::InputEvent& e : events) {
        // A device gets one scripted pad, at its first pad event. The range test also guards the
        // array index, so a device number of kJoySlots or more gets no pad.
        if (IsPadEvent(e.type) && e.device < kJoySlots && replayPads_[e.device] == nullptr) {
            replayPads_[e.device] = std::make_unique<input::CScriptedGamePad>();
            feed_.SetPad(e.device, replayPads_[e.device].get());
        }
    }
    // The events are moved away here, so the scan for pad devices has to come first.
    replay_.Load(std::move(events));
    replaying_ = true;
}

HRESULT CAppInput::Init(bool useGamePad, bool padsLater) {
    Release();
    useGamePad_ = useGamePad;
    padsLater_ = padsLater && useGamePad && !replaying_;
    if (!padsLater_)
        if (const HRESULT hr = AcquirePads(); Failed(hr))
            return hr;
    GlobalInput().SetRepeatTimes(kFirstRepeatDelay, kRepeatInterval);
    if (!ApplyKeyAssignToInput(&GlobalInput(), &g_KeyAssignInfo)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CAppInput::OpenLaterPads() {
    // The flag is cleared before the pads are opened, so a second call does nothing and returns
    // S_OK, even if the first one failed.
    return std::exchange(padsLater_, false) ? AcquirePads() : S_OK;
}

HRESULT CAppInput::AcquirePads() {
    ReleasePads();
    // Opening the pads directly also cancels a pending OpenLaterPads(), which would otherwise open
    // them twice.
    padsLater_ = false;
    if (useGamePad_) {
        if (replaying_) {
            for (std::uint32_t i = 0; i < kJoySlots; ++i) {
                if (replayPads_[i] == nullptr)
                    continue;
                // The recorded device number stays the slot number: a session with pads 0 and 2
                // fills those slots and leaves slot 1 empty.
                joysticks_[i].Attach(replayPads_[i].get(), false);
                GlobalInput().SetJoystick(i, &joysticks_[i]);
            }
        } else {
            // A system given to SetPadSystem() is used as it is; the window layer's is made only
            // when there is none.
            if (padSystem_ == nullptr)
                padSystem_ = window::CreateGamePadSystem();
            const HRESULT hr = di_.Init(padSystem_.get());
            if (Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            for (std::uint32_t i = 0; i < di_.GetDeviceCount(); ++i) {
                joysticks_[i].Attach(di_.GetDevice(i), false);
                GlobalInput().SetJoystick(i, &joysticks_[i]);
            }
        }
    }
    return S_OK;
}

void CAppInput::Release() {
    GlobalInput().ClearBindings();
    ReleasePads();
    padsLater_ = false;
}

void CAppInput::ReleasePads() {
    // The order runs from user to device: the input object drops the joysticks, they drop their
    // pads, and only then are the pads closed. Closing first would leave pointers to closed pads.
    GlobalInput().ClearJoysticks();
    for (CJoyStick& j : joysticks_)
        j.Detach();
    di_.Release();
}

void CAppInput::Apply(const input::InputEvent& event) {
    if (!replaying_)
        feed_.Apply(event);
}

void CAppInput::BeginFrame(std::uint32_t frame) {
    if (!replaying_) {
        // The window's wheel reaches the wheel by its own event.
        feed_.TakeWheel();
        return;
    }
    for (const input::InputEvent& e : feed_.Feed(&replay_, frame))
        if (e.type == input::EventType::Quit)
            (void)window::PostMessage(kMsgCloseRequest);
    // Window events are ignored in a replay, so the recorded wheel movement has to be passed on
    // here.
    if (const std::int32_t wheel = feed_.TakeWheel())
        AppGlobals().MouseWheel.AddWheelDelta(wheel);
}

void CAppInput::Update(bool accept, bool justActivated, std::uint32_t delta) {
    GlobalInput().Update(accept, justActivated, delta);
}

bool LogoSkipRequested() {
    const CInputPlus& in = GlobalInput();
    return in.KeyTriggered(kCmdLeftClick | kCmdRightClick | kCmdDecide | kCmdCancel) != 0 ||
           in.KeyPressed(kCmdFastForward) != 0;
}

}  // namespace talvenia::app
