/*
 * Feeds made-up key, mouse, wheel and pad events to CAppInput and reads the outcome from the
 * global input object, the wheel notches and LogoSkipRequested. A test first gives the object its
 * pad system or replay if it needs one, then calls Init and lets the state settle. After that,
 * events go in through Apply, or through BeginFrame for a replay, and an Update follows before the
 * result is checked. Bindings, wheel and input object are global and outlive a test, so the
 * fixture sets up the first two afresh and Settle lets go of what an earlier test held.
 */
#include "app/AppGlobals.h"
#include "app/AppInput.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/MouseWheel.h"
#include "engine/save/KeyAssign.h"
#include "fixtures/ReportCapture.h"
#include "lib/input/Input.h"
#include "platform/input/ScriptedGamePad.h"

namespace talvenia::app {

namespace {

using input::EventType;
using input::InputEvent;

// The commands are separate bits, so one query can ask for several: kDecide | kCancel is 0x180.
constexpr std::uint32_t kDecide = 0x80;
constexpr std::uint32_t kCancel = 0x100;
constexpr std::uint32_t kFastForward = 0x1000;
constexpr std::uint8_t kVkReturn = 0x0D;
constexpr std::uint8_t kVkEscape = 0x1B;
constexpr std::uint8_t kVkF = 'F';
constexpr std::uint8_t kPadButton0 = 32;  // input number of pad button 0

// The frame comes before the device, and x carries a pad button's state, 1 for down and 0 for up.
// Event(EventType::PadButton, 0, 3, 1, 1) is thus button 0 of device 1 going down at frame 3.
InputEvent Event(EventType type, std::uint16_t code = 0, std::uint32_t frame = 0,
                 std::uint8_t device = 0, std::int32_t x = 0) {
    InputEvent e;
    e.frame = frame;
    e.type = type;
    e.code = code;
    e.device = device;
    e.x = x;
    return e;
}

// A pad system that counts how often it was asked for its pads.
class CCountingPads : public input::CScriptedGamePadSystem {
public:
    // The counter belongs to the test and must outlive this object: the pad system is moved into
    // CAppInput, and the test can still read the count afterwards.
    explicit CCountingPads(int* opened) : opened_(opened) {}
    std::unique_ptr<input::IGamePad> Open(std::uint32_t index) override {
        // Counted before the base class answers, so a request counts whatever comes back.
        ++*opened_;
        return CScriptedGamePadSystem::Open(index);
    }

private:
    int* opened_;
};

// The input object is global and keeps its joystick slots for the run, so
// every test that reads pads fills slots 0 and 1 with pads of its own, and
// the others update without accepting pad input.
class AppInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Decide on Enter and on pad button 0, cancel on Escape,
        // fast-forward on F.
        g_KeyAssignInfo = CKeyAssignInfo();
        const SKeyBinding decide = SKeyBinding::Key(kVkReturn);
        // Bindings number the pads from 1 while joystick slots start at 0, so this one answers to
        // slot 0. It is added beside the Enter binding of the same command and does not replace
        // it.
        const SKeyBinding decidePad = SKeyBinding::Pad(1, kPadButton0);
        const SKeyBinding cancel = SKeyBinding::Key(kVkEscape);
        const SKeyBinding fast = SKeyBinding::Key(kVkF);
        // A failed assertion here ends SetUp, and the test body is then not run, so no test goes
        // on with half of its bindings.
        ASSERT_NE(g_KeyAssignInfo.Add(kDecide, &decide), nullptr);
        ASSERT_NE(g_KeyAssignInfo.Add(kDecide, &decidePad), nullptr);
        ASSERT_NE(g_KeyAssignInfo.Add(kCancel, &cancel), nullptr);
        ASSERT_NE(g_KeyAssignInfo.Add(kFastForward, &fast), nullptr);
        AppGlobals().MouseWheel = CMouseWheel();
    }
    void TearDown() override {
        g_KeyAssignInfo = CKeyAssignInfo();
        AppGlobals().MouseWheel = CMouseWheel();
    }
    // Releases every key and button and lets two updates pass.
    static void Settle(CAppInput& in) {
        // Covers the bound keys and the three mouse buttons only. Pad buttons and unbound keys
        // such as 'Q' have to be released by the test that pressed them.
        for (std::uint16_t key : {kVkReturn, kVkEscape, kVkF})
            in.Apply(Event(EventType::KeyUp, key));
        for (std::uint16_t button : {1, 2, 4})
            in.Apply(Event(EventType::ButtonUp, button));
        // The first update takes in the releases; the second runs with nothing new.
        in.Update(false, false, 16);
        in.Update(false, false, 16);
    }
    fixtures::ReportCapture capture;
};

TEST_F(AppInputTest, KeysRepeatAfter400MsEvery33Ms) {
    int opened = 0;
    CAppInput in;
    in.SetPadSystem(std::make_unique<CCountingPads>(&opened));
    ASSERT_EQ(in.Init(false), S_OK);
    EXPECT_EQ(opened, 0) << "without the pad option no pad is opened";
    Settle(in);
    in.Apply(Event(EventType::KeyDown, kVkReturn));
    // Elapsed time of each update and whether the decide command repeats.
    const std::pair<std::uint32_t, bool> frames[] = {
        {16, true},  {200, false}, {199, false}, {1, true},    // first delay 400
        {32, false}, {1, true},    {33, true},   {100, true},  // then every 33, once per frame
        {16, false},
    };
    // The delay starts after the update that saw the press: its 16 ms do not count, 200 + 199 =
    // 399 is still too early, and 1 more makes 400. Then 32 + 1 = 33 gives the next repeat. The
    // update of 100 ms spans three intervals but repeats once, and the 16 ms after it give
    // nothing, so skipped repeats are not made up.
    for (const auto& [elapsed, repeats] : frames) {
        SCOPED_TRACE(elapsed);
        in.Update(false, false, elapsed);
        // The mask is set only in updates where the command fires, while KeyPressed stays set for
        // as long as the key is held.
        EXPECT_EQ(GlobalInput().TestButtonMask(kDecide) != 0, repeats);
        EXPECT_NE(GlobalInput().KeyPressed(kDecide), 0u);
    }
    in.Apply(Event(EventType::KeyUp, kVkReturn));
    in.Update(false, false, 16);
    EXPECT_EQ(GlobalInput().KeyPressed(kDecide), 0u);

    in.Release();
    in.Apply(Event(EventType::KeyDown, kVkReturn));
    in.Update(false, false, 16);
    EXPECT_EQ(GlobalInput().KeyPressed(kDecide), 0u) << "released input has no bindings";
    EXPECT_NE(GlobalInput().KeyDownState(kVkReturn), 0u);
    in.Apply(Event(EventType::KeyUp, kVkReturn));
}

TEST_F(AppInputTest, PadsOfThePadSystemFillTheJoystickSlots) {
    // The pad system is given the addresses of these pads, and the test keeps pressing them after
    // the system has moved into the input. Declared before it, they also outlive it.
    input::CScriptedGamePad first("first"), second("second");
    auto pads = std::make_unique<input::CScriptedGamePadSystem>();
    pads->Add(&first);
    pads->Add(&second);
    CAppInput in;
    in.SetPadSystem(std::move(pads));
    ASSERT_EQ(in.Init(true), S_OK);
    Settle(in);
    second.Apply(Event(EventType::PadButton, 0, 0, 1, 1));
    in.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0u);
    EXPECT_EQ(GlobalInput().JoyState(1, kPadButton0), 0x80u);
    EXPECT_EQ(GlobalInput().KeyPressed(kDecide), 0u) << "decide is bound to the first pad only";
    first.Apply(Event(EventType::PadButton, 0, 0, 0, 1));
    in.Update(true, false, 16);
    EXPECT_NE(GlobalInput().KeyTriggered(kDecide), 0u);

    // Another pad system: the old pads are closed and no longer read.
    in.SetPadSystem(std::make_unique<input::CScriptedGamePadSystem>());
    // The first pad's button was never released, so a zero in slot 0 can only mean that the pad is
    // no longer read.
    in.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0u);
    EXPECT_EQ(GlobalInput().KeyPressed(kDecide), 0u);
    in.Release();

    // Once the input is gone the input object reads neither its pads nor
    // its keyboard (the sanitizer build catches a read of either).
    {
        auto more = std::make_unique<input::CScriptedGamePadSystem>();
        more->Add(&first);
        CAppInput gone;
        gone.SetPadSystem(std::move(more));
        ASSERT_EQ(gone.Init(true), S_OK);
    }
    // Goes straight to the global object after the inner CAppInput was destroyed without a Release
    // call. The first pad still holds its button down, so a slot that kept reading it would show
    // 0x80.
    GlobalInput().Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0u);
}

TEST_F(AppInputTest, PadsLetGoForTheSettingsSheetComeBackWithTheBindingsKept) {
    input::CScriptedGamePad pad("pad");
    auto pads = std::make_unique<input::CScriptedGamePadSystem>();
    pads->Add(&pad);
    CAppInput in;
    in.SetPadSystem(std::move(pads));
    ASSERT_EQ(in.Init(true), S_OK);
    Settle(in);
    // Unlike Release, which also drops the bindings, this lets go of the pads alone.
    in.ReleasePads();
    pad.Apply(Event(EventType::PadButton, 0, 0, 0, 1));
    in.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0u) << "let go";
    ASSERT_EQ(in.AcquirePads(), S_OK);
    in.Update(true, false, 16);
    // The press came while the pads were let go and is not sent again, so the pad's current state
    // is what counts after AcquirePads.
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0x80u);
    EXPECT_NE(GlobalInput().KeyPressed(kDecide), 0u) << "the bindings stayed";
    pad.Apply(Event(EventType::PadButton, 0, 0, 0, 0));
    Settle(in);
    in.Release();
}

// The program's start leaves the pad system's pads for after its first
// frame: the bindings are there at once, the pads from OpenLaterPads, once.
TEST_F(AppInputTest, PadsLeftForLaterOpenOnceWithTheBindingsAlreadyIn) {
    input::CScriptedGamePad pad("pad");
    int opened = 0;
    auto pads = std::make_unique<CCountingPads>(&opened);
    pads->Add(&pad);
    CAppInput in;
    in.SetPadSystem(std::move(pads));
    // The second argument puts off opening the pads; the bindings are applied by Init either way.
    ASSERT_EQ(in.Init(true, true), S_OK);
    EXPECT_EQ(opened, 0);
    Settle(in);
    in.Apply(Event(EventType::KeyDown, kVkReturn));
    pad.Apply(Event(EventType::PadButton, 0, 0, 0, 1));
    in.Update(true, false, 16);
    EXPECT_NE(GlobalInput().KeyTriggered(kDecide), 0u) << "the key assignment is applied";
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0u) << "no pad yet";
    in.Apply(Event(EventType::KeyUp, kVkReturn));

    ASSERT_EQ(in.OpenLaterPads(), S_OK);
    in.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0x80u);
    // A second call is no error: it returns S_OK and opens nothing more.
    ASSERT_EQ(in.OpenLaterPads(), S_OK);
    EXPECT_EQ(opened, 1) << "opened once";
    pad.Apply(Event(EventType::PadButton, 0, 0, 0, 0));
    Settle(in);

    // Without the pad option nothing waits; a replay's pads come at once.
    ASSERT_EQ(in.Init(false, true), S_OK);
    ASSERT_EQ(in.OpenLaterPads(), S_OK);
    EXPECT_EQ(opened, 1);
    CAppInput replay;
    // Shares the counter with the first pad system, so the count staying at 1 covers both objects.
    replay.SetPadSystem(std::make_unique<CCountingPads>(&opened));
    replay.SetReplay(
        {Event(EventType::PadButton, 0, 1, 0, 1), Event(EventType::PadButton, 0, 2, 0, 0)});
    ASSERT_EQ(replay.Init(true, true), S_OK);
    Settle(replay);
    replay.BeginFrame(1);
    replay.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0x80u) << "the first frame reads it";
    replay.BeginFrame(2);
    replay.Update(true, false, 16);
    EXPECT_EQ(opened, 1);
    replay.Release();
    in.Release();
}

TEST_F(AppInputTest, LogoSkipsOnClicksDecideCancelOrHeldFastForward) {
    CAppInput in;
    ASSERT_EQ(in.Init(false), S_OK);
    struct Case {
        const char* name;
        InputEvent press;
        bool skipsAtPress;
        bool skipsWhileHeld;
    } cases[] = {
        {"left click", Event(EventType::ButtonDown, 1), true, false},
        {"right click", Event(EventType::ButtonDown, 2), true, false},
        {"middle click", Event(EventType::ButtonDown, 4), false, false},
        {"decide", Event(EventType::KeyDown, kVkReturn), true, false},
        {"cancel", Event(EventType::KeyDown, kVkEscape), true, false},
        {"fast-forward", Event(EventType::KeyDown, kVkF), true, true},
        {"other key", Event(EventType::KeyDown, 'Q'), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settle(in);
        EXPECT_FALSE(LogoSkipRequested());
        in.Apply(c.press);
        in.Update(false, false, 16);
        EXPECT_EQ(LogoSkipRequested(), c.skipsAtPress);
        // Removes the triggers of the press while the key or button stays down. What the next
        // update reports then rests on the held state, which only fast-forward answers to; a held
        // decide key is still far from its 400 ms repeat.
        GlobalInput().ClearTriggers();
        in.Update(false, false, 16);
        EXPECT_EQ(LogoSkipRequested(), c.skipsWhileHeld);
        // Settle does not release this key. For the other cases it is a release of a key that is
        // not down.
        in.Apply(Event(EventType::KeyUp, 'Q'));
    }
    Settle(in);
}

TEST_F(AppInputTest, ReplayDrivesTheInputFrameByFrameAndShutsOutTheWindow) {
    std::vector<InputEvent> script = {
        Event(EventType::KeyDown, kVkReturn, 2), Event(EventType::Wheel, 0, 2, 0, 240),
        Event(EventType::PadButton, 0, 3, 0, 1), Event(EventType::PadButton, 0, 3, 1, 1),
        Event(EventType::KeyUp, kVkReturn, 4),   Event(EventType::PadButton, 0, 5, 0, 0),
        Event(EventType::PadButton, 0, 5, 1, 0),
    };
    int opened = 0;
    CAppInput in;
    in.SetPadSystem(std::make_unique<CCountingPads>(&opened));
    in.SetReplay(script);
    ASSERT_EQ(in.Init(true), S_OK);
    EXPECT_EQ(opened, 0) << "a replay plays its own pads";
    EXPECT_TRUE(in.Replaying());
    Settle(in);

    in.Apply(Event(EventType::KeyDown, kVkEscape));  // the window's own key
    in.BeginFrame(1);
    in.Update(true, false, 16);
    // Nothing in the script is due before frame 2, so a set bit could only come from the window's
    // Escape.
    EXPECT_EQ(GlobalInput().KeyPressed(kDecide | kCancel), 0u);

    in.BeginFrame(2);
    in.Update(true, false, 16);
    EXPECT_NE(GlobalInput().KeyTriggered(kDecide), 0u);
    // A notch is 120 wheel units, so the scripted 240 make 2.
    EXPECT_EQ(GetWheelNotches(), 2) << "replayed wheel units reach the wheel";

    in.BeginFrame(3);
    in.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0x80u);
    EXPECT_EQ(GlobalInput().JoyState(1, kPadButton0), 0x80u);
    // The key release of frame 4 and the pad releases of frame 5 are still to come.
    EXPECT_FALSE(in.ReplayFinished());

    // Frames 4 to 8 are never begun, yet their events arrive here: the Enter key and both pad
    // buttons go up, which also uses up the script.
    in.BeginFrame(9);  // a late frame takes everything still due
    in.Update(true, false, 16);
    EXPECT_EQ(GlobalInput().KeyPressed(kDecide), 0u);
    EXPECT_EQ(GlobalInput().JoyState(0, kPadButton0), 0u);
    EXPECT_TRUE(in.ReplayFinished());
    in.Release();
}

}  // namespace

}  // namespace talvenia::app
