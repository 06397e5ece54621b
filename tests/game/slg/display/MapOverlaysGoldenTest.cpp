// The gauge with a cluster, the party choice menu over it and an
// announcement, drawn over the sample map at the player's turn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SlgDisplayFixture.h"
#include "fixtures/GoldenImage.h"
#include "game/slg/display/InfoDraw.h"
#include "game/slg/display/IpGauge.h"
#include "game/slg/display/PlaneFilter.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Opens the overlays over the sample map and compares the captured frames with stored pictures.
// Each test first steps to the player's turn and lets the compass fade. It then opens an overlay
// in its child slot, steps into its timeline and captures, so the frame counts and lengths are
// part of what the pictures show. The gauge reads a global list that points into the fixture's own
// vectors, so the list is emptied before the base class is torn down.
constexpr std::int32_t kGaugeSlot = 15, kMenuSlot = 16, kInfoSlot = 17;

class MapOverlaysGoldenTest : public displaytest::SlgDisplayMapTest {
protected:
    void TearDown() override {
        GaugeUnitList() = {};
        SlgDisplayMapTest::TearDown();
    }
    // The player's turn once the compass shown at the start has faded out.
    void ToQuietTurn() {
        ToTurn();
        // 26 frames of 100 ms, 2600 ms in all. With fewer, the compass could still be in the
        // pictures.
        for (int i = 0; i < 26; ++i)
            Step(100);
    }
    // Players 0.62, 0.60, 0.59 (a cluster, the first highlighted) and 0.20;
    // enemies 0.45 and -0.25.
    void StationParties() {
        CSLGPlace* place = SLGPlaceCtrl().FindPlace("north");
        ASSERT_NE(place, nullptr);
        const struct {
            float ratio;
            bool enemy;
            int id;
        } rows[] = {{0.62f, false, 1}, {0.60f, false, 2}, {0.59f, false, 3},
                    {0.45f, true, 11}, {0.20f, false, 4}, {-0.25f, true, 12}};
        for (const auto& r : rows) {
            // Units are held by pointer, so the addresses stored in the entries stay good while
            // this vector grows.
            units_.push_back(std::make_unique<CSLGUnit>());
            units_.back()->unitID = r.id;
            units_.back()->SetFlag(unitbit::kEnemySide, r.enemy);
            SMMUnitIPInfo e;
            e.side = r.enemy ? 1 : 0;
            e.ratio = r.ratio;
            e.unit = units_.back().get();
            e.place = place;
            entries_.push_back(e);
        }
        entries_[0].highlight = 1;
        // Published only after the last push_back: growing the vector may move the entries, and
        // the list keeps their bare address.
        GaugeUnitList() = {entries_.data(), static_cast<std::int32_t>(entries_.size())};
    }
    std::vector<std::unique_ptr<CSLGUnit>> units_;
    std::vector<SMMUnitIPInfo> entries_;
};

TEST_F(MapOverlaysGoldenTest, GaugeMenuAndAnnouncementOverTheMap) {
    ToQuietTurn();
    StationParties();
    CTaskInfo** slots = SlgChildSlots();
    ASSERT_EQ(SlgDisplays().ShowGauge(Map(), true, false), S_OK);
    ASSERT_NE(slots[kGaugeSlot], nullptr);
    // 16 frames of 16 ms are 256 ms, past the gauge's 200 ms fade-in, so it is captured at full
    // alpha.
    for (int i = 0; i < 16; ++i)
        Step(16);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-gauge-cluster", Capture()));

    SGaugeCandidates list;
    // The first three entries are the cluster, and the menu is placed by the first of them, at
    // 0.62.
    list.count = 3;
    for (int i = 0; i < 3; ++i)
        list.entries[i] = entries_[static_cast<std::size_t>(i)];
    ASSERT_EQ(TMakeITGaugeUnit(Map(), &slots[kMenuSlot], false, &list), S_OK);
    // Set directly, so the middle row is drawn as chosen without any input.
    dynamic_cast<CWork_IpGaugeUnit*>(slots[kMenuSlot]->GetWork())->m_selection = 1;
    Step(16);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-gauge-menu", Capture()));
    EXPECT_TRUE(hooks_.fatal.empty());
    ASSERT_EQ(SlgDisplays().ShowGauge(Map(), false, true), S_OK);
    // One frame is enough because the gauge is hidden at once, without its fade.
    Step(16);
    EXPECT_EQ(slots[kGaugeSlot], nullptr);
}

TEST_F(MapOverlaysGoldenTest, Announcement) {
    ToQuietTurn();
    CTaskInfo** slots = SlgChildSlots();
    ASSERT_EQ(
        SlgDisplays().ShowInfoText(Map(), text::Cp932("[北の砦] を占拠しました"), kInfoDisplayMs),
        S_OK);
    for (int i = 0; i < 16; ++i)
        Step(16);
    auto* work = dynamic_cast<CWork_InfoDraw*>(slots[kInfoSlot]->GetWork());
    ASSERT_NE(work, nullptr);
    // Checked before the picture, so that a change in the timing is not mistaken for a change in
    // the drawing.
    EXPECT_EQ(work->m_alpha.GetValue(), 255);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-announcement", Capture()));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The dimming a status screen opens with, half way: the squares grow from
// the top left corner in the map's tint.
TEST_F(MapOverlaysGoldenTest, TheScreensDimmingSquaresHalfWay) {
    ToQuietTurn();
    CTaskInfo** slots = SlgChildSlots();
    ASSERT_EQ(
        SlgDisplays().FilterTint(&slots[slot::kPlaneFilter], Map(), 1200, 0xff723b00, 128, true),
        S_OK);
    // 600 of the 1200 ms, the half way point. The next check makes sure the filter is still moving
    // when the picture is taken.
    for (int i = 0; i < 6; ++i)
        Step(100);
    EXPECT_FALSE(IsPlaneFilterSettled(slots[slot::kPlaneFilter]));
    EXPECT_TRUE(fixtures::MatchesGolden("slg-screen-dim", Capture()));
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
