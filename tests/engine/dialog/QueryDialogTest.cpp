/*
 * Drives the yes/no question dialog through asking, layout, opening, answering and closing.
 * CreateQueryDialogEs makes a wrapper task whose body holds the buttons, the fade and a state
 * number, while CreateQueryDialogInter asks on a root of its own over a captured screen. The body
 * takes answers in state 4, writes the result at once, then closes through states 5, 6 and 7 and
 * goes, with the wrapper following a frame later. Button events are sent to the panel as
 * notifications, while cancel comes through the input host.
 */
#include "engine/dialog/QueryDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DialogFixture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using Query = CTWork_QueryDialog;

class QueryDialogTest : public dialogtest::DialogFixture {
protected:
    // Result, mouse flag and message are all members of the test, because the dialog writes its
    // answer through these pointers many frames after this call returns.
    HRESULT Ask(std::uint32_t flags, std::uint32_t kind, const char* message = nullptr) {
        message_ = text::Utf8ToCp932(message ? message : "セーブしますか？");
        return CreateQueryDialogEs(&wrapper_, Root(), 0, 5, &result_, &mouse_, message_.c_str(),
                                   nullptr, nullptr, flags, kind);
    }
    // Null before the wrapper has a body and again once the body has unlinked itself, so a closing
    // test must not keep an old pointer.
    Query* Body() {
        CTWork_QueryDialogEs* es = nullptr;
        Query* body = nullptr;
        if (Failed(GetTaskWork(wrapper_, &es)) || es->body == nullptr ||
            Failed(GetTaskWork(es->body, &body)))
            return nullptr;
        return body;
    }
    // Frames until the body waits for the answer.
    Query* Opened(std::uint32_t ms = 16) {
        // The frame length can be chosen so that a test controls the clock steps during the
        // opening as well.
        EXPECT_GT(FramesUntil([&] { return Body() != nullptr && Body()->GetState() == 4; }, ms), 0);
        return Body();
    }
    GsUIF::CItem* Item(Query::Button b) { return Body()->GetButton(b).item; }
    void Click(Query::Button b) { Notify(Body()->GetPanel(), Item(b), GsUIF::kNotifyClicked); }

    CTaskInfo* wrapper_ = nullptr;
    // No answer has this value (Yes is 1, No is 0 and a cancel may be -1), so finding 42 means the
    // result was not written.
    std::int32_t result_ = 42;
    char mouse_ = 0;
    std::string message_;
};

// Kinds 0 to 17 each have a switch of their own. Kind 19 is refused when all of these are off,
// while kind 20 asks even then.
TEST_F(QueryDialogTest, TheConfirmationKindDecidesWhetherToAsk) {
    struct Case {
        std::uint32_t kind;
        bool switchedOn;  // for kinds 0..17; otherwise every kind is switched off
        HRESULT code;
    } const cases[] = {
        {5, false, S_FALSE}, {5, true, S_OK}, {19, false, S_FALSE}, {20, false, S_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (std::uint32_t k = 0; k < 18; ++k)
            g_SystemInf.SetConfirm(k, c.switchedOn);
        // Cleared for each case, because a refused call must leave it null and an old pointer
        // would hide that.
        wrapper_ = nullptr;
        result_ = 42;
        EXPECT_EQ(Ask(0x101, c.kind), c.code);
        EXPECT_EQ(wrapper_ != nullptr, c.code == S_OK);
        EXPECT_EQ(result_, 42) << "nothing is written at creation";
        if (c.code == S_FALSE) {
            // The full-screen variant must refuse by the same rule, and do so before it requests a
            // root.
            EXPECT_EQ(CreateQueryDialogInter(nullptr, &result_, nullptr, "x", nullptr, nullptr, 0,
                                             c.kind),
                      S_FALSE);
        }
        // In the refused cases this passes null, as no wrapper was made.
        EndTask(wrapper_);
        Frame(16);
    }
}

TEST_F(QueryDialogTest, BoxAndButtonsArePlacedFromTheTextWidths) {
    struct Case {
        std::uint32_t kind;
        const char* message;
        bool check;
    } const cases[] = {{5, "短い", true},
                       {20, "短い", false},
                       {20, "とても長い質問の文章です。とても長い質問の文章です。", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_EQ(Ask(0x101, c.kind, c.message), S_OK);
        Query* q = Opened();
        ASSERT_NE(q, nullptr);
        const std::int32_t w = q->GetWidth(), h = q->GetHeight();
        const std::int32_t bw = q->GetButton(Query::kYes).width;
        EXPECT_EQ(q->HasCheckBox(), c.check);
        // The box is at least 480 wide and grows when the buttons need more. With buttons 150 wide
        // the second bound is 2 * 150 + 100 = 400, so 480 still holds.
        EXPECT_GE(w, 480);
        EXPECT_GE(w, 2 * bw + 100);
        // The screen is 800 by 600, so a box 480 wide starts at 400 - 240 = 160.
        EXPECT_EQ(q->GetBoxX(), 400 - w / 2) << "centred";
        EXPECT_EQ(q->GetBoxY(), 300 - h / 2);
        // The buttons sit 10 to either side of the middle. For w = 480 and bw = 150 the middle is
        // 240, so Yes starts at 80 and ends at 230, and No starts at 250.
        const std::int32_t cx = (w + 1) / 2, by = h - 58;
        struct Place {
            Query::Button b;
            std::int32_t x, y, w, h;
        } const places[] = {{Query::kYes, cx - bw - 10, by, bw, 38},
                            {Query::kNo, cx + 10, by, bw, 38},
                            {Query::kCheck, cx - 111, by - 19, 223, 15}};
        for (const Place& p : places) {
            const GsUIF::CItem* it = q->GetButton(p.b).item;
            EXPECT_EQ(it->GetAbsoluteX() - q->GetBoxX(), p.x) << p.b;
            EXPECT_EQ(it->GetAbsoluteY() - q->GetBoxY(), p.y) << p.b;
            EXPECT_EQ(it->GetWidth(), p.w);
            EXPECT_EQ(it->GetHeight(), p.h);
        }
        // The check box item exists and is placed even when the dialog does not offer it. It is
        // then disabled, which is why its place is checked in every case.
        EXPECT_EQ(Item(Query::kCheck)->IsDisabled(), !c.check);
        EndTask(wrapper_);
        wrapper_ = nullptr;
        Frame(16);
    }
}

TEST_F(QueryDialogTest, OpensAndClosesIn150Milliseconds) {
    ASSERT_EQ(Ask(0x101, 20), S_OK);
    // The wait stops on the frame that enters state 2, before any fade time has been counted, so
    // the next 50 ms are the first third of the opening.
    ASSERT_GT(FramesUntil([&] { return Body() && Body()->GetState() == 2; }, 50), 0);
    // Alpha runs evenly with time, and the scale goes from 0.9 to 1.0 by the square root of the
    // elapsed share. After 50 of 150 ms alpha is 255 / 3 = 85 and the scale is about 0.958.
    const double third = std::sqrt(1.0 / 3), twoThirds = std::sqrt(2.0 / 3);
    struct Step {
        std::uint32_t state;
        std::int32_t alpha;
        double scale;
    } const opening[] = {
        {2, 85, 0.9 + 0.1 * third}, {2, 170, 0.9 + 0.1 * twoThirds}, {3, 255, 1.0}};
    for (const Step& s : opening) {
        Frame(50);
        EXPECT_EQ(Body()->GetState(), s.state);
        EXPECT_EQ(Body()->GetFade().alpha, s.alpha);
        EXPECT_NEAR(Body()->GetFade().scale, s.scale, 1e-6);
    }
    // Full opacity is reached in state 3, and one more frame is needed before the dialog takes an
    // answer.
    Frame(50);
    ASSERT_EQ(Body()->GetState(), 4u);
    Click(Query::kYes);
    EXPECT_EQ(result_, 1) << "written at once";
    EXPECT_EQ(Body()->GetState(), 5u);
    // This frame only moves the body into closing. The fade starts with the next one, so leaving
    // it out would shift each step below by one.
    Frame(50);  // close start
    // Closing runs the same curve backwards on the time that is left: with 100 of 150 ms
    // remaining, alpha is 170 and the scale uses the root of two thirds.
    const Step closing[] = {
        {6, 170, 0.9 + 0.1 * twoThirds}, {6, 85, 0.9 + 0.1 * third}, {7, 0, 0.9}};
    for (const Step& s : closing) {
        Frame(50);
        EXPECT_EQ(Body()->GetState(), s.state);
        EXPECT_EQ(Body()->GetFade().alpha, s.alpha);
        EXPECT_NEAR(Body()->GetFade().scale, s.scale, 1e-6);
    }
    Frame(50);
    EXPECT_EQ(Body(), nullptr) << "the body unlinked itself";
    EXPECT_TRUE(IsTaskAlive(wrapper_));
    Frame(50);
    EXPECT_FALSE(IsTaskAlive(wrapper_)) << "the wrapper ends one frame after the body";
    EXPECT_EQ(GsUIF::g_UIControl.GetLayer(), 0) << "the input layer was popped";
}

TEST_F(QueryDialogTest, WithoutInterfaceAnimationEachPhaseTakesOneFrame) {
    // With the setting off, a single 16 ms frame takes the fade all the way to 255, and later all
    // the way to 0.
    g_SystemInf.SetUiAnimation(false);
    ASSERT_EQ(Ask(0x101, 20), S_OK);
    ASSERT_GT(FramesUntil([&] { return Body() && Body()->GetState() == 2; }), 0);
    Frame(16);
    EXPECT_EQ(Body()->GetState(), 3u);
    EXPECT_EQ(Body()->GetFade().alpha, 255);
    Frame(16);
    Click(Query::kNo);
    EXPECT_EQ(result_, 0);
    Frame(16);  // close start
    Frame(16);
    EXPECT_EQ(Body()->GetState(), 7u);
    EXPECT_EQ(Body()->GetFade().alpha, 0);
}

TEST_F(QueryDialogTest, CancelInputAnswersOnlyWhenAllowed) {
    struct Case {
        std::uint32_t flags;
        std::uint32_t input;
        std::int32_t result;
        std::int32_t noVisual;
        // A cancel counts as No only with flag 0x1. Adding 0x1000 turns the answer into -1 and
        // leaves the No button undrawn as pressed, and with neither flag the input is ignored.
        char mouse;
    } const cases[] = {{0x1, input_cmd::kCancel, 0, 2, 0},
                       {0x1, input_cmd::kRightClick, 0, 2, 1},
                       {0x1001, input_cmd::kCancel, -1, 0, 0},
                       {0x0, input_cmd::kCancel, 42, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        result_ = 42;
        mouse_ = 7;
        ASSERT_EQ(Ask(c.flags | 0x100, 20), S_OK);
        Query* q = Opened();
        ASSERT_NE(q, nullptr);
        dialogtest::Sounds().clear();
        Press(c.input);
        EXPECT_EQ(result_, c.result);
        // The right click leaves 1 and the plain cancel 0. The ignored input leaves the 7 set
        // before the dialog opened.
        EXPECT_EQ(mouse_, c.mouse);
        EXPECT_EQ(q->GetState(), c.result == 42 ? 4u : 5u);
        EXPECT_EQ(q->GetButton(Query::kYes).visual, 0);
        EXPECT_EQ(q->GetButton(Query::kNo).visual, c.noVisual);
        EXPECT_EQ(dialogtest::Sounds(),
                  c.result == 42 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{2});
        EndTask(wrapper_);
        wrapper_ = nullptr;
        Frame(16);
    }
}

TEST_F(QueryDialogTest, ButtonsAndSounds) {
    ASSERT_EQ(Ask(0x1, 20), S_OK);
    Frame(16);
    Frame(16);
    EXPECT_EQ(dialogtest::Sounds(), std::vector<std::int32_t>{3}) << "opening sound";
    Query* q = Opened();
    // Drops the opening sound, so the list checked at the end holds only what the button
    // notifications caused.
    dialogtest::Sounds().clear();
    Notify(q->GetPanel(), Item(Query::kNo), GsUIF::kNotifyFocusOther);
    EXPECT_EQ(q->GetButton(Query::kNo).visual, 1);
    Notify(q->GetPanel(), Item(Query::kNo), GsUIF::kNotifyPressed);
    EXPECT_EQ(q->GetButton(Query::kNo).visual, 2);
    Notify(q->GetPanel(), Item(Query::kNo), GsUIF::kNotifyFocusLost);
    EXPECT_EQ(q->GetButton(Query::kNo).visual, 0);
    Notify(q->GetPanel(), Item(Query::kNo), GsUIF::kNotifyDecide);
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(mouse_, 0) << "answered with the decide input";
    // Five notifications lead to two sounds, so the press and the loss of focus are silent.
    EXPECT_EQ(dialogtest::Sounds(), (std::vector<std::int32_t>{0, 1})) << "No decides like Yes";
}

TEST_F(QueryDialogTest, AutoSelectFocusesNoUnlessTheMouseAnsweredLastTime) {
    g_SystemInf.SetAutoSelectDefault(true);
    for (const char mouse : {char{0}, char{1}}) {
        SCOPED_TRACE(static_cast<int>(mouse));
        // The flag is read as well as written: its value going in tells the dialog whether the
        // mouse gave the last answer, and with 1 nothing gets the focus.
        mouse_ = mouse;
        ASSERT_EQ(Ask(0x121, 20), S_OK);
        Query* q = Opened();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(),
                  mouse == 0 ? q->GetButton(Query::kNo).item : nullptr);
        EndTask(wrapper_);
        wrapper_ = nullptr;
        Frame(16);
    }
}

TEST_F(QueryDialogTest, ATickedBoxSwitchesTheKindOff) {
    g_SystemInf.SetConfirm(5, true);
    ASSERT_EQ(Ask(0x101, 5), S_OK);
    Query* q = Opened();
    ASSERT_NE(q, nullptr);
    dialogtest::Sounds().clear();
    Click(Query::kCheck);
    EXPECT_EQ(q->GetState(), 4u) << "ticking does not close";
    EXPECT_EQ(dialogtest::Sounds(), std::vector<std::int32_t>{1});
    Click(Query::kYes);
    // The tick takes effect through the finished dialog, so the switch is checked after the
    // wrapper has ended.
    EXPECT_GT(FramesUntil([&] { return !IsTaskAlive(wrapper_); }), 0);
    EXPECT_FALSE(g_SystemInf.IsConfirm(5));
    wrapper_ = nullptr;
    result_ = 42;
    // Asking the same kind again is now refused and the result stays untouched, so a caller has to
    // act on S_FALSE itself.
    EXPECT_EQ(Ask(0x101, 5), S_FALSE);
    EXPECT_EQ(result_, 42);
}

TEST_F(QueryDialogTest, InterNeedsNoPendingRootSwitch) {
    CTaskInfo* other = tasks_->Add(nullptr, "other");
    (void)RequestRootTask(other);
    // Only one root switch can be pending. Kind 20 asks whatever the switches say, so the pending
    // request is the sole reason for the refusal.
    EXPECT_EQ(CreateQueryDialogInter(nullptr, &result_, nullptr, "x", nullptr, nullptr, 0, 20),
              HR_BUSY);
    EXPECT_EQ(result_, 42);
}

TEST_F(QueryDialogTest, InterAsksOverTheCapturedScreen) {
    message_ = text::Cp932("終了しますか？");
    ASSERT_EQ(CreateQueryDialogInter(nullptr, &result_, &mouse_, message_.c_str(), nullptr, nullptr,
                                     0x101, 20),
              S_OK);
    CTaskInfo* inter = GetPendingRootTask();
    ASSERT_NE(inter, nullptr);
    // The first frame copies the screen into the dialog's own texture, which is compared by
    // pointer below.
    Frame(16);
    ASSERT_EQ(tasks_->device.captured.size(), 1u) << "the finished frame is captured";
    CTaskWork_QueryDialogInter* w = nullptr;
    ASSERT_EQ(GetTaskWork(inter, &w), S_OK);
    EXPECT_EQ(tasks_->device.captured[0], w->capture.Texture());
    ASSERT_GT(FramesUntil([&] {
                  Query* b = nullptr;
                  return w->body && Succeeded(GetTaskWork(w->body, &b)) && b->GetState() == 4;
              }),
              0);
    EXPECT_TRUE(IsTaskAlive(w->background));
    // The answer is there straight after the cancel, while the previous root returns only after
    // the closing has run.
    Press(input_cmd::kCancel);
    EXPECT_EQ(result_, 0);
    EXPECT_GT(FramesUntil([&] { return GetRootTask() != inter; }), 0)
        << "back to the previous root";
}

TEST_F(QueryDialogTest, GoldenOpenedWithCheckBoxAndNoFocused) {
    g_SystemInf.SetConfirm(5, true);
    g_SystemInf.SetAutoSelectDefault(true);
    ASSERT_EQ(Ask(0x121, 5, "データをロードしますか？\n今のデータは失われます。"), S_OK);
    Query* q = Opened();
    ASSERT_NE(q, nullptr);
    // Gives the No button its focused look, visual 1, before the picture is taken.
    Notify(q->GetPanel(), Item(Query::kNo), GsUIF::kNotifyFocusOther);
    EXPECT_TRUE(fixtures::MatchesGolden("query-dialog-opened", DrawFrame()));
}

TEST_F(QueryDialogTest, GoldenHalfWayThroughClosing) {
    ASSERT_EQ(Ask(0x101, 20, "セーブしますか？"), S_OK);
    // Steps of 25 ms let the closing stop exactly half way, at 75 of 150 ms, which steps of 16 ms
    // cannot hit.
    Query* q = Opened(25);
    ASSERT_NE(q, nullptr);
    Click(Query::kYes);
    Frame(25);  // close start
    Frame(25);
    Frame(25);
    ASSERT_EQ(q->GetState(), 6u);
    ASSERT_EQ(q->GetFade().time, 50u);
    const fixtures::Picture p = DrawFrame();  // moves 25 ms on, then draws
    ASSERT_EQ(q->GetFade().time, 75u);
    // Half of 255 is 127.5, so the expected 128 shows that alpha is rounded and not cut.
    EXPECT_EQ(q->GetFade().alpha, 128);
    EXPECT_TRUE(fixtures::MatchesGolden("query-dialog-closing", p));
}

}  // namespace

}  // namespace talvenia::engine
