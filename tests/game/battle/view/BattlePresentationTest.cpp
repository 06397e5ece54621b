// A battle shown by the animation control: the story's factory installs it,
// the battle waits for its opening, plays every section through it and ends
// when it is gone; after every section the shown values are the battle's.
#include "game/battle/view/BattleAnimePresentation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../logic/BattleFixture.h"
#include "engine/eso/EsoCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/BattleArt.h"
#include "fixtures/BattleArtHud.h"
#include "fixtures/GoldenImage.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/view/BattleAnimeControl.h"
#include "game/battle/view/BattleField.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/gpudraw/SoftwareRasteriser.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

CBattleAnimePresentation* g_shown = nullptr;

// The program's presentation, known to the test while the battle keeps it.
class CWatched : public CBattleAnimePresentation {
public:
    using CBattleAnimePresentation::CBattleAnimePresentation;
    ~CWatched() override { g_shown = nullptr; }
};

std::unique_ptr<IBattlePresentation> MakeWatched(const SBattlePresentationArgs& args) {
    auto p = std::make_unique<CWatched>(args);
    EXPECT_EQ(p->Create(), S_OK);
    g_shown = p.get();
    return p;
}

class BattlePresentationTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The field is drawn on the software device; its pictures come
        // through the worker.
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ASSERT_EQ(g_Graphics.Create(
                      &runtime_, 0, gpu::DeviceType::Hal, &window_,
                      gpu::createflag::SoftwareVertexProcessing | gpu::createflag::Multithreaded,
                      &p, gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, 1, 800, 600, 800, 600, false),
                  S_OK);
        g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ASSERT_EQ(worker_.Start(nullptr, 0), lib::WorkerResult::Done);
        lib::SetAppWorker(&worker_);
        fixtures::WriteBattleArt(dir_.path().string() + "/");
        fixtures::WriteBattleHudArt(dir_.path().string() + "/");
        SetBattlePresentationFactory(&MakeWatched);
    }
    void TearDown() override {
        SetBattlePresentationFactory(nullptr);
        tasks_.controller.Clear();
        engine::ResetEsoState();
        g_shown = nullptr;
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        g_Graphics.Release();
        g_SystemInf = engine::CSystemInf{};
    }
    fixtures::Picture Capture() {
        const gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        fixtures::Picture p{s.Width(), s.Height(), {}};
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                std::uint32_t v;
                std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
                p.pixels.push_back(v | 0xFF000000u);
            }
        return p;
    }
    // A one-member battle against one foe, shown up to the end of its
    // opening (the worker's pictures waited for).
    CTWork_BattleAnimeControl* OpenBattle(std::int32_t field = 2) {
        hero_ = Member(100, 100, {kAttack, 0, 0});
        foe_ = Member(90, 100, {kWeak, 0, 0});
        SParamBattleX params;
        params.turnLimit = 10;
        params.field = field;
        EXPECT_EQ(CreateBattleTask(&battle_, params, Unit({hero_}), Unit({foe_}, true)), S_OK);
        for (int frame = 0; frame < 600; ++frame) {
            (void)TCtrlChild_Battle_DrawStart(battle_);
            (void)tasks_.controller.RunFrame();
            CTWork_BattleAnimeControl* w = Control();
            if (w != nullptr && w->introFinished)
                return w;
        }
        return Control();
    }
    CTWork_BattleAnimeControl* Control() {
        CTWork_BattleAnimeControl* w = nullptr;
        if (g_shown == nullptr || g_shown->IsGone() ||
            Failed(engine::GetTaskWork(g_shown->Task(), &w)))
            return nullptr;
        return w;
    }

    // The most prefetches held at once while the first section is shown;
    // none may be left when it has ended.
    std::size_t PrefetchedInTheFirstSection() {
        CTWork_BattleAnimeControl* w = OpenBattle();
        EXPECT_NE(w, nullptr);
        if (w == nullptr)
            return 0;
        std::size_t most = 0;
        bool played = false;
        for (int frame = 0; frame < 3000 && !(played && w->finished); ++frame) {
            (void)tasks_.controller.RunFrame();
            most = std::max(most, w->cacheLoader.EntryCount());
            played = played || !w->finished;
        }
        EXPECT_TRUE(played && w->finished) << "the first section was shown";
        EXPECT_EQ(w->cacheLoader.EntryCount(), 0u);
        return most;
    }

    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Main")}};
    int window_ = 0;
    lib::CThreadWorker worker_;
    engine::tasktest::ControllerFixture tasks_;
    engine::CTaskInfo* battle_ = nullptr;
    slg::CSLGCharacter* hero_ = nullptr;
    slg::CSLGCharacter* foe_ = nullptr;
};

}  // namespace

TEST_F(BattlePresentationTest, TheShownValuesAreTheBattlesAfterEverySection) {
    slg::CSLGCharacter* hero = Member(100, 100, {kAttack, 0, 0});
    slg::CSLGCharacter* foe = Member(90, 100, {kWeak, 0, 0});
    SParamBattleX params;
    params.turnLimit = 10;
    params.music = 73;
    params.field = 60;
    ASSERT_EQ(CreateBattleTask(&battle_, params, Unit({hero}), Unit({foe}, true)), S_OK);
    std::int32_t result = kBattleRunning;
    int sections = 0;
    bool wasBusy = false;
    bool sawDamage = false;
    for (int frame = 0; frame < 20000 && result == kBattleRunning; ++frame) {
        (void)TCtrlChild_Battle_DrawStart(battle_);
        (void)tasks_.controller.RunFrame();
        result = GetBattleResult(battle_);
        CTWork_BattleAnimeControl* w = Control();
        if (w == nullptr)
            continue;
        if (!w->finished) {
            wasBusy = true;
            if (w->places[4].status.hitPoints < 90 && w->places[4].status.hitPoints > 0)
                sawDamage = true;
            continue;
        }
        if (!wasBusy)
            continue;
        wasBusy = false;
        ++sections;
        for (std::int32_t place = 0; place < kPlaces; ++place) {
            const CFlowChar* f = w->FlowCharAt(place);
            if (f == nullptr || (place & 3) != 0)
                continue;
            EXPECT_EQ(w->places[place].status.hitPoints, f->Hp()) << "place " << place;
            EXPECT_EQ(w->places[place].status.mana, f->mana) << "place " << place;
        }
    }
    EXPECT_EQ(result, kBattleVictory);
    (void)tasks_.controller.RunFrame();
    Forget(foe);
    EXPECT_GT(sections, 2);
    EXPECT_TRUE(sawDamage) << "the hits are counted down while the action plays";
    EXPECT_TRUE(Logged("バトル BGM の番号（73）が不正です。"));
    EXPECT_TRUE(Logged("\"草原.wed\" に変更します。"));
    EXPECT_EQ(g_shown, nullptr) << "the battle's end released it";
}

TEST_F(BattlePresentationTest, AHitFoeFlinchesAndAFallenOneDiesAndStaysDown) {
    ASSERT_NE(OpenBattle(), nullptr);
    std::vector<std::string> played;  // place 4's animations in order
    bool stoppedAfterDeath = false;
    bool downAfterDeath = true;
    std::int32_t result = kBattleRunning;
    for (int frame = 0; frame < 20000 && result == kBattleRunning; ++frame) {
        (void)TCtrlChild_Battle_DrawStart(battle_);
        (void)tasks_.controller.RunFrame();
        result = GetBattleResult(battle_);
        CTWork_BattleAnimeControl* w = Control();
        if (w == nullptr)
            continue;
        CBattleCharaPlay& foe = w->places[4];
        if (played.empty() || played.back() != foe.animation)
            played.push_back(foe.animation);
        const bool died =
            std::find(played.begin(), played.end(), text::Cp932("死亡")) != played.end();
        if (died && !foe.dying) {
            stoppedAfterDeath = stoppedAfterDeath || !foe.Player().IsPlaying();
            downAfterDeath =
                downAfterDeath && foe.dead && !foe.status.active && foe.status.hitPoints == 0;
        }
    }
    EXPECT_EQ(result, kBattleVictory);
    (void)tasks_.controller.RunFrame();
    Forget(foe_);
    const auto at = [&](const std::string& name) {
        return std::find(played.begin(), played.end(), name) - played.begin();
    };
    ASSERT_LT(at(text::Cp932("死亡")), static_cast<std::ptrdiff_t>(played.size()))
        << "the foe died";
    const auto count = static_cast<std::ptrdiff_t>(played.size());
    EXPECT_LT(at(text::Cp932("ダメージ")), count) << "the foe flinched at the first hit";
    EXPECT_LT(at(text::Cp932("ダメージ")), at(text::Cp932("死亡")));
    EXPECT_EQ(played.back(), text::Cp932("死亡")) << "nothing played after the death";
    EXPECT_TRUE(stoppedAfterDeath) << "the death animation ended";
    EXPECT_TRUE(downAfterDeath) << "the fallen foe stayed down";
    EXPECT_EQ(std::count(played.begin(), played.end(), text::Cp932("死亡")), 1);
}

TEST_F(BattlePresentationTest, TheMusicAndFieldNumbersFallBackToTheirDefaults) {
    struct Case {
        std::int32_t music;
        bool playerFirst;
        std::int32_t expected;
    };
    const Case music[] = {
        {0, true, 1}, {0, false, 2}, {255, true, 255}, {72, true, 72}, {73, true, 1}};
    for (const Case& c : music)
        EXPECT_EQ(ResolveBattleMusic(c.music, c.playerFirst), c.expected) << c.music;
    EXPECT_EQ(ResolveBattleField(59), 59);
    EXPECT_EQ(ResolveBattleField(0), 2);
    EXPECT_EQ(ResolveBattleField(60), 2);
}

TEST_F(BattlePresentationTest, TheFieldTableAndItsFallback) {
    struct Case {
        std::int32_t field;
        const char* name;  // null: refused
    };
    const Case cases[] = {
        {1, "街道.wed"}, {2, "草原.wed"}, {58, "ボス汎用.wed"}, {59, "原初_最奥の間.wed"},
        {0, nullptr},    {60, nullptr},   {-1, nullptr}};
    for (const Case& c : cases) {
        std::string name;
        const HRESULT hr = BattleFieldName(c.field, &name);
        if (c.name == nullptr) {
            EXPECT_EQ(hr, E_INVALIDARG) << c.field;
            continue;
        }
        EXPECT_EQ(hr, S_OK) << c.field;
        EXPECT_EQ(name, text::Utf8ToCp932(c.name)) << c.field;
    }
}

TEST_F(BattlePresentationTest, TheCameraFliesInFrom1450To750) {
    struct Case {
        std::int32_t ms;
        bool animate;
        float distance;
    };
    const Case cases[] = {
        {0, true, 1450}, {500, true, 750}, {900, true, 750}, {0, false, 750}, {250, false, 750}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(IntroCameraDistance(c.ms, c.animate), c.distance) << c.ms;
    // The fall is steep at first and slow at the end.
    EXPECT_LT(IntroCameraDistance(33, true), 1450 - 350);
    EXPECT_GT(IntroCameraDistance(466, true), 750);
    SetEsoCameraDistance(1450);
    const engine::EsoCamera& cam = engine::TheEsoCamera();
    EXPECT_NEAR(std::hypot(cam.position.y - cam.target.y, cam.position.z - cam.target.z), 1450,
                0.01);
}

TEST_F(BattlePresentationTest, FocusPointsStandOnTheScreenWhereTheFightersAre) {
    gpu::Matrix view, projection;
    SetUpBattleCamera(&view, &projection);
    const gpu::Matrix screen = BattleScreenTransform(view, projection);
    // The camera's target is the middle of the screen; the left side's
    // attacker stands left of it, the right side's mirrored.
    const gpu::Vector3 centre = gpu::Vec3TransformCoord({0, 0, 0}, screen);
    EXPECT_NEAR(centre.x, 400, 0.5);
    EXPECT_NEAR(centre.y, 300, 0.5);
    const gpu::Vector3 left = gpu::Vec3TransformCoord(StandingPoint(0, 0), screen);
    const gpu::Vector3 right = gpu::Vec3TransformCoord(StandingPoint(1, 0), screen);
    EXPECT_LT(left.x, 400);
    EXPECT_NEAR(left.x + right.x, 800, 0.5);
    // Higher in the world is higher on the screen.
    const gpu::Vector3 up = FocusOffset(19);
    EXPECT_EQ(up.y, 96);
    EXPECT_LT(gpu::Vec3TransformCoord(up, screen).y, centre.y);
    EXPECT_EQ(FocusOffset(18).y, -110);
    EXPECT_EQ(FocusOffset(7).y, 0);
    EXPECT_EQ(SpreadOffset(1, 2).x, 104);
}

TEST_F(BattlePresentationTest, TheFieldLoadsBehindTheOpeningAndIsDrawn) {
    CTWork_BattleAnimeControl* w = OpenBattle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->fieldScene.Loaded());
    EXPECT_TRUE(w->fieldScene.Ready());
    EXPECT_EQ(w->fieldScene.View().fogEnabled, 1);
    EXPECT_FALSE(w->fieldScene.HasOverlay()) << "flicker reduction is off";
    // The opening ends with the camera at rest.
    const engine::EsoCamera& cam = engine::TheEsoCamera();
    EXPECT_NEAR(std::hypot(cam.position.y - cam.target.y, cam.position.z - cam.target.z), 750,
                0.01);
    const gpu::Vector3 left = w->ScreenPoint(0), right = w->ScreenPoint(4);
    EXPECT_LT(left.x, 400);
    EXPECT_GT(right.x, 400);
    EXPECT_TRUE(fixtures::MatchesGolden("battle-field", Capture()));
    // Around a status screen and a device reset the field gives its
    // textures up and takes them back.
    ASSERT_EQ(TCtrlChild_BattleAnime_SuspendField(g_shown->Task()), S_OK);
    EXPECT_TRUE(w->suspended);
    ASSERT_EQ(TCtrlChild_BattleAnime_ResumeField(g_shown->Task()), S_OK);
    EXPECT_FALSE(w->suspended);
    EXPECT_TRUE(w->DeviceLost());
    EXPECT_TRUE(w->DeviceRestored());
    (void)g_Graphics.GetDevicePointer()->Clear(
        0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer, 0xFF000000, 1, 0);
    (void)tasks_.controller.RunFrame();
    const fixtures::Picture after = Capture();
    EXPECT_NE(after.pixels[100 * 800 + 400], 0xFF000000u) << "the sky is drawn again";
    EXPECT_NE(after.pixels[300 * 800 + 400], 0xFF000000u) << "and the grass";
}

TEST_F(BattlePresentationTest, FlickerReductionKeepsAnOverlay) {
    g_SystemInf.SetBattleFlickerReduction(true);
    CTWork_BattleAnimeControl* w = OpenBattle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->fieldScene.HasOverlay());
    EXPECT_EQ(w->fieldScene.FlashFrames(), 0);
    w->fieldScene.NoteFlash();
    EXPECT_EQ(w->fieldScene.FlashFrames(), kFlashHoldFrames);
    for (int i = 0; i < kFlashHoldFrames; ++i)
        (void)tasks_.controller.RunFrame();
    EXPECT_EQ(w->fieldScene.FlashFrames(), 0) << "held five frames after the last flash";
}

TEST_F(BattlePresentationTest, BackgroundLoadingPrefetchesTheTurnsActions) {
    g_SystemInf.SetBattleBackgroundLoad(true);
    EXPECT_GT(PrefetchedInTheFirstSection(), 0u);
}

TEST_F(BattlePresentationTest, WithoutBackgroundLoadingNothingIsPrefetched) {
    EXPECT_EQ(PrefetchedInTheFirstSection(), 0u);
}

TEST_F(BattlePresentationTest, AMissingFieldFailsItsLoadAndFastModeOpensNone) {
    CBattleField fast;
    std::filesystem::remove(dir_.path() / "bf.arc");
    EXPECT_EQ(fast.Load(2, true), S_OK);
    EXPECT_FALSE(fast.Loaded());
    HRESULT error = E_FAIL;
    EXPECT_TRUE(fast.PollTextures(&error)) << "nothing to wait for";
    EXPECT_EQ(error, S_OK);
    CBattleField missing;
    EXPECT_TRUE(Failed(missing.Load(2, false)));
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.Load(60, false), E_INVALIDARG);
}

TEST_F(BattlePresentationTest, ARoleChangeFadesOnlyTheMovedPlaces) {
    CTWork_BattleAnimeControl w;
    w.state = CTWork_BattleAnimeControl::State::Idle;
    for (CBattleCharaPlay& p : w.places) {
        ASSERT_EQ(p.alpha.SetValue(255), S_OK);
        ASSERT_EQ(p.alpha.SetTarget(255), S_OK);
    }
    EXPECT_EQ(w.ChangeRoles(false, {0, 1, 2}), S_OK);
    EXPECT_TRUE(w.finished) << "an unchanged order finishes at once";
    EXPECT_EQ(w.state, CTWork_BattleAnimeControl::State::Idle);
    EXPECT_EQ(w.ChangeRoles(false, {0, 1, 3}), E_INVALIDARG);
    // The defence is shown on the right: places 4 to 6.
    ASSERT_EQ(w.ChangeRoles(false, {0, 2, 1}), S_OK);
    EXPECT_FALSE(w.finished);
    int frames = 0;
    std::int32_t lowest = 255;
    while (!w.finished && frames < 100) {
        ASSERT_EQ(w.Step(), S_OK);
        ++frames;
        EXPECT_EQ(w.places[4].alpha.Value(), 255) << "position 0 stays";
        lowest = std::min(lowest, w.places[5].alpha.Value());
    }
    EXPECT_TRUE(w.finished);
    EXPECT_EQ(lowest, 0) << "the moved places faded out";
    // 510 a second: half a second out, half a second in.
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 34);
    for (int place : {5, 6})
        EXPECT_EQ(w.places[place].alpha.Value(), 255) << place;
    EXPECT_EQ(w.places[0].alpha.Value(), 255);
}

TEST_F(BattlePresentationTest, ATargetWithNobodyOnEitherSideIsSkipped) {
    CTWork_BattleAnimeControl w;
    EXPECT_EQ(w.TargetPlace(1), -1);
    EXPECT_TRUE(Logged("オフェンスとディフェンスの参照ミス"));
}

TEST_F(BattlePresentationTest, SteeringANodeWithoutTheControlNeverHangsTheBattle) {
    engine::CTaskInfo* bare = tasks_.Add(nullptr, "bare");
    EXPECT_TRUE(TCtrlChild_BattleAnime_IsFinished(bare));
    EXPECT_FALSE(TCtrlChild_BattleAnime_IsIntroFinished(bare));
    EXPECT_TRUE(TCtrlChild_BattleAnime_IsFinished(nullptr));
    EXPECT_EQ(TCtrlChild_BattleAnime_End(nullptr), E_INVALIDARG);
    EXPECT_TRUE(Failed(TCtrlChild_BattleAnime_Start(bare)));
}

}  // namespace talvenia::game::battle
