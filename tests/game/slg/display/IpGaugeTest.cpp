// The IP gauge: clusters of near-equal marks with their fan and ranks, the
// mark positions and fading below 0, the side lists; the party choice menu:
// its rows, its place on the screen, the wrapping selection and refusals.
#include "game/slg/display/IpGauge.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SlgDisplayFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnit.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Entries over units of their own, in the order given.
struct SideFixture {
    explicit SideFixture(const std::vector<float>& ratios, bool enemy = false) {
        for (const float r : ratios) {
            // Each unit has its own allocation, so the pointer kept in its entry stays good while
            // the vector grows. The IDs count from 1.
            units.push_back(std::make_unique<CSLGUnit>());
            units.back()->unitID = static_cast<int>(units.size());
            if (enemy)
                units.back()->SetFlag(unitbit::kEnemySide, true);
            SMMUnitIPInfo e;
            e.side = enemy ? 1 : 0;
            e.ratio = r;
            e.unit = units.back().get();
            entries.push_back(e);
        }
        // A second loop, because push_back may move the entries: their addresses are taken only
        // once the vector is complete.
        for (SMMUnitIPInfo& e : entries)
            list.push_back(&e);
    }
    // The side is read from the first entry, so the fixture needs at least one ratio. The layout
    // also writes each entry's rank through the pointers, which is why the tests read ranks only
    // after this call.
    std::vector<SGaugeMark> Layout(std::uint8_t alpha = 255) {
        return LayoutGaugeSide(list.data(), static_cast<std::int32_t>(list.size()),
                               entries.front().side == 1, alpha);
    }
    std::vector<std::unique_ptr<CSLGUnit>> units;
    std::vector<SMMUnitIPInfo> entries;
    std::vector<SMMUnitIPInfo*> list;
};

TEST(IpGaugeLayout, NearEqualRatiosFanOutDeepestFirstAndRankByCluster) {
    for (const bool enemy : {false, true}) {
        SideFixture side({0.50f, 0.48f, 0.47f, 0.45f}, enemy);
        const std::vector<SGaugeMark> marks = side.Layout();
        ASSERT_EQ(marks.size(), 4u);
        const std::int32_t rowY = enemy ? kGaugeEnemyRowY : kGaugePlayerRowY;
        // The fan moves 8 px a step, upwards for players and downwards for enemies, and 3 px to
        // the right on both sides.
        const std::int32_t fan = enemy ? 8 : -8;
        // The expected order, as entry and depth. 0.50, 0.48 and 0.47 form one cluster, which
        // comes out deepest first, so drawing in this order leaves its first entry on top. 0.45
        // starts again at depth 0.
        const struct {
            std::size_t entry;
            std::int32_t depth;
        } order[] = {{2, 2}, {1, 1}, {0, 0}, {3, 0}};
        for (std::size_t i = 0; i < 4; ++i) {
            const SMMUnitIPInfo& e = side.entries[order[i].entry];
            // The cast cuts the fraction off: 0.47 * 582 = 273.54 gives 273, and depth 2 adds 6
            // more pixels.
            const auto px = static_cast<std::int32_t>(e.ratio * 582);
            EXPECT_EQ(marks[i].entry, &e) << i;
            EXPECT_EQ(marks[i].depth, order[i].depth) << i;
            EXPECT_EQ(marks[i].x, kGaugeRowX + px + 3 * order[i].depth) << i;
            EXPECT_EQ(marks[i].y, rowY + fan * order[i].depth) << i;
        }
        // Ranks count clusters, not units: the fourth entry is ranked 2, not 4.
        EXPECT_EQ(side.entries[0].rank, 1);
        EXPECT_EQ(side.entries[3].rank, 2) << "0.05 below the first: a new cluster";
    }
}

TEST(IpGaugeLayout, PlacesAndFadesMarksByRatio) {
    // Ratios from 0 to 1 spread over 582 px. Below 0 the mark stays at the row's start and fades.
    // The alphas fit 256 less the whole part of 255 times the distance below 0: at -0.25 that is
    // 63, and 256 - 63 = 193. At -1 no mark is left.
    const struct {
        float ratio;
        bool shown;
        std::int32_t x;
        std::uint8_t alpha;
    } cases[] = {
        {1.0f, true, kGaugeRowX + 582, 255},
        {0.0f, true, kGaugeRowX, 255},
        {-1.0f, false, 0, 0},
        {-0.25f, true, kGaugeRowX, 193},
        {-0.1f, true, kGaugeRowX, 231},
        {-0.5f, true, kGaugeRowX, 129},
    };
    for (const auto& c : cases) {
        SideFixture side({c.ratio});
        const std::vector<SGaugeMark> marks = side.Layout();
        ASSERT_EQ(marks.size(), c.shown ? 1u : 0u) << c.ratio;
        EXPECT_EQ(side.entries[0].rank, 1) << "ranked whether shown or not";
        if (!c.shown)
            continue;
        EXPECT_EQ(marks[0].x, c.x) << c.ratio;
        EXPECT_EQ(marks[0].alpha, c.alpha) << c.ratio;
    }
    // A unit out of the time and one without a mark draw nothing, and the
    // hidden one ends its cluster.
    SideFixture side({0.5f, 0.49f, 0.48f});
    side.units[0]->SetFlag(unitbit::kExcludedFromTime, true);
    side.entries[2].unit = nullptr;
    const std::vector<SGaugeMark> marks = side.Layout(100);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].entry, &side.entries[1]);
    // 0.49 is close enough to 0.5 to fan out behind it. Depth 0 and rank 2 show that the hidden
    // entry gave it nothing to fan behind, yet used up the first rank.
    EXPECT_EQ(marks[0].depth, 0);
    // With a ratio of 0 or more the mark takes the alpha passed in as it is.
    EXPECT_EQ(marks[0].alpha, 100);
    EXPECT_EQ(side.entries[1].rank, 2);
    // Below 0 every following entry joins the cluster.
    SideFixture low({-0.1f, -0.3f, -0.9f});
    // The gaps here are 0.2 and 0.6, where 0.05 was enough to split a cluster above 0.
    EXPECT_EQ(low.Layout().size(), 3u);
    EXPECT_EQ(low.entries[0].rank, 1);
}

TEST(IpGaugeMenu, StaysOnTheScreenCentredOnTheFirstMark) {
    // The menu is centred both ways. Three rows of 20 about y 513 start at 483, one row at 503.
    // Three rows of 40 about y 555 would run from 495 to 615, so they move up to 480 and end at
    // 600. In the same way a width of 220 is moved left to 580 and ends at 800. A first mark below
    // 0 gives 0, 0.
    const struct {
        float ratio;
        bool enemy, top;
        std::int32_t w, h, rows;
        std::int32_t x, y;
    } cases[] = {
        {0.5f, false, false, 80, 20, 3, 361, 483},
        {0.5f, false, true, 80, 20, 3, 361, 13},     // the gauge at the top edge
        {1.0f, false, false, 220, 20, 1, 580, 503},  // pushed back from the right
        {0.5f, true, false, 80, 40, 2, 361, 515},
        {0.5f, true, false, 80, 40, 3, 361, 480},  // pushed back from the bottom
        {-0.2f, false, false, 80, 20, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SideFixture side({c.ratio}, c.enemy);
        SGaugeCandidates list;
        list.count = 1;
        list.entries[0] = side.entries[0];
        const SPoint p = GaugeMenuPosition(list, c.top, c.w, c.h, c.rows);
        EXPECT_EQ(p.x, c.x) << c.ratio << " " << c.enemy;
        EXPECT_EQ(p.y, c.y) << c.ratio << " " << c.enemy;
    }
    SGaugeCandidates none;
    // The ratio alone would give a place on the row, so the 0 comes from the entry having no unit.
    none.count = 1;
    none.entries[0].ratio = 0.5f;
    EXPECT_EQ(GaugeMenuPosition(none, false, 80, 20, 1).x, 0) << "no unit";
}

TEST(IpGaugeMenu, SelectionWrapsAndStartsAtTheFirstRow) {
    // -1 means that no row is chosen yet. From there a direction leads to row 0 only together with
    // pressed. From a chosen row, up moves without it too, as 1 to 0 shows. The wraps, 0 to 2 and
    // 2 to 0, are tried with pressed set.
    const struct {
        std::int32_t from;
        bool up, down, pressed;
        std::int32_t to;
    } cases[] = {
        {0, true, false, true, 2},   {2, false, true, true, 0},  {1, true, false, false, 0},
        {1, false, false, false, 1}, {-1, true, false, true, 0}, {-1, true, false, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepGaugeSelection(c.from, 3, c.up, c.down, c.pressed), c.to) << c.from;
    SGaugeCandidates list;
    list.count = 8;
    list.entries[7].ratio = 0.25f;
    EXPECT_FLOAT_EQ(list.GetEntryRatio(7), 0.25f);
    // Index 8 is one past the last entry: the getters answer 0 instead of reading beyond the
    // count.
    EXPECT_EQ(list.GetEntryRatio(8), 0.0f);
    EXPECT_EQ(list.GetEntryValue(8), 0);
}

class IpGaugeTest : public displaytest::SlgDisplayTest {
protected:
    void TearDown() override {
        // The list points at a vector local to the test, so it is emptied before the base class
        // takes the rest down.
        GaugeUnitList() = {};
        SlgDisplayTest::TearDown();
    }
};

TEST_F(IpGaugeTest, WithoutItsPicturesTheGaugeEndsTheFrame) {
    // Making the gauge succeeds even without its pictures. The failure shows only in the frames
    // that follow.
    ASSERT_EQ(TMakeIPGauge(parent_, &slot_, 0), S_OK);
    Step(20);
    Step(20);
    ASSERT_FALSE(hooks_.fatal.empty());
    EXPECT_EQ(hooks_.fatal.front(), E_FAIL);
}

TEST_F(IpGaugeTest, GaugeFadesInPicksBothSidesAndFadesOut) {
    LoadPictures();
    EXPECT_EQ(TMakeIPGauge(nullptr, &slot_, 0), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数が不正 "));
    SideFixture players({0.9f, 0.2f});
    SideFixture enemies({0.5f}, true);
    // The enemy stands between the two players, so the gauge has to sort the sides out itself.
    // These are copies: the pointers expected below lead into this vector, not into the fixtures.
    std::vector<SMMUnitIPInfo> all = {players.entries[0], enemies.entries[0], players.entries[1]};
    for (SMMUnitIPInfo& e : all)
        e.place = reinterpret_cast<CSLGPlace*>(&e);  // stationed somewhere
    GaugeUnitList() = {all.data(), 3};

    ASSERT_EQ(TMakeIPGauge(parent_, &slot_, 0), S_OK);
    auto* work = dynamic_cast<CWork_IpGauge*>(slot_->GetWork());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(slot_->GetMovePriority(), 7204u);
    EXPECT_EQ(slot_->GetDrawPriority(), 7214u);
    // 240 ms: the 200 ms fade and some frames to spare for the start.
    for (int i = 0; i < 12; ++i)
        Step(20);
    EXPECT_EQ(work->m_alpha.GetValue(), 255) << "200 ms";
    EXPECT_EQ(work->m_shown, 1u);
    ASSERT_EQ(work->GetSideEntryCount(0), 2);
    ASSERT_EQ(work->GetSideEntryCount(1), 1);
    // The side lists hold pointers into the shared list and keep its order, passing over the enemy
    // at index 1.
    EXPECT_EQ(work->GetSideEntries(0)[1], &all[2]);
    EXPECT_EQ(work->GetSideEntries(1)[0], &all[1]);

    // Asked again: the fade restarts on the same task.
    CTaskInfo* node = slot_;
    ASSERT_EQ(TMakeIPGauge(parent_, &slot_, 0), S_OK);
    EXPECT_EQ(slot_, node);
    // Back at 0 before any further step: the call itself restarts the fade.
    EXPECT_EQ(work->m_alpha.GetValue(), 0);

    ASSERT_EQ(TCtrlChild_IPGauge_Kill(slot_, false), S_OK);
    const int fading = RunOut(slot_);
    EXPECT_GE(fading, 200);
    EXPECT_LE(fading, 260);
    ASSERT_EQ(TMakeIPGauge(parent_, &slot_, 0), S_OK);
    ASSERT_EQ(TCtrlChild_IPGauge_Kill(slot_, true), S_OK);
    // The limit is far below the 200 that the gentle kill needs at the least, so no fade can have
    // run.
    EXPECT_LE(RunOut(slot_), 40) << "at once";
    EXPECT_EQ(TCtrlChild_IPGauge_Kill(nullptr, true), S_OK);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(IpGaugeTest, MenuNamesEachPartyAndRefusesAnEmptyList) {
    SGaugeCandidates list;
    EXPECT_EQ(TMakeITGaugeUnit(parent_, &slot_, false, nullptr), E_INVALIDARG);
    // A list with a count of 0 is refused like a null one, and the slot is left alone both times.
    EXPECT_EQ(TMakeITGaugeUnit(parent_, &slot_, false, &list), E_INVALIDARG);
    EXPECT_EQ(slot_, nullptr) << "nothing made for an empty list";

    SideFixture side({0.5f, 0.49f, 0.48f});
    // One ID with a single digit and one with two, to show the number padded to two digits: 3
    // becomes 03.
    side.units[0]->unitID = 3;
    side.units[1]->unitID = 12;
    list.count = 3;
    // The entries are copied into the list, but their unit pointers still lead to the fixture,
    // which must outlive the menu.
    for (int i = 0; i < 3; ++i)
        list.entries[i] = side.entries[static_cast<std::size_t>(i)];
    ASSERT_EQ(TMakeITGaugeUnit(parent_, &slot_, false, &list), S_OK);
    auto* work = dynamic_cast<CWork_IpGaugeUnit*>(slot_->GetWork());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(slot_->GetMovePriority(), 7206u);
    EXPECT_STREQ(work->m_textDraw[0].GetText(), text::Cp932("第 03 部隊"));
    EXPECT_STREQ(work->m_textDraw[1].GetText(), text::Cp932("第 12 部隊"));
    // Index 3 is the first past the count, so its text stays unstarted.
    EXPECT_FALSE(work->m_textDraw[3].IsStarted());
    EXPECT_EQ(work->Rows(), 3);
    EXPECT_GT(work->m_rowW, 20);
    EXPECT_GT(work->m_rowH, 4);
    EXPECT_EQ(work->m_selection, -1);
    Step(20);
    Step(20);
    EXPECT_TRUE(hooks_.fatal.empty()) << "the rows draw";
    // The old menu is removed and the slot emptied by hand, so the next call starts from nothing,
    // as the first did.
    tasks_->controller.Clear();
    slot_ = nullptr;

    // A longer list shows its first eight.
    list.count = 11;
    ASSERT_EQ(TMakeITGaugeUnit(parent_, &slot_, false, &list), S_OK);
    work = dynamic_cast<CWork_IpGaugeUnit*>(slot_->GetWork());
    EXPECT_EQ(work->Rows(), 8);
    // Only the first three entries were filled. The eighth row has an entry without a unit and
    // still starts its text.
    EXPECT_TRUE(work->m_textDraw[7].IsStarted());
}

}  // namespace
}  // namespace talvenia::game::slg
