// The mission result screen's figures: the rank from the turns and the
// table of the difficulty, the MVP by defeats or by name, the MVP's
// pictures and the count-up's last figure.
#include "game/slg/windows/MissionResultModel.h"

#include <gtest/gtest.h>

#include "engine/save/LocalSave.h"
#include "fixtures/PartyModelBuilder.h"
#include "game/data/GameDataFixture.h"
#include "game/data/MissionRankTable.h"
#include "game/world/model/SlgCharacter.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

class MissionResultModelTest : public GameDataTest {
protected:
    // Writes missions 3 and 4 for one difficulty only. Any other mission or difficulty is
    // therefore absent, which the failure checks rely on.
    void WriteRanks(std::uint32_t difficulty) {
        WriteArchive(kMissionResultArchive,
                     {{MissionResultMember(difficulty),
                       fixtures::GameTable({
                           fixtures::MissionResultRecord(3, {5, 6, 7}, {}),
                           fixtures::MissionResultRecord(4, {10, 20, 30}, {}),
                       })}});
    }
    // The difficulty is global, so it is put back to 0 for the tests that follow.
    void TearDown() override { engine::SetDifficulty(0); }
};

TEST_F(MissionResultModelTest, TheRankComesFromTheTurnsOrTheForcedRank) {
    engine::SetDifficulty(1);
    WriteRanks(1);
    // The rank is the number of bounds the turns have reached: for mission 4 with 10, 20 and 30, 9
    // turns give 0, 10 give 1, 29 give 2 and 30 give 3. A forced value from 1 to 4 gives that
    // value less one, whatever the turns; 0, 5 and -1 leave the rank to the turns.
    struct Case {
        std::int32_t mission;
        std::uint32_t turns;
        std::int32_t forced;
        std::int32_t rank;
    } cases[] = {
        {4, 9, 0, 0},  {4, 10, 0, 1}, {4, 29, 0, 2}, {4, 30, 0, 3},  {3, 5, 0, 1},
        {4, 30, 1, 0}, {4, 0, 4, 3},  {4, 10, 5, 1}, {4, 10, -1, 1},
    };
    for (const Case& c : cases) {
        // Starts outside the range of ranks, so a call that succeeds without writing is noticed.
        std::int32_t rank = -1;
        EXPECT_EQ(GetRunk(c.mission, c.turns, c.forced, &rank), S_OK) << c.turns;
        EXPECT_EQ(rank, c.rank) << c.mission << "/" << c.turns << "/" << c.forced;
    }
    std::int32_t rank = -1;
    capture_.Clear();
    // Mission 9 is a valid number without a record, while mission 0 is refused as an argument.
    EXPECT_EQ(GetRunk(9, 1, 0, &rank), E_FAIL);
    EXPECT_TRUE(capture_.Contains("( MIssionID : 9 )"));
    EXPECT_EQ(GetRunk(0, 1, 0, &rank), E_INVALIDARG);
    engine::SetDifficulty(2);
    EXPECT_TRUE(Failed(GetRunk(4, 1, 0, &rank))) << "no table of difficulty 2";
    EXPECT_TRUE(capture_.Contains("MRBin.arc@MRBin_SH.bin"));
}

TEST_F(MissionResultModelTest, TheMvpHasMostDefeatsAndTiesGoToTheSmallerStoryIndex) {
    fixtures::PartyModelBuilder model;
    // Stories 4 and 7 tie at three defeats and 4 wins. Character 1 has only two, so "c1" giving 9
    // shows that a name overrides the count.
    struct Row {
        int number;
        std::uint16_t story;
        std::int32_t defeats;
    } rows[] = {{1, 9, 2}, {2, 4, 3}, {3, 7, 3}, {4, 2, 1}};
    for (const Row& r : rows) {
        CSLGCharacter* c = model.Chara({r.number});
        c->SetStoryIndex(r.story);
        c->AddEnemiesDefeated(r.defeats);
    }
    EXPECT_EQ(GetCalcMVPCharaID(nullptr), 4);
    EXPECT_EQ(GetCalcMVPCharaID(""), 4);
    EXPECT_EQ(GetCalcMVPCharaID("c1"), 9) << "a name picks the MVP";
    capture_.Clear();
    EXPECT_EQ(GetCalcMVPCharaID("nobody"), 0);
    EXPECT_TRUE(capture_.Contains(
        std::string("CWork_MissionResult::GetCalcMVPCharaID") +
        text::Cp932(" - 指定された MVP キャラクタ \"nobody\" が見つかりません。")));

    for (int n = 1; n <= 4; ++n)
        model.Find(n)->ClearMissionCounters();
    EXPECT_EQ(GetCalcMVPCharaID(nullptr), 0) << "no defeats, no MVP";
}

TEST(MissionResultTablesTest, PicturesDigitsAndTheLastFigure) {
    // Stories 1 and 2 share portrait 3 but have their own names. -1 marks a story index without
    // pictures, as for 0, 16 and 47. 0x10003 gives the same as 3, so only the low 16 bits count.
    struct Case {
        std::int32_t story;
        SMvpPictures pictures;
    } cases[] = {{1, {3, 22}},   {2, {3, 23}},   {3, {4, 24}},  {15, {16, 36}}, {16, {-1, -1}},
                 {40, {17, 37}}, {44, {21, 41}}, {0, {-1, -1}}, {47, {-1, -1}}, {0x10003, {4, 24}}};
    for (const Case& c : cases) {
        const SMvpPictures p = MvpPictureTable(c.story);
        EXPECT_EQ(p.portrait, c.pictures.portrait) << c.story;
        EXPECT_EQ(p.name, c.pictures.name) << c.story;
    }
    const SMrRect seven = MissionDigitCell(0, 7);
    EXPECT_EQ(seven.left, 36);
    EXPECT_EQ(seven.top, 26);
    // The second digit set lies 52 below the first: 26 against 78 for the same digit.
    EXPECT_EQ(MissionDigitCell(1, 7).top, 78);
    EXPECT_EQ(MissionRankLetter(3).bottom, 168);
    EXPECT_EQ(MissionResultStep(20).element, 11);
    EXPECT_EQ(MissionResultStep(20).kind, kMrRank);
    EXPECT_EQ(MissionResultElement(19).texture, 3);

    // A float run to 16777217 stops one short; the finished board shows it.
    const std::int32_t big = 16777217;
    EXPECT_EQ(MissionCountUpShown(static_cast<float>(big), big, true), big);
    // While the count still runs, the fraction is dropped, not rounded: 12.7 shows 12.
    EXPECT_EQ(MissionCountUpShown(12.7f, big, false), 12);
}

}  // namespace

}  // namespace talvenia::game::slg
