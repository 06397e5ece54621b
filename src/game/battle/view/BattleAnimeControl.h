#pragma once
// The battle as seen: one eso player per fighter place playing control
// files chosen by skill and position, the damage of each action counted
// down over its hits, and the turn's end brought back in line with the
// battle. A task under the battle, steered only by its functions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/eso/EsoPlay.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskWork.h"
#include "game/battle/logic/ActionEntry.h"
#include "game/battle/logic/BattleFlow.h"
#include "game/battle/logic/FieldAttributeList.h"
#include "game/battle/logic/Timingflow.h"
#include "game/battle/view/AnimeGauge.h"
#include "game/battle/view/BattleAnimCache.h"
#include "game/battle/view/BattleActions.h"
#include "game/battle/view/BattleCockpit.h"
#include "game/battle/view/BattleControlFile.h"
#include "game/battle/view/BattleField.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {
class CTaskInfo;
class CSTexture;
class CVTexture;
}  // namespace talvenia::engine
namespace talvenia::game {
class CSkillInfo;
}
namespace talvenia::game::slg {
class CSLGUnit;
}

namespace talvenia::game::battle {

class SParamBattleX;

inline constexpr int kPlaces = 8;
inline constexpr std::uint32_t kFastModeCockpitFlags = 0x3121;

class CBattleCharaPlay {
public:
    CBattleCharaPlay();
    ~CBattleCharaPlay();
    CBattleCharaPlay(const CBattleCharaPlay&) = delete;
    CBattleCharaPlay& operator=(const CBattleCharaPlay&) = delete;

    engine::CTestESOPlay& Player() { return *player_; }
    SEsoControlHeader control;
    SCockpitCharaStatus status;
    SAnimeGauge alpha;
    bool dead = false;
    // Died in the action being shown: its death plays, then it lies down.
    bool dying = false;
    // Playing its reaction to a hit, to be put back to idle.
    bool reacting = false;
    // Its root hangs under the actor's damage object for the action.
    bool hung = false;
    std::int32_t hitsSeen = 0;
    // The turn's marks: the skill cost is paid (a defender pays once a
    // turn), the first lines are spoken, the mana a defender has after its
    // cost (shown from the first hit; -1 none) and the line window's value.
    bool costPaid = false;
    bool firstLine = false;
    std::int32_t pendingMana = -1;
    std::int32_t messageArg = -1;
    // The animation name of the control file loaded last.
    std::string animation;
    // 0 standing by, 1 in the action shown, 2 dimmed under a nested one.
    std::int32_t shownState = 0;

private:
    std::unique_ptr<engine::CTestESOPlay> player_;
};

// 1..72 kept, 255 none, 0 the side's default (1 for the player first, else
// 2); anything else warns and plays 1.
std::int32_t ResolveBattleMusic(std::int32_t music, bool firstIsPlayer);
// 1..59 kept; anything else warns and gives field 2.
std::int32_t ResolveBattleField(std::int32_t field);

class CTWork_BattleAnimeControl : public engine::ITaskWork, public IBattleAnimCacheOwner {
    // First, so the players go before the pool they take objects from.
    engine::CEsoObjectPool pool_;
    std::unique_ptr<engine::CTestTexture[]> textures_;
    std::unique_ptr<engine::EsoSound[]> sounds_;

public:
    enum class State : std::uint8_t {
        WaitDrawStart,
        IntroSetup,
        IntroFly,
        WaitIntroEnd,
        Idle,
        NextAction,
        ActionBegin,
        ActionPlaying,
        // The settings' no-attack-animation mode: no animation of the
        // actor; the action's damage at once, then the hit lamps' end.
        SkipAnimation,
        WaitHitLamps,
        DeathWait,
        TurnEnd,
        RoleWait,
        RoleFadeIn,
        Outro,
        Gone,
    };

    CTWork_BattleAnimeControl();
    ~CTWork_BattleAnimeControl() override;
    const char* GetClassName() const override { return "CTWork_BattleAnimeControl"; }

    HRESULT Init(engine::CTaskInfo* node, const SParamBattleX& param, std::uint32_t flags,
                 slg::CSLGUnit* unitA, slg::CSLGUnit* unitB, bool startVisible);

    // Where the fighters' values come from: the control's own copy of the
    // sides, which replays what the battle has computed as it is shown.
    SFlowSide* SideOf(std::int32_t displaySide);
    CFlowChar* FlowCharAt(std::int32_t place);
    // Who acts: the member of the entry's own position, which on a single
    // side is shown at the first place but uses the skill of its row.
    CFlowChar* ActorChara(const SBattleAnimeAction& a);
    // The place a target is shown on: its own, else the same position of
    // the other side when only that one holds a fighter; -1 for neither.
    std::int32_t TargetPlace(std::int32_t place);
    void RefreshFromSnapshot();
    // The display side of an offence flag (1: the current offence).
    std::int32_t DisplaySide(bool offence) const { return offence ? offenceSide : 1 - offenceSide; }

    // The battle's changes outside an action, repeated on the copy.
    void BattleStart();
    void PrepareTurn();
    HRESULT ExchangeSides(bool exchanged);
    void TurnMana(std::int32_t turnIndex);
    // position 0..2, column 0..2.
    HRESULT SetMemberSkill(bool offence, std::int32_t position, std::int32_t column);
    // Two members exchange their places at once; positions 0..2.
    HRESULT SwapMembers(bool offence, std::int32_t a, std::int32_t b);
    HRESULT SendMembers();
    // An action as it begins: its costs, and for an activation its result
    // on the copy, the status changes it made and who dies of it.
    void ApplyToSnapshot(SBattleAnimeAction& a);

    engine::CTaskInfo* node = nullptr;
    CBattleCharaPlay places[kPlaces];
    SBattleAnimeAction actions[kMaxActions];
    // After the players: a prefetch's scratch player returns its objects to
    // the pool before the pool goes.
    CBattleAnimCacheLoader cacheLoader;
    CBattleAnimCacheForSequence caches[kMaxActions];
    std::int32_t actionCount = 0;
    std::int32_t currentAction = -1;
    std::int32_t offenceSide = 0;
    std::int32_t offenceSideAtStart = 0;
    std::int32_t introTime = 0;
    std::int32_t frames = 0;
    std::int32_t music = 0;
    std::int32_t field = 0;
    std::uint32_t cockpitFlags = 0;
    bool single[2] = {};
    bool finished = false;
    bool endRequested = false;
    bool drawStart = false;
    bool introFinished = false;
    bool suspended = false;
    bool fast = false;
    bool cameraMoved = false;
    CTimingflow snapshot;
    // What the places showed at each level of nesting, put back when the
    // nested actions are over.
    struct SNestingLevel {
        std::int32_t alphaTargets[kPlaces] = {};
        std::int32_t states[kPlaces] = {};
    };
    SNestingLevel nestingLevels[kNestingLevels];
    std::int32_t nestingLevel = 0;
    // The cockpit's five lower counters: the battle's field attributes and
    // what the actions shown so far laid over them.
    CFieldAttributeList fieldAttributes;
    State state = State::WaitDrawStart;
    // The cockpit and the line window, children of the control, and the
    // cockpit sheet both draw from.
    CBattleField fieldScene;
    gpu::Matrix view = gpu::MatrixIdentity();
    gpu::Matrix projection = gpu::MatrixIdentity();
    engine::CTaskInfo* cockpit = nullptr;
    // The opening's fade from black and the closing's to black, over all.
    engine::CTaskInfo* fadeTask = nullptr;
    engine::CTaskInfo* message = nullptr;
    engine::CVideoTextureHandle cockpitTexture;

    HRESULT Step();
    void Draw();
    HRESULT StartActions();
    // The members now at order[0..2] of a side have taken positions 0..2:
    // the moved places fade out, change and fade in again (at once while a
    // turn plays, for no move, or in fast mode). E_INVALIDARG for a
    // position outside 0..2.
    HRESULT ChangeRoles(bool offence, const std::int32_t (&order)[3]);
    std::int32_t roleSide = 0;
    std::int32_t roleOrder[3] = {0, 1, 2};
    // Where a fighter's numbers and marks stand: its root object plus the
    // offset of its character number.
    gpu::Vector3 FocusPoint(std::int32_t place);
    gpu::Matrix ScreenTransform() const { return BattleScreenTransform(view, projection); }
    // The focus point in screen pixels; (0, 0) without a player.
    gpu::Vector3 ScreenPoint(std::int32_t place);
    bool DeviceLost();
    bool DeviceRestored();
    HRESULT SuspendField();
    HRESULT ResumeField();
    HRESULT ReadControlFileInto(const char* path, engine::CTestESOPlay* play) override;
    HRESULT ResolveComposition(const SBattleAnimeAction& action,
                               engine::CTestESOPlay* play) override;
    // The places and targets of an action, from the sides as they stand.
    void ResolveAction(SBattleAnimeAction& a);
    void RebuildChantTargets(SBattleAnimeAction& a);
    HRESULT ActionControlFile(const SBattleAnimeAction& a, std::string* path);

private:
    HRESULT CreateHud(const SParamBattleX& param);
    void ShowActionStart(const SBattleAnimeAction& a, const CFlowChar& actor,
                         const CSkillInfo& skill);
    void ShowActionEnd(const SBattleAnimeAction& a);
    void SendFieldAttributes();
    // The end of the camera's flight: the opening line and the role lamps.
    void OpeningLineAndLamps();
    void ProjectLamps();
    void DrawEsoObjects();
    void PlaceAtStandingPoint(std::int32_t place);
    void PrefetchActions();
    void ApplyRoleChange();
    bool RoleFadesAtRest() const;
    bool AllFadesAtRest() const;
    void EndFinishedFade();
    bool RoleMoved(int i) const;
    bool PrefetchLanded();
    HRESULT BeginAction();
    // The places of a nested action's enclosing ones dim; those of the
    // action itself stand out.
    void ShowNesting(const SBattleAnimeAction& a);
    // The place holds a fighter that is seen: not a set-up place, nor a
    // single side's unseen two.
    bool IsShownPlace(std::int32_t place);
    HRESULT PlayHit(SBattleAnimeAction& a, bool flush);
    void SplitShownDamage(SBattleAnimeAction& a, std::int32_t hits);
    void UpdatePlayers();
    bool Skipping() const;
    HRESULT PlayIdle(std::int32_t place);
    // The place's fighter plays its prefix's control file of that name at
    // its position.
    HRESULT PlayAnimation(std::int32_t place, const char* name);
    HRESULT React(const SBattleAnimeAction& a);
    void HangTargets(const SBattleAnimeAction& a);
    // The place's root back under the pool's root at its standing point.
    void Unhang(std::int32_t place);
    void Revive(const SBattleAnimeAction& a);
    HRESULT EndAction(const SBattleAnimeAction& a);
    // After the first hit: the death cry of who falls, else the first
    // target's reaction.
    void ShowDamageLine(SBattleAnimeAction& a);
    // When the action's hits are all shown: each target's status changes,
    // its mana and charge as they now are.
    void ShowActionResult(const SBattleAnimeAction& a);
    // The last hit: the targets' status changes, the actor's own damage and
    // HP cost, and the set-up panels of the set-ups the action cancelled.
    void ShowFinalHit(const SBattleAnimeAction& a);
    // The first hit: the charge of the actor's side as it now is.
    void RefreshSideCharge(const SBattleAnimeAction& a);
    // The camera closes in on who falls, and returns when they lie.
    void FocusOnDeaths();
    void ReturnCamera();
    // Each fallen fighter lies down once its death has played; true when
    // all have.
    bool SettleDeaths(bool now);
    void LayDown(std::int32_t place, bool down);
};

// The skill hits a whole side: its target word takes every flagged member
// (0x2000) or both sides' three positions (0x10000).
bool IsWideSkill(const CSkillInfo& skill);
// Each eso of tracks plays what c selects for it, the skill's kind, reach and
// colour filled in; what the eso names wrongly is said.
void SelectCompositions(SCompositionChoice c, const CSkillInfo& skill,
                        std::vector<engine::EsoTrack>* tracks);
// A composition warning of the selection as the message box says it.
void ReportCompositionWarning(CompositionWarning warning, const SCompositionChoice& c,
                              const CSkillInfo& skill);

HRESULT TMakeBattleAnimeControl(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                const SParamBattleX& param, std::uint32_t flags,
                                slg::CSLGUnit* unitA, slg::CSLGUnit* unitB, bool startVisible);

// Loads a place's control file; a file that cannot be read is replaced once
// by the fallback of its folder, and a second failure is E_FAIL.
HRESULT LoadControlFile(const char* path, CBattleCharaPlay* place);
HRESULT ReadWithFallback(const char* path, engine::CTestESOPlay* play, SEsoControlHeader* header);

HRESULT TCtrlChild_BattleAnime_SetActions(engine::CTaskInfo* node, const SActionEntry* entries,
                                          std::int32_t count, std::int32_t mode);
HRESULT TCtrlChild_BattleAnime_Start(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_SetFinished(engine::CTaskInfo* node);
// True when the work cannot be found, so the battle never hangs on it.
bool TCtrlChild_BattleAnime_IsFinished(engine::CTaskInfo* node);
bool TCtrlChild_BattleAnime_IsIntroFinished(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_DrawStart(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_PrepareTurn(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_ExchangeSides(engine::CTaskInfo* node, bool exchanged);
HRESULT TCtrlChild_BattleAnime_BattleStart(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_TurnMana(engine::CTaskInfo* node, std::int32_t turnIndex);
HRESULT TCtrlChild_BattleAnime_SetMemberSkill(engine::CTaskInfo* node, bool offence,
                                              std::int32_t position, std::int32_t column);
HRESULT TCtrlChild_BattleAnime_SwapMembers(engine::CTaskInfo* node, bool offence, std::int32_t a,
                                           std::int32_t b);
HRESULT TCtrlChild_BattleAnime_ChangeRoles(engine::CTaskInfo* node, bool offence,
                                           const std::int32_t (&order)[3]);
HRESULT TCtrlChild_BattleAnime_SuspendField(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_ResumeField(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleAnime_End(engine::CTaskInfo* node);

}  // namespace talvenia::game::battle
