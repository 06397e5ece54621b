// The buildings: which objects and appear of each type, the place check
// (a place without its record refused like a too-large id), the scenes'
// object count and blend defaults, and a building's drop-in, rise-in and
// break under its effect, driven by the artifact task.
#include "game/slg/display/ArtifactDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SlgDisplayFixture.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/SlgArtifactArt.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/VoskWriter.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Type 3 takes three objects, from index 2 to 4, so type 4 starts at 5. From there each listed
// type up to 12 has one object at its own number plus 1. Type 13 comes from the special scene and
// counts from 0 again, while 0 and 14 have no objects.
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
        // 7 is no mode of its own and is resolved by type, just like kAppearByType.
        EXPECT_EQ(ResolveArtifactAppearMode(7, c.type), c.mode) << c.type;
    }
    // Below 4 the mode given holds; 3 is no effect like 0.
    EXPECT_EQ(ResolveArtifactAppearMode(kAppearDrop, 1), kAppearDrop);
    // Type 9 would drop in by itself, so this shows that a mode given by the caller wins over that
    // of the type.
    EXPECT_EQ(ResolveArtifactAppearMode(kAppearRise, 9), kAppearRise);
    EXPECT_EQ(ResolveArtifactAppearMode(3, 1), kAppearNone);

    CSLGPlace place;
    place.artifacts[0].typeWord = 3;
    EXPECT_EQ(DrawnArtifactType(place), 3u);
    // The word holds the type together with flag bits, so it must not be compared with a type
    // number before the flags are dealt with.
    place.artifacts[0].typeWord = 3 | kSummoningBit;
    EXPECT_EQ(DrawnArtifactType(place), 0u) << "not drawn while summoned";
    // Type 14 has no objects in the table above, so it counts as nothing to draw.
    place.artifacts[0].typeWord = 14;
    EXPECT_EQ(DrawnArtifactType(place), 0u);
}

class ArtifactCheckTest : public AdvPart::advtest::AdvFixture {};

TEST_F(ArtifactCheckTest, PlacesOutsideTheSlotsAreRefused) {
    SSLGPoint point;
    CSLGPlace place;
    place.point = &point;
    // With four slots the valid numbers are 0 to 3, so 3 is the last accepted and 4 the first
    // refused. The log gives the limit and the number found.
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
        // Set again for every case. Without the record, the number stored in point no longer
        // counts and the place answers -1.
        place.point = c.withRecord ? &point : nullptr;
        EXPECT_EQ(CheckArtifactPlace(&place, 4), c.hr) << c.id;
        if (c.logged != nullptr) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
    }
    // A null place is refused before its number is read and gets a message of its own.
    EXPECT_EQ(CheckArtifactPlace(nullptr, 4), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数エラー"));
}

TEST_F(ArtifactCheckTest, ShortScenesAndBlendDefaults) {
    const char* label = text::Cp932("拠点用オブジェクト１");
    EXPECT_EQ(CheckArtifactObjectCount(label, 15, 15), S_OK);
    // The code for invalid data. One object too few is enough to refuse the scene, since the types
    // address their objects by fixed index.
    EXPECT_EQ(CheckArtifactObjectCount(label, 14, 15), static_cast<HRESULT>(0x8007000D));
    EXPECT_TRUE(Logged(
        "建築物用 (拠点用オブジェクト１) のオブジェクトの個数が足りない。object = 14 / 期待 = 15"));
    const struct {
        // Two parts of the flags are filled in separately, each only if it is empty. 0 gains both
        // and becomes 0x1010000, 0x20000 gains just the upper one, 0x2020000 has both and stays.
        // The low bits pass through, as the 5 in 0x4000005 shows.
        std::uint32_t in, out;
    } blends[] = {{0, 0x1010000},         {0x20000, 0x1020000},   {0x40000, 0x1040000},
                  {0x2000000, 0x2010000}, {0x4000005, 0x4010005}, {0x2020000, 0x2020000}};
    for (const auto& b : blends)
        EXPECT_EQ(ArtifactBlendDefaults(b.in), b.out) << std::hex << b.in;
}

using displaytest::g_codes;
using displaytest::RecordChild;

// Sets up what the drawing task needs to load: the sample map's files in the test folder and a
// parent task that records the codes its children report.
class ArtifactLoadTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        // The list is a global shared with other tests, so old codes would spoil the count of
        // ready reports.
        g_codes.clear();
        fixtures::WriteSlgSampleMap(dir_.path().string() + "/");
        parent_ = tasks_->Add(Root(), "map", 1);
        parent_->SetNotifyFunc(&RecordChild);
    }
    void TearDown() override {
        // The tasks go first, so that none is left to use the globals and textures released below.
        tasks_->controller.Clear();
        SLGResetGlobals();
        SLGReleaseEffectTextures();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    // "WED.arc" with the two building scenes as given.
    void WriteScenes(const fixtures::SceneFile& normal, const fixtures::SceneFile& special,
                     bool withSpecial = true) {
        // Replaces the archive from SetUp, so call it before the task is made. The special scene
        // can be left out to test a missing member.
        std::vector<fixtures::VoskMember> members = {{kArtifactScene, normal.Build()}};
        if (withSpecial)
            members.push_back({kArtifactSpecialScene, special.Build()});
        fixtures::WriteFileBytes(dir_.File("WED.arc"), fixtures::BuildVoskArchive(members).bytes);
    }
    // Gives null when there is no task, and also when its work is of another type.
    CWork_ArtifactDraw* Work() {
        return slot_ != nullptr ? dynamic_cast<CWork_ArtifactDraw*>(slot_->GetWork()) : nullptr;
    }
    // Loading is spread over frames, so the task is stepped until it runs or the limit of 100 is
    // used up.
    bool Loaded() {
        return Until([&] { return IsArtifactDrawRunning(slot_); }, 100);
    }
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

TEST_F(ArtifactLoadTest, BothScenesLoadBlendedAndReportReadyOnce) {
    ASSERT_EQ(TMakeArtifactDraw(parent_, &slot_), S_OK);
    EXPECT_EQ(slot_->GetMovePriority(), kArtifactMovePriority);
    EXPECT_EQ(slot_->GetDrawPriority(), kArtifactDrawPriority);
    // Surrender and restore wait for the textures.
    EXPECT_EQ(TCtrlChild_ArtifactDraw_SurrenderReleaseTesture(slot_), S_OK);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_RestorTexture(slot_), S_OK);
    ASSERT_TRUE(Loaded());
    // Runs on after loading, so that a second ready report would show up in the count below.
    Step(20);
    EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), kArtifactReady), 1);
    CWork_ArtifactDraw* work = Work();
    ASSERT_NE(work, nullptr);
    // These are the counts that the types rely on; a scene with fewer is refused before the task
    // reports ready.
    EXPECT_EQ(work->m_sceneArtifact.GetObjectCount(), 15);
    EXPECT_EQ(work->m_sceneArtifact2.GetObjectCount(), 1);
    engine::CRenderMaterialTable& materials = work->m_sceneArtifact.Renderer().Scene().Materials();
    // Without this the loop below would pass on an empty table and prove nothing.
    ASSERT_GT(materials.Count(), 0u);
    for (std::size_t i = 0; i < materials.Count(); ++i)
        EXPECT_EQ(materials.SelectIndex(i)->flags & 0x1010000u, 0x1010000u) << i;
    // With the textures loaded, the full round is tried: order the release, release, then restore.
    EXPECT_EQ(TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder(slot_), S_OK);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_SurrenderReleaseTesture(slot_), S_OK);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_RestorTexture(slot_), S_OK);
    // A device reset: drawing stops and comes back.
    engine::EnableTask(slot_);
    EXPECT_TRUE(slot_->CallLostDevice());
    EXPECT_FALSE(slot_->IsDrawEnabled());
    EXPECT_TRUE(slot_->CallResetDevice());
    EXPECT_TRUE(slot_->IsDrawEnabled());
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(ArtifactLoadTest, MissingShortOrDamagedScenesStopTheTaskUnready) {
    fixtures::SceneFile normal = fixtures::SampleArtifactSceneFile();
    fixtures::SceneFile special = fixtures::SampleSpecialArtifactSceneFile();
    fixtures::SceneFile fourteen = normal;
    // Objects and meshes are cut together, so the scene stays consistent in itself and fails on
    // its count alone.
    fourteen.objects.resize(14);
    fourteen.meshes.resize(14);
    fixtures::SceneFile none = special;
    none.objects.clear();
    none.meshes.clear();
    fixtures::SceneFile damaged = normal;
    // Objects and meshes stay complete here. Only a stored digest is replaced, so the failure
    // comes from loading and not from the count.
    damaged.digests["SURF"] = "00000000000000000000000000000000";
    // Each row names two messages because a failure is logged where it happens and again by the
    // step that called it.
    const struct {
        const fixtures::SceneFile* normal;
        const fixtures::SceneFile* special;
        bool withSpecial;
        HRESULT hr;
        const char* first;
        const char* then;
    } cases[] = {
        {&normal, &special, false, E_FAIL, "m_sceneArtifact2.OpenFile() の実行に失敗。",
         "拠点用オブジェクトファイルのオープンに失敗"},
        {&fourteen, &special, true, static_cast<HRESULT>(0x8007000D),
         "建築物用 (拠点用オブジェクト１) のオブジェクトの個数が足りない。object = 14 / 期待 = 15",
         "拠点表示用のオブジェクトロードに失敗しました。"},
        {&normal, &none, true, static_cast<HRESULT>(0x8007000D),
         "建築物用 (拠点用オブジェクト２) のオブジェクトの個数が足りない。object = 0 / 期待 = 1",
         "CheckSceneCtrl() の実行に失敗。"},
        {&damaged, &special, true, E_FAIL, "m_sceneArtifact.LoadObject() の実行に失敗",
         "拠点表示用のオブジェクトロードに失敗しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The files are written before the task is made, since it opens the archive by itself.
        WriteScenes(*c.normal, *c.special, c.withSpecial);
        hooks_.fatal.clear();
        g_codes.clear();
        ASSERT_EQ(TMakeArtifactDraw(parent_, &slot_), S_OK);
        Step(20);
        // One frame more, to see that a stopped task does not report ready later on.
        Step(20);
        EXPECT_TRUE(Logged(c.first));
        EXPECT_TRUE(Logged(c.then));
        ASSERT_FALSE(hooks_.fatal.empty());
        // The exact code is compared only for a wrong object count. For the other failures it is
        // enough that the fatal list is not empty.
        if (c.hr != E_FAIL) {
            EXPECT_EQ(hooks_.fatal.back(), c.hr);
        }
        EXPECT_FALSE(IsArtifactDrawRunning(slot_));
        EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), kArtifactReady), 0);
        engine::FinishTask(slot_);
        // The finished task is forgotten by hand, and one frame passes before the next case makes
        // its own.
        slot_ = nullptr;
        Step(20);
    }
}

// Goes one step further than the loading tests: the effect textures are loaded too, the task has
// four slots, and place_ is a place with number 2.
class ArtifactTaskTest : public ArtifactLoadTest {
protected:
    void SetUp() override {
        ArtifactLoadTest::SetUp();
        ASSERT_EQ(StartupArtifactEffects(), S_OK);
        ASSERT_EQ(LoadArtifactEFTexture(), S_OK);
        ASSERT_EQ(TMakeArtifactDraw(parent_, &slot_), S_OK);
        work_ = Work();
        ASSERT_NE(work_, nullptr);
        ASSERT_EQ(work_->Init(4), S_OK);
        ASSERT_TRUE(Loaded());
        HRESULT error = S_OK;
        // The effect frames load in the background, so the test steps on until they are there. A
        // building made earlier could find no frames.
        ASSERT_TRUE(Until([&] { return ArtifactEffectTextures().IsLoadingFinished(&error); }));
        // This number picks the slot. Building() reads slot 2, so the two must change together.
        point_.pointNumber = 2;
        place_.point = &point_;
    }
    // Goes in steps of 20 ms, so a time that is not a multiple of 20 is rounded up.
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20)
            Step(20);
    }
    // Returned by reference, so that creating a building fills the real slot and a deletion shows
    // up as null.
    CTaskInfo*& Building() { return work_->m_slots[2]; }
    CWork_DrawArtifact* BuildingWork() {
        return Building() != nullptr ? dynamic_cast<CWork_DrawArtifact*>(Building()->GetWork())
                                     : nullptr;
    }
    // Skips the lookup by type: the objects and the mode go straight to the building, so the tests
    // need no matching type on the place.
    HRESULT Make(std::uint32_t mode) {
        return ArtifactBuilding_Create(&Building(), mode, &place_, objects_, 5, nullptr,
                                       &ArtifactEffectTextures());
    }
    // S_FALSE means finished here. It is a success code itself, so the answer has to be compared
    // with it and not merely tested for success.
    bool EffectsDone() { return TCtrlChild_ArtifactDraw_IsEffectFinished(slot_) == S_FALSE; }

    CWork_ArtifactDraw* work_ = nullptr;
    SSLGPoint point_;
    CSLGPlace place_;
    engine::CRenderObject a_, b_;
    // Two of five are set. The first null ends what is drawn, even though the building is told of
    // five.
    engine::CRenderObject* objects_[5] = {&a_, &b_, nullptr, nullptr, nullptr};
};

TEST_F(ArtifactTaskTest, ADropInWaitsForTheEffectToOpenThenLandsIn600Ms) {
    ASSERT_EQ(Make(kAppearDrop), S_OK);
    CWork_DrawArtifact* b = BuildingWork();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nObjects, 5u);
    EXPECT_EQ(b->lpDrawObject[2], nullptr) << "drawn up to the first null";
    ASSERT_NE(b->m_effect, nullptr);
    auto* effect = dynamic_cast<CWork_DrawArtifactEffect*>(b->m_effect->GetWork());
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->m_quad.Object().mesh, nullptr);
    EXPECT_NE(effect->Frame(0), nullptr) << "the frames are on the device while it runs";
    EXPECT_EQ(effect->Frame(45), nullptr);
    EXPECT_FALSE(EffectsDone());
    EXPECT_EQ(b->m_alpha.GetValue(), 0);
    // The times add up over the test. At 1180 ms the effect is still opening, and the building
    // must not be visible yet.
    Run(1180);
    EXPECT_EQ(b->m_alpha.GetValue(), 0) << "waits while the effect opens";
    // Now 1240 ms in, just past the opening, so the fall has begun but has hardly moved.
    Run(60);
    ASSERT_TRUE(IsArtifactEffectHolding(b->m_effect)) << "opened after 1200 ms";
    EXPECT_EQ(effect->m_nPhase, 1);
    EXPECT_GT(effect->m_quad.Object().rotationOffset.y, 0.0f) << "the circle turns";
    // Now 1560 ms in, about halfway through the 600 ms fall that starts at 1200: partly visible
    // and still above its place.
    Run(320);
    EXPECT_GT(b->m_alpha.GetValue(), 0);
    EXPECT_GT(b->m_offset[1].GetValue(), 0.0f) << "still above the ground";
    // Now 1900 ms in, past the 1800 at which opening and fall are over. The building has landed
    // and is opaque, but its effect still runs.
    Run(340);
    EXPECT_EQ(b->m_alpha.GetValue(), 255);
    EXPECT_FLOAT_EQ(b->m_offset[1].GetValue(), 0.0f);
    EXPECT_FALSE(EffectsDone()) << "the effect closes over 1000 ms";
    // At 3000 ms the closing is over too. The building stays, but it must let go of the effect's
    // pointer once that task has ended.
    Run(1100);
    EXPECT_TRUE(EffectsDone());
    EXPECT_EQ(b->m_effect, nullptr);
    EXPECT_EQ(ArtifactEffectTextures().GetTexture(0), nullptr)
        << "the frames leave the device with the effect";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(ArtifactTaskTest, BreakTakesOverAnAppearEffectAndLeavesTheBuildingInvisible) {
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot_, &place_), S_OK) << "empty slot";
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDelete(slot_, &place_), S_OK) << "empty slot";
    ASSERT_EQ(Make(kAppearRise), S_OK);
    CWork_DrawArtifact* b = BuildingWork();
    // The rise starts 250 below the ground; index 1 of the offsets is the height.
    EXPECT_FLOAT_EQ(b->m_offset[1].GetStartValue(), -250.0f);
    Run(100);
    // Kept for the comparison below, which shows that the break turns this very task into the
    // burst and does not make a second one.
    CTaskInfo* effect = b->m_effect;
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot_, &place_), S_OK);
    Step(20);
    EXPECT_EQ(b->m_effect, effect) << "the running effect reused as the burst";
    auto* burst = dynamic_cast<CWork_DrawArtifactEffect*>(effect->GetWork());
    ASSERT_NE(burst, nullptr);
    // About 320 ms after the break the first rings have started, while the building is fading but
    // can still be seen.
    Run(300);
    EXPECT_GE(burst->m_ring.GetValue(), 1);
    EXPECT_GT(b->m_alpha.GetValue(), 0);
    // Now 1720 ms after the break, past the 1600 of the burst, and the building has faded out.
    Run(1400);
    EXPECT_TRUE(IsArtifactEffectDone(effect)) << "the last ring ends 1600 ms after the break";
    EXPECT_EQ(b->m_alpha.GetValue(), 0);
    // The finish also waits for the building's own movement, so a finished burst alone is not
    // enough.
    EXPECT_FALSE(EffectsDone()) << "the rise's offsets run on under the break";
    Run(1400);
    EXPECT_TRUE(EffectsDone());
    ASSERT_NE(Building(), nullptr) << "kept, invisible, until deleted";
    // A break only hides the building. Deleting it is a separate call, and that one empties the
    // slot.
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDelete(slot_, &place_), S_OK);
    EXPECT_EQ(Building(), nullptr);

    // With four slots, 4 is one past the last, and deleting and drawing must both refuse it before
    // they touch the slots.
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
    // This work has slots but no scenes. The creation must fail on the missing objects and leave
    // the slot empty.
    CWork_ArtifactDraw unloaded;
    ASSERT_EQ(unloaded.Init(4), S_OK);
    EXPECT_EQ(ArtifactTask_Create(unloaded, kAppearByType, &place_), E_FAIL);
    EXPECT_TRUE(Logged("建築物用（通常）のオブジェクトがロードされていません。"));
    EXPECT_EQ(unloaded.m_slots[2], nullptr);
    // The building takes modes that are already resolved and refuses 5, whereas
    // ResolveArtifactAppearMode turns such a number into the mode of the type.
    EXPECT_EQ(Make(5), E_INVALIDARG);
    // The refused call above left slot 2 free, so the building can be made there. Without an
    // effect it is opaque from the first moment.
    ASSERT_EQ(Make(kAppearNone), S_OK);
    EXPECT_EQ(BuildingWork()->m_effect, nullptr);
    EXPECT_EQ(BuildingWork()->m_alpha.GetValue(), 255) << "simply stands";
    EXPECT_TRUE(EffectsDone());
}

// The sample map's buildings: standing from the start where its data puts
// them, rising in once a summoning completes, breaking away.
class ArtifactMapTest : public displaytest::SlgDisplayMapTest {
protected:
    // The position of the building task among the map's child tasks. It has to follow any change
    // in their order.
    static constexpr std::int32_t kArtifactSlot = 4;
    CTaskInfo* Task() { return SlgChildSlots()[kArtifactSlot]; }
    CWork_ArtifactDraw* Work() {
        return Task() != nullptr ? dynamic_cast<CWork_ArtifactDraw*>(Task()->GetWork()) : nullptr;
    }
    // Null can mean an unknown place, a drawing task that does not exist, or a place without a
    // building.
    CWork_DrawArtifact* BuildingOf(const char* name) {
        CSLGPlace* place = SLGPlaceCtrl().FindPlace(name);
        if (place == nullptr || Work() == nullptr)
            return nullptr;
        // The point number is used as the slot index directly, which relies on there being one
        // slot per place, as the test checks first.
        CTaskInfo* node = Work()->m_slots[static_cast<std::size_t>(place->GetPointNumber())];
        return node != nullptr ? dynamic_cast<CWork_DrawArtifact*>(node->GetWork()) : nullptr;
    }
};

TEST_F(ArtifactMapTest, BuildingsStandRiseAndBreakOnTheSampleMap) {
    ToTurn();
    ASSERT_NE(Work(), nullptr);
    ASSERT_TRUE(IsArtifactDrawRunning(Task()));
    EXPECT_EQ(Work()->m_nSlotCount, static_cast<std::uint32_t>(SLGPlaceCtrl().GetPlaceCount()));
    CWork_DrawArtifact* standing = BuildingOf("southwest");
    CWork_DrawArtifact* row = BuildingOf("west");
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(standing->m_effect, nullptr) << "standing from the start";
    EXPECT_EQ(standing->m_alpha.GetValue(), 255);
    // The row is drawn up to the first null, so index 2 must be set and index 3 must be null.
    EXPECT_NE(row->lpDrawObject[2], nullptr) << "type 3 draws three objects";
    EXPECT_EQ(row->lpDrawObject[3], nullptr);
    EXPECT_EQ(BuildingOf("north"), nullptr);
    // 2600 ms pass before the picture is taken. The golden images depend on the elapsed time, so
    // changing the steps changes what they must show.
    for (int i = 0; i < 26; ++i)
        Step(100);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-buildings", Capture()));

    // A summoned drop-in type gets its building once the summoning ends.
    CSLGPlace* summoned = SLGPlaceCtrl().FindPlace("northeast");
    ASSERT_NE(summoned, nullptr);
    summoned->artifacts[0] = {9 | kSummoningBit, 1, 1};
    // While the summoning bit is set, the place counts as having no building at all.
    EXPECT_EQ(DrawnArtifactType(*summoned), 0u);
    summoned->artifacts[0].typeWord = 9;
    // Clearing the bit does not make the building by itself in this test; the draw call does, and
    // it takes the mode from the type.
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(Task(), summoned), S_OK);
    CWork_DrawArtifact* dropped = BuildingOf("northeast");
    ASSERT_NE(dropped, nullptr);
    EXPECT_FLOAT_EQ(dropped->m_offset[1].GetStartValue(), 200.0f) << "types 8-12 drop in";
    // 1600 ms after the start, between the opening at 1200 and the landing at 1800, so the picture
    // catches the building in its fall.
    for (int i = 0; i < 20; ++i)
        Step(80);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-artifact-dropin", Capture()));
    // Another 3200 ms let the landing and the closing effect run out, so the break below starts
    // with nothing else moving.
    for (int i = 0; i < 40; ++i)
        Step(80);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_IsEffectFinished(Task()), S_FALSE);

    // A break: the burst over the building as it fades.
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(Task(), SLGPlaceCtrl().FindPlace("southwest")),
              S_OK);
    // 640 ms into the 1600 ms burst, so rings and the fading building are both in the picture.
    for (int i = 0; i < 8; ++i)
        Step(80);
    // This building stood without an effect, so the break had to make one and could not take over
    // a running one.
    EXPECT_NE(standing->m_effect, nullptr);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-artifact-break", Capture()));
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
