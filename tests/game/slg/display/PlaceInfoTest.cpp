// The place highlight and info window: the layout by the mouse, the panel's
// pictures (level digits, summoning bar, button), the button's codes, and
// both tasks over the sample map as the mouse passes over its places.
#include "game/slg/display/PlaceInfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "SlgDisplayFixture.h"
#include "engine/ui/UIFItem.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/PlaceInfoArt.h"
#include "fixtures/StatusArt.h"
#include "fixtures/VoskWriter.h"
#include "game/slg/display/SlgDisplaySet.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {
namespace {

// A place of the kind with a building of the type at the level.
struct SPlaceFixture {
    // The place keeps the address of this member, so a fixture has to stay where it was built: the
    // place in a copy would still point into the original.
    SSLGPoint point;
    CSLGPlace place;
    // Only artifact slot 0, the building, is filled. The other slots keep their defaults, so
    // nothing is being summoned unless a test sets that up itself.
    SPlaceFixture(int kind, std::uint32_t type, int level) {
        point.kind = kind;
        place.point = &point;
        place.artifacts[0].typeWord = type;
        place.artifacts[0].level = level;
    }
};

// Looks a quad up by the top left corner of its source picture, which stays the same wherever the
// panel is laid. The first match wins, null means the picture was not laid, and the result points
// into q, so q must outlive it.
const SInfoQuad* QuadFrom(const SPanelQuads& q, std::int32_t sx, std::int32_t sy) {
    for (int i = 0; i < q.count; ++i)
        if (q.quads[i].source.left == sx && q.quads[i].source.top == sy)
            return &q.quads[i];
    return nullptr;
}

// Progress counts to 256, so 128 is half of a step.
std::uint32_t Half(void*) {
    return 128;
}

TEST(PlaceInfoLayout, BarAndPanelFollowTheMouse) {
    SPlaceFixture built(1, 3, 1), bare(1, 0, 0);
    // The two mouse points are neighbours across (400, 300), so they pin the exact pixel where
    // both parts change sides. With the mouse at 399,299 the panel of the bare place starts 77
    // lower than that of the built one (343 against 266); at 400,300 both start at 108.
    struct Case {
        const CSLGPlace* place;
        std::int32_t x, y;
        SPoint bar, panel;
    } cases[] = {
        {&built.place, 400, 300, {154, 43}, {4, 108}},
        {&built.place, 399, 299, {154, 435}, {486, 266}},
        {&bare.place, 399, 299, {154, 435}, {486, 343}},
        {&bare.place, 400, 300, {154, 43}, {4, 108}},
    };
    for (const Case& c : cases) {
        const SPlaceInfoLayout layout = PlaceInfoLayout(*c.place, c.x, c.y);
        EXPECT_EQ(layout.bar.x, c.bar.x) << c.x << "," << c.y;
        EXPECT_EQ(layout.bar.y, c.bar.y) << c.x << "," << c.y;
        EXPECT_EQ(layout.panel.x, c.panel.x) << c.x << "," << c.y;
        EXPECT_EQ(layout.panel.y, c.panel.y) << c.x << "," << c.y;
    }
}

TEST(PlacePanel, KindsWithoutAPanelLayNothing) {
    // The building is an ordinary one, type 3 at level 1, so the kind alone must be what keeps the
    // panel empty. Kinds 1, 2 and 3 do lay quads in the tests below.
    for (const int kind : {0, 4, 9, -1}) {
        SPlaceFixture f(kind, 3, 1);
        EXPECT_EQ(BuildPanelQuads(f.place, {0, 0}, 0, nullptr, nullptr).count, 0) << kind;
        EXPECT_FALSE(HasPlacePanel(f.place)) << kind;
    }
}

TEST(PlacePanel, LevelDigitsStayWithinZeroAndTen) {
    // The digit columns 0 and 1 of row 431; a saved level outside 0..10
    // never reaches past the table.
    struct Case {
        int level;
        // Level 14 is held to 10 and gives two digits, the 1 from column 32 and the 0 from column
        // 415. Negative levels are held to 0, which gives the single column 415.
        std::vector<std::int32_t> columns;  // at x 200 (and 210)
    } cases[] = {{14, {32, 415}}, {10, {32, 415}}, {7, {144}},
                 {0, {415}},      {-3, {415}},     {-2147483647, {415}}};
    for (const Case& c : cases) {
        SPlaceFixture f(2, 5, c.level);
        const SPanelQuads q = BuildPanelQuads(f.place, {0, 0}, 0, nullptr, nullptr);
        std::vector<std::int32_t> columns;
        // Row 431 alone does not single out the level, so the target position is tested too: y 94
        // and x from 200 on. The columns are gathered in laying order, so the tens must be laid
        // before the units.
        for (int i = 0; i < q.count; ++i)
            if (q.quads[i].source.top == 431 && q.quads[i].y == 94 && q.quads[i].x >= 200)
                columns.push_back(q.quads[i].source.left);
        EXPECT_EQ(columns, c.columns) << c.level;
    }
}

TEST(PlacePanel, SummoningBarWidth) {
    // One step of four is done and the next is half done: 200 * (1 + 128 / 256) / 4 = 75.
    EXPECT_EQ(SummonBarWidth(4, 1, 128), 75u);
    // The exact value would be 200 * 1.5 / 3 = 100; rounding down on the way leaves 99.
    EXPECT_EQ(SummonBarWidth(3, 1, 128), 99u) << "a third and a half of a third fall short of 100";
    // Unlimited this would be 200 * (5 + 1) / 1 = 1200.
    EXPECT_EQ(SummonBarWidth(1, 5, 256), 200u) << "at most 200";
    // The first argument is the divisor, so zero and negative totals have to give an empty bar
    // before any division.
    EXPECT_EQ(SummonBarWidth(0, 1, 128), 0u);
    EXPECT_EQ(SummonBarWidth(-4, 1, 128), 0u);

    SPlaceFixture f(3, 6, 2);
    // The summoning bit shares the word with the artifact type, and summons runs parallel to
    // artifacts: entry 2 holds the steps done and the total, here 1 of 4, for artifact 2.
    f.place.artifacts[2].typeWord = 4 | kSummoningBit;
    f.place.summons[2] = {1, 4};
    const SPanelQuads q = BuildPanelQuads(f.place, {10, 20}, 0, &Half, nullptr);
    EXPECT_TRUE(q.asksProgress);
    const SInfoQuad* bar = QuadFrom(q, 1, 456);
    ASSERT_NE(bar, nullptr);
    // The panel's origin is added to each quad: the bar lies at (20, 137) in the panel, so origin
    // (10, 20) gives (30, 157).
    EXPECT_EQ(bar->x, 30);
    EXPECT_EQ(bar->y, 157);
    // The same 75 as SummonBarWidth(4, 1, 128) above, with Half supplying the 128.
    EXPECT_EQ(bar->source.right - bar->source.left, 75);
    EXPECT_EQ(QuadFrom(q, 89, 1), nullptr) << "no button while summoning";
}

TEST(PlacePanel, ButtonLookByStateOnlyForStatesOneAndFour) {
    SPlaceFixture f(1, 12, 3);
    for (const int state : {0, 1, 2, 3, 4}) {
        // The look depends on the state stored for the place's owner, not on the place. That table
        // is global, so it is set back to 0 after the loop.
        SLGCtrl().ownerState[f.place.owner] = state;
        const SPanelQuads q = BuildPanelQuads(f.place, {0, 0}, kButtonHeld, nullptr, nullptr);
        EXPECT_EQ(QuadFrom(q, 265, 1) != nullptr, state == 1 || state == 4) << state;
    }
    SLGCtrl().ownerState[f.place.owner] = 0;
}

class PlaceInfoMapTest : public displaytest::SlgDisplayMapTest {
protected:
    void TearDown() override {
        // The tasks end first, so that none is left to draw with what the release below gives up.
        tasks_->controller.Clear();
        SlgPlaceDrawInfoRelease();
        SlgDisplayMapTest::TearDown();
    }
    CSLGPlace* Place(const char* name) { return SLGPlaceCtrl().FindPlace(name); }
    void Hover(const CSLGPlace* place) {
        // screenPos comes from the running map, so ToTurn must have run. The frame after the move
        // lets the map notice the mouse and start or move its tasks.
        MoveTo(place->screenPos[0], place->screenPos[1]);
        Step(16);
    }
    CWork_PlaceDrawInfo* Highlight() {
        CTaskInfo* node = GetChildTask(slot::kPlaceHighlight);
        // Null covers both an empty slot and a task with another kind of work.
        return node != nullptr ? dynamic_cast<CWork_PlaceDrawInfo*>(node->GetWork()) : nullptr;
    }
    CWork_PlaceInfoWnd* Window() {
        CTaskInfo* node = GetChildTask(slot::kPlaceInfoWnd);
        return node != nullptr ? dynamic_cast<CWork_PlaceInfoWnd*>(node->GetWork()) : nullptr;
    }
};

TEST_F(PlaceInfoMapTest, BothTasksFollowTheMouseOverThePlaces) {
    ToTurn();
    CSLGPlace* north = Place("north");
    CSLGPlace* east = Place("east");
    ASSERT_NE(north, nullptr);
    ASSERT_NE(east, nullptr);
    ASSERT_NE(north->inFront, 0);
    Hover(north);
    ASSERT_NE(Highlight(), nullptr);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Highlight()->m_place, north);
    EXPECT_EQ(Window()->m_place, north);
    CTaskInfo* highlight = GetChildTask(slot::kPlaceHighlight);
    CTaskInfo* window = GetChildTask(slot::kPlaceInfoWnd);
    EXPECT_EQ(highlight->GetMovePriority(), 7104u);
    EXPECT_EQ(window->GetDrawPriority(), 7217u);
    // 40 frames of 16 ms are 640 ms, just past the 600 at which the second ring starts.
    for (int i = 0; i < 40; ++i)
        Step(16);
    EXPECT_EQ(Highlight()->m_phase, 1) << "the second ring started after 600 ms";

    Hover(east);
    EXPECT_EQ(GetChildTask(slot::kPlaceHighlight), highlight) << "the same tasks";
    EXPECT_EQ(GetChildTask(slot::kPlaceInfoWnd), window);
    EXPECT_EQ(Highlight()->m_place, east);
    EXPECT_EQ(Window()->m_place, east);
    EXPECT_EQ(Highlight()->m_phase, 0) << "the rings start again";

    MoveTo(2, 2);
    // Two frames: one for the map to see that the mouse has left, one for the ended tasks to leave
    // their slots.
    Step(16);
    Step(16);
    EXPECT_EQ(GetChildTask(slot::kPlaceHighlight), nullptr);
    EXPECT_EQ(GetChildTask(slot::kPlaceInfoWnd), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(PlaceInfoMapTest, AMissingNamePictureIsLoggedAtSetUpAndFailsTheWindow) {
    std::vector<std::string> names;
    for (const game::slg::SScenePoint& point : fixtures::SampleMapPlaces().points)
        if (point.name != "north")
            names.push_back(point.name);
    // Must be written before ToTurn, since the pictures are read on the way to the turn. The
    // occupation names are complete, so north's name is the only picture lacking.
    fixtures::WriteFileBytes(
        dir_.File("gd.arc"),
        fixtures::BuildVoskArchive({{"PlaceName.4ag", fixtures::PlaceNameContainer(names)},
                                    {"OccupationName.4ag", fixtures::OccupationNameContainer()}})
            .bytes);
    ToTurn();
    Hover(Place("east"));
    EXPECT_NE(Window(), nullptr) << "set-up goes on past the missing picture";
    EXPECT_TRUE(Logged("拠点名の画像がありません。: place=\"north\""));
    Hover(Place("north"));
    EXPECT_TRUE(Logged("拠点情報表示タスクの起動に失敗しました。"));
}

TEST_F(PlaceInfoMapTest, TheButtonLightsHoldsAndDecides) {
    ToTurn();
    CSLGPlace* north = Place("north");
    // The button needs both a building in slot 0 and an owner state that allows it, here 1.
    north->artifacts[0].typeWord = 2;
    SLGCtrl().ownerState[north->owner] = 1;
    Hover(north);
    CWork_PlaceInfoWnd* work = Window();
    ASSERT_NE(work, nullptr);
    ASSERT_NE(work->m_button.item, nullptr);
    EXPECT_EQ(work->m_button.state, kButtonNormal);
    engine::GsUIF::SNotify notify{0, work->m_button.item};
    // The steps build on each other: each code meets the state the previous one left.
    const struct {
        std::int32_t code, state;
    } steps[] = {{2, kButtonLit},
                 {4, kButtonHeld},
                 {6, kButtonNormal},
                 {11, kButtonNormal},
                 {10, kButtonLit}};
    for (const auto& s : steps) {
        notify.code = s.code;
        // The notification goes straight to the window procedure with the work as its context, so
        // no mouse position is involved; 1 means it was handled.
        EXPECT_EQ(PlaceInfoWndProc(work->m_root, engine::GsUIF::kMsgNotify, &notify, work), 1);
        EXPECT_EQ(work->m_button.state, s.state) << s.code;
    }
    // Cleared after the notifications, so the 25 found below can only have been written by the
    // task's move in the next frame.
    MapWork()->m_nMenuCommand = 0;
    Step(16);
    EXPECT_EQ(MapWork()->m_nMenuCommand, 25u) << "the map is asked to return the artifact";
    SLGCtrl().ownerState[north->owner] = 0;
    north->artifacts[0] = {};
}

TEST_F(PlaceInfoMapTest, PanelWithSummoningAndWithoutBuilding) {
    ToTurn();
    CSLGPlace* north = Place("north");
    north->artifacts[0].typeWord = 8;
    north->artifacts[0].level = 14;
    north->artifacts[1].typeWord = 3 | kSummoningBit;
    north->summons[1] = {1, 4};
    // Half a step on top of 1 of 4 gives the 75 pixel bar, while the building's level 14 must show
    // as 10.
    MapWork()->m_nIPProgress = 128;
    Hover(north);
    // Both rings out: the first grown for 800 ms, the second for 200.
    for (int i = 0; i < 50; ++i)
        Step(16);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-placeinfo-summoning", Capture()));
    // The places belong to the global controller, so the changes are taken back before going on to
    // the untouched east.
    north->artifacts[0] = {};
    north->artifacts[1] = {};
    north->summons[1] = {};
    Hover(Place("east"));
    Step(16);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-placeinfo-bare", Capture()));
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
