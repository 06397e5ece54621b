// The buildings: which objects and appear of each type, the place check
// (a place without its record refused like a too-large id), the scenes'
// object count and blend defaults, and a building's drop-in, rise-in and
// break under its effect, driven by the artifact task.
#include "game/slg/display/ArtifactDraw.h"

#include <gtest/gtest.h>

#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/model/SlgModel.h"
#include "game/slg/model/SlgPlace.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

TEST(ArtifactTypes, ObjectsAndAppearModeByType) {
    const struct {
        std::uint32_t type;
        bool special;
        std::int32_t first, count;
        std::uint32_t mode;
    } cases[] = {{0, false, 0, 0, 0},   {1, false, 0, 1, 2},   {2, false, 1, 1, 2},
                 {3, false, 2, 3, 2},   {4, false, 5, 1, 2},   {7, false, 8, 1, 2},
                 {8, false, 9, 1, 1},   {10, false, 11, 1, 1}, {11, false, 12, 1, 1},
                 {12, false, 13, 1, 1}, {13, true, 0, 1, 2},   {14, false, 0, 0, 0}};
    for (const auto& c : cases) {
        const SArtifactObjects row = ArtifactObjectsOf(c.type);
        EXPECT_EQ(row.special, c.special) << c.type;
        EXPECT_EQ(row.first, c.first) << c.type;
        EXPECT_EQ(row.count, c.count) << c.type;
        EXPECT_EQ(ResolveArtifactAppearMode(kAppearByType, c.type), c.mode) << c.type;
        EXPECT_EQ(ResolveArtifactAppearMode(7, c.type), c.mode) << c.type;
    }
    // Below 4 the mode given holds; 3 is no effect like 0.
    EXPECT_EQ(ResolveArtifactAppearMode(kAppearDrop, 1), kAppearDrop);
    EXPECT_EQ(ResolveArtifactAppearMode(kAppearRise, 9), kAppearRise);
    EXPECT_EQ(ResolveArtifactAppearMode(3, 1), kAppearNone);

    CSLGPlace place;
    place.artifacts[0].typeWord = 3;
    EXPECT_EQ(DrawnArtifactType(place), 3u);
    place.artifacts[0].typeWord = 3 | kSummoningBit;
    EXPECT_EQ(DrawnArtifactType(place), 0u) << "not drawn while summoned";
    place.artifacts[0].typeWord = 14;
    EXPECT_EQ(DrawnArtifactType(place), 0u);
}

class ArtifactCheckTest : public AdvPart::advtest::AdvFixture {};

TEST_F(ArtifactCheckTest, PlacesOutsideTheSlotsAreRefused) {
    SSLGPoint point;
    CSLGPlace place;
    place.point = &point;
    const struct {
        std::int32_t id;
        bool withRecord;
        HRESULT hr;
        const char* logged;
    } cases[] = {
        {3, true, S_OK, nullptr},
        {0, true, S_OK, nullptr},
        {4, true, E_INVALIDARG, "指定された拠点情報が不正です。[Max : 4 / Place : 4]"},
        {-7, true, E_INVALIDARG, "指定された拠点情報が不正です。[Max : 4 / Place : -7]"},
        // No record: id -1, which must not index slot -1.
        {0, false, E_INVALIDARG, "指定された拠点情報が不正です。[Max : 4 / Place : -1]"},
    };
    for (const auto& c : cases) {
        point.pointNumber = c.id;
        place.point = c.withRecord ? &point : nullptr;
        EXPECT_EQ(CheckArtifactPlace(&place, 4), c.hr) << c.id;
        if (c.logged != nullptr) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
    }
    EXPECT_EQ(CheckArtifactPlace(nullptr, 4), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数エラー"));
}

TEST_F(ArtifactCheckTest, ShortScenesAndBlendDefaults) {
    const char* label = text::Cp932("拠点用オブジェクト１");
    EXPECT_EQ(CheckArtifactObjectCount(label, 15, 15), S_OK);
    EXPECT_EQ(CheckArtifactObjectCount(label, 14, 15), static_cast<HRESULT>(0x8007000D));
    EXPECT_TRUE(Logged(
        "建築物用 (拠点用オブジェクト１) のオブジェクトの個数が足りない。object = 14 / 期待 = 15"));
    const struct {
        std::uint32_t in, out;
    } blends[] = {{0, 0x1010000},         {0x20000, 0x1020000},   {0x40000, 0x1040000},
                  {0x2000000, 0x2010000}, {0x4000005, 0x4010005}, {0x2020000, 0x2020000}};
    for (const auto& b : blends)
        EXPECT_EQ(ArtifactBlendDefaults(b.in), b.out) << std::hex << b.in;
}

class ArtifactTaskTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
        ASSERT_EQ(TMakeArtifactDraw(parent_, &slot_), S_OK);
        work_ = dynamic_cast<CWork_ArtifactDraw*>(slot_->GetWork());
        ASSERT_NE(work_, nullptr);
        ASSERT_EQ(work_->Init(4), S_OK);
        point_.pointNumber = 2;
        place_.point = &point_;
        Step(20);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20)
            Step(20);
    }
    CTaskInfo*& Building() { return work_->m_slots[2]; }
    CWork_DrawArtifact* BuildingWork() {
        return Building() != nullptr ? dynamic_cast<CWork_DrawArtifact*>(Building()->GetWork())
                                     : nullptr;
    }
    HRESULT Make(std::uint32_t mode) {
        return ArtifactBuilding_Create(&Building(), mode, &place_, objects_, 5, nullptr);
    }
    bool EffectsDone() { return TCtrlChild_ArtifactDraw_IsEffectFinished(slot_) == S_FALSE; }

    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
    CWork_ArtifactDraw* work_ = nullptr;
    SSLGPoint point_;
    CSLGPlace place_;
    engine::CRenderObject a_, b_;
    engine::CRenderObject* objects_[5] = {&a_, &b_, nullptr, nullptr, nullptr};
};

TEST_F(ArtifactTaskTest, ADropInWaitsForTheEffectToOpenThenLandsIn600Ms) {
    ASSERT_EQ(Make(kAppearDrop), S_OK);
    CWork_DrawArtifact* b = BuildingWork();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nObjects, 5u);
    EXPECT_EQ(b->lpDrawObject[2], nullptr) << "drawn up to the first null";
    EXPECT_NE(b->m_effect, nullptr);
    EXPECT_FALSE(EffectsDone());
    EXPECT_EQ(b->m_alpha.GetValue(), 0);
    Run(1180);
    EXPECT_EQ(b->m_alpha.GetValue(), 0) << "waits while the effect opens";
    Run(60);
    ASSERT_TRUE(IsArtifactEffectHolding(b->m_effect)) << "opened after 1200 ms";
    Run(320);
    EXPECT_GT(b->m_alpha.GetValue(), 0);
    EXPECT_GT(b->m_offset[1].GetValue(), 0.0f) << "still above the ground";
    Run(340);
    EXPECT_EQ(b->m_alpha.GetValue(), 255);
    EXPECT_FLOAT_EQ(b->m_offset[1].GetValue(), 0.0f);
    EXPECT_FALSE(EffectsDone()) << "the effect closes over 1000 ms";
    Run(1100);
    EXPECT_TRUE(EffectsDone());
    EXPECT_EQ(b->m_effect, nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(ArtifactTaskTest, BreakTakesOverAnAppearEffectAndLeavesTheBuildingInvisible) {
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot_, &place_), S_OK) << "empty slot";
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDelete(slot_, &place_), S_OK) << "empty slot";
    ASSERT_EQ(Make(kAppearRise), S_OK);
    CWork_DrawArtifact* b = BuildingWork();
    EXPECT_FLOAT_EQ(b->m_offset[1].GetStartValue(), -250.0f);
    Run(100);
    CTaskInfo* effect = b->m_effect;
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot_, &place_), S_OK);
    Step(20);
    EXPECT_EQ(b->m_effect, effect) << "the running effect reused as the burst";
    auto* burst = dynamic_cast<CWork_DrawArtifactEffect*>(effect->GetWork());
    ASSERT_NE(burst, nullptr);
    Run(300);
    EXPECT_GE(burst->m_ring.GetValue(), 1);
    EXPECT_GT(b->m_alpha.GetValue(), 0);
    Run(1400);
    EXPECT_TRUE(IsArtifactEffectDone(effect)) << "the last ring ends 1600 ms after the break";
    EXPECT_EQ(b->m_alpha.GetValue(), 0);
    EXPECT_FALSE(EffectsDone()) << "the rise's offsets run on under the break";
    Run(1400);
    EXPECT_TRUE(EffectsDone());
    ASSERT_NE(Building(), nullptr) << "kept, invisible, until deleted";
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDelete(slot_, &place_), S_OK);
    EXPECT_EQ(Building(), nullptr);

    point_.pointNumber = 4;
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDelete(slot_, &place_), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot_, &place_), E_INVALIDARG);
    place_.point = nullptr;
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot_, &place_), E_INVALIDARG);
    EXPECT_TRUE(Logged("指定された拠点情報が不正です。[Max : 4 / Place : -1]"));
    EXPECT_EQ(TCtrlChild_ArtifactDraw_DeleteEffect(nullptr), E_INVALIDARG);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(ArtifactTaskTest, NoObjectsLoadedNoBuildingAndNoEffectStands) {
    place_.artifacts[0].typeWord = 9;
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot_, &place_), E_FAIL);
    EXPECT_TRUE(Logged("建築物用（通常）のオブジェクトがロードされていません。"));
    EXPECT_EQ(Building(), nullptr);
    EXPECT_EQ(Make(5), E_INVALIDARG);
    ASSERT_EQ(Make(kAppearNone), S_OK);
    EXPECT_EQ(BuildingWork()->m_effect, nullptr);
    EXPECT_EQ(BuildingWork()->m_alpha.GetValue(), 255) << "simply stands";
    EXPECT_TRUE(EffectsDone());
}

}  // namespace
}  // namespace talvenia::game::slg
