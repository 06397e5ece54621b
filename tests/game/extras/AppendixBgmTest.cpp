#include "game/extras/AppendixBgm.h"

#include <gtest/gtest.h>

#include "ExtrasFixture.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;

class AppendixBgmTest : public extrastest::ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        Root()->SetMoveFunc(&AppendixPartEntryBgm, nullptr);
        ASSERT_TRUE(RunUntil([this] {
            auto* room = Room();
            return room && room->GetState() == 5 && !IsTaskAlive(Hub()->fadeTask);
        }));
    }
    CTWork_AppendixBgm* Room() { return Screen<CTWork_AppendixBgm>(); }
    void Activate(std::uint32_t button) {
        ButtonEvent(Room()->GetRootItem(), Room()->GetButton(button).item, GsUIF::kNotifyDecide);
    }
    // The item the widget tree moves to from button i (kind 0 up, 1 down,
    // 2 left, 3 right).
    std::uint16_t Neighbour(std::uint32_t i, std::uint32_t kind) {
        GsUIF::CItem* next = Room()->GetButton(i).item->GetNeighbour(kind << 8);
        return next ? next->GetId() : 0xFFFF;
    }
};

TEST_F(AppendixBgmTest, NineTracksStandInTwoColumnsWithTheirLinks) {
    const std::int32_t music[] = {36, 37, 38, 67, 68, 63, 64, 65, 66};
    ASSERT_EQ(Room()->GetCount(), 9u);
    for (std::uint32_t j = 0; j < 9; ++j) {
        SCOPED_TRACE(j);
        const auto& button = Room()->GetButton(j);
        EXPECT_EQ(button.music, music[j]);
        EXPECT_EQ(button.item->GetAbsoluteX(), static_cast<std::int32_t>(j / 5) * 366 + 50);
        EXPECT_EQ(button.item->GetAbsoluteY(), static_cast<std::int32_t>(j % 5) * 72 + 120);
    }
    EXPECT_EQ(Neighbour(4, 3), 7 + 4) << "right from the fifth left button stays";
    EXPECT_EQ(Neighbour(8, 1), 7 + 5) << "down from the fourth right one wraps in its column";
    EXPECT_EQ(Neighbour(0, 0), 7 + 4);
    EXPECT_EQ(Neighbour(1, 3), 7 + 6);
    // The shared buttons lead up to the last track and down to the first.
    EXPECT_EQ(Room()->Items().Back().item->GetDesc().linkUp, 7u + 8);
    EXPECT_EQ(Room()->Items().Back().item->GetDesc().linkDown, 7u);
}

TEST_F(AppendixBgmTest, AChosenTrackWaitsForTheOldMusicThenLoopsAsTheExtrasMusic) {
    ASSERT_TRUE(Rec().playing.count(kAppendixMusic));
    Rec().sounds.clear();
    Activate(0);
    ASSERT_EQ(Rec().stops.size(), 1u);
    EXPECT_EQ(Rec().stops[0], (std::pair{36, 100u})) << "every other music fades in 100 ms";
    EXPECT_EQ(Room()->GetState(), 6u);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{1});
    // The model's fade ends at once; a still-playing one holds the room.
    Rec().playing.insert(kAppendixMusic);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Room()->GetState(), 6u);
    Rec().playing.clear();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Room()->GetState(), 5u);
    EXPECT_EQ(Rec().bgm.back(), (std::tuple{1, 36, true, 0u, 256}));
    EXPECT_EQ(Hub()->bgm, 36) << "the hub keeps it for the other screens";
    // The track that plays answers with sound 0 only.
    Rec().sounds.clear();
    Activate(0);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{0});
    EXPECT_EQ(Rec().stops.size(), 1u);
    EXPECT_EQ(Room()->GetState(), 5u);
}

TEST_F(AppendixBgmTest, PlayingMatchesGolden) {
    Activate(0);
    Rec().playing.clear();
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("extras-music-playing", Capture()));
}

// A title picture larger than the room left for it in the atlas is cut at
// the atlas's edge instead of being written past it.
TEST_F(AppendixBgmTest, AnOversizeTitlePictureIsCutAtTheAtlasEdgeAndReportedOnce) {
    WriteMember("gd", "ApxBgmTitle.4ag", fixtures::ApxBgmTitleContainer(true));
    ASSERT_EQ(Room()->BuildTrackPage(), S_OK);
    EXPECT_EQ(CountLines("cut at the texture's edge"), 1);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(AppendixBgmTest, StatesBeyondTheTableAreRefused) {
    EXPECT_EQ(Room()->SetState(10), E_INVALIDARG);
    EXPECT_EQ(Room()->GetState(), 5u);
    EXPECT_EQ(Room()->SetState(9), S_OK);
}

}  // namespace

}  // namespace talvenia::game
