// A battle shown by the animation control: the story's factory installs it,
// the battle waits for its opening, plays every section through it and ends
// when it is gone; after every section the shown values are the battle's.
#include "game/battle/view/BattleAnimePresentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "../logic/BattleFixture.h"
#include "engine/eso/EsoCamera.h"
#include "engine/eso/EsoObject.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/BattleArt.h"
#include "fixtures/BattleArtHud.h"
#include "fixtures/BattleWordWriter.h"
#include "fixtures/Bytes.h"
#include "fixtures/VoskWriter.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/QuietPartyWindow.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TestGraphics.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/view/BattleAnimeControl.h"
#include "game/battle/view/BattleField.h"
#include "game/battle/view/BattleMessage.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpudraw/SoftwareRasteriser.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

CBattleAnimePresentation* g_shown = nullptr;

// The frame clock of a battle run: every frame lasts 33 ms.
std::uint32_t g_now = 0;
std::uint32_t RunClock() {
    return g_now;
}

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

// The hero's activation from the first position on the foes at positions
// (1..3), 5 each.
SActionEntry HeroHits(std::initializer_list<std::int32_t> positions) {
    SActionEntry e;
    e.kind = kEntryActivation;
    e.offence = 1;
    e.position = 1;
    for (const std::int32_t position : positions) {
        STargetRecord& r = e.targets[e.targetCount++];
        r.flags = targetbit::kValue;
        r.position = position;
        r.value = 5;
    }
    return e;
}

class BattlePresentationTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The field is drawn on the software device; its pictures come
        // through the worker.
        ASSERT_EQ(graphics_.Create(), S_OK);
        g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ASSERT_EQ(worker_.Start(nullptr, 0), lib::WorkerResult::Done);
        lib::SetAppWorker(&worker_);
        fixtures::WriteBattleArt(dir_.path().string() + "/");
        fixtures::WriteBattleHudArt(dir_.path().string() + "/");
        SetBattlePresentationFactory(&MakeWatched);
    }
    void TearDown() override {
        if (fonts_)
            engine::ReleaseFonts();
        SetBattlePresentationFactory(nullptr);
        tasks_.controller.Clear();
        engine::ResetEsoState();
        g_shown = nullptr;
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        g_Graphics.Release();
        g_SystemInf = engine::CSystemInf{};
    }
    // Lines for the test's members (speaker number 0): three long ones
    // for every entry, some 4 seconds; and the faces to write them with.
    void GiveTheMembersWords() {
        RegisterFonts();
        g_SystemInf.SetBattleShowLines(true);
        fixtures::BattleWordParts parts;
        fixtures::BattleWordMessage line;
        line.lines.assign(3, text::Utf8ToCp932("いざ参らん、この剣にかけて勝利をつかむのだ"));
        parts.groups.push_back({fixtures::BattleWordUnit{1, 0, line}});
        for (int entry = 0; entry < 16; ++entry)
            parts.entries.push_back({{0}, std::nullopt});
        std::vector<fixtures::VoskMember> words = fixtures::BattleWordMembers();
        words.push_back({"bw000.cd", fixtures::BattleWordFile(parts)});
        fixtures::WriteFileBytes(dir_.path().string() + "/bw.bin",
                                 fixtures::BuildVoskArchive(words).bytes);
    }
    // The built-in faces, for the panels' names and the line window's text.
    void RegisterFonts() {
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(engine::TheFontTable().Register(&engine::BuiltInFontRows()[i], nullptr),
                      S_OK);
        fonts_ = true;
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
        // Timed frames: the opening's role lamps end in their own time.
        lib::TheFrameTimer().SetClock(&RunClock);
        CTWork_BattleAnimeControl* w = nullptr;
        for (int frame = 0; frame < 600 && (w == nullptr || !w->introFinished); ++frame) {
            (void)TCtrlChild_Battle_DrawStart(battle_);
            lib::TheFrameTimer().Update();
            (void)tasks_.controller.RunFrame();
            g_now += 33;
            lib::TheFrameTimer().MarkFrameEnd();
            w = Control();
        }
        lib::TheFrameTimer().SetClock(nullptr);
        return w;
    }
    // The battle between a and b, shown up to the end of its opening (null
    // when it does not get there).
    CTWork_BattleAnimeControl* OpenBattleOf(slg::CSLGUnit* a, slg::CSLGUnit* b) {
        SParamBattleX params;
        params.turnLimit = 10;
        EXPECT_EQ(CreateBattleTask(&battle_, params, a, b), S_OK);
        CTWork_BattleAnimeControl* w = nullptr;
        for (int frame = 0; frame < 600 && (w == nullptr || !w->introFinished); ++frame) {
            (void)TCtrlChild_Battle_DrawStart(battle_);
            (void)tasks_.controller.RunFrame();
            w = Control();
        }
        return w != nullptr && w->introFinished ? w : nullptr;
    }
    // Three members of hp, each with its skill on the row of its position.
    slg::CSLGUnit* Trio(std::int32_t hp, std::array<std::int32_t, 3> skills, bool enemy = false) {
        return Unit({Member(hp, hp, {skills[0], 0, 0}), Member(hp, hp, {0, skills[1], 0}),
                     Member(hp, hp, {0, 0, skills[2]})},
                    enemy);
    }
    // Runs a battle to its end (at most 20000 frames), calling watch with
    // the control and its cockpit after every frame they exist; the result.
    template <class Watch>
    std::int32_t RunBattle(const SParamBattleX& params, slg::CSLGUnit* a, slg::CSLGUnit* b,
                           Watch&& watch) {
        EXPECT_EQ(CreateBattleTask(&battle_, params, a, b), S_OK);
        lib::TheFrameTimer().SetClock(&RunClock);
        std::int32_t result = kBattleRunning;
        for (int frame = 0; frame < 20000 && result == kBattleRunning; ++frame) {
            (void)TCtrlChild_Battle_DrawStart(battle_);
            lib::TheFrameTimer().Update();
            (void)tasks_.controller.RunFrame();
            g_now += 33;
            lib::TheFrameTimer().MarkFrameEnd();
            result = GetBattleResult(battle_);
            CTWork_BattleAnimeControl* w = Control();
            CTWork_BattleCockpit* c = nullptr;
            if (w != nullptr && Succeeded(engine::GetTaskWork(w->cockpit, &c)))
                watch(*w, *c);
        }
        (void)tasks_.controller.RunFrame();
        lib::TheFrameTimer().SetClock(nullptr);
        return result;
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

    // The battle's attack phase between a and b, and the control's copy of
    // the same sides taking each action it stored; the copy's values before
    // the phase in *before (the attacker's four values).
    void ReplayAttack(CTWork_BattleAnimeControl& w, CTimingflow& battle, slg::CSLGUnit* a,
                      slg::CSLGUnit* b, std::int32_t (&before)[4]) {
        battle.Build(SParamBattleX(), a, b);
        w.snapshot.Build(SParamBattleX(), a, b);
        for (int side = 0; side < 2; ++side)
            w.single[side] = w.SideOf(side)->single;
        w.RefreshFromSnapshot();
        std::copy(std::begin(w.FlowCharAt(0)->Status()->values),
                  std::end(w.FlowCharAt(0)->Status()->values), before);
        battle.RunAttack();
        std::int32_t stored = 0;
        ASSERT_EQ(StoreBattleActions(battle.Entries(), battle.EntryCount(), 1, w.actions, &stored),
                  S_OK);
        for (std::int32_t i = 0; i < stored; ++i)
            w.ApplyToSnapshot(w.actions[i]);
    }

    fixtures::CTestGraphics graphics_;
    lib::CThreadWorker worker_;
    engine::tasktest::ControllerFixture tasks_;
    fixtures::QuietPartyWindow partyWindow_;
    engine::CTaskInfo* battle_ = nullptr;
    slg::CSLGCharacter* hero_ = nullptr;
    slg::CSLGCharacter* foe_ = nullptr;
    bool fonts_ = false;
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
        // The control's own copy has reached the battle's state.
        CBattle* b = nullptr;
        ASSERT_EQ(engine::GetTaskWork(battle_, &b), S_OK);
        if (b->flow == nullptr)
            continue;
        for (std::int32_t place = 0; place < kPlaces; ++place) {
            SFlowSide& side = place / 4 == w->offenceSide ? b->flow->Offence() : b->flow->Defence();
            const CFlowChar* f = side.At((place & 3) + 1);
            // A single side is shown at its first position only.
            if (f == nullptr || !f->IsPresent() || (place & 3) == 3 ||
                (w->single[place / 4] && (place & 3) != 0))
                continue;
            EXPECT_EQ(w->FlowCharAt(place)->Hp(), f->Hp()) << "place " << place;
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
    // Where the camera closed in while the foe fell, and where the foe stood.
    float closedTo = 0;
    float closedX = 0;
    float foeX = 0;
    float reachedX = 0;  // the camera's look-at at the death's last frame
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
        if (const engine::EsoCameraMove& m = engine::TheEsoCamera().move; m.active && foe.dying) {
            closedTo = m.distance;
            closedX = m.toTarget.x;
            foeX = foe.Player().Root()->transform.GetPosition().x;
        }
        if (w->state == CTWork_BattleAnimeControl::State::DeathWait)
            reachedX = engine::TheEsoCamera().target.x;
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
    EXPECT_EQ(closedTo, 600.0f) << "the camera closed in on the one side's loss";
    EXPECT_NEAR(closedX, foeX, 0.01f);
    EXPECT_NE(foeX, 0.0f);
    EXPECT_NEAR(reachedX, closedX, std::abs(closedX) / 10)
        << "the next action waited for the camera to close in";
    EXPECT_FALSE(engine::TheEsoCamera().move.active);
    EXPECT_NEAR(engine::TheEsoCamera().target.x, 0.0f, 0.01f) << "and returned when it lay";
    EXPECT_EQ(std::count(played.begin(), played.end(), text::Cp932("死亡")), 1);
}

// With the settings' no-attack-animation mode no action plays its actor's
// animation: the damage is shown at once and the hit lamps are waited for;
// the fighters still flinch and fall, and the battle ends as it would.
TEST_F(BattlePresentationTest, TheNoAttackAnimationModePlaysNoActorAnimation) {
    g_SystemInf.SetBattleAnimationMode(1);
    slg::CSLGCharacter* foe = Member(90, 100, {kWeak, 0, 0});
    SParamBattleX params;
    params.turnLimit = 10;
    params.field = 2;
    const std::string kinds[] = {text::Cp932("待機"), text::Cp932("ダメージ"), text::Cp932("死亡")};
    std::vector<std::string> others;  // any other animation a place played
    int playing = 0;
    int skipped = 0;
    const std::int32_t result = RunBattle(
        params, Unit({Member(100, 100, {kAttack, 0, 0})}), Unit({foe}, true),
        [&](CTWork_BattleAnimeControl& w, CTWork_BattleCockpit&) {
            using State = CTWork_BattleAnimeControl::State;
            playing += w.state == State::ActionPlaying ? 1 : 0;
            skipped += w.state == State::SkipAnimation ? 1 : 0;
            for (const CBattleCharaPlay& place : w.places)
                if (!place.animation.empty() && std::find(std::begin(kinds), std::end(kinds),
                                                          place.animation) == std::end(kinds))
                    others.push_back(place.animation);
        });
    EXPECT_EQ(result, kBattleVictory);
    Forget(foe);
    EXPECT_EQ(playing, 0) << "no frame of an actor's animation";
    EXPECT_GT(skipped, 0);
    EXPECT_TRUE(others.empty()) << others.front();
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
    // The pool's one draw reaches every fighter: each player's root hangs
    // under the pool's root.
    for (const std::int32_t place : {0, 4}) {
        const engine::CTest3DObject* root = w->places[place].Player().Root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->parent, engine::EsoObjectPool().Root()) << place;
    }
    EXPECT_TRUE(fixtures::MatchesGolden("battle-field", Capture()));
    // Around a status screen the field and the cockpit give their device
    // memory up and take it back; so does the field around a device reset.
    // The cockpit sheet is held once, managed, and so stays.
    CTWork_BattleCockpit* cockpit = nullptr;
    ASSERT_EQ(engine::GetTaskWork(w->cockpit, &cockpit), S_OK);
    EXPECT_TRUE(w->cockpitTexture->IsManaged());
    EXPECT_EQ(w->cockpitTexture->GetPaired(), nullptr);
    ASSERT_EQ(TCtrlChild_BattleAnime_SuspendField(g_shown->Task()), S_OK);
    EXPECT_TRUE(w->suspended);
    EXPECT_FALSE(w->cockpitTexture->IsTemporarilyReleased());
    EXPECT_TRUE(cockpit->surrendered);
    ASSERT_EQ(TCtrlChild_BattleAnime_ResumeField(g_shown->Task()), S_OK);
    EXPECT_FALSE(w->suspended);
    EXPECT_FALSE(w->cockpitTexture->IsTemporarilyReleased());
    EXPECT_FALSE(cockpit->surrendered);
    EXPECT_TRUE(w->DeviceLost());
    EXPECT_TRUE(w->DeviceRestored());
    (void)g_Graphics.GetDevicePointer()->Clear(
        0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer, 0xFF000000, 1, 0);
    (void)tasks_.controller.RunFrame();
    const fixtures::Picture after = Capture();
    EXPECT_NE(after.pixels[100 * 800 + 400], 0xFF000000u) << "the sky is drawn again";
    EXPECT_NE(after.pixels[300 * 800 + 400], 0xFF000000u) << "and the grass";
}

// The opening fades in from black over 250 ms: its first frame is all
// black, the field is seen once the fade has run.
TEST_F(BattlePresentationTest, TheOpeningFadesInFromBlack) {
    g_SystemInf.SetUiAnimation(true);
    SParamBattleX params;
    params.turnLimit = 10;
    params.field = 2;
    slg::CSLGCharacter* foe = Member(90, 100, {kWeak, 0, 0});
    ASSERT_EQ(CreateBattleTask(&battle_, params, Unit({Member(100, 100, {kAttack, 0, 0})}),
                               Unit({foe}, true)),
              S_OK);
    lib::TheFrameTimer().SetClock(&RunClock);
    std::vector<fixtures::Picture> frames;  // from the first frame of the opening
    for (int frame = 0; frame < 600 && frames.size() < 20; ++frame) {
        (void)TCtrlChild_Battle_DrawStart(battle_);
        lib::TheFrameTimer().Update();
        (void)tasks_.controller.RunFrame();
        g_now += 33;
        lib::TheFrameTimer().MarkFrameEnd();
        const CTWork_BattleAnimeControl* w = Control();
        if (w != nullptr &&
            (w->state == CTWork_BattleAnimeControl::State::IntroFly || !frames.empty()))
            frames.push_back(Capture());
    }
    lib::TheFrameTimer().SetClock(nullptr);
    ASSERT_EQ(frames.size(), 20u);
    const auto black = [](std::uint32_t v) { return v == 0xFF000000u; };
    EXPECT_TRUE(std::all_of(frames.front().pixels.begin(), frames.front().pixels.end(), black));
    EXPECT_FALSE(black(frames.back().pixels[100 * 800 + 400])) << "the sky, once 250 ms are over";
    const CTWork_BattleAnimeControl* w = Control();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fadeTask, nullptr) << "the finished fade draws no more";
}

// When the camera has flown in, the offence's first standing fighter speaks
// its opening line and every standing fighter shows its role lamp (a single
// side's one character: one lamp, without a role).
TEST_F(BattlePresentationTest, TheOpeningShowsTheRolesAndTheFirstLine) {
    GiveTheMembersWords();
    SParamBattleX params;
    params.turnLimit = 10;
    params.field = 2;
    slg::CSLGCharacter* foe = Member(90, 100, {kWeak, 0, 0});
    ASSERT_EQ(CreateBattleTask(&battle_, params,
                               Unit({Member(100, 100, {kAttack, 0, 0}), Member(100, 100, {}),
                                     Member(100, 100, {})}),
                               Unit({foe}, true)),
              S_OK);
    lib::TheFrameTimer().SetClock(&RunClock);
    std::vector<std::int32_t> kinds;
    bool spoke = false;
    bool ended = false;
    for (int frame = 0; frame < 2000 && !ended; ++frame) {
        (void)TCtrlChild_Battle_DrawStart(battle_);
        lib::TheFrameTimer().Update();
        (void)tasks_.controller.RunFrame();
        g_now += 33;
        lib::TheFrameTimer().MarkFrameEnd();
        CTWork_BattleAnimeControl* w = Control();
        CTWork_BattleCockpit* c = nullptr;
        if (w == nullptr || Failed(engine::GetTaskWork(w->cockpit, &c)))
            continue;
        if (kinds.empty() && !c->roleLamp.Units().empty()) {
            for (const CBattleCockpitRoleLampUnit& u : c->roleLamp.Units())
                kinds.push_back(u.image);
            spoke = TCtrlChild_BattleMessage_IsBusy(w->message);
        }
        ended = w->introFinished;
    }
    lib::TheFrameTimer().SetClock(nullptr);
    EXPECT_TRUE(ended);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{-1, 0, 1, 2}));
    EXPECT_TRUE(spoke) << "the opening line is being spoken";
}

// Each action's fighter speaks its skill's lines, and the next action waits
// until the line window has finished them (here without attack animations,
// so the lines outlast the actions); the fighters go on playing meanwhile.
TEST_F(BattlePresentationTest, TheNextActionWaitsForTheLines) {
    GiveTheMembersWords();
    g_SystemInf.SetBattleAnimationMode(1);
    SParamBattleX params;
    params.turnLimit = 2;
    slg::CSLGCharacter* foe = Member(100, 100, {kWeak, 0, 0});
    using State = CTWork_BattleAnimeControl::State;
    State before = State::WaitDrawStart;
    int waited = 0;
    int still = 0;
    int spoken = 0;
    int played = 0;
    (void)RunBattle(params, Unit({Member(100, 100, {kAttack, 0, 0})}), Unit({foe}, true),
                    [&](CTWork_BattleAnimeControl& w, CTWork_BattleCockpit&) {
                        const bool busy = TCtrlChild_BattleMessage_IsBusy(w.message);
                        int frames = 0;
                        for (CBattleCharaPlay& p : w.places)
                            frames += p.Player().IsPlaying() ? p.Player().Frame() : 0;
                        if (w.state == State::NextAction && before == State::NextAction && busy) {
                            ++waited;
                            still += frames == played ? 1 : 0;
                        }
                        played = frames;
                        if (before == State::NextAction && w.state != State::NextAction) {
                            EXPECT_FALSE(busy) << "an action began while a line was shown";
                        }
                        if (before == State::ActionBegin && w.state != State::ActionBegin && busy)
                            ++spoken;
                        before = w.state;
                    });
    EXPECT_GT(spoken, 0) << "the actors speak";
    EXPECT_GT(waited, 0) << "the lines outlast an action";
    EXPECT_EQ(still, 0) << "the fighters stood still while the line was waited for";
}

// The compositions of an actor's control file: a skill whose target word
// takes a whole side plays the whole-side sections and keeps its "出力"; a
// narrow one keeps "出力" too, and the box of its kind says so.
TEST_F(BattlePresentationTest, AWideSkillPlaysTheWholeSideAndANarrowOutputIsSaid) {
    const auto skill = [](std::int32_t id) -> const CSkillInfo* {
        const std::vector<fixtures::SkillRow> rows = Skills();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].localId == id)
                return SkillSet(0).GetAt(static_cast<std::uint32_t>(i));
        return nullptr;
    };
    struct Case {
        std::int32_t skill;
        bool actorOnSetUp;
        const char* current;  // eso 2's composition before the choice
        const char* played;
        const char* said;  // the box's opening, or none
    };
    const Case cases[] = {
        {kWideAttack, false, "出力", "出力", nullptr},
        {kAttack, false, "出力", "出力", "（攻撃）eso lumo 側で全体攻撃でない"},
        {kWideAttack, false, "02_奥", "03_中", nullptr},
        {kLink, false, "x", "08_オールラウンダー_出力", nullptr},
        {kHeal, false, "x", "06_オールラウンダー_中", nullptr},
        {kHeal, false, "出力", "出力", "（魔法）eso lumo 側で全体魔法でない"},
        {kLink, true, "出力", "出力", nullptr},
        {kHeal, true, "出力", "出力", "（リメーニング）eso lumo 側で全体魔法でない"},
    };
    const char* const names[] = {
        "x", "出力", "02_奥", "03_中", "06_オールラウンダー_中", "08_オールラウンダー_出力"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " " + c.current);
        const CSkillInfo* k = skill(c.skill);
        ASSERT_NE(k, nullptr);
        std::vector<engine::EsoTrack> tracks(3);
        for (engine::EsoTrack& t : tracks) {
            for (const char* name : names) {
                engine::EsoComposition comp;
                std::snprintf(comp.name, sizeof comp.name, "%s", text::Utf8ToCp932(name).c_str());
                t.compositions.push_back(comp);
            }
            const bool last = &t == &tracks[2];
            (void)engine::EsoTrackSelectComposition(
                &t, last ? text::Utf8ToCp932(c.current).c_str() : "x");
        }
        fixtures::ReportCapture capture;
        SCompositionChoice choice;
        choice.actorOnSetUp = c.actorOnSetUp;
        SelectCompositions(choice, *k, &tracks);
        ASSERT_NE(tracks[2].Selection(), nullptr);
        EXPECT_EQ(std::string(tracks[2].Selection()->name), text::Utf8ToCp932(c.played));
        std::vector<std::string> said;
        for (const fixtures::ReportCapture::Line& line : capture.Lines())
            if (line.text.find(text::Cp932("「出力」が指定されています。")) != std::string::npos)
                said.push_back(line.text);
        if (c.said == nullptr) {
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(text::Utf8ToCp932(c.said)), std::string::npos) << said[0];
            EXPECT_NE(said[0].find(std::to_string(k->GetGlobalId())), std::string::npos);
        }
    }
}

// Two single sides: each one character is seen at its side's first place;
// the places of its other two positions stay unseen.
TEST_F(BattlePresentationTest, ASingleSideIsSeenOnceAtItsFirstPlace) {
    CTWork_BattleAnimeControl* w = OpenBattle();
    ASSERT_NE(w, nullptr);
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        SCOPED_TRACE(place);
        if (place % 4 == 3)
            continue;  // the set-up places, empty
        EXPECT_EQ(w->places[place].alpha.Value(), place % 4 == 0 ? 255 : 0);
    }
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
    w.snapshot.Build(SParamBattleX(), Unit({Member(100, 100, {kAttack, 0, 0})}),
                     Unit({Member(100, 100, {kAttack, 0, 0}), Member(90, 100, {0, kGuard, 0}),
                           Member(80, 100, {0, 0, kHeal})},
                          true));
    w.fast = false;
    w.RefreshFromSnapshot();
    CCharaInfo* second = w.places[5].status.chara;
    CFlowChar* third = w.SideOf(1)->At(3);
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
    EXPECT_EQ(w.SideOf(1)->At(2), third) << "the copy takes the new order at once";
    EXPECT_EQ(w.places[5].status.chara, second) << "the place follows when it has faded";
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
    EXPECT_EQ(w.places[5].status.chara, third->Chara());
    EXPECT_EQ(w.places[5].status.hitPoints, 80);
    EXPECT_EQ(w.places[0].alpha.Value(), 255);
}

// The control's copy takes the battle's changes between actions as the
// battle's own sides do: charging at the start (a defender of 98 ends at
// 99), the exchange of sides, and the mana of the third turn.
TEST_F(BattlePresentationTest, TheCopyRepeatsTheBattlesChangesBetweenTurns) {
    slg::CSLGCharacter* defender = Member(100, 100, {0, kGuard, 0});
    defender->SetMana(98);
    slg::CSLGUnit* a = Unit({Member(100, 100, {kAttack, 0, 0}), Member(100, 100, {0, kGuard, 0})});
    slg::CSLGUnit* b = Unit({Member(100, 100, {kAttack, 0, 0}), defender}, true);
    CTimingflow battle;
    battle.Build(SParamBattleX(), a, b);
    CTWork_BattleAnimeControl w;
    w.snapshot.Build(SParamBattleX(), a, b);
    const auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::int32_t place : {0, 1, 4, 5}) {
            SFlowSide& side = place / 4 == w.offenceSide ? battle.Offence() : battle.Defence();
            EXPECT_EQ(w.FlowCharAt(place)->mana, side.At((place & 3) + 1)->mana) << place;
            EXPECT_EQ(w.places[place].status.mana, w.FlowCharAt(place)->mana) << place;
        }
    };
    battle.PrepareBattle();
    w.BattleStart();
    agree("battle start");
    EXPECT_EQ(w.places[5].status.mana, 99) << "the defender's 98 stops at 99";

    // Without a cockpit the members cannot be sent; the copy has changed.
    EXPECT_TRUE(Failed(w.ExchangeSides(battle.ExchangeSides())));
    agree("exchanged");
    EXPECT_EQ(w.DisplaySide(true), 1) << "the offence is now shown on the right";
    EXPECT_EQ(w.FlowCharAt(0)->homeA, 1) << "unit A stays on the left";
    EXPECT_EQ(w.FlowCharAt(4)->offence, 1);

    const std::int32_t offence = w.FlowCharAt(4)->mana;
    const std::int32_t defence = w.FlowCharAt(0)->mana;
    w.TurnMana(1);
    EXPECT_EQ(w.FlowCharAt(4)->mana, offence) << "no charge before the third turn";
    w.TurnMana(2);
    EXPECT_EQ(w.FlowCharAt(4)->mana, std::min(99, offence + w.FlowCharAt(4)->charge));
    EXPECT_EQ(w.FlowCharAt(0)->mana, defence) << "only the offence is charged";
    EXPECT_EQ(w.places[4].status.manaCharge, w.FlowCharAt(4)->charge);
}

// Two members change places at once: the shown records go with them, and
// in the copy each takes the role of its new position, as in the battle.
TEST_F(BattlePresentationTest, SwappingTwoMembersMovesTheirPlacesAndRoles) {
    slg::CSLGUnit* a = Unit({Member(100, 100, {kAttack, 0, 0}), Member(80, 100, {0, kGuard, 0}),
                             Member(60, 100, {0, 0, kHeal})});
    slg::CSLGUnit* b =
        Unit({Member(100, 100, {kAttack, 0, 0}), Member(100, 100, {0, kGuard, 0})}, true);
    CTimingflow battle;
    battle.Build(SParamBattleX(), a, b);
    CTWork_BattleAnimeControl w;
    w.snapshot.Build(SParamBattleX(), a, b);
    w.fast = true;  // no idle files to load
    w.RefreshFromSnapshot();
    CCharaInfo* first = w.places[0].status.chara;
    CCharaInfo* third = w.places[2].status.chara;

    EXPECT_EQ(w.SwapMembers(true, 0, 3), E_INVALIDARG);
    EXPECT_EQ(w.places[0].status.chara, first) << "a refusal changes nothing";
    EXPECT_TRUE(Failed(w.SwapMembers(true, 0, 2))) << "no cockpit to send the members to";
    battle.SwapPositions(battle.Offence(), 1, 3);
    EXPECT_EQ(w.places[0].status.chara, third);
    EXPECT_EQ(w.places[0].status.hitPoints, 60);
    EXPECT_EQ(w.places[2].status.chara, first);
    for (std::int32_t position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        const CFlowChar* shown = w.FlowCharAt(position);
        const CFlowChar* real = battle.Offence().At(position + 1);
        EXPECT_EQ(shown->Chara(), w.places[position].status.chara);
        EXPECT_EQ(shown->position, real->position);
        ASSERT_EQ(shown->Skill() == nullptr, real->Skill() == nullptr);
        if (real->Skill() != nullptr) {
            EXPECT_EQ(shown->Skill()->GetGlobalId(), real->Skill()->GetGlobalId());
        }
    }

    struct Case {
        bool offence;
        std::int32_t position;
        HRESULT result;
    };
    for (const Case& c : {Case{true, 3, E_INVALIDARG}, Case{true, -1, E_INVALIDARG},
                          Case{false, 2, E_FAIL}, Case{true, 1, S_OK}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(w.SetMemberSkill(c.offence, c.position, 1), c.result);
    }
    EXPECT_TRUE(Logged("error")) << "the missing member is reported";
}

// Who dies is the copy's verdict when the action begins: the shown hit
// points still count down over the hits, and the cost is paid once.
TEST_F(BattlePresentationTest, AnActionsResultIsTakenByTheCopyWhenItBegins) {
    CTimingflow battle;
    CTWork_BattleAnimeControl w;
    std::int32_t before[4];
    ReplayAttack(w, battle, Unit({Member(100, 100, {kBuffBefore, 0, 0})}),
                 Unit({Member(5, 100, {kWeak, 0, 0})}, true), before);
    ASSERT_TRUE(battle.Defence().At(1)->IsDefeated());
    EXPECT_TRUE(w.places[4].dying && w.places[4].dead);
    EXPECT_EQ(w.places[4].status.hitPoints, 5) << "the hits have not been shown yet";
    EXPECT_FALSE(w.places[0].dying);
    EXPECT_EQ(w.FlowCharAt(0)->Hp(), battle.Offence().At(1)->Hp());
    EXPECT_EQ(w.FlowCharAt(0)->mana, battle.Offence().At(1)->mana);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(w.places[0].status.changes[2 + v],
                  battle.Offence().At(1)->Status()->values[v] - before[v])
            << "value " << v;
    EXPECT_NE(w.places[0].status.changes[2] | w.places[0].status.changes[4], 0)
        << "the buff shows as a change";
    for (const std::int32_t change : w.places[4].status.changes)
        EXPECT_EQ(change, 0) << "the fallen show no changes";
}

// A defended attack: the defender pays its cover once, the mana it is left
// with waits for the first hit, and the counter reaches the attacker.
TEST_F(BattlePresentationTest, ADefendersCostIsPaidOnceAndShownFromTheFirstHit) {
    CTimingflow battle;
    CTWork_BattleAnimeControl w;
    std::int32_t before[4];
    ReplayAttack(w, battle, Unit({Member(100, 100, {kAttack, 0, 0})}),
                 Unit({Member(200, 300, {0, kGuard, 0})}, true), before);
    const CFlowChar* defender = battle.Defence().At(2);
    EXPECT_EQ(w.SideOf(1)->At(2)->mana, defender->mana);
    EXPECT_EQ(w.places[5].pendingMana, defender->mana);
    EXPECT_TRUE(w.places[5].costPaid);
    EXPECT_EQ(w.FlowCharAt(4)->Hp(), defender->Hp());
    EXPECT_EQ(w.FlowCharAt(0)->Hp(), battle.Offence().At(1)->Hp());
    EXPECT_LT(w.FlowCharAt(0)->Hp(), 100) << "the counter hit the attacker";
    for (const CBattleCharaPlay& p : w.places)
        EXPECT_FALSE(p.dying);
}

// The cockpit's centre: the defence modifiers above, the field attributes
// below, which an action's skill changes from its first hit and a turn
// expires again.
TEST_F(BattlePresentationTest, TheCentreCountersFollowTheFieldAttributes) {
    SParamBattleX params;
    params.turnLimit = 3;
    std::copy_n(std::array{5, -3, 0, 0, 120}.begin(), 5, params.fieldAttributes);
    std::copy_n(std::array{1, 2, 3, 4}.begin(), 4, params.defenceModifiers);
    std::vector<std::int32_t> blue;  // each new value of the blue counter
    bool upper = false;
    std::int32_t black = 0;
    const std::int32_t result =
        RunBattle(params, Unit({Member(100, 100, {kFieldAfter, 0, 0})}),
                  Unit({Member(1000, 1000, {kWeak, 0, 0})}, true),
                  [&](CTWork_BattleAnimeControl&, CTWork_BattleCockpit& c) {
                      if (blue.empty() || blue.back() != c.lowerCounters[1])
                          blue.push_back(c.lowerCounters[1]);
                      upper = upper || std::equal(c.upperCounters, c.upperCounters + 4,
                                                  params.defenceModifiers);
                      black = c.lowerCounters[4];
                  });
    EXPECT_EQ(result, kBattleTurnLimit);
    ASSERT_GE(blue.size(), 3u);
    EXPECT_EQ(blue[0], -3) << "the battle's own";
    EXPECT_EQ(blue[1], 47) << "the skill's blue +50 from its first hit";
    EXPECT_EQ(blue[2], -3) << "gone when its one turn was over";
    EXPECT_EQ(black, 99) << "clamped";
    EXPECT_TRUE(upper);
}

// Two actions of one place in a section: the second goes on from its
// control file's first step, the first plays from the start.
TEST_F(BattlePresentationTest, APlaceThatHasActedGoesOnFromItsFirstStep) {
    CTWork_BattleAnimeControl* w = OpenBattle();
    ASSERT_NE(w, nullptr);
    const SActionEntry e = HeroHits({1});
    const SActionEntry entries[2] = {e, e};
    // Stepped by hand: the battle itself waits for its own first section.
    ASSERT_EQ(TCtrlChild_BattleAnime_SetActions(w->node, entries, 2, 1), S_OK);
    ASSERT_EQ(w->StartActions(), S_OK);
    using State = CTWork_BattleAnimeControl::State;
    std::vector<int> steps;  // the actor's step as each action began to play
    State before = w->state;
    for (int frame = 0; frame < 2000 && !w->finished; ++frame) {
        ASSERT_EQ(w->Step(), S_OK);
        if (w->state == State::ActionPlaying && before != State::ActionPlaying)
            steps.push_back(w->places[0].Player().StepCounter());
        before = w->state;
    }
    EXPECT_TRUE(w->finished);
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));
}

// The section opens on the fighters of its first action alone; a nested
// action dims those of the action it interrupts to half and brings its own
// forward; when it is over the places show what they showed before it, and
// at the section's end every fighter stands again.
TEST_F(BattlePresentationTest, ANestedActionDimsTheOneItInterrupts) {
    CTWork_BattleAnimeControl* w = OpenBattleOf(Trio(100, {kAttack, kGuard, kHeal}),
                                                Unit({Member(500, 500, {kAttack, 0, 0})}, true));
    ASSERT_NE(w, nullptr);
    const auto entry = [](std::uint8_t kind, bool offence, std::uint8_t target) {
        SActionEntry e;
        e.kind = kind;
        e.offence = offence ? 1 : 0;
        e.position = 1;
        e.targetCount = 1;
        e.targets[0].flags = targetbit::kValue | (offence ? 0 : targetbit::kOffence);
        e.targets[0].position = target;
        e.targets[0].value = 5;
        return e;
    };
    // The hero's chant, the foe's own chant and activation on the supporter
    // inside it, then the hero's activation: shown as three actions, the
    // second nested.
    const SActionEntry entries[4] = {entry(kEntryChant, true, 1), entry(kEntryChant, false, 3),
                                     entry(kEntryActivation, false, 3),
                                     entry(kEntryActivation, true, 1)};
    ASSERT_EQ(TCtrlChild_BattleAnime_SetActions(w->node, entries, 4, 1), S_OK);
    ASSERT_EQ(w->actionCount, 3);
    ASSERT_EQ(w->StartActions(), S_OK);
    // Per action: the hero's, the supporter's and the foe's fade target.
    std::array<std::array<std::int32_t, 3>, 3> seen = {};
    for (int frame = 0; frame < 3000 && !w->finished; ++frame) {
        ASSERT_EQ(w->Step(), S_OK);
        if (w->state == CTWork_BattleAnimeControl::State::ActionPlaying)
            for (int i = 0; const std::int32_t place : {0, 2, 4})
                seen[static_cast<std::size_t>(w->currentAction)][static_cast<std::size_t>(i++)] =
                    w->places[place].alpha.Target();
    }
    EXPECT_TRUE(w->finished);
    using Targets = std::array<std::int32_t, 3>;
    EXPECT_EQ(seen[0], (Targets{255, 0, 255})) << "the supporter is not in the first action";
    EXPECT_EQ(seen[1], (Targets{128, 255, 255})) << "the chanting hero dims";
    EXPECT_EQ(seen[2], (Targets{255, 0, 255}));
    for (const std::int32_t place : {0, 1, 2, 4})
        EXPECT_EQ(w->places[place].alpha.Target(), 255) << place;
}

// The battle records a chant before choosing its targets: the chant shows
// those its skill takes from the sides as they stand, so they come forward
// with the chanting actor; a set-up chant takes nobody.
TEST_F(BattlePresentationTest, AChantShowsTheTargetsItsSkillTakes) {
    CTWork_BattleAnimeControl* w = OpenBattleOf(Trio(100, {kAttack, kGuard, kLink}),
                                                Trio(500, {kAttack, kGuard, kSetUp}, true));
    ASSERT_NE(w, nullptr);
    struct Case {
        bool offence;
        std::uint8_t position;
        std::vector<std::int32_t> forward;  // the places seen as the chant plays
    };
    const Case cases[] = {
        {true, 1, {0, 5}},     // an attack on the foes' defender
        {true, 3, {0, 1, 2}},  // a link to the whole own side
        {false, 3, {6}},       // a set-up: the actor alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offence) + " " + std::to_string(c.position));
        SActionEntry e;  // as the battle records a chant: no targets
        e.kind = kEntryChant;
        e.offence = c.offence ? 1 : 0;
        e.position = c.position;
        ASSERT_EQ(TCtrlChild_BattleAnime_SetActions(w->node, &e, 1, 1), S_OK);
        ASSERT_EQ(w->StartActions(), S_OK);
        std::vector<std::int32_t> forward;
        for (int frame = 0; frame < 3000 && !w->finished; ++frame) {
            ASSERT_EQ(w->Step(), S_OK);
            if (w->state == CTWork_BattleAnimeControl::State::ActionPlaying && forward.empty())
                for (std::int32_t place = 0; place < kPlaces; ++place)
                    if (place % 4 != 3 && w->places[place].alpha.Target() == 255)
                        forward.push_back(place);
        }
        EXPECT_TRUE(w->finished);
        EXPECT_EQ(forward, c.forward);
    }
}

// At the first hit the foe hangs under the actor's damage object: it stands
// where that object puts it (its own place, in the test art), is knocked
// back with it over the hits, and stands at its place again when the action
// is over.
TEST_F(BattlePresentationTest, AHitFoeMovesWithTheActorsDamageObject) {
    CTWork_BattleAnimeControl* w = OpenBattle();
    ASSERT_NE(w, nullptr);
    const SActionEntry e = HeroHits({1});
    ASSERT_EQ(TCtrlChild_BattleAnime_SetActions(w->node, &e, 1, 1), S_OK);
    ASSERT_EQ(w->StartActions(), S_OK);
    const gpu::Vector3 home = StandingPoint(1, 0);
    engine::CEsoObjectPool& pool = engine::EsoObjectPool();
    std::vector<float> xs;  // the foe's x while it hangs
    for (int frame = 0; frame < 2000 && !w->finished; ++frame) {
        ASSERT_EQ(w->Step(), S_OK);
        if (w->state != CTWork_BattleAnimeControl::State::ActionPlaying || !w->places[4].hung)
            continue;
        const engine::CTest3DObject* root = w->places[4].Player().Root();
        const engine::CTest3DObject* holder = pool.At(w->places[0].Player().DamageObject(0));
        ASSERT_NE(root, nullptr);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(root->parent, holder);
        // The role leader the holders follow stands beside them.
        const engine::CTest3DObject* leader = nullptr;
        for (int i = 0; i < engine::kEsoPoolSize && leader == nullptr; ++i)
            if (const engine::CTest3DObject* o = pool.At(i);
                o->inUse && o->roleLeader && o->parent == holder->parent)
                leader = o;
        ASSERT_NE(leader, nullptr);
        const gpu::Vector3 at = root->transform.GetWorldPosition();
        EXPECT_NEAR(at.x, leader->transform.GetWorldPosition().x, 0.01f);
        EXPECT_NEAR(at.z, leader->transform.GetWorldPosition().z, 0.01f);
        xs.push_back(w->FocusPoint(4).x);
    }
    EXPECT_TRUE(w->finished);
    ASSERT_FALSE(xs.empty()) << "the foe was hung at the first hit";
    EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()), home.x, 0.01f);
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), home.x + 10) << "knocked back";
    const engine::CTest3DObject* root = w->places[4].Player().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(w->places[4].hung);
    EXPECT_EQ(root->parent, pool.Root());
    EXPECT_FLOAT_EQ(root->transform.GetPosition().x, home.x);
}

// A skill on the whole side hangs each foe under a damage object of its own,
// each kept at its own place from the first one's as they move.
TEST_F(BattlePresentationTest, AWideHitHangsEachFoeAtItsOwnPlace) {
    CTWork_BattleAnimeControl* w = OpenBattleOf(Trio(100, {kWideAttack, kGuard, kHeal}),
                                                Trio(500, {kAttack, kGuard, kHeal}, true));
    ASSERT_NE(w, nullptr);
    const SActionEntry e = HeroHits({1, 2, 3});
    ASSERT_EQ(TCtrlChild_BattleAnime_SetActions(w->node, &e, 1, 1), S_OK);
    ASSERT_EQ(w->StartActions(), S_OK);
    int seen = 0;
    for (int frame = 0; frame < 2000 && !w->finished; ++frame) {
        ASSERT_EQ(w->Step(), S_OK);
        if (w->state != CTWork_BattleAnimeControl::State::ActionPlaying || !w->places[4].hung)
            continue;
        ++seen;
        const gpu::Vector3 first = w->places[4].Player().Root()->transform.GetWorldPosition();
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const engine::CTest3DObject* root = w->places[4 + p].Player().Root();
            ASSERT_TRUE(w->places[4 + p].hung);
            EXPECT_EQ(root->parent,
                      engine::EsoObjectPool().At(w->places[0].Player().DamageObject(p)));
            const gpu::Vector3 at = root->transform.GetWorldPosition();
            const gpu::Vector3 own = StandingPoint(1, p), home = StandingPoint(1, 0);
            EXPECT_NEAR(at.x - first.x, own.x - home.x, 0.01f);
            EXPECT_NEAR(at.z - first.z, own.z - home.z, 0.01f);
        }
    }
    EXPECT_TRUE(w->finished);
    EXPECT_GT(seen, 0);
}

// A whole-side attack keeps its output composition: the test art's band
// lies over the three foes while the hits land.
TEST_F(BattlePresentationTest, AWideAttackPlaysItsWholeSideComposition) {
    CTWork_BattleAnimeControl* w = OpenBattleOf(Trio(100, {kWideAttack, kGuard, kHeal}),
                                                Trio(500, {kAttack, kGuard, kHeal}, true));
    ASSERT_NE(w, nullptr);
    const SActionEntry e = HeroHits({1, 2, 3});
    fixtures::ReportCapture reports;
    ASSERT_EQ(TCtrlChild_BattleAnime_SetActions(w->node, &e, 1, 1), S_OK);
    ASSERT_EQ(w->StartActions(), S_OK);
    engine::CTestESOPlay& actor = w->places[0].Player();
    // Into the hits, the band shown.
    const auto playing = [&] {
        return w->state == CTWork_BattleAnimeControl::State::ActionPlaying && actor.Frame() >= 12;
    };
    for (int frame = 0; frame < 2000 && !playing(); ++frame)
        ASSERT_EQ(w->Step(), S_OK);
    ASSERT_TRUE(playing());
    ASSERT_EQ(actor.Tracks().size(), 3u);
    ASSERT_NE(actor.Tracks()[1].Selection(), nullptr);
    EXPECT_EQ(std::string(actor.Tracks()[1].Selection()->name), text::Utf8ToCp932("出力"));
    EXPECT_FALSE(reports.Contains(text::Utf8ToCp932("「出力」が指定されています")));
    (void)g_Graphics.GetDevicePointer()->Clear(
        0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer, 0xFF000000, 1, 0);
    w->Draw();
    EXPECT_TRUE(fixtures::MatchesGolden("battle-wide-attack", Capture()));
}

// A hit foe shows one number, the action's whole value, as the last hit
// lands, while its shown HP falls hit by hit from what it showed to what the
// battle left it.
TEST_F(BattlePresentationTest, ATargetShowsOneTotalAtTheLastHit) {
    SParamBattleX params;
    params.turnLimit = 1;
    std::vector<std::int32_t> numbers;  // the values that popped up over the foe
    std::vector<std::int32_t> shown;    // the foe's shown HP as it changed
    std::size_t over = 0;
    slg::CSLGCharacter* foe = Member(1000, 1000, {kIdle, 0, 0});
    (void)RunBattle(params, Unit({Member(100, 100, {kAttack, 0, 0})}), Unit({foe}, true),
                    [&](CTWork_BattleAnimeControl& w, CTWork_BattleCockpit& c) {
                        std::vector<std::int32_t> now;
                        for (const CBattleCockpitHitPointLampUnit& u : c.hitPointLamp.Units())
                            if (u.side == 1)
                                now.push_back(u.value);
                        if (now.size() > over)
                            numbers.insert(numbers.end(), now.begin() + over, now.end());
                        over = now.size();
                        if (shown.empty() || shown.back() != w.places[4].status.hitPoints)
                            shown.push_back(w.places[4].status.hitPoints);
                    });
    ASSERT_GE(shown.size(), 3u) << "the hits lowered the HP in steps";
    EXPECT_EQ(shown.front(), 1000);
    ASSERT_EQ(numbers.size(), 1u) << "one number for the action";
    EXPECT_EQ(numbers[0], 1000 - shown.back());
}

// A defended attack countered: the actor's own loss pops up over it, its
// row blinks, and the charge its skill raised shows from the first hit.
TEST_F(BattlePresentationTest, TheActorSeesItsOwnDamageAndItsChargeFromTheFirstHit) {
    SParamBattleX params;
    params.turnLimit = 1;
    std::int32_t ownNumber = 0;  // the largest number over the actor's side
    bool chargedWhilePlaying = false;
    bool blinked = false;
    std::int32_t heroHp = 100;
    const std::int32_t result = RunBattle(
        params, Unit({Member(100, 100, {kChargeUp, 0, 0})}),
        Unit({Member(1000, 1000, {0, kGuard, 0})}, true),
        [&](CTWork_BattleAnimeControl& w, CTWork_BattleCockpit& c) {
            for (const CBattleCockpitHitPointLampUnit& u : c.hitPointLamp.Units())
                if (u.side == 0)
                    ownNumber = std::max(ownNumber, u.value);
            if (!w.finished) {
                chargedWhilePlaying = chargedWhilePlaying || w.places[0].status.manaCharge == 5;
                blinked = blinked || c.side[0].slot[0].blink.on;
            }
            heroHp = w.places[0].status.hitPoints;
        });
    EXPECT_EQ(result, kBattleTurnLimit);
    ASSERT_LT(heroHp, 100) << "the counter hit";
    EXPECT_EQ(ownNumber, 100 - heroHp);
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(chargedWhilePlaying) << "2 and the skill's 3, before the section ended";
}

// A set-up waits on its side's set-up panel; the other side's "X" cancels
// it, and the panel goes with it.
TEST_F(BattlePresentationTest, ACancelledSetUpLeavesItsPanel) {
    RegisterFonts();  // the panels need their face to show a name
    SParamBattleX params;
    params.turnLimit = 3;
    bool shown = false;
    bool cancelled = false;
    bool hiddenAfter = false;
    // The supporter's row lays the set-up, though a single side shows it at
    // the first place.
    const std::int32_t result =
        RunBattle(params, Unit({Member(100, 100, {kWeak, 0, kSetUp})}),
                  Unit({Member(1000, 1000, {kWeak, 0, kXCancel})}, true),
                  [&](CTWork_BattleAnimeControl& w, CTWork_BattleCockpit& c) {
                      const CBattleCockpitSkillInfo& panel = c.rzSkillInfo[0];
                      if (panel.Visible() && std::string(panel.Text()) == "skill 13")
                          shown = true;
                      if (w.currentAction >= 0 && w.currentAction < w.actionCount &&
                          (w.actions[w.currentAction].entry.setUpCancel & 8) != 0)
                          cancelled = true;
                      if (cancelled && !panel.Visible())
                          hiddenAfter = true;
                  });
    EXPECT_EQ(result, kBattleTurnLimit) << "the battle went on past the set-up";
    EXPECT_TRUE(shown) << "the set-up's name waited on its panel";
    ASSERT_TRUE(cancelled) << "the X answered it";
    EXPECT_TRUE(hiddenAfter);
}

// A single side's three positions share one fighter: each shows the mana it
// was given, only the first the changes of their one status.
TEST_F(BattlePresentationTest, ASingleSidesThreePositionsShowTheirManaChanges) {
    CTimingflow battle;
    CTWork_BattleAnimeControl w;
    std::int32_t before[4];
    ReplayAttack(w, battle, Unit({Member(100, 100, {kManaGift, 0, 0})}),
                 Unit({Member(100, 100, {kWeak, 0, 0})}, true), before);
    for (const std::int32_t place : {4, 5, 6}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(w.places[place].status.changes[0], 5);
        EXPECT_EQ(w.FlowCharAt(place)->mana, 5);
    }
    for (const std::int32_t place : {5, 6})
        for (int c = 1; c < kStatusChanges; ++c)
            EXPECT_EQ(w.places[place].status.changes[c], 0) << place << " " << c;

    // In a battle the one fighter shows its three mana labels.
    std::size_t most = 0;
    SParamBattleX params;
    params.turnLimit = 1;
    (void)RunBattle(params, Unit({Member(100, 100, {kManaGift, 0, 0})}),
                    Unit({Member(1000, 1000, {kWeak, 0, 0})}, true),
                    [&](CTWork_BattleAnimeControl&, CTWork_BattleCockpit& c) {
                        constexpr std::int32_t kManaUp = 17;
                        std::size_t n = 0;
                        for (const CBattleCockpitHitEffectLampUnit& u : c.hitEffectLamp.Units())
                            n += u.side == 1 && u.kind == kManaUp ? 1 : 0;
                        most = std::max(most, n);
                    });
    EXPECT_EQ(most, 3u);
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
