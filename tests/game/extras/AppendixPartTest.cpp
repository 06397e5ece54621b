/*
 * Runs the extras part as a whole: entry into the three modes, the music and fades under the hub's
 * control, switching between screens and the return to the title. The root node gets an entry
 * function, the part sets up the hub task, and the hub keeps the current screen, the running fade,
 * the mode and the music number. Screens ask the hub for changes through request calls, and the
 * tests use the same calls. Fatal results are collected in the hooks of tasks_, where the tests
 * read them.
 */
#include "game/extras/AppendixPart.h"

#include <gtest/gtest.h>

#include "ExtrasFixture.h"
#include "game/extras/AppendixBgm.h"
#include "game/extras/AppendixRm.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;

// One recorded music call, with the number in second place and the loop flag in third. Calls for
// other music differ in the second field alone.
constexpr std::tuple<std::int32_t, std::int32_t, bool, std::uint32_t, std::int32_t> kExtrasMusic{
    1, kAppendixMusic, true, 0u, 256};

class AppendixPartTest : public extrastest::ExtrasFixture {
protected:
    // The music room shown and taking input.
    CTWork_AppendixBgm* EnterMusicRoom() {
        Root()->SetMoveFunc(&AppendixPartEntryBgm, nullptr);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a timeout the caller may get null.
        EXPECT_TRUE(RunUntil([this] {
            auto* room = Screen<CTWork_AppendixBgm>();
            return room && room->GetState() == 5;
        }));
        return Screen<CTWork_AppendixBgm>();
    }
    // Cancel on the room, then frames until the node is back at the title.
    void Leave(std::uint32_t held = 0) {
        Rec().input.held = held;
        ASSERT_TRUE(Step(50, 0x100));
        ASSERT_TRUE(RunUntil([this] { return Root()->GetMoveFunc() == &TitlePartEntry; }));
        Rec().input.held = 0;
    }
};

TEST_F(AppendixPartTest, EnteringShowsTheScreenWithTheExtrasMusicAndButtonsToTheOtherModes) {
    struct Case {
        TaskFunc entry;
        std::int32_t mode;
        std::uint32_t first, second;  // the modes the two buttons lead to
    } cases[] = {
        {&AppendixPartEntryCg, 0, 1, 2},
        {&AppendixPartEntryRm, 1, 0, 2},
        {&AppendixPartEntryBgm, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case needs a fresh fixture. gtest has already called SetUp, so the loop tears down
        // first and leaves the last fixture for gtest to take down.
        TearDown();
        SetUp();
        WriteGalleryData();
        Root()->SetMoveFunc(c.entry, nullptr);
        // Hub and screen are missing in the first frames, so each pointer is checked on the way.
        // The screen can also exist before the hub has finished its opening steps, hence the wait
        // for the idle step.
        ASSERT_TRUE(RunUntil([this] {
            auto* screen = Hub() ? dynamic_cast<CAppendixScreen*>(
                                       Hub()->screenTask ? Hub()->screenTask->GetWork() : nullptr)
                                 : nullptr;
            return screen && Part()->hubTask->GetMoveFunc() == &AppendixStepIdle;
        }));
        auto* screen = dynamic_cast<CAppendixScreen*>(Hub()->screenTask->GetWork());
        EXPECT_EQ(Root()->GetMoveFunc(), &AppendixPartWait);
        EXPECT_EQ(Hub()->mode, c.mode);
        EXPECT_EQ(screen->Items().GetMode(), static_cast<std::uint32_t>(c.mode));
        // The buttons lead to the other two modes in rising order, so mode 1 gets 0 and 2.
        EXPECT_EQ(screen->Items().ModeOfButton(0), c.first);
        EXPECT_EQ(screen->Items().ModeOfButton(1), c.second);
        ASSERT_FALSE(Rec().bgm.empty());
        EXPECT_EQ(Rec().bgm.front(), kExtrasMusic) << "BGM 33 looping from the start";
        EXPECT_TRUE(tasks_->hooks.fatal.empty());
        EXPECT_FALSE(capture_.Contains("The extras part is not built yet"));
    }
}

TEST_F(AppendixPartTest, ANodeThatStillHoldsAWorkIsRefusedWithTheBox) {
    CTaskWorkAlloc<CTWork_AppendixPart> alloc;
    // With this work left on the node, both the direct start and the start from a frame fail with
    // E_FAIL. The frame also carries the result to the fatal hook.
    ASSERT_NE(AttachWork(Root(), &ReleaseWorkCallback, alloc), nullptr);
    EXPECT_EQ(AppendixPartStart(Root(), 2), E_FAIL);
    Root()->SetMoveFunc(&AppendixPartEntryBgm, nullptr);
    EXPECT_FALSE(Step());
    ASSERT_EQ(tasks_->hooks.fatal.size(), 1u);
    EXPECT_EQ(tasks_->hooks.fatal[0], E_FAIL);
    const auto boxes = capture_.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The text says that a work is still set on the task. It is converted because the box text is
    // compared in code page 932.
    EXPECT_EQ(boxes[0].text, text::Cp932("タスクのワークが設定されたままです。"));
}

TEST_F(AppendixPartTest, TheHubRefusesAModeBeyondTheMusicRoom) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* node = CreateTask(&slot, "");
    CTWork_Appendix hub;
    // Modes run from 0 to 2, so 3 is the first one refused. The next call has a valid mode and
    // fails for its null node.
    EXPECT_EQ(hub.SetUp(node, 3), E_INVALIDARG);
    EXPECT_EQ(hub.SetUp(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(TMakeAppendix(&slot, Root(), 3), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains("error"));
    // This node was not linked below a parent, so the test releases it itself.
    ReleaseTask(node, SRCLOC);
}

TEST_F(AppendixPartTest, LeavingFadesAndGivesTheNodeBackToTheTitleWithoutAWork) {
    EnterMusicRoom();
    ASSERT_TRUE(Step(50, 0x100));
    // A timeout here shows up in the two checks that follow, the first of which guards the access
    // to the hub.
    RunUntil([this] { return Hub() && Hub()->fadeTask != nullptr; }, 5);
    ASSERT_NE(Hub(), nullptr);
    EXPECT_NE(Hub()->fadeTask, nullptr) << "the leaving screen asks for the cross-fade";
    ASSERT_TRUE(RunUntil([this] { return Root()->GetMoveFunc() == &TitlePartEntry; }));
    // The node has to be bare at this point, since a part refuses to start on one that still holds
    // a work.
    EXPECT_EQ(Root()->GetWork(), nullptr) << "the part work and with it the hub are gone";
    ASSERT_TRUE(Step()) << "the title part starts again";
    EXPECT_NE(dynamic_cast<CTWork_TitlePart*>(Root()->GetWork()), nullptr);
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(AppendixPartTest, WithoutInterfaceAnimationOrWithFastForwardHeldNothingFades) {
    struct Case {
        bool animation;
        std::uint32_t held;
    } cases[] = {{false, 0}, {true, 0x1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        TearDown();
        SetUp();
        g_SystemInf.SetUiAnimation(c.animation);
        CTWork_AppendixBgm* room = EnterMusicRoom();
        ASSERT_NE(room, nullptr);
        if (!c.animation) {
            EXPECT_EQ(Hub()->fadeTask, nullptr) << "no opening fade";
            EXPECT_FALSE(AppendixIsFading(Hub()->screenTask));
        } else {
            // Fast-forward is not held yet, so the opening fade does run in this case. It has to
            // end first, or it could be taken for a fade of the leaving.
            ASSERT_TRUE(RunUntil([this] { return !IsTaskAlive(Hub()->fadeTask); }));
        }
        // Kept for comparison: a new fade would put another pointer into the hub's slot. The hub
        // may be gone two frames later, which is why it is checked again below.
        CTaskInfo* fade = Hub()->fadeTask;
        Rec().input.held = c.held;
        ASSERT_TRUE(Step(50, 0x100));
        ASSERT_TRUE(Step());
        EXPECT_EQ(Hub() ? Hub()->fadeTask : nullptr, fade) << "no fade for the leaving";
        ASSERT_TRUE(RunUntil([this] { return Root()->GetMoveFunc() == &TitlePartEntry; }, 6))
            << "no 500 ms fade to wait for";
        Rec().input.held = 0;
    }
}

TEST_F(AppendixPartTest, TheMusicMessageRestartsOrReplacesTheExtrasMusic) {
    EnterMusicRoom();
    CTaskInfo* screen = Hub()->screenTask;
    Rec().bgm.clear();
    // Zero or a negative number restarts the current music, and a positive one replaces it and is
    // remembered. So 0 and -3 start the extras music again, 36 starts number 36, and the last 0
    // starts 36 once more.
    EXPECT_EQ(AppendixRequestBgm(screen, 0), S_OK);
    EXPECT_EQ(AppendixRequestBgm(screen, -3), S_OK);
    EXPECT_EQ(AppendixRequestBgm(screen, 36), S_OK);
    EXPECT_EQ(AppendixRequestBgm(screen, 0), S_OK);
    EXPECT_EQ(
        Rec().bgm,
        (std::vector<std::tuple<std::int32_t, std::int32_t, bool, std::uint32_t, std::int32_t>>{
            kExtrasMusic, kExtrasMusic, {1, 36, true, 0u, 256}, {1, 36, true, 0u, 256}}));
    EXPECT_EQ(Hub()->bgm, 36);
}

TEST_F(AppendixPartTest, OnlyTheCurrentScreenSwitchesOrFadesAndABadModeEndsTheProgram) {
    EnterMusicRoom();
    ASSERT_TRUE(RunUntil([this] { return !IsTaskAlive(Hub()->fadeTask); }));
    CTaskInfo* screen = Hub()->screenTask;
    // A stranger below the hub.
    CTaskInfo* strangerSlot = nullptr;
    CTaskInfo* stranger = CreateTask(&strangerSlot, "");
    // Linked below the hub, the stranger can reach it with its requests, so what the hub turns
    // down is the sender and not the route.
    LinkTask(Part()->hubTask, stranger);
    // S_OK does not mean that a request was carried out. The unchanged idle step and the empty
    // fade slot show that both were dropped.
    EXPECT_EQ(AppendixRequestMode(stranger, 4), S_OK);
    EXPECT_EQ(AppendixRequestFade(stranger), S_OK);
    EXPECT_EQ(Part()->hubTask->GetMoveFunc(), &AppendixStepIdle);
    EXPECT_EQ(Hub()->fadeTask, nullptr);
    EXPECT_EQ(AppendixRequestFade(screen), S_OK);
    EXPECT_TRUE(AppendixIsFading(screen));
    EXPECT_FALSE(AppendixIsFading(stranger)) << "answered only to the current screen";
    EndTask(stranger);
    // The bad mode gets S_OK and a logged error at the call itself. The failure comes out in the
    // next frame, where Step returns false and the fatal hook receives E_INVALIDARG.
    EXPECT_EQ(AppendixRequestMode(screen, 3), S_OK);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_FALSE(Step());
    ASSERT_EQ(tasks_->hooks.fatal.size(), 1u);
    EXPECT_EQ(tasks_->hooks.fatal[0], E_INVALIDARG);
}

TEST_F(AppendixPartTest, SwitchingScreensCrossFadesAndTheHalfWayFrameMatchesGolden) {
    CTWork_AppendixBgm* room = EnterMusicRoom();
    // The opening fade has to be over, or the wait after the button event would find it instead of
    // the fade for the switch.
    ASSERT_TRUE(RunUntil([this] { return !IsTaskAlive(Hub()->fadeTask); }));
    ButtonEvent(room->GetRootItem(), room->Items().ModeButton(1).item, GsUIF::kNotifyDecide);
    ASSERT_TRUE(RunUntil([this] { return IsTaskAlive(Hub()->fadeTask); }, 5));
    auto elapsed = [this] {
        auto* fade = dynamic_cast<CTWork_Trans_CrossFade*>(Hub()->fadeTask->GetWork());
        // A task with another kind of work counts as 0 ms, so the wait goes on.
        return fade ? fade->elapsed : 0u;
    };
    ASSERT_TRUE(RunUntil([&] { return elapsed() >= 250; }, 20));
    // The picture depends on the exact fade time, half of 500 ms. A frame length that steps over
    // 250 stops the test here, before the comparison.
    ASSERT_EQ(elapsed(), 250u);
    EXPECT_EQ(Hub()->mode, 1);
    EXPECT_NE(Screen<CTWork_AppendixRm>(), nullptr) << "the new screen shows under the fade";
    EXPECT_TRUE(fixtures::MatchesGolden("extras-crossfade-half", Capture()));
}

}  // namespace

}  // namespace talvenia::game
