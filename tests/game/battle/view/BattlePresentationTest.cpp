// A battle shown by the animation control: the story's factory installs it,
// the battle waits for its opening, plays every section through it and ends
// when it is gone; after every section the shown values are the battle's.
#include "game/battle/view/BattleAnimePresentation.h"

#include "../logic/BattleFixture.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/BattleArt.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/view/BattleAnimeControl.h"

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
        fixtures::WriteBattleArt(dir_.path().string() + "/");
        SetBattlePresentationFactory(&MakeWatched);
    }
    void TearDown() override {
        SetBattlePresentationFactory(nullptr);
        tasks_.controller.Clear();
        engine::ResetEsoState();
        g_shown = nullptr;
    }
    CTWork_BattleAnimeControl* Control() {
        CTWork_BattleAnimeControl* w = nullptr;
        if (g_shown == nullptr || g_shown->IsGone() ||
            Failed(engine::GetTaskWork(g_shown->Task(), &w)))
            return nullptr;
        return w;
    }

    engine::tasktest::ControllerFixture tasks_;
    engine::CTaskInfo* battle_ = nullptr;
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
