// The status portrait loader and the panel's name plate: decoration cells,
// the entrance, fades, changes of character, missing pictures and the quick
// opening.
#include "game/screens/StatusCharaLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ScreensFixture.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::game {

namespace {

bool SameRect(const engine::SKelRect& a, const engine::SKelRect& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The character id has no setter of its own: the table fills it.
class IdChara : public CCharaInfo {
public:
    std::uint32_t GetCharaId() override { return id; }
    std::uint32_t id = 0;
};

TEST(StatusDecorCellsTest, FrameBannerAndBadgeByFlagsAndWords) {
    struct Case {
        std::uint32_t flags, id;
        std::int32_t badge;
        engine::SKelRect frame;
        bool banner;
        engine::SKelRect bannerCell;
        bool badged;
        engine::SKelRect badgeCell;
    };
    const Case cases[] = {
        {0, 1, 0, {256, 0, 512, 256}, true, {0, 121, 256, 242}, false, {}},
        {2, 1, 0, {256, 256, 512, 512}, true, {0, 363, 256, 484}, false, {}},
        {1, 2, 3, {256, 0, 512, 256}, true, {0, 242, 256, 363}, true, {72, 56, 108, 84}},
        {0, 4, 0, {256, 0, 512, 256}, false, {}, false, {}},  // past the sheet
        {1, 0xFFFFFFFFu, 1, {256, 0, 512, 256}, false, {}, false, {}},
        {1, 1, 0x7FFFFFFF, {256, 0, 512, 256}, true, {0, 121, 256, 242}, false, {}},
        {1, 1, -3, {256, 0, 512, 256}, true, {0, 121, 256, 242}, false, {}},
        // Only the face number is set: no badge.
        {1, 2, 0, {256, 0, 512, 256}, true, {0, 242, 256, 363}, false, {}},
    };
    for (const Case& c : cases) {
        IdChara chara;
        chara.SetFlagsA(c.flags);
        chara.id = c.id;
        chara.SetParam5(c.badge);
        chara.SetExtraC(3);  // the party window's face, never the badge
        const SStatusDecorCells got = StatusDecorCells(chara, 512, 256);
        EXPECT_TRUE(SameRect(got.frame, c.frame)) << c.flags << " " << c.id;
        EXPECT_EQ(got.banner, c.banner) << c.id;
        if (c.banner) {
            EXPECT_TRUE(SameRect(got.bannerCell, c.bannerCell)) << c.id;
        }
        EXPECT_EQ(got.badge, c.badged) << c.id << " " << c.badge;
        if (c.badged) {
            EXPECT_TRUE(SameRect(got.badgeCell, c.badgeCell)) << c.badge;
        }
    }
}

class StatusCharaLoadTest : public screenstest::ScreensFixture {
protected:
    CStatusCharaLoad* Loader() const { return Panel() ? Panel()->Portrait() : nullptr; }
    void OpenAtRest(int count) {
        FillRequest(count);
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    }
    fixtures::ReportCapture capture_;
};

TEST_F(StatusCharaLoadTest, TheFaceFadesInThenThePortraitSlidesIntoPlace) {
    FillRequest(3);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Loader() && Loader()->PortraitWidth() > 0; }));
    EXPECT_EQ(Loader()->PortraitWidth(), 300);
    EXPECT_EQ(Loader()->PortraitHeight(), 500);
    EXPECT_FALSE(Loader()->IsReady());
    ASSERT_TRUE(RunUntil([&] { return Loader()->Portrait().GetX() != 250 + 80; }));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("status-portrait-entrance", Capture()));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    EXPECT_EQ(Loader()->Portrait().GetX(), 250);
    EXPECT_EQ(Loader()->Portrait().GetY(), 50);
    EXPECT_EQ(Loader()->Portrait().GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(Panel()->NamePlate().GetSourceRect().right, 200) << "unrolled";
}

// A screen change during the entrance cuts it short and plays the fade.
TEST_F(StatusCharaLoadTest, AFadeDuringTheEntranceCutsItShort) {
    FillRequest(2);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Loader() && Loader()->PortraitWidth() > 0; }));
    Loader()->SetFade(1);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Loader()->IsReady(); }, 20));
    EXPECT_EQ(Loader()->Portrait().GetX(), 250) << "at its place at once";
    EXPECT_EQ(Loader()->Portrait().GetColour(), 0xFF808080u) << "dimmed";
}

// Fades 3 and 4 leave nothing drawn; fade 5 brings it back.
TEST_F(StatusCharaLoadTest, AfterFadingOutNothingIsDrawnUntilTheNextFade) {
    OpenAtRest(1);
    for (std::int32_t type : {3, 4}) {
        Loader()->SetFade(type);
        ASSERT_TRUE(Step());
        ASSERT_TRUE(RunUntil([&] { return Loader()->IsReady(); }));
        EXPECT_FALSE(Loader()->IsDrawing()) << type;
        Loader()->SetFade(5);
        ASSERT_TRUE(Step());
        EXPECT_TRUE(Loader()->IsDrawing()) << type;
        ASSERT_TRUE(RunUntil([&] { return Loader()->IsReady(); }));
        EXPECT_EQ(Loader()->Portrait().GetColour(), 0xFFFFFFFFu) << type;
    }
}

// Fade 1 leaves the portrait dimmed at its place; fade 3, half-way, has it
// and the decorations on their way out.
TEST_F(StatusCharaLoadTest, GoldenDimmedAndFadingOut) {
    OpenAtRest(1);
    Loader()->SetFade(1);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Loader()->IsReady(); }));
    EXPECT_EQ(Loader()->Portrait().GetColour(), 0xFF808080u);
    EXPECT_TRUE(fixtures::MatchesGolden("status-portrait-dimmed", Capture()));
    Loader()->SetFade(3);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Loader()->IsReady()) << "still fading";
    EXPECT_TRUE(Loader()->IsDrawing());
    EXPECT_TRUE(fixtures::MatchesGolden("status-portrait-fading-out", Capture()));
}

// Two changes in quick succession end on the second character's portrait
// and name plate; the cross-fade reveals it from the top.
TEST_F(StatusCharaLoadTest, TwoQuickChangesEndOnTheSecondCharacter) {
    OpenAtRest(3);
    Manager()->SelectChara(1);
    ASSERT_TRUE(Step());
    Manager()->SelectChara(2);
    ASSERT_TRUE(RunUntil([&] { return Loader()->IsCrossFading(); }));
    EXPECT_STREQ(Loader()->GetPortraitName(), "Chara03.png");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step());
    EXPECT_LT(Loader()->Portrait().GetSourceRect().bottom, 500) << "still being revealed";
    EXPECT_TRUE(fixtures::MatchesGolden("status-reload", Capture()));
    ASSERT_TRUE(RunUntil([&] { return AtRest() && Loader()->IsReady(); }));
    EXPECT_EQ(Loader()->GetChara(), &charas_[2]);
    EXPECT_EQ(Loader()->Portrait().GetSourceRect().bottom, 500);
    EXPECT_EQ(Panel()->NamePlate().GetSourceRect().right, 200);
}

// A change of character keeps the colours of the fade before it: the new
// portrait comes dimmed after a dimming fade.
TEST_F(StatusCharaLoadTest, AChangeKeepsTheFadesColours) {
    OpenAtRest(3);
    Loader()->SetFade(1);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(RunUntil([&] { return Loader()->IsReady(); }));
    ASSERT_EQ(Loader()->Portrait().GetColour(), 0xFF808080u);
    Manager()->SelectChara(2);
    ASSERT_TRUE(RunUntil([&] { return Loader()->IsCrossFading(); }));
    EXPECT_EQ(Loader()->Portrait().GetColour(), 0xFF808080u);
    ASSERT_TRUE(RunUntil([&] { return AtRest() && Loader()->IsReady(); }));
    EXPECT_EQ(Loader()->Portrait().GetColour(), 0xFF808080u);
}

// A character without pictures opens with none drawn, each missing picture
// reported once, not once a frame.
TEST_F(StatusCharaLoadTest, MissingPicturesAreNoPicturesReportedOnce) {
    charas_[0].SetDataName("Nobody");
    OpenAtRest(1);
    EXPECT_EQ(Loader()->PortraitWidth(), 0);
    EXPECT_EQ(Loader()->Portrait().GetTexture(), nullptr);
    EXPECT_EQ(Panel()->NamePlate().GetTexture(), nullptr);
    for (const char* name : {"stnNobody.png", "\"Nobody.png", "fcNobody.png", "Nobodylow.png"})
        EXPECT_TRUE(capture_.Contains(name)) << name;
    const std::size_t lines = capture_.Lines().size();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(capture_.Lines().size(), lines) << "no report a frame";
}

// Opened for the sorvane or skill-swap screen the panel shows its tabs,
// title and icons only, and the portrait stays dark.
TEST_F(StatusCharaLoadTest, TheQuickOpeningKeepsTheUpperPartHidden) {
    OpenAtRest(2);
    request_.code = kExclSorvane;
    engine::CTaskInfo* second = nullptr;
    ASSERT_EQ(TMakeScreenStatusLeft(&second, Manager(), manager_), S_OK);
    auto* panel = dynamic_cast<CScreenStatusLeftWork*>(second->GetWork());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunUntil([&] { return panel->IsQuickOpening(); }, 5));
    ASSERT_TRUE(RunUntil([&] { return panel->IsReady(); }));
    EXPECT_FALSE(panel->IsQuickOpening());
    EXPECT_EQ(panel->Number(0).Digit(0).GetColour() >> 24, 0u);
    EXPECT_EQ(panel->NamePlate().GetColour() >> 24, 0u);
    EXPECT_EQ(panel->Tab(0).GetColour() >> 24, 255u);
    EXPECT_FALSE(panel->Portrait()->IsDrawing());
    request_.code = kExclStatus;
}

}  // namespace

}  // namespace talvenia::game
