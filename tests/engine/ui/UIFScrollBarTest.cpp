#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/UIFScrollBar.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace uitest;

constexpr std::uint32_t kVertical = kScrollVertical;
constexpr std::uint32_t kBar = kScrollVertical | kScrollPageLimited;
constexpr SScrollRange kHundred{0, 100, 1, 10};

// A vertical bar at (700, 50), 16 wide, with 16-pixel arrows: with a height
// of 232 the track is (700..716, 66..266), the decrease arrow above it and
// the increase arrow (700..716, 266..282) below.
class ScrollBar : public ScreenTest {
public:
    CScrollBarForm* Make(std::uint32_t flags, std::int32_t height = 232, std::int32_t thumb = 0,
                         const SScrollRange& range = kHundred) {
        const GsUIFItemDesc desc = Desc(0, kFocusable, 700, 50, 16, height);
        SScrollBarCreateParam param{flags, 16, thumb};
        bar = control.CreateItem(screen, "ScrollBar", &desc, &param);
        if (bar == nullptr)
            return nullptr;
        form = static_cast<CScrollBarForm*>(bar->GetUserData());
        EXPECT_TRUE(CScrollBarForm::SetPageInfo(form, &range));
        return form;
    }
    void FocusByKeys() {
        ASSERT_TRUE(control.SetFocusItem(bar, false));
        owner.notes.clear();
    }

    fixtures::ReportCapture capture;
    CItem* bar = nullptr;
    CScrollBarForm* form = nullptr;
};

TEST_F(ScrollBar, TheThumbFollowsThePage) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t height, thumbParam;
        SScrollRange range;
        std::int32_t steps, thumb, travel;
        std::int32_t afterKeyDown;  // the position after one step down
    } const cases[] = {
        {"the page is all steps", kBar, 232, 0, {0, 14, 1, 14}, 14, 200, 0, 0},
        {"300 steps on 500 pixels", kVertical, 532, 0, {0, 300, 1, 14}, 300, 23, 477, 1},
        {"a tiny page: the minimum", kVertical, 532, 0, {0, 30000, 1, 1}, 30000, 1, 499, 1},
        {"steps are limited", kVertical, 532, 0, {0, 100000, 1, 0}, 30000, 1, 499, 1},
        {"a fixed thumb", kVertical | kScrollFixedThumb, 232, 7, {0, 100, 1, 50}, 100, 7, 193, 1},
        {"a fixed thumb fits the track", kVertical | kScrollFixedThumb, 232, 900, kHundred, 100,
         200, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Make(c.flags, c.height, c.thumbParam, c.range), nullptr);
        EXPECT_EQ(form->GetSteps(), c.steps);
        EXPECT_EQ(form->GetThumbLength(), c.thumb);
        EXPECT_EQ(form->GetTravel(), c.travel);
        FocusByKeys();
        d.Press(kCmdDown);
        EXPECT_EQ(form->GetPosition(), c.afterKeyDown);
        ASSERT_TRUE(control.DestroyItem(bar));
    }
}

TEST_F(ScrollBar, ValuesMapToPositionsAndBack) {
    const SScrollRange range{10, 310, 3, 5};  // 100 steps
    ASSERT_NE(Make(kVertical, 232, 0, range), nullptr);
    struct Case {
        std::int32_t value, position, back;
    } const cases[] = {
        {400, 100, 310}, {310, 100, 310}, {-5, 0, 10}, {31, 7, 31}, {32, 7, 31}, {10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(CScrollBarForm::SetValue(form, &range, c.value));
        EXPECT_EQ(form->GetPosition(), c.position);
        EXPECT_EQ(CScrollBarForm::GetValue(form, &range), c.back);
    }
}

TEST_F(ScrollBar, ARangeWithoutAPositiveStepChangesNothing) {
    ASSERT_NE(Make(kBar), nullptr);
    ASSERT_TRUE(CScrollBarForm::SetValue(form, &kHundred, 40));
    const std::int32_t thumb = form->GetThumbOffset();
    for (std::int32_t step : {0, -3}) {
        SCOPED_TRACE(step);
        const SScrollRange bad{0, 100, step, 10};
        capture.Clear();
        EXPECT_FALSE(CScrollBarForm::SetPageInfo(form, &bad));
        EXPECT_FALSE(CScrollBarForm::SetValue(form, &bad, 70));
        EXPECT_EQ(CScrollBarForm::GetValue(form, &bad), 0);
        EXPECT_TRUE(capture.Contains("error"));
        EXPECT_EQ(form->GetSteps(), 100);
        EXPECT_EQ(form->GetPage(), 10);
        EXPECT_EQ(form->GetPosition(), 40);
        EXPECT_EQ(form->GetThumbOffset(), thumb);
    }
    EXPECT_FALSE(CScrollBarForm::SetPageInfo(nullptr, &kHundred));
    EXPECT_FALSE(CScrollBarForm::SetValue(form, nullptr, 1));
    EXPECT_FALSE(CScrollBarForm::SetPartRect(form, 3, nullptr));
}

TEST_F(ScrollBar, DraggingTheThumbSetsThePositionFromItsOffset) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t thumb;
        std::int32_t windowWidth, windowHeight;
        std::int32_t position;
    } const cases[] = {
        {"page-limited", kBar, 0, 800, 600, 45},
        {"to the last step", kVertical, 0, 800, 600, 50},
        {"no travel", kVertical | kScrollFixedThumb, 200, 800, 600, 0},
        {"a scaled window", kBar, 0, 1280, 720, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitScreen(c.windowWidth, c.windowHeight);
        auto wx = [](std::int32_t v) {
            return g_ScreenFit.x + static_cast<std::int32_t>(v * g_ScreenFit.scaleX);
        };
        auto wy = [](std::int32_t v) {
            return g_ScreenFit.y + static_cast<std::int32_t>(v * g_ScreenFit.scaleY);
        };
        ASSERT_NE(Make(c.flags, 232, c.thumb), nullptr);
        ASSERT_EQ(form->GetTravel(), c.thumb == 0 ? 180 : 0);
        d.Move(wx(708), wy(70));  // on the thumb
        d.Down(kCmdLeftButton);
        ASSERT_EQ(form->GetState(), 5u);
        // 90 virtual pixels down.
        d.Move(wx(708), wy(70) + static_cast<std::int32_t>(90 * g_ScreenFit.scaleY));
        EXPECT_EQ(form->GetPosition(), c.position);
        d.Up(kCmdLeftButton);
        ASSERT_TRUE(control.DestroyItem(bar));
        d.Move(0, 0);
    }
}

TEST_F(ScrollBar, ADragTooFarFromTheTrackIsSuspended) {
    ASSERT_NE(Make(kBar), nullptr);
    RunScript(d, owner,
              {
                  {MoveTo(708, 70), {{7, 0, -1, 1}, {2, 0}, {15, 0, 2, 1}}},
                  {Down(kCmdLeftButton), {{16, 0, 2, 1}, {19, 0, 0, 0}}},
                  {MoveTo(708, 160), {{19, 0, 45, 0}}},
                  // The zone ends 32 pixels right of the track (716 + 32).
                  {MoveTo(748, 160), {{17, 0, 2, 1}, {19, 0, 0, 0}}},
                  {MoveTo(747, 160), {{16, 0, 2, 1}, {19, 0, 45, 0}}},
                  {MoveTo(708, 160), {}},
                  {Hold(), {}},
                  {Up(kCmdLeftButton), {{19, 0, 45, 0}, {15, 0, 2, 1}}},
              });
    EXPECT_EQ(form->GetThumbOffset(), 90);
    EXPECT_FALSE(control.IsCaptured());
}

TEST_F(ScrollBar, AHeldKeyRepeatsAndStepsByPagesWithDecide) {
    ASSERT_NE(Make(kBar), nullptr);
    FocusByKeys();
    RunScript(d, owner,
              {
                  {Down(kCmdDown), {{16, 0, 0, 0}, {19, 0, 1, 0}}},
                  {Hold(), {}},
                  {Hold(kCmdDown), {{19, 0, 2, 0}}},  // auto-repeat
                  {Down(kCmdDecide), {}},
                  {Hold(kCmdDown), {{19, 0, 12, 0}}},
                  {Up(kCmdDown), {{18, 0, 0, 0}}},
                  {Up(kCmdDecide), {}},
                  // The other arrow: the one still highlighted is let go first.
                  {Down(kCmdUp), {{18, 0, 0, 0}, {16, 0, 1, 0}, {19, 0, 11, 0}}},
                  {Up(kCmdUp), {{18, 0, 1, 0}}},
              });
    EXPECT_FALSE(control.IsCaptured());
    EXPECT_EQ(control.GetFocusItem(), bar);
}

TEST_F(ScrollBar, TheWheelScrollsThreeLinesANotch) {
    ASSERT_NE(Make(kBar), nullptr);
    ASSERT_TRUE(CScrollBarForm::SetValue(form, &kHundred, 10));
    FocusByKeys();
    RunScript(d, owner,
              {
                  {Turn(1), {{19, 0, 7, 0}}},  // away from the player: towards 0
                  {Turn(-2), {{19, 0, 13, 0}}},
                  {Turn(5), {{19, 0, 0, 0}}},
                  {Turn(1), {}},
              });
}

TEST_F(ScrollBar, ArrowsAndThePageAreasStepWhilePressed) {
    ASSERT_NE(Make(kBar), nullptr);
    RunScript(d, owner,
              {
                  {MoveTo(708, 270), {{7, 0, -1, 1}, {2, 0}, {15, 0, 0, 1}}},
                  {Down(kCmdLeftButton), {{16, 0, 0, 1}, {19, 0, 1, 0}}},
                  {Hold(kCmdLeftButton), {{19, 0, 2, 0}}},
                  // Off the arrow onto the track after the thumb, then let go.
                  {MoveTo(708, 200), {{17, 0, 0, 1}}},
                  {Up(kCmdLeftButton), {{18, 0, 0, 1}, {18, 0, 0, 1}, {15, 0, 3, 1}}},
                  {Down(kCmdLeftButton), {{16, 0, 3, 1}, {19, 0, 12, 0}}},
                  {Up(kCmdLeftButton), {{15, 0, 3, 1}}},
              });
}

TEST_F(ScrollBar, TheFiveAreasAndThePageAreasAsThumb) {
    struct Case {
        std::int32_t x, y;
        std::int32_t plain, asThumb;
    } const cases[] = {
        {708, 60, CScrollBarForm::kDecrease, CScrollBarForm::kDecrease},
        {708, 100, CScrollBarForm::kPageDecrease, CScrollBarForm::kThumb},
        {708, 170, CScrollBarForm::kThumb, CScrollBarForm::kThumb},
        {708, 230, CScrollBarForm::kPageIncrease, CScrollBarForm::kThumb},
        {708, 266, CScrollBarForm::kIncrease, CScrollBarForm::kIncrease},
        {708, 282, CScrollBarForm::kNoArea, CScrollBarForm::kNoArea},  // bottom edge
        {716, 170, CScrollBarForm::kNoArea, CScrollBarForm::kNoArea},  // right edge
    };
    for (bool asThumb : {false, true}) {
        ASSERT_NE(Make(asThumb ? kBar | kScrollJumpToPointer : kBar), nullptr);
        ASSERT_TRUE(CScrollBarForm::SetValue(form, &kHundred, 50));  // thumb at 166..186
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << asThumb << " " << c.x << "," << c.y);
            EXPECT_EQ(form->HitPart(c.x, c.y), asThumb ? c.asThumb : c.plain);
        }
        ASSERT_TRUE(control.DestroyItem(bar));
    }
}

TEST_F(ScrollBar, JumpToPointerGrabsTheThumbByItsCentre) {
    ASSERT_NE(Make(kBar | kScrollJumpToPointer), nullptr);
    RunScript(d, owner,
              {
                  {MoveTo(708, 166), {{7, 0, -1, 1}, {2, 0}, {15, 0, 2, 1}}},
                  {Down(kCmdLeftButton), {{16, 0, 2, 1}, {19, 0, 45, 0}}},
              });
    EXPECT_EQ(form->GetThumbOffset(), 90);
}

TEST_F(ScrollBar, ASliderWithAFixedThumbSnapsAndIsHitOnlyOnItsParts) {
    struct Case {
        std::uint32_t flags;
        std::int32_t offset;
    } const cases[] = {{0x111, 17}, {0x101, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A 200 x 20 slider at (100, 400): arrows of 10, a 7-pixel thumb.
        const GsUIFItemDesc desc = Desc(0, kFocusable, 100, 400, 200, 20);
        SScrollBarCreateParam param{c.flags, 10, 7};
        bar = control.CreateItem(screen, "ScrollBar", &desc, &param);
        ASSERT_NE(bar, nullptr);
        form = static_cast<CScrollBarForm*>(bar->GetUserData());
        const SScrollRange ten{0, 10, 1, 1};
        ASSERT_TRUE(CScrollBarForm::SetPageInfo(form, &ten));
        ASSERT_EQ(form->GetTravel(), 173);
        // A thinner track: the item's corners are no part.
        const SUIRect track{10, 5, 190, 15};
        ASSERT_TRUE(CScrollBarForm::SetPartRect(form, CScrollBarForm::kPartTrack, &track));
        SUIRect back{};
        ASSERT_TRUE(CScrollBarForm::GetPartRect(form, CScrollBarForm::kPartTrack, &back));
        EXPECT_EQ(back.top, 5);
        EXPECT_EQ(back.bottom, 15);
        CScrollBarForm::Reset(form);
        d.Move(150, 402);
        EXPECT_EQ(control.GetFocusItem(), nullptr);
        d.Move(112, 410);  // the thumb
        ASSERT_EQ(control.GetFocusItem(), bar);
        d.Down(kCmdLeftButton);
        d.Move(132, 410);
        EXPECT_EQ(form->GetPosition(), 1);
        EXPECT_EQ(form->GetThumbOffset(), c.offset);
        d.Up(kCmdLeftButton);
        ASSERT_TRUE(control.DestroyItem(bar));
        d.Move(0, 0);
    }
}

}  // namespace

}  // namespace talvenia::engine
