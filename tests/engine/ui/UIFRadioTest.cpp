#include <array>

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/UIFRadio.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace uitest;

constexpr std::uint32_t kOn = 0;
constexpr std::uint32_t kOff = kChoiceDisabled;

// A screen with a radio R (id 0) of three choices over (100..400, 100..150),
// its down link to a button B (id 1) below, and a plain focusable item U
// (id 2) lying under the radio.
class Radio : public ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        const GsUIFItemDesc b = Desc(1, kFocusable, 100, 200, 50, 20);
        B = control.CreateItem(screen, "Button", &b, nullptr);
        const GsUIFItemDesc u = Desc(2, kFocusable, 100, 100, 300, 50);
        U = control.CreateItem(screen, "Item", &u, nullptr);
        ASSERT_NE(U, nullptr);
    }

    // Choices of the given width at x = 0, 100, 200.
    CItem* Make(std::uint32_t flags, std::array<std::uint32_t, 3> choiceFlags = {},
                std::int16_t width = 100) {
        SRadioChoiceSource choices[3];
        for (std::size_t i = 0; i < 3; ++i)
            choices[i] = {choiceFlags[i], static_cast<std::int16_t>(100 * i), 0, width, 50};
        SRadioCreateParam param{flags, 3, choices};
        GsUIFItemDesc desc = Desc(0, kFocusable, 100, 100, 300, 50);
        desc.linkDown = 1;
        R = control.CreateItem(screen, "Radio", &desc, &param);
        EXPECT_NE(R, nullptr);
        return R;
    }
    CRadioButtonForm& Form() { return *static_cast<CRadioButtonForm*>(R->GetUserData()); }
    void FocusByKeys() {
        ASSERT_TRUE(control.SetFocusItem(R, false));
        owner.notes.clear();
    }

    fixtures::ReportCapture capture;
    CItem *B = nullptr, *U = nullptr, *R = nullptr;
};

TEST_F(Radio, FocusByKeysHighlightsTheSelectedChoiceSilently) {
    Make(kRadioLeftRight);
    ASSERT_TRUE(control.SetFocusItem(R, false));
    EXPECT_EQ(owner.notes, (std::vector<Note>{{7, 0, -1, 0}, {3, 0}}));
    EXPECT_EQ(Form().GetCurrent(), 0) << "choice 0 before anything was selected";
    EXPECT_EQ(Form().GetState(), CRadioButtonForm::kHighlighted);

    d.Press(kCmdLeft);    // to choice 2
    d.Press(kCmdDecide);  // selects it
    ASSERT_EQ(Form().GetSelected(), 2);
    ASSERT_TRUE(control.SetFocusItem(nullptr, false));
    EXPECT_EQ(Form().GetState(), CRadioButtonForm::kFocused);
    owner.notes.clear();
    ASSERT_TRUE(control.SetFocusItem(R, false));
    EXPECT_EQ(owner.notes, (std::vector<Note>{{7, 0, -1, 0}, {3, 0}}));
    EXPECT_EQ(Form().GetCurrent(), 2);
}

TEST_F(Radio, KeysMoveTheHighlightAndWrap) {
    Make(kRadioLeftRight);
    FocusByKeys();
    RunScript(d, owner,
              {
                  {Down(kCmdRight), {{24, 0, 0, 0}, {21, 0, 1, 0}, {21, 0, 1, 0}}},
                  {Up(kCmdRight), {}},
                  {Down(kCmdLeft), {{24, 0, 1, 0}, {21, 0, 0, 0}, {21, 0, 0, 0}}},
                  {Up(kCmdLeft), {}},
                  {Down(kCmdLeft), {{24, 0, 0, 0}, {21, 0, 2, 0}, {21, 0, 2, 0}}},
              });
    EXPECT_EQ(control.GetFocusItem(), R);
}

TEST_F(Radio, WhatTheKeysAndTheWheelDoNotTakeFallsThrough) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::array<std::uint32_t, 3> choices;
        Step step;
        CItem* Radio::*focus;
        std::int32_t current;
    } const cases[] = {
        {"up/down move the highlight", kRadioUpDown, {kOn, kOn, kOn}, Down(kCmdDown), &Radio::R, 1},
        {"a left/right radio passes down on",
         kRadioLeftRight,
         {kOn, kOn, kOn},
         Down(kCmdDown),
         &Radio::B,
         CRadioButtonForm::kNone},
        {"all choices disabled",
         kRadioUpDown | kRadioLeftRight,
         {kOff, kOff, kOff},
         Down(kCmdDown),
         &Radio::B,
         CRadioButtonForm::kNone},
        {"all disabled: the wheel does nothing",
         kRadioWheel,
         {kOff, kOff, kOff},
         Turn(1),
         &Radio::R,
         0},
        {"no wheel flag", 0, {kOn, kOn, kOn}, Turn(1), &Radio::R, 0},
        {"a disabled choice is skipped",
         kRadioUpDown,
         {kOn, kOff, kOn},
         Down(kCmdDown),
         &Radio::R,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.flags, c.choices);
        FocusByKeys();
        Apply(d, c.step);
        EXPECT_EQ(control.GetFocusItem(), this->*c.focus);
        EXPECT_EQ(Form().GetCurrent(), c.current);
        ASSERT_TRUE(control.DestroyItem(R));
        d.Up(kCmdDown);
    }
}

TEST_F(Radio, WheelStepsAwayFromThePlayerGoBack) {
    Make(kRadioWheel);
    FocusByKeys();
    RunScript(d, owner,
              {
                  {Turn(1), {{24, 0, 0, 0}, {21, 0, 2, 0}, {21, 0, 2, 0}}},
                  {Turn(-1), {{24, 0, 2, 0}, {21, 0, 0, 0}, {21, 0, 0, 0}}},
                  {Turn(2),
                   {{24, 0, 0, 0},
                    {21, 0, 2, 0},
                    {21, 0, 2, 0},
                    {24, 0, 2, 0},
                    {21, 0, 1, 0},
                    {21, 0, 1, 0}}},
              });
}

TEST_F(Radio, OnlyTheChoicesAreHitWithTheirFlag) {
    struct Case {
        std::uint32_t flags;
        std::int32_t x;
        CItem* Radio::*expected;
    } const cases[] = {
        {kRadioHitChoicesOnly, 290, &Radio::U},  // between choices 1 and 2
        {kRadioHitChoicesOnly, 240, &Radio::R},
        {0, 290, &Radio::R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " at " << c.x);
        Make(c.flags, {}, 80);
        d.Move(c.x, 125);
        EXPECT_EQ(control.GetFocusItem(), this->*c.expected);
        ASSERT_TRUE(control.DestroyItem(R));
        d.Move(0, 0);
    }
}

TEST_F(Radio, CommitsByReleaseAndByDecide) {
    Make(kRadioLeftRight);
    RunScript(d, owner,
              {
                  {MoveTo(250, 125), {{7, 0, -1, 1}, {2, 0}, {21, 0, 1, 1}}},
                  {Down(kCmdLeftButton), {{22, 0, 1, 1}}},
                  {Up(kCmdLeftButton), {{25, 0, 1, 1}, {21, 0, 1, 1}}},
                  {Down(kCmdRight), {{24, 0, 1, 0}, {21, 0, 2, 0}, {21, 0, 2, 0}}},
                  {Up(kCmdRight), {}},
                  {Down(kCmdDecide), {{26, 0, 2, 0}}},
                  {Up(kCmdDecide), {}},
                  {Down(kCmdDecide), {}},  // already selected
                  {Up(kCmdDecide), {}},
                  // Pressed on choice 2, let go over choice 0: no commit.
                  {MoveTo(350, 125), {}},
                  {Down(kCmdLeftButton), {{22, 0, 2, 1}}},
                  {MoveTo(150, 125), {{23, 0, 2, 1}}},
                  {Up(kCmdLeftButton), {{24, 0, 2, 1}, {24, 0, 2, 1}, {21, 0, 0, 1}}},
              });
    EXPECT_EQ(Form().GetSelected(), 2);
    EXPECT_FALSE(control.IsCaptured());
}

TEST_F(Radio, ABadCreateParameterIsRefused) {
    SRadioChoiceSource two[2] = {{0, 0, 0, 10, 10}, {0, 10, 0, 10, 10}};
    const SRadioCreateParam one{0, 1, two};
    const SRadioCreateParam none{0, 2, nullptr};
    struct Case {
        const char* name;
        const SRadioCreateParam* param;
        bool noImp;
    } const cases[] = {
        {"no parameter", nullptr, false}, {"one choice", &one, false}, {"no choices", &none, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        const GsUIFItemDesc desc = Desc(5, kFocusable, 0, 0, 20, 10);
        EXPECT_EQ(
            control.CreateItem(screen, "Radio", &desc, const_cast<SRadioCreateParam*>(c.param)),
            nullptr);
        EXPECT_EQ(screen->FindChild(5), nullptr);
        EXPECT_EQ(capture.Contains("no imp."), c.noImp);
        EXPECT_TRUE(capture.Contains("error"));
    }
}

}  // namespace

}  // namespace talvenia::engine
