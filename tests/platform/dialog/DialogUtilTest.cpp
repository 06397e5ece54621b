/*
 * Exercises the dialog helpers for tooltips, check boxes, centring and outline drawing. The tests
 * that need a dialog each build their own from one shared single-check-box template, so no state
 * passes between them. Centring within a work area is checked on plain rectangles, and drawing
 * through a painter that records pixels.
 */
#include "platform/dialog/DialogUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace talvenia::dialog {
namespace {

DialogTemplate OneCheck() {
    DialogTemplate t;
    t.caption = "u";
    t.width = 100;
    t.height = 50;
    ControlTemplate c;
    c.id = 5;
    c.kind = ControlKind::Check;
    c.rect = {4, 4, 60, 14};
    t.controls.push_back(c);
    return t;
}

TEST(DialogUtilTest, TooltipSettingsAndNullArguments) {
    CDialog d(OneCheck(), nullptr);
    EXPECT_EQ(CreateTooltip(nullptr), nullptr);
    const TooltipPtr tip = CreateTooltip(&d);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->alwaysTip);
    EXPECT_EQ(tip->autoPopMs, 30000u);
    EXPECT_EQ(tip->initialMs, 200u);
    EXPECT_EQ(tip->maxWidth, 800);
    // Each of these three calls has exactly one null argument, so each refusal is tested
    // separately.
    EXPECT_FALSE(AddTooltipTool(nullptr, d.Item(5), "a"));
    EXPECT_FALSE(AddTooltipTool(tip.get(), nullptr, "a"));
    EXPECT_FALSE(AddTooltipTool(tip.get(), d.Item(5), nullptr));
    EXPECT_TRUE(AddTooltipTool(tip.get(), d.Item(5), "line 1\nline 2"));
    EXPECT_EQ(d.Item(5)->tooltip, "line 1\nline 2");
}

TEST(DialogUtilTest, GetDlgCheckIsTrueOnlyForACheckedBox) {
    CDialog d(OneCheck(), nullptr);
    EXPECT_FALSE(GetDlgCheck(d, 5));
    // Setting 7 rather than 1 shows that the state need not be exactly 1 to read back as checked.
    SetDlgCheck(d, 5, 7);
    EXPECT_TRUE(GetDlgCheck(d, 5));
    SetDlgCheck(d, 5, 0);
    EXPECT_FALSE(GetDlgCheck(d, 5));
    EXPECT_FALSE(GetDlgCheck(d, 99)) << "no such control";
}

TEST(DialogUtilTest, CentredOnTheParentThenShiftedIntoTheWorkArea) {
    const Rect work{0, 0, 1000, 700};
    struct Case {
        Rect parent;
        Rect expected;
    };
    // A 200 x 100 window.
    for (const Case& c : {
             // The parent is also 200 x 100, so centring alone gives its own rectangle. In the
             // last case the parent is 100 x 80: centring gives left -50 and top -90, and both are
             // then raised to 0.
             Case{{300, 300, 500, 400}, {300, 300, 500, 400}},
             Case{{-150, 10, 50, 110}, {0, 10, 200, 110}},        // left edge outside: moved right
             Case{{900, 650, 1100, 750}, {800, 600, 1000, 700}},  // past the right and bottom
             Case{{0, -80, 100, 0}, {0, 0, 200, 100}},            // left and top
         }) {
        EXPECT_EQ(CenterRectOnParent({0, 0, 200, 100}, c.parent, work), c.expected)
            << c.parent.left << "," << c.parent.top;
    }
}

TEST(DialogUtilTest, CenterWindowOverKeepsTheSize) {
    CDialog d(OneCheck(), nullptr);
    const Rect before = d.WindowRect();
    CenterWindowOver({100, 100, 500, 300}, d);
    const Rect after = d.WindowRect();
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.left, 100 + (400 - before.Width()) / 2);
    EXPECT_EQ(after.top, 100 + (200 - before.Height()) / 2);
    Rect client;
    GetClientRectOnScreen(d, &client);
    EXPECT_EQ(client, after);
}

class Recording : public Painter {
public:
    // A multiset keeps repeats, so a corner drawn twice would fail the comparison.
    std::multiset<std::pair<int, int>> pixels;
    void Fill(const Rect&, std::uint32_t) override {}
    void Edge(const Rect&, bool) override {}
    void Frame(const Rect&, std::uint32_t) override {}
    void FocusRect(const Rect&) override {}
    void Text(const Rect&, const std::string&, std::uint32_t) override {}
    void Image(int, int, int, int, const std::uint32_t*) override {}
    void Pixel(int x, int y, std::uint32_t) override { pixels.insert({x, y}); }
};

TEST(DialogUtilTest, DrawRectOutlineSetsExactlyTheEdgePixels) {
    Recording p;
    // Right and bottom are exclusive: columns 2 to 5 and rows 2 to 4 give 10 edge pixels, leaving
    // (3, 3) and (4, 3) untouched.
    DrawRectOutline({2, 2, 6, 5}, p, 0);
    const std::multiset<std::pair<int, int>> expected{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3},
                                                      {5, 4}, {4, 4}, {3, 4}, {2, 4}, {2, 3}};
    EXPECT_EQ(p.pixels, expected);
}

}  // namespace
}  // namespace talvenia::dialog
