/*
 * Tests the helpers the screens share: choosing between mouse and key mode, stepping counters and
 * motions, sounding a hover once, and the request that carries characters and flags. The fixture's
 * tests work on program-wide state (the input object, the screens' state, the interface animation
 * switch and the sound list), so SetUp puts it in a known state before each one. Input goes in
 * through Frame and sounds come back through the hook into Sounds. The request and mask tests need
 * only local objects and do without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/save/SystemInf.h"
#include "game/screens/ExclScreenCall.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

// One list outlives all the tests, since the free function RecordSe has no fixture to write to;
// clear it before the step to be measured.
std::vector<std::int32_t>& Sounds() {
    static std::vector<std::int32_t> sounds;
    return sounds;
}
bool RecordSe(std::int32_t sound) {
    Sounds().push_back(sound);
    return true;
}

constexpr std::uint32_t kKeyA = 0x41, kKeyB = 0x42, kKeyF = 0x46;

class ScreenFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib::ResetInputState();
        lib::GlobalInput().Bind(0x1, 0, 1);         // left click
        lib::GlobalInput().Bind(0x20, 0, kKeyA);    // left
        lib::GlobalInput().Bind(0x100, 0, kKeyB);   // cancel
        lib::GlobalInput().Bind(0x1000, 0, kKeyF);  // fast-forward
        ResetScreensState();
        Sounds().clear();
        SetScreenSeHook(&RecordSe);
        // The counter test switches this off, so each test has to start by switching it on again.
        engine::g_SystemInf.SetUiAnimation(true);
    }
    void TearDown() override {
        lib::ResetInputState();
        ResetScreensState();
    }
    // One frame of input: keys latched, the mouse moved when asked.
    static void Frame(std::vector<std::uint32_t> keys, bool moveMouse) {
        lib::CInputPlus& in = lib::GlobalInput();
        in.ClearTriggers();
        // The position packs y above the low 16 bits, so this sets y to 0; adding 5 to the current
        // x makes each call a real move.
        if (moveMouse)
            in.SetMousePos(static_cast<std::uint32_t>(in.MouseX() + 5));
        for (std::uint32_t k : keys)
            in.LatchKey(k);
        in.Update(true, false, 16);
    }
};

TEST_F(ScreenFrameworkTest, KeysOutweighTheMouseAndClicksOutweighKeys) {
    Frame({kKeyA}, true);
    EXPECT_FALSE(KelIsMouseMode()) << "a key and a mouse move in one frame";
    Frame({}, false);
    EXPECT_FALSE(KelIsMouseMode()) << "nothing new: the mode stays";
    // Key 1 is the one SetUp binds to the left click.
    Frame({kKeyB, 1}, false);
    EXPECT_TRUE(KelIsMouseMode()) << "a click with a key";
    Frame({kKeyA}, false);
    EXPECT_FALSE(KelIsMouseMode());
    Frame({}, true);
    EXPECT_TRUE(KelIsMouseMode()) << "the mouse alone";
}

TEST_F(ScreenFrameworkTest, CountersAndMotionsStepByTheFrameOrFinishAtOnce) {
    engine::CLinearCounter counter;
    counter.Start(400, 0, 255);
    // Starts at 1 because the call that finishes returns 0 and skips the increment: 400 ms / 16 ms
    // = 25 calls, 24 of them counted in the loop.
    int frames = 1;
    while (StepScreenCounter(&counter, 16))
        ++frames;
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(counter.GetValue(), 255);

    Frame({kKeyF}, false);  // fast-forward held
    engine::CAccelMotion motion;
    motion.StartMs(500, 10.0f, 90.0f, 0);
    EXPECT_EQ(StepScreenMotion(&motion, 16), 0);
    EXPECT_EQ(motion.GetValue(), 90.0f);

    // Lets go of fast-forward, so that only the animation switch can explain the immediate finish
    // below.
    Frame({}, false);
    engine::g_SystemInf.SetUiAnimation(false);
    counter.Start(400, 0, 255);
    EXPECT_EQ(StepScreenCounter(&counter, 16), 0);
    EXPECT_EQ(counter.GetValue(), 255);
}

TEST_F(ScreenFrameworkTest, TheHoverSoundPlaysOncePerChange) {
    CCursorSeTracker t;
    struct Step {
        std::int32_t zone, item;
        bool sounds;
    };
    // Zone and item count as a pair: (0,3) to (1,3) sounds though the item is the same. Only the
    // latest pair is remembered, so going back to (0,3) sounds again.
    const Step steps[] = {{0, 2, true}, {0, 2, false}, {0, 3, true},
                          {1, 3, true}, {1, 3, false}, {0, 3, true}};
    for (const Step& s : steps) {
        Sounds().clear();
        t.Set(s.zone, s.item);
        t.Play(kScreenSeHover);
        EXPECT_EQ(Sounds().size(), s.sounds ? 1u : 0u) << s.zone << " " << s.item;
    }
    // The last step left (0,3) current, so without the reset setting it again would be silent.
    t.Reset();  // the pointer left every item
    t.Set(0, 3);
    Sounds().clear();
    t.Play(kScreenSeHover);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeHover});
}

TEST(ExclScreenCall, EntriesAndFlags) {
    CExclScreenCall call;
    EXPECT_EQ(call.exitTarget, kExclClose);
    EXPECT_EQ(call.GetEntry(0).chara, nullptr) << "empty";
    CCharaInfo a, b;
    a.SetFlagsA(1);
    ASSERT_EQ(call.PushChara(&a, 1), S_OK);
    ASSERT_EQ(call.PushChara(&b, 1), S_OK);
    EXPECT_EQ(call.GetEntry(0).flag, 1u);
    EXPECT_EQ(call.GetEntry(1).flag, 0u) << "b's flags refuse the flag";
    EXPECT_EQ(call.GetChara(5), &b) << "past the end: the last";
    EXPECT_EQ(call.GetEntry(-1).chara, nullptr) << "before the list: none";
    EXPECT_EQ(call.IndexOfChara(&b), 1);
    EXPECT_EQ(call.IndexOfChara(nullptr), -1);
    // The result is the common bits, not a bool: 0x29 & 0x21 = 0x21.
    call.flags = 0x29;
    EXPECT_EQ(call.TestFlags(0x21), 0x21u);
    call.code = 3;
    call.Reset();
    EXPECT_EQ(call.GetCount(), 0);
    EXPECT_EQ(call.code, 0);
}

// Character numbers outside 1-32 have no bit in a mask: only -1 takes them.
TEST(ExclScreenCall, MasksTakeCharactersByNumber) {
    struct Case {
        std::uint32_t mask, number;
        bool taken;
    };
    // Number n is bit n - 1, so 32 tests 0x80000000. Clearing a single bit, as in 0xFFFFFFFE, is
    // enough to shut out 0 and 33.
    const Case cases[] = {{0x1, 1, true},          {0x1, 2, false},
                          {0x80000000u, 32, true}, {0x7FFFFFFFu, 32, false},
                          {0xFFFFFFFFu, 0, true},  {0xFFFFFFFFu, 40, true},
                          {0xFFFFFFFEu, 0, false}, {0xFFFFFFFEu, 33, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ExclMaskTakes(c.mask, c.number), c.taken) << c.mask << " " << c.number;
}

}  // namespace

}  // namespace talvenia::game
