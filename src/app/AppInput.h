#pragma once
// The program's input as the shell drives it: the window's events (or a
// replayed session's) into the input object, the game pads opened from the
// pad system into the joystick slots, the key assignment of the settings,
// and the frame's update. One object for the whole run.
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/input/DI.h"
#include "lib/input/InputFeed.h"
#include "lib/input/JoyStick.h"
#include "platform/input/GamePad.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptedGamePad.h"

namespace talvenia::app {

class CAppInput {
public:
    static constexpr std::uint32_t kJoySlots = CDI::kMaxDevices;

    CAppInput();
    ~CAppInput();
    CAppInput(const CAppInput&) = delete;
    CAppInput& operator=(const CAppInput&) = delete;

    // The pads a later Init opens (the SDL joysticks by default).
    void SetPadSystem(std::unique_ptr<input::IGamePadSystem> system);
    // A replayed session: its events are applied frame by frame and its pad
    // events drive scripted pads instead of the pad system's.
    void SetReplay(std::vector<input::InputEvent> events);

    // Releases, then opens the pads (when useGamePad), sets the key repeat
    // and applies the settings' key assignment. With padsLater the pad
    // system's pads wait for OpenLaterPads (a replay's scripted pads do not:
    // its first frame may press them).
    HRESULT Init(bool useGamePad, bool padsLater = false);
    void Release();
    // The pads alone let go and opened again as Init opened them (the
    // settings sheet's Keys page opens them meanwhile); the bindings stay.
    void ReleasePads();
    HRESULT AcquirePads();
    // The pads Init left for later; nothing when none were.
    HRESULT OpenLaterPads();

    // A window event (ignored while a session is replayed, so the run stays
    // the recorded one).
    void Apply(const input::InputEvent& event);
    // Before frame number frame: the replayed events due by then; a
    // replayed close request is posted as the window's (kMsgCloseRequest).
    void BeginFrame(std::uint32_t frame);
    bool ReplayFinished() const { return replay_.Finished(); }
    bool Replaying() const { return replaying_; }

    // The frame's update of the input object.
    void Update(bool accept, bool justActivated, std::uint32_t delta);
    // The mouse in client coordinates as the events left it (replays).
    std::uint32_t PackedMouse() const { return feed_.PackedMouse(); }

private:
    CInputFeed feed_;
    std::unique_ptr<input::IGamePadSystem> padSystem_;
    CDI di_;
    CJoyStick joysticks_[kJoySlots];
    input::CInputReplay replay_;
    std::unique_ptr<input::CScriptedGamePad> replayPads_[kJoySlots];
    bool replaying_ = false;
    bool useGamePad_ = false;
    bool padsLater_ = false;
};

// True in a frame where the logo is skipped: a mouse button, decide or
// cancel newly pressed, or fast-forward held.
bool LogoSkipRequested();

}  // namespace talvenia::app
