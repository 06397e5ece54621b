#include "game/screens/ScreenStatusLeft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "ScreensFixture.h"
#include "fixtures/GoldenImage.h"
#include "game/screens/StatusCharaLoad.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

constexpr std::uint32_t kLeftClick = 0x1, kRightClick = 0x2;

TEST(StatusPanelValues, GaugeRowsBarsAndIconCells) {
    struct Row {
        std::int32_t current, maximum, row;
    };
    for (const Row& r : {Row{30, 100, 2}, Row{31, 100, 1}, Row{80, 100, 1}, Row{81, 100, 0},
                         Row{5, 0, 2}, Row{INT_MAX, 1, 0}})
        EXPECT_EQ(StatusGaugeRow(r.current, r.maximum), r.row) << r.current << "/" << r.maximum;
    EXPECT_EQ(StatusStatBarWidth(999, 1.0f), 230);
    EXPECT_EQ(StatusStatBarWidth(1998, 1.0f), 460) << "not clamped";
    EXPECT_EQ(StatusStatBarWidth(999, 0.5f), 115);
    // The HP bar from the row's left; a saved HP far outside the maximum
    // saturates (a plain conversion wraps it to the far left).
    const engine::SKelRect row{10, 0, 110, 8};
    struct Bar {
        std::int32_t hp, maxHp;
        float growth;
        std::int32_t right;
    };
    for (const Bar& b :
         {Bar{50, 100, 1.0f, 60}, Bar{100, 100, 0.5f, 60}, Bar{200, 100, 1.0f, 210},
          Bar{5, 0, 1.0f, 10}, Bar{INT_MAX, 1, 1.0f, INT_MAX}, Bar{INT_MIN, 1, 1.0f, INT_MIN}})
        EXPECT_EQ(StatusHpBarRight(row, b.hp, b.maxHp, b.growth), b.right)
            << b.hp << "/" << b.maxHp;

    struct Cell {
        std::uint32_t number;
        bool drawn;
        engine::SKelRect cell;
    };
    const Cell cells[] = {{1, true, {0, 0, 33, 34}},   {15, true, {462, 0, 495, 34}},
                          {16, true, {0, 34, 33, 68}}, {0, false, {}},
                          {0xFFFFFFFFu, false, {}},    {15 * 16, false, {}}};
    for (const Cell& c : cells) {
        engine::SKelRect got{};
        EXPECT_EQ(StatusIconCell(c.number, 512, &got), c.drawn) << c.number;
        if (c.drawn) {
            EXPECT_EQ(std::memcmp(&got, &c.cell, sizeof got), 0) << c.number;
        }
    }
}

class StatusScreenTest : public screenstest::ScreensFixture {
protected:
    void OpenAtRest(int count) {
        FillRequest(count);
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
        Sounds().clear();
    }
    // The centre of icon i of a row of count icons, and of tab i.
    static void PointAtIcon(int i, int count) {
        Point(536 - 16 * std::min(count, 14) + 34 * i + 16, 554);
    }
    static void PointAtTab(int i) {
        static constexpr int kX[6] = {276, 349, 425, 515, 650, 730};
        Point(kX[i] + 20, 585);
    }
};

TEST_F(StatusScreenTest, ArrowsOnlyWhereTheRowCanScroll) {
    OpenAtRest(14);
    EXPECT_FALSE(Panel()->CanScrollLeft());
    EXPECT_FALSE(Panel()->CanScrollRight());
}

TEST_F(StatusScreenTest, FifteenCharactersScrollOneWayAtATime) {
    OpenAtRest(15);
    EXPECT_FALSE(Panel()->CanScrollLeft());
    EXPECT_TRUE(Panel()->CanScrollRight());
    EXPECT_EQ(Panel()->ShownIcons(), 14);
    EXPECT_EQ(Panel()->GetIconChara(0), &charas_[0]);
    // The right arrow sits beside the last icon.
    Point(536 - 16 * 14 + 34 * 13 + 35 + 5, 537 + 9 + 8);
    ASSERT_TRUE(Step(kLeftClick));
    EXPECT_EQ(Panel()->GetScrollOffset(), 1);
    EXPECT_EQ(Sounds().back(), kScreenSeAccept);
    EXPECT_TRUE(Panel()->CanScrollLeft());
    EXPECT_FALSE(Panel()->CanScrollRight());
    EXPECT_EQ(Panel()->GetIconChara(13), &charas_[14]);
}

// Keys: right along the row, past the 14th icon onto the right arrow, decide
// scrolls by one; the arrow that can scroll no more hands the focus back.
TEST_F(StatusScreenTest, KeysWalkTheRowOntoTheArrow) {
    constexpr std::uint32_t kRight = 0x40, kDecide = 0x80, kDown = 0x10;
    OpenAtRest(15);
    auto press = [&](std::uint32_t key) {
        ASSERT_TRUE(Step(key));
        ASSERT_TRUE(Step());  // the key up again
    };
    press(kRight);
    EXPECT_EQ(Status()->GetSection(), CScreenStatusInputWork::kSectionIcons);
    EXPECT_EQ(Status()->GetCursor(), 1);
    EXPECT_EQ(Panel()->Icon(1).GetState(), CExclCharaIconRender::kHovered);
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeHover});
    for (int i = 0; i < 13; ++i)
        press(kRight);
    EXPECT_EQ(Status()->GetSection(), CScreenStatusInputWork::kSectionRightArrow);
    EXPECT_EQ(Panel()->GetScrollOffset(), 0);
    Sounds().clear();
    press(kDecide);
    EXPECT_EQ(Panel()->GetScrollOffset(), 1);
    EXPECT_EQ(Sounds().front(), kScreenSeAccept);
    EXPECT_EQ(Status()->GetSection(), CScreenStatusInputWork::kSectionIcons)
        << "nothing more to scroll: back to the icons";
    EXPECT_EQ(Status()->GetCursor(), 13);
    press(kDown);
    EXPECT_EQ(Status()->GetSection(), CScreenStatusInputWork::kSectionTabs);
    EXPECT_EQ(Panel()->TabState(0), CScreenStatusLeftWork::kTabSelected) << "its own tab";
    press(kRight);
    EXPECT_EQ(Panel()->TabState(1), CScreenStatusLeftWork::kTabHover);
}

TEST_F(StatusScreenTest, HoveringAnIconSoundsOnceAndAClickShowsItsCharacter) {
    OpenAtRest(3);
    PointAtIcon(1, 3);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeHover});
    EXPECT_EQ(Panel()->Icon(1).GetState(), CExclCharaIconRender::kHovered);
    EXPECT_EQ(Panel()->Number(0).GetNumber(), 10);

    Sounds().clear();
    ASSERT_TRUE(Step(kLeftClick));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept});
    EXPECT_EQ(request_.currentIndex, 1);
    EXPECT_EQ(Panel()->Icon(1).GetState(), CExclCharaIconRender::kSelected);
    EXPECT_EQ(Panel()->Number(0).GetNumber(), 20) << "the level of character 2";
    EXPECT_EQ(Panel()->Number(2).GetNumber(), 60);

    // The own icon only sounds.
    ASSERT_TRUE(Step());  // the button up between the clicks
    Sounds().clear();
    ASSERT_TRUE(Step(kLeftClick));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept});
    EXPECT_EQ(request_.currentIndex, 1);
}

TEST_F(StatusScreenTest, TabsAnswerByTheirState) {
    OpenAtRest(2);
    request_.flags = 1u << kExclProfile;
    // Tab 0 is this screen: nothing at all.
    PointAtTab(0);
    ASSERT_TRUE(Step());
    Sounds().clear();
    ASSERT_TRUE(Step(kLeftClick));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(request_.status, kExclIdle);
    // Refused: a tab the request disables, the sorvane tab of a character
    // without a god beast and of one whose beast has no pictures, the skill
    // swap tab of an entry of flag 0.
    GiveGodBeast(1, {});
    ASSERT_EQ(request_.PushChara(&charas_[2], 0), S_OK);
    const std::pair<std::int32_t, std::int32_t> refused[] = {
        {kExclProfile, 0}, {kExclSorvane, 0}, {kExclSorvane, 1}, {4, 2}};
    for (const auto& [tab, entry] : refused) {
        request_.currentIndex = entry;
        PointAtTab(tab);
        ASSERT_TRUE(Step());
        Sounds().clear();
        ASSERT_TRUE(Step(kLeftClick));
        EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse}) << tab;
        EXPECT_EQ(request_.status, kExclIdle) << tab;
    }
    request_.currentIndex = 0;
    request_.flags = 0;
    // Another screen's tab asks for it.
    PointAtTab(4);
    ASSERT_TRUE(Step());
    Sounds().clear();
    ASSERT_TRUE(Step(kLeftClick));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept});
    EXPECT_EQ(request_.code, kExclSkillSwap);
}

// A beast holding a sorvane has its pictures: the sorvane tab is taken.
TEST_F(StatusScreenTest, TheSorvaneTabOpensForABeastWithPictures) {
    GiveGodBeast(0, {1});
    OpenAtRest(1);
    PointAtTab(kExclSorvane);
    ASSERT_TRUE(Step());
    Sounds().clear();
    ASSERT_TRUE(Step(kLeftClick));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeAccept});
    EXPECT_EQ(request_.code, kExclSorvane);
}

// Codes 1 and 2 leave the panel as it is; 4 fades the upper part out and
// keeps the tabs, title and icons; 5 fades it in again.
TEST_F(StatusScreenTest, TransitionCodesFadeTheUpperPart) {
    OpenAtRest(2);
    auto upper = [&] { return Panel()->Number(0).Digit(0).GetColour() >> 24; };
    auto lower = [&] { return Panel()->Tab(0).GetColour() >> 24; };
    ASSERT_EQ(upper(), 255u);
    // The portrait dims for 1 and comes back for 2.
    for (const auto& [code, portrait] : {std::pair{1, 0xFF808080u}, std::pair{2, 0xFFFFFFFFu}}) {
        Manager()->SetLeftPanelMode(code, 0);
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step());
        EXPECT_FALSE(Panel()->IsReady()) << code;
        ASSERT_TRUE(RunUntil([&] { return Panel()->IsReady(); })) << code;
        EXPECT_EQ(upper(), 255u) << code;
        EXPECT_EQ(Panel()->Portrait()->Portrait().GetColour(), portrait) << code;
    }
    Manager()->SetLeftPanelMode(4, 0);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Panel()->IsReady());
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsReady(); }));
    EXPECT_EQ(upper(), 0u);
    EXPECT_EQ(lower(), 255u);
    Manager()->SetLeftPanelMode(5, 0);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsReady(); }));
    EXPECT_EQ(upper(), 255u);
    EXPECT_EQ(Panel()->GetWorkStatus(), kExclWorkRunning);
}

// A fade-out after another keeps the upper part hidden: the fade scales the
// alphas the parts have when it begins.
TEST_F(StatusScreenTest, ASecondFadeOutDoesNotFlashTheUpperPart) {
    OpenAtRest(2);
    auto upper = [&] { return Panel()->Number(0).Digit(0).GetColour() >> 24; };
    auto lower = [&] { return Panel()->Tab(0).GetColour() >> 24; };
    Manager()->SetLeftPanelMode(4, 0);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsReady(); }));
    ASSERT_EQ(upper(), 0u);
    Manager()->SetLeftPanelMode(3, 0);
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(Step());
        EXPECT_EQ(upper(), 0u) << frame;
        EXPECT_EQ(Panel()->NamePlate().GetColour() >> 24, 0u) << frame;
    }
    EXPECT_LT(lower(), 255u) << "code 3 fades the tabs from where they stood";
}

// The icons fade in from the middle of the row outward; the panel is ready
// only once the outermost has.
TEST_F(StatusScreenTest, IconsFadeInFromTheMiddleOutward) {
    FillRequest(7);  // middle 3: icons 3 and 2 first, 6 last
    ASSERT_EQ(Open(), S_OK);
    bool middleFirst = false;
    for (int frame = 0; frame < 200 && !AtRest(); ++frame) {
        ASSERT_TRUE(Step());
        std::uint32_t a[7];
        for (int i = 0; i < 7; ++i)
            a[i] = Panel() ? Panel()->Icon(i).GetColour() >> 24 : 0;
        for (int i = 3; i < 6; ++i)
            EXPECT_GE(a[i], a[i + 1]) << "frame " << frame << ", icon " << i;
        for (int i = 2; i > 0; --i)
            EXPECT_GE(a[i], a[i - 1]) << "frame " << frame << ", icon " << i;
        middleFirst = middleFirst || (a[3] == 255 && a[2] == 255 && a[6] > 0 && a[6] < 255);
        if (Panel() && Panel()->IsReady()) {
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(a[i], 255u) << "ready with icon " << i << " still fading";
        }
    }
    ASSERT_TRUE(AtRest());
    EXPECT_TRUE(middleFirst) << "the middle icons were whole while the outer ones faded";
}

// Glyph 13 between the current and the maximum value, faded with the
// upper part.
TEST_F(StatusScreenTest, TheSeparatorDigitStandsBetweenTheValues) {
    OpenAtRest(2);
    const engine::CKelNumberDigitRender& s = Panel()->Separator();
    EXPECT_EQ(s.GetGlyphIndex(), 13);
    engine::SKelGlyphRecord g = s.GetGlyph();
    EXPECT_GT(g.Width(), 0) << "the glyph set's own glyph";
    EXPECT_EQ(s.GetX(), 220);
    EXPECT_EQ(s.GetY(), 190 + g.OffsetY());
    EXPECT_EQ(s.GetColour() >> 24, 255u);
    Manager()->SetLeftPanelMode(4, 0);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Panel()->IsReady(); }));
    EXPECT_EQ(s.GetColour() >> 24, 0u) << "faded out with the numbers";
}

// The pointer over a character's icon, over a tab, and over the right
// arrow of a row that scrolls.
TEST_F(StatusScreenTest, GoldenHovers) {
    OpenAtRest(15);
    PointAtIcon(2, 15);
    ASSERT_TRUE(Step());
    ASSERT_EQ(Panel()->Icon(2).GetState(), CExclCharaIconRender::kHovered);
    EXPECT_TRUE(fixtures::MatchesGolden("status-hover-icon", Capture()));
    PointAtTab(2);
    ASSERT_TRUE(Step());
    ASSERT_EQ(Panel()->TabState(2), CScreenStatusLeftWork::kTabHover);
    EXPECT_TRUE(fixtures::MatchesGolden("status-hover-tab", Capture()));
    Point(536 - 16 * 14 + 34 * 13 + 35 + 5, 537 + 9 + 8);  // beside the last icon
    ASSERT_TRUE(Step());
    ASSERT_EQ(Status()->GetSection(), CScreenStatusInputWork::kSectionRightArrow);
    EXPECT_EQ(Panel()->TabState(2), CScreenStatusLeftWork::kTabNormal) << "one hover at a time";
    EXPECT_TRUE(fixtures::MatchesGolden("status-hover-arrow", Capture()));
}

TEST_F(StatusScreenTest, BackWithARightClickClosesTheScreens) {
    OpenAtRest(1);
    ASSERT_TRUE(Step(kRightClick));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});
    ASSERT_TRUE(Step());
    EXPECT_EQ(Panel()->TabState(5), CScreenStatusLeftWork::kTabSelected);
    ASSERT_TRUE(RunUntil([&] { return manager_ == nullptr; }));
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

}  // namespace

}  // namespace talvenia::game
