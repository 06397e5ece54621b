// The unit move display: a march's reports and length, the pause, the
// factor phases of appearances and vanishes and which units they touch,
// and the factory's refusals.
#include "game/slg/display/UnitMove.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/SlgMapBuilder.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game::slg {
namespace {

// Runs the unit move task frame by frame and judges it by what it tells its parent and by what it
// leaves in the units' draw fields. The fixture links two places and adds a parent task that
// passes its messages to RecordMove; a test then has TMakeUnitMove fill slot_ and steps until the
// slot is null again. Reports gather in the global g_reports, which SetUp empties and which a test
// clears itself when it wants to count a later run alone.
struct SMoveReport {
    std::uint32_t code;
    float x;
};
std::vector<SMoveReport> g_reports;

// Keeps child reports and ignores other messages. The value of a kUnitMoveStep report is the
// address of floats with x first; for other kinds it is not read as an address, and x is stored as
// 0.
HRESULT RecordMove(CTaskInfo*, std::uint32_t message, void* argument) {
    if (message != static_cast<std::uint32_t>(engine::TaskMessage::ChildReport) ||
        argument == nullptr)
        return S_OK;
    const auto* r = static_cast<const engine::TaskReport*>(argument);
    const float x = r->kind == kUnitMoveStep ? reinterpret_cast<const float*>(r->value)[0] : 0;
    g_reports.push_back({r->kind, x});
    return S_OK;
}

class UnitMoveTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        g_reports.clear();
        fixtures::SlgMapBuilder map;
        map.AddPoint({"a", 1});
        map.AddPoint({"b", 1});
        map.Link(0, 1);
        SMapScene scene = map.Scene();
        // The path runs along x from place a's point to place b's.
        for (int i = 0; i < 8; ++i)
            scene.nodes[0].path[i][0] = static_cast<float>(10 * (i + 1));
        scene.nodes[0].pathCount = 8;
        // The path covers 10 to 80 and b's point lies one more step of 10 beyond it, so a march
        // that ends at 90 has gone past the last path node to the place itself.
        scene.points[1].position[0] = 90;
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(scene), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
        parent_->SetNotifyFunc(&RecordMove);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    CSLGPlace* Place(int i) { return SLGPlaceCtrl().GetPlaces() + i; }
    // Makes the unit through the unit controller, so that a display started without a unit can
    // still find it by its side. A failed EXPECT does not stop the test, hence the null check
    // before the flag is set.
    CSLGUnit* Unit(bool enemy, bool reserved) {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(SLGUnitCtrl().MakeUnit("u", enemy, Place(0), nullptr, 0, 0, 0, nullptr, nullptr,
                                         nullptr, 0, &unit),
                  S_OK);
        if (unit != nullptr)
            unit->SetDeleteReserved(reserved);
        return unit;
    }
    // Frames of 16 ms until the slot is empty; the milliseconds it took.
    int RunOut(int limit = 400) {
        int ms = 0;
        // The limit keeps a slot that is never emptied from hanging the test: 400 frames of 16 ms
        // give 6400 ms, which then breaks the caller's upper bound.
        while (slot_ != nullptr && ms < limit * 16) {
            Step(16);
            ms += 16;
        }
        return ms;
    }
    std::size_t Count(std::uint32_t code) const {
        std::size_t n = 0;
        for (const SMoveReport& r : g_reports)
            n += r.code == code ? 1 : 0;
        return n;
    }

    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

TEST_F(UnitMoveTest, MarchReportsEveryFrameThenOnceOverAndFastForwardQuarters) {
    CSLGUnit* unit = Unit(false, false);
    ASSERT_EQ(TMakeUnitMove(parent_, &slot_, kUnitMarch, unit, Place(1)), S_OK);
    const int ms = RunOut();
    // RunOut counts in steps of 16, so these bounds admit 1600, 1616, 1632 and 1648 ms: the march
    // itself and a few frames to close.
    EXPECT_GE(ms, 1600);
    EXPECT_LE(ms, 1650);
    ASSERT_GE(g_reports.size(), 3u);
    // 4108 on every frame, the last too, then exactly one 4107 (and the
    // release's 4096).
    const std::size_t steps = Count(kUnitMoveStep);
    EXPECT_EQ(Count(kUnitMoveOver), 1u);
    EXPECT_GE(steps, 100u);
    EXPECT_EQ(g_reports[steps - 1].code, kUnitMoveStep);
    EXPECT_EQ(g_reports[steps].code, kUnitMoveOver);
    EXPECT_FLOAT_EQ(g_reports[steps - 1].x, 90.0f) << "ends on the route's last point";
    for (std::size_t i = 1; i < steps; ++i)
        EXPECT_GE(g_reports[i].x, g_reports[i - 1].x) << i;

    g_reports.clear();
    // Held for the whole second march and let go right after it. A quarter of 1600 ms is 400, so
    // there are fewer frames and with them fewer step reports.
    skip_.held = engine::input_cmd::kFastForward;
    ASSERT_EQ(TMakeUnitMove(parent_, &slot_, kUnitMarch, unit, Place(1)), S_OK);
    const int fast = RunOut();
    skip_.held = 0;
    EXPECT_GE(fast, 400);
    EXPECT_LE(fast, 440);
    EXPECT_LT(Count(kUnitMoveStep), steps);
    EXPECT_EQ(Count(kUnitMoveOver), 1u);
}

TEST_F(UnitMoveTest, NoOtherDestinationIsAPause) {
    CSLGUnit* unit = Unit(false, false);
    // A null destination and the place where the unit already stands must act alike: no step
    // report, about 200 ms of waiting, and still one over report, so that a parent waiting for it
    // can go on.
    for (CSLGPlace* destination : {static_cast<CSLGPlace*>(nullptr), Place(0)}) {
        g_reports.clear();
        ASSERT_EQ(TMakeUnitMove(parent_, &slot_, kUnitMarch, unit, destination), S_OK);
        const int ms = RunOut();
        EXPECT_GE(ms, 200);
        EXPECT_LE(ms, 240);
        EXPECT_EQ(Count(kUnitMoveStep), 0u);
        EXPECT_EQ(Count(kUnitMoveOver), 1u);
    }
}

TEST_F(UnitMoveTest, VanishTouchesReservedUnitsAppearanceEveryUnitOfTheSide) {
    CSLGUnit* gone = Unit(true, true);
    CSLGUnit* stays = Unit(true, false);
    CSLGUnit* player = Unit(false, true);
    ASSERT_EQ(TMakeUnitMove(parent_, &slot_, kUnitVanishEnemy, nullptr, nullptr), S_OK);
    // Five frames make 80 ms, well inside the first phase of 250 ms, so the factors are seen in
    // mid-change. The same 80 is added to the total below.
    for (int i = 0; i < 5; ++i)
        Step(16);
    EXPECT_GT(gone->drawFactors[0], 1.0f) << "grows while it fades";
    EXPECT_LT(gone->drawAlpha, 255);
    EXPECT_EQ(stays->drawAlpha, 255);
    EXPECT_FLOAT_EQ(stays->drawFactors[0], 1.0f);
    EXPECT_EQ(player->drawAlpha, 255);
    // 250 + 125 + 50 ms without an effect; the last phase writes nothing.
    const int ms = 80 + RunOut();
    EXPECT_GE(ms, 400);
    EXPECT_LE(ms, 480);
    EXPECT_EQ(gone->drawAlpha, 0);
    EXPECT_NEAR(gone->drawFactors[1], 0.1f, 1e-5f);
    EXPECT_EQ(Count(kUnitMoveOver), 1u) << "the vanish's end, which the map waits for";

    ASSERT_EQ(TMakeUnitMove(parent_, &slot_, kUnitAppearEnemy, nullptr, nullptr), S_OK);
    for (int i = 0; i < 3; ++i)
        Step(16);
    // This unit did not vanish and stood at alpha 255, so a lower value shows that the appearance
    // sets its own start instead of going on from what a vanish left.
    EXPECT_LT(stays->drawAlpha, 255) << "every enemy appears";
    EXPECT_GT(stays->drawFactors[1], 0.1f) << "stretches upwards first";
    EXPECT_EQ(player->drawAlpha, 255);
    (void)RunOut();
    for (const CSLGUnit* u : {gone, stays}) {
        EXPECT_EQ(u->drawAlpha, 255);
        EXPECT_FLOAT_EQ(u->drawFactors[0], 1.0f);
        EXPECT_FLOAT_EQ(u->drawFactors[1], 1.0f);
    }
    // The reports were not cleared between the two runs, so this is the sum of both.
    EXPECT_EQ(Count(kUnitMoveOver), 2u) << "and the appearance's";
}

TEST_F(UnitMoveTest, EffectKindFromTheModeWord) {
    const struct {
        std::uint32_t mode, kind;
    } cases[] = {{0x40002, 1}, {0x10004, 1}, {0x20002, 2}, {0x30002, 1}, {0x4, 0}, {0x80002, 0}};
    // The mode is in the low 16 bits and the effect flags lie above. 0x30002 carries both 0x10000
    // and 0x20000 and gives 1, so the first of them wins over the second.
    for (const auto& c : cases)
        EXPECT_EQ(UnitMoveEffectKind(c.mode), c.kind) << std::hex << c.mode;
}

TEST_F(UnitMoveTest, RefusesBadArgumentsAndMakesNothing) {
    CSLGUnit* unit = Unit(false, false);
    CSLGUnit* lost = Unit(false, false);
    lost->places[kCurrent] = nullptr;
    EXPECT_EQ(TMakeUnitMove(nullptr, &slot_, kUnitMarch, unit, nullptr), E_INVALIDARG);
    // A march needs its unit, while the modes for a whole side are started with null.
    EXPECT_EQ(TMakeUnitMove(parent_, &slot_, kUnitMarch, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Logged("ユニットが指定されていません。"));
    EXPECT_EQ(TMakeUnitMove(parent_, &slot_, 5, unit, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Logged("指定されたモードは処理できません。[dwMode = 5] "));
    // A flag does not make the unknown mode 5 acceptable, and the message prints the whole word in
    // decimal: 131072 + 5 = 131077.
    EXPECT_EQ(TMakeUnitMove(parent_, &slot_, 0x20005, unit, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Logged("[dwMode = 131077] "));
    EXPECT_EQ(TMakeUnitMove(parent_, &slot_, kUnitMarch, lost, nullptr), E_INVALIDARG);
    EXPECT_TRUE(Logged("ユニットに拠点に設置されていない。 "));
    EXPECT_EQ(slot_, nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
