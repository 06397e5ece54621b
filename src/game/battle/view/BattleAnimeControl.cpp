/*
 * Shows a battle as a task: the fighters' animations, the cockpit and the line window, driven by a
 * list of recorded actions. The work keeps its own copy of the battle in snapshot; an action is
 * first applied to that copy, and the shown hit points are then lowered hit by hit until they
 * agree with it. Step is the state machine called from the move function, and Draw paints the
 * field and the fighters. Callers steer it through the TCtrlChild functions: SetActions, then
 * Start, then IsFinished until the section has played. Places are numbered display side times four
 * plus position, and offenceSide says which display side attacks at the moment.
 */
#include "game/battle/view/BattleAnimeControl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/eso/EsoCamera.h"
#include "engine/picture/Load4ag.h"
#include "engine/effect/Fade.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundControl.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "game/battle/logic/ActionRules.h"
#include "game/battle/logic/Battle.h"
#include "game/battle/logic/BattleParam.h"
#include "game/battle/logic/Timingflow.h"
#include "game/data/CharaInfo.h"
#include "game/data/SkillInfo.h"
#include "game/battle/view/BattleMessage.h"
#include "game/battle/view/ViewTask.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

using engine::CTaskInfo;
using engine::TaskResult;

// Time is counted, not measured: one Step stands for 33 ms. The 1000 ms outro therefore ends on
// its 31st step, at 1023.
constexpr std::int32_t kFrameMs = 33;
constexpr std::uint32_t kSkipKey = 0x1000;
constexpr std::int32_t kOutroMs = 1000;
constexpr std::uint32_t kOpeningFadeMs = 250;
constexpr std::uint32_t kFadeOverAll = 0xFFFFFFFFu;  // drawn over everything
// An action whose animation never ends is cut after this many frames.
constexpr std::int32_t kActionFrameLimit = 300;

TaskResult ControlMove(CTaskInfo* node) {
    return engine::RunTaskWork<CTWork_BattleAnimeControl>(
        node, SRCLOC, [](CTWork_BattleAnimeControl& w) { return w.Step(); });
}

TaskResult ControlDraw(CTaskInfo* node) {
    return engine::RunTaskWork<CTWork_BattleAnimeControl>(node, SRCLOC,
                                                          [](CTWork_BattleAnimeControl& w) {
                                                              w.Draw();
                                                              return S_OK;
                                                          });
}

template <class Step>
HRESULT Steer(CTaskInfo* node, const CSourceLocation& where, Step&& step) {
    return SteerWork<CTWork_BattleAnimeControl>(node, where, std::forward<Step>(step));
}

// A place is side * 4 + position, so the low two bits are the position and place / 4 is the side:
// place 6 is side 1, position 2.
std::int32_t PositionOf(std::int32_t place) {
    return place & 3;
}

constexpr const char* kCockpitArchive = "gd.arc";
constexpr const char* kCockpitMember = "BattleCockpit.4ag";
constexpr std::int32_t kMessageDrawPriority = 288;

bool ControlDeviceLost(CTaskInfo* node) {
    CTWork_BattleAnimeControl* w = nullptr;
    // A node whose work cannot be fetched answers true without touching the field.
    return Failed(engine::GetTaskWork(node, &w)) || w->DeviceLost();
}

bool ControlDeviceRestored(CTaskInfo* node) {
    CTWork_BattleAnimeControl* w = nullptr;
    return Failed(engine::GetTaskWork(node, &w)) || w->DeviceRestored();
}

// The worker paused while the field queues its pictures, then as it was.
class CWorkerPause {
public:
    // The earlier state is read before pausing, so the destructor resumes only a pause made here
    // and a worker that was already paused stays so. Without a worker both ends do nothing.
    CWorkerPause() : worker_(lib::GetAppWorker()) {
        if (worker_ != nullptr) {
            wasPaused_ = worker_->IsPaused();
            (void)worker_->Pause();
        }
    }
    ~CWorkerPause() {
        if (worker_ != nullptr && !wasPaused_)
            (void)worker_->Resume();
    }
    // A copy would resume the worker a second time, while the first pause was still meant to hold.
    CWorkerPause(const CWorkerPause&) = delete;
    CWorkerPause& operator=(const CWorkerPause&) = delete;

private:
    lib::CThreadWorker* worker_;
    bool wasPaused_ = false;
};

// The kind of line a skill's action speaks: 1 attack, 2 support, 0 other.
std::int32_t LineKind(const CSkillInfo& skill) {
    return skill.GetType() == 1 ? 1 : skill.GetType() == 3 ? 2 : 0;
}

// The camera's resting distance and how fast it closes in on a death.
constexpr float kDeathCameraDistance = 600.0f;
constexpr float kBothDeathsCameraDistance = 750.0f;
constexpr int kDeathCameraFrames = 15;

// An entry's set-up cancel flags: its own side's set-up, the other side's.
constexpr std::int32_t kCancelledOwnSetUp = 4;
constexpr std::int32_t kCancelledOtherSetUp = 8;

// Word files are named by the speaker's number.
std::string WordKey(const CFlowChar& f) {
    // Padded to three digits: number 7 gives 007, and 1234 stays as it is. Ten digits and the
    // terminator still fit in the buffer.
    char key[16];
    std::snprintf(key, sizeof key, "%03u", f.Chara()->GetCharaId());
    return key;
}

}  // namespace

CBattleCharaPlay::CBattleCharaPlay() : player_(engine::CTestESOPlay::ConstructBody()) {
    (void)alpha.SetSpeed(510);  // constant
}

CBattleCharaPlay::~CBattleCharaPlay() {
    player_->Stop();
}

// Music 0 means the default, piece 1 when the player is the first side and 2 otherwise. 1 to 72
// and 255 pass unchanged; anything else, such as 80, is reported and becomes 1.
std::int32_t ResolveBattleMusic(std::int32_t music, bool firstIsPlayer) {
    if (music == 0)
        return firstIsPlayer ? 1 : 2;
    if ((music >= 1 && music <= 72) || music == 255)
        return music;
    lib::ReportFormatted(SRCLOC, 0x30,
                         text::Cp932("バトル BGM の番号（%d）が不正です。\n%d に変更します。"),
                         music, 1);
    return 1;
}

// Unlike the music, 0 is no default here: anything outside 1 to 59 is reported and replaced by
// field 2.
std::int32_t ResolveBattleField(std::int32_t field) {
    if (field >= 1 && field <= 59)
        return field;
    lib::ReportFormatted(
        SRCLOC, 0x30,
        text::Cp932("バトル・フィールドの番号（%d）が不正です。\n\"%s\" に変更します。"), field,
        text::Cp932("草原.wed"));
    return 2;
}

CTWork_BattleAnimeControl::CTWork_BattleAnimeControl()
    : textures_(std::make_unique<engine::CTestTexture[]>(engine::kEsoTextureCount)),
      sounds_(std::make_unique<engine::EsoSound[]>(engine::kEsoSoundCount)) {}

CTWork_BattleAnimeControl::~CTWork_BattleAnimeControl() {
    // The cockpit and the line window are released with this task and never
    // touch the sheet while they go.
    cockpitTexture.Reset();
    // The players stop while the pool still holds the objects they use, and only then is the pool
    // freed. The engine's tables are switched last, because they point into arrays that die with
    // this work.
    for (CBattleCharaPlay& p : places)
        p.Player().Stop();
    pool_.Free();
    // The map's players take the set-up's own tables again.
    engine::InstallOwnEsoTables();
}

// Sets up in an order the later steps depend on: the copy of the battle first, then the engine's
// tables and pool, then the players, then what is read from the copy. A field that fails to load
// ends the set-up with its error, while a failing cockpit is only reported. That is why the other
// methods test cockpit and message for null.
HRESULT CTWork_BattleAnimeControl::Init(CTaskInfo* n, const SParamBattleX& param,
                                        std::uint32_t flags, slg::CSLGUnit* unitA,
                                        slg::CSLGUnit* unitB, bool startVisible) {
    node = n;
    // Built as the battle builds its own: the same units, field and
    // defence modifiers.
    snapshot.Build(param, unitA, unitB);
    // The loader refuses to load without an owner. It reads control files and chooses compositions
    // by calling back into this work.
    cacheLoader.SetOwner(this);
    for (CBattleAnimCacheForSequence& c : caches)
        (void)c.SetLoader(&cacheLoader);
    // The engine's globals are shared with the map's players. They are reset and pointed at this
    // work's pool, textures and sounds before the players are set up, so that nothing is taken
    // from the map's tables.
    engine::CTestESOPlay::ResetEsoGlobals();
    engine::SetEsoTables(&pool_, textures_.get(), sounds_.get(), false);
    engine::InitEsoPool();
    for (CBattleCharaPlay& p : places)
        p.Player().Setup();
    fast = IsBattleFastMode();
    cockpitFlags = flags | (fast ? kFastModeCockpitFlags : 0);
    // A display side, not a battle side: 0 when the player attacks first, else 1. The fighters on
    // screen keep their side for the whole battle; an exchange of offence and defence flips only
    // this number.
    offenceSide = param.firstIsPlayer != 0 ? 0 : 1;
    offenceSideAtStart = offenceSide;
    music = ResolveBattleMusic(param.music, param.firstIsPlayer != 0);
    field = ResolveBattleField(param.field);
    // 255 is accepted by ResolveBattleMusic but starts no piece here.
    if (music >= 1 && music != 255)
        (void)engine::BgmControl(1, music, true, 0, 256);  // a missing piece is reported inside
    // SideOf depends on offenceSide, so this comes after it. RefreshFromSnapshot below reads
    // single to leave the second and third places of such a side empty.
    for (int s = 0; s < 2; ++s)
        single[s] = SideOf(s)->single;
    RefreshFromSnapshot();
    fieldAttributes.Clear();
    fieldAttributes.Add(param.fieldAttributes, CFieldAttributeList::kLastingDuration + 1);
    SetUpBattleCamera(&view, &projection);
    fieldScene.CreateOverlay();
    {
        // The pause ends with the block, on the failing return as well.
        const CWorkerPause pause;
        if (const HRESULT hr = fieldScene.Load(field, fast); Failed(hr))
            return hr;
    }
    node->SetLostDeviceFunc(&ControlDeviceLost);
    node->SetResetDeviceFunc(&ControlDeviceRestored);
    // The battle is shown without its cockpit rather than not at all.
    if (const HRESULT hr = CreateHud(param); Failed(hr))
        lib::ReportHResultError(SRCLOC, hr);
    // When false, Step stays in WaitDrawStart and Draw paints nothing until
    // TCtrlChild_BattleAnime_DrawStart sets it.
    drawStart = startVisible;
    state = State::WaitDrawStart;
    return S_OK;
}

// Loads the cockpit sheet and makes the two child tasks that draw from it. A failure returns at
// once, so the cockpit may exist without the line window.
HRESULT CTWork_BattleAnimeControl::CreateHud(const SParamBattleX& param) {
    {
        // Held once, in a managed texture: the decoded copy goes with this block.
        lib::CArchiveReader file;
        engine::CSTexture sheet;
        // Each following step runs only if the one before succeeded, so hr holds the first failure
        // and is reported once below.
        HRESULT hr = lib::OpenArchiveMember(&file, kCockpitArchive, kCockpitMember, nullptr);
        if (Succeeded(hr))
            hr = engine::Load4agImage(&sheet, nullptr, file.GetHandle(), 0, true, 0, 0, 0,
                                      kCockpitMember, nullptr, 0);
        if (Succeeded(hr))
            hr = engine::CreateManagedCopy(&g_Graphics, &sheet, cockpitTexture.Receive(g_Graphics),
                                           "");
        if (Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
    }
    SBattleCockpitParam p;
    p.drawPriority = kBattleCockpitDrawPriority;
    p.flags = cockpitFlags;
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < kCockpitSlots; ++i)
            p.members[s][i] = &places[s * 4 + i].status;
        // A single side names its first place's status a second time as the fourth member; an
        // ordinary side passes null there. SendMembers fills its table by the same rule.
        p.members[s][3] = single[s] ? &places[s * 4].status : nullptr;
    }
    std::copy(std::begin(param.defenceModifiers), std::end(param.defenceModifiers),
              p.upperCounters);
    std::copy(fieldAttributes.Current().begin(), fieldAttributes.Current().end(), p.lowerCounters);
    p.texture = cockpitTexture.Get();
    if (const HRESULT hr = TMakeBattleCockpit(&cockpit, node, &p); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr =
            TMakeBattleMessage(&message, node, 0, kMessageDrawPriority, cockpitTexture.Get());
        Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // The children live exactly as long as this task: they keep no slot in
    // this work, which may go before they do.
    cockpit->SetOwnerSlot(nullptr);
    message->SetOwnerSlot(nullptr);
    return S_OK;
}

// Hands the cockpit the present world to screen matrix. It is called after a mark or number is
// shown at a world point, and again from Draw, so that these follow a moving camera.
void CTWork_BattleAnimeControl::ProjectLamps() {
    const gpu::Matrix screen = ScreenTransform();
    (void)TCtrlChild_BattleCockpit_SetViewTransform(cockpit, &screen);
}

// The point of a fighter that marks and numbers are attached to: where its root stands plus an
// offset chosen by its character number. A place out of range or without a root is reported and
// gives the origin, so callers always get a usable point.
gpu::Vector3 CTWork_BattleAnimeControl::FocusPoint(std::int32_t place) {
    engine::CTest3DObject* root =
        place >= 0 && place < kPlaces ? places[place].Player().Root() : nullptr;
    if (root == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return {0, 0, 0};
    }
    // A root hung under an actor's damage object stands where its tree puts it.
    gpu::Vector3 p = root->parent != nullptr && root->parent != engine::EsoObjectPool().Root()
                         ? root->transform.GetWorldPosition()
                         : root->transform.GetPosition();
    if (const CFlowChar* f = FlowCharAt(place); f != nullptr && f->Chara() != nullptr) {
        const gpu::Vector3 o = FocusOffset(f->Chara()->GetCharaId());
        p = {p.x + o.x, p.y + o.y, p.z + o.z};
    }
    return p;
}

// Takes the focus point through the screen matrix, with the perspective divide, and drops the
// depth. The place is checked here first, so a bad one is reported once and not projected.
gpu::Vector3 CTWork_BattleAnimeControl::ScreenPoint(std::int32_t place) {
    if (place < 0 || place >= kPlaces || places[place].Player().Root() == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return {0, 0, 0};
    }
    const gpu::Vector3 s = gpu::Vec3TransformCoord(FocusPoint(place), ScreenTransform());
    return {s.x, s.y, 0};
}

void CTWork_BattleAnimeControl::OpeningLineAndLamps() {
    // The offence's first standing member opens the battle with its line.
    for (std::int32_t position = 0; position < 3 && message != nullptr; ++position) {
        // Positions are tried in order from 0. The fallen and the empty are passed over, and the
        // loop stops after the first line spoken.
        const std::int32_t place = offenceSide * 4 + position;
        if (const CFlowChar* f = FlowCharAt(place); f != nullptr && !places[place].dead) {
            (void)TCtrlChild_BattleMessage_ShowGeneral(message, WordKey(*f).c_str());
            break;
        }
    }
    if (cockpit == nullptr)
        return;
    // Each standing fighter's role over its head; a single side's one
    // character carries the lamp of all three roles.
    static constexpr std::int32_t kLampShift[3] = {0, 6, 0};
    static constexpr float kLampDepth[3] = {0.0f, 2.0f, 1.0f};
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        const std::int32_t position = PositionOf(place);
        const bool lone = single[place / 4];
        if (position == kSetUpPosition || (lone && position != 0) || FlowCharAt(place) == nullptr ||
            places[place].dead)
            continue;
        const gpu::Vector3 p = ScreenPoint(place);
        // The shift moves a lamp left: with the head at x 200, position 1 gets its lamp at 194 and
        // the others at 200. A lone character is not shifted.
        const std::int32_t x = static_cast<std::int32_t>(p.x) - (lone ? 0 : kLampShift[position]);
        (void)TCtrlChild_BattleCockpit_AddRoleLamp(cockpit, lone ? -1 : position, x,
                                                   static_cast<std::int32_t>(p.y),
                                                   lone ? 0.0f : kLampDepth[position]);
    }
}

// A set-up has no standing point of its own and uses the one of position 0 on its side.
void CTWork_BattleAnimeControl::PlaceAtStandingPoint(std::int32_t place) {
    const std::int32_t position = PositionOf(place);
    const gpu::Vector3 p = StandingPoint(place / 4, position == kSetUpPosition ? 0 : position);
    places[place].Player().SetBasePosition(p.x, p.y, p.z);
}

// Announces an action on the cockpit and in the line window before it plays. Callers pass the
// actor and skill already looked up. Without a cockpit nothing is shown, the spoken line included.
void CTWork_BattleAnimeControl::ShowActionStart(const SBattleAnimeAction& a, const CFlowChar& actor,
                                                const CSkillInfo& skill) {
    if (cockpit == nullptr)
        return;
    // A set-up's position lies beyond the cockpit's slots and has no panel to light.
    if (a.position < kCockpitSlots)
        (void)TCtrlChild_BattleCockpit_SetActive(cockpit, a.side, a.position);
    // Attributes count from 1 and the panel's colours from 0: attribute 3 takes colour 2. An
    // attribute outside the range shows no skill panel.
    const std::int32_t attribute = skill.GetAttribute();
    if (attribute >= 1 && attribute <= kSkillColours)
        (void)TCtrlChild_BattleCockpit_SkillInfo(cockpit, a.side, skill.GetName(), attribute - 1);
    if (a.timing >= 0 && a.timing < kTimingImages)
        (void)TCtrlChild_BattleCockpit_TimingLamp(cockpit, a.side, a.timing);
    if (a.orgPosition == kSetUpPosition) {
        // The waiting set-up acts: its panel goes.
        (void)TCtrlChild_BattleCockpit_RzSkillInfo(cockpit, a.side, nullptr, 0);
        (void)TCtrlChild_BattleCockpit_ShowSkillMarkAt2D(cockpit, a.side, &skill,
                                                         a.side == 0 ? 121 : 679, 423, -100, true);
    } else {
        // The mark is tied to the fighter in the world, so the matrix is sent again right after
        // it. The set-up's mark above has fixed screen positions, 121 and 679, which mirror each
        // other around x 400.
        const gpu::Vector3 p = FocusPoint(a.side * 4 + a.position);
        const float world[3] = {p.x, p.y, p.z};
        (void)TCtrlChild_BattleCockpit_ShowSkillMarkAt3D(cockpit, a.side, &skill, world, a.setUp);
        ProjectLamps();
    }
    // A place's first action of the turn speaks the skill's lines; a later
    // one (its activation after a chant, a second action) follows them up.
    if (message != nullptr && a.orgPosition != kSetUpPosition) {
        // Taken by the recorded position and not by the shown one: a single side's three positions
        // each keep their own first line. messageArg is filled by the first line and handed back
        // for the follow-up, so both belong together.
        CBattleCharaPlay& speaker = places[a.side * 4 + a.orgPosition];
        if (!speaker.firstLine) {
            speaker.firstLine = true;
            (void)TCtrlChild_BattleMessage_ShowSkillLines(message, WordKey(actor).c_str(), &skill,
                                                          &speaker.messageArg);
        } else {
            (void)TCtrlChild_BattleMessage_ShowSkillFollowUp(message, WordKey(actor).c_str(),
                                                             &skill, speaker.messageArg);
        }
    }
}

// Clears the skill panels and timing lamps of both sides, since ShowActionStart set them for the
// actor's side only and the other side may still show an earlier one.
void CTWork_BattleAnimeControl::ShowActionEnd(const SBattleAnimeAction& a) {
    if (cockpit == nullptr)
        return;
    for (int s = 0; s < 2; ++s) {
        (void)TCtrlChild_BattleCockpit_SkillInfo(cockpit, s, nullptr, 0);
        (void)TCtrlChild_BattleCockpit_TimingLamp(cockpit, s, -1);
    }
    // A set-up laid waits on its side's own panel until it acts or is
    // cancelled.
    const CFlowChar* f = ActorChara(a);
    // An activated set-up skill is the one just laid. A chant, or a skill without a valid colour,
    // leaves the waiting panel as it is.
    const CSkillInfo* skill = f != nullptr ? f->Skill() : nullptr;
    if (a.setUp && a.entry.kind == kEntryActivation && skill != nullptr &&
        skill->GetAttribute() >= 1 && skill->GetAttribute() <= kSkillColours)
        (void)TCtrlChild_BattleCockpit_RzSkillInfo(cockpit, a.side, skill->GetName(),
                                                   skill->GetAttribute() - 1);
    (void)TCtrlChild_BattleCockpit_SetActive(cockpit, 0, -1);
}

void CTWork_BattleAnimeControl::SendFieldAttributes() {
    if (cockpit != nullptr)
        (void)TCtrlChild_BattleCockpit_SetCounters(cockpit, nullptr,
                                                   fieldAttributes.Current().data());
}

// Translates a display side into the battle side standing there now. With offenceSide 1, display
// side 0 gives the defence. The answer changes after ExchangeSides, so the pointer should not be
// kept over a turn.
SFlowSide* CTWork_BattleAnimeControl::SideOf(std::int32_t displaySide) {
    return displaySide == offenceSide ? &snapshot.Offence() : &snapshot.Defence();
}

// The member of the copy standing at a place, or null when the place is out of range, empty or its
// member not present. The sides count positions from 1: place 6 asks side 1 for At(3).
CFlowChar* CTWork_BattleAnimeControl::FlowCharAt(std::int32_t place) {
    if (place < 0 || place >= kPlaces)
        return nullptr;
    SFlowSide* side = SideOf(place / 4);
    CFlowChar* f = side != nullptr ? side->At(PositionOf(place) + 1) : nullptr;
    return f != nullptr && f->IsPresent() ? f : nullptr;
}

// Uses the recorded position. On a single side the shown position is always 0, while the skill
// used belongs to one of the three.
CFlowChar* CTWork_BattleAnimeControl::ActorChara(const SBattleAnimeAction& a) {
    SFlowSide* side = SideOf(a.side);
    CFlowChar* f = side != nullptr ? side->At(a.orgPosition + 1) : nullptr;
    return f != nullptr && f->IsPresent() ? f : nullptr;
}

// The record may name the wrong side. Flipping bit 2 keeps the position and changes the side, so
// place 1 becomes 5 and 5 becomes 1. The mix-up is reported, and -1 comes back when nobody stands
// on either side.
std::int32_t CTWork_BattleAnimeControl::TargetPlace(std::int32_t place) {
    if (FlowCharAt(place) != nullptr)
        return place;
    const std::int32_t other = place ^ 4;
    lib::ReportFormatted(
        SRCLOC, 0x30, "%s",
        text::Cp932("「pTargetChara->m_pFChara == NULL」です。\n\nオフェンスとディフェ"
                    "ンスの参照ミスと思われるので反転します。"));
    return FlowCharAt(other) != nullptr ? other : -1;
}

// Overwrites what the places show with what the copy holds. During an action this would spoil the
// display: SplitShownDamage needs the hit points from before the action, so Step calls it only at
// the end of the section.
void CTWork_BattleAnimeControl::RefreshFromSnapshot() {
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        SCockpitCharaStatus& s = places[place].status;
        const CFlowChar* f = FlowCharAt(place);
        // A single-character side is shown at its first position only.
        if (f == nullptr || (single[place / 4] && PositionOf(place) != 0)) {
            // Everything is emptied, so a member who has left leaves no old name or hit points
            // behind.
            s = SCockpitCharaStatus{};
            continue;
        }
        s.chara = f->Chara();
        s.active = !f->IsDefeated();
        s.hitPoints = f->Hp();
        s.maxHitPoints = f->MaxHp();
        s.mana = f->mana;
        s.manaCharge = f->charge;
        s.nameImage = s.chara->GetCharaId();
        // A class outside 1 to 5 shows the nearest icon: 0 becomes 1 and 9 becomes 5.
        s.kindIcon = std::clamp(s.chara->GetBeastClass(), 1, 5);
        CBattleCharaPlay& p = places[place];
        // Kept because only a change of state touches the player below. A fighter whose death is
        // playing is left to SettleDeaths.
        const bool wasDead = p.dead;
        p.dead = f->IsDefeated();
        // The battle is the truth: a fighter it holds fallen lies down, one
        // it holds standing (revived, or moved in by a role change) stands.
        if (!introFinished || fast || wasDead == p.dead || p.dying)
            continue;
        if (p.dead) {
            // Only the player stops here; the cockpit row follows in LayDown below. p.dead is
            // already set, so PlayIdle could not start it again.
            p.Player().Stop();
        } else {
            (void)PlayIdle(place);  // a missing file is reported inside
            (void)p.alpha.SetValue(255);
            (void)p.alpha.SetTarget(255);
        }
        LayDown(place, p.dead);
    }
}

bool CTWork_BattleAnimeControl::Skipping() const {
    return lib::GlobalInput().KeyPressed(kSkipKey) != 0;
}

HRESULT CTWork_BattleAnimeControl::PlayIdle(std::int32_t place) {
    CBattleCharaPlay& p = places[place];
    // Cleared even when nothing is started, so EndAction does not take the place for one still
    // reacting.
    p.reacting = false;
    if (FlowCharAt(place) == nullptr || p.dead) {
        p.Player().Stop();  // nobody there, or a fighter that lies down
        return S_OK;
    }
    return PlayAnimation(place, text::Cp932("待機"));
}

// Stops what plays at the place and starts the named animation of the member standing there. An
// empty place is simply stopped and counts as success. The order matters: LoadControlFile resets
// the player, so the position and the composition are set after it, and before the sequence
// begins.
HRESULT CTWork_BattleAnimeControl::PlayAnimation(std::int32_t place, const char* name) {
    const CFlowChar* f = FlowCharAt(place);
    CBattleCharaPlay& p = places[place];
    p.Player().Stop();
    if (f == nullptr)
        return S_OK;
    const std::string prefix = AnimationPrefix(f->Chara()->GetGodBeastRecordNumber());
    std::string path;
    if (const HRESULT hr = ControlFileName("", prefix.c_str(), name, &path); Failed(hr))
        return hr;
    if (const HRESULT hr = LoadControlFile(path.c_str(), &p); Failed(hr))
        return hr;
    p.animation = name;
    PlaceAtStandingPoint(place);
    // Only the first track gets the section of its position, and a control file without tracks has
    // nothing to choose.
    if (!p.Player().Tracks().empty())
        engine::EsoTrackSelectComposition(&p.Player().Tracks()[0],
                                          PositionSection(PositionOf(place)));
    p.Player().BeginSequence();
    return S_OK;
}

// Sets or clears the fallen look of a cockpit row. The set-up place has no row and is passed over.
void CTWork_BattleAnimeControl::LayDown(std::int32_t place, bool down) {
    if (cockpit != nullptr && PositionOf(place) < kCockpitSlots)
        (void)TCtrlChild_BattleCockpit_SetDown(cockpit, place / 4, PositionOf(place), down);
}

// The targets of the other side play their reaction: the damage file, or
// the defender's skill when it covered the hit.
HRESULT CTWork_BattleAnimeControl::React(const SBattleAnimeAction& a) {
    for (int i = 0; i < a.targetCount; ++i) {
        const SBattleAnimeTarget& t = a.targets[i];
        CBattleCharaPlay& p = places[t.place];
        // A fighter felled by this very action is dead and dying at once and still flinches; one
        // that fell earlier lies still.
        if (t.reaction == kReactNone || (p.dead && !p.dying))
            continue;
        const char* name = text::Cp932("ダメージ");
        if (t.reaction == kReactDefence) {
            // The defender stands at position 1 of the target's own side: for a target at place 6
            // that is (6 & ~3) + 1 = 5. Without a skill or with an empty animation name the damage
            // file is used.
            const CFlowChar* defender = FlowCharAt((t.place & ~3) + 1);
            const CSkillInfo* skill = defender != nullptr ? defender->Skill() : nullptr;
            if (skill != nullptr && skill->GetAnimationName() != nullptr &&
                *skill->GetAnimationName() != '\0')
                name = skill->GetAnimationName();
        }
        if (const HRESULT hr = PlayAnimation(t.place, name); Failed(hr))
            return hr;
        // EndAction returns marked places to idle and leaves the other targets' idle running
        // undisturbed.
        p.reacting = true;
    }
    return S_OK;
}

// The targets on the other side hang under the actor's damage objects, one
// each, and move with its hit: a whole side's each at its own place from the
// first position, a narrow skill's second and later spread from the first.
void CTWork_BattleAnimeControl::HangTargets(const SBattleAnimeAction& a) {
    // Positions here are relative to the actor's damage objects, so the actor's file must already
    // be loaded. PlayHit calls this after React, because reloading a target's file hangs its root
    // under the pool's root again.
    engine::CTestESOPlay& actor = places[a.side * 4 + a.position].Player();
    const CFlowChar* f = ActorChara(a);
    const bool wide = f != nullptr && f->Skill() != nullptr && IsWideSkill(*f->Skill());
    const bool mirrored = actor.IsDamageMirrored();
    engine::CEsoObjectPool& pool = engine::EsoObjectPool();
    // Counted apart from i, so a record that is passed over uses up no damage object.
    int hung = 0;
    bool seen[kPlaces] = {};
    for (int i = 0; i < a.targetCount; ++i) {
        const SBattleAnimeTarget& t = a.targets[i];
        const std::int32_t side = t.place / 4, position = PositionOf(t.place);
        engine::CTest3DObject* root = places[t.place].Player().Root();
        // A single side's three records name one place: it hangs once.
        if (side == a.side || position == kSetUpPosition || root == nullptr || seen[t.place])
            continue;
        seen[t.place] = true;
        const int n = hung++;
        const int index = actor.DamageObject(n);
        engine::CTest3DObject* holder = pool.At(index);
        // The actor's file has no damage object for this target. It is reported, and the target
        // stays where it stands while the others still hang.
        if (holder == nullptr) {
            lib::ReportFormatted(
                SRCLOC, 0x30,
                text::Cp932("m_nDamageNullObjectIndex[%u] に %d が渡されました。\n."
                            "eso 内に %s 側の %s に対するダメージ設定が無い可"
                            "能性があります。"),
                static_cast<unsigned>(n), index, "", "");
            continue;
        }
        // Moved whole: linking straight under the holder would cut its
        // first child (its figure) loose.
        root->Unlink(false);
        root->SetBaseObject(holder, index, false);
        // A second mirroring cancels the actor's, so the target keeps its own facing. The offset
        // below is turned for the same reason: 2 to the right is set as -2.
        root->transform.SetScale(mirrored ? -1.0f : 1.0f, 1, 1);
        gpu::Vector3 offset{};
        if (wide) {
            // For a skill on a whole side the holder stands for position 0. Each target is offset
            // by the difference of its standing point from the first, so the formation is kept.
            const gpu::Vector3 at = StandingPoint(side, position), first = StandingPoint(side, 0);
            offset = {at.x - first.x, at.y - first.y, at.z - first.z};
        } else if (i > 0) {
            offset = SpreadOffset(side, position);
        }
        // The holder stands in the actor's mirrored space.
        holder->transform.SetPosition(mirrored ? -offset.x : offset.x, offset.y, offset.z);
        holder->SetAlpha(1);
        holder->shown = true;
        (void)places[t.place].alpha.SetTarget(255);
        // Tells Unhang that this place has to be put back.
        places[t.place].hung = true;
    }
    // The actor's linked objects are applied again, and the tree updated from the top, with the
    // targets in it.
    actor.ReapplyLinked();
    if (engine::CTest3DObject* top = pool.Root())
        top->Update();
}

// Undoes HangTargets: back under the pool's root, unmirrored, at the standing point. EndAction
// calls it for the whole field, so a place that was not hung is left alone.
void CTWork_BattleAnimeControl::Unhang(std::int32_t place) {
    CBattleCharaPlay& p = places[place];
    if (!p.hung)
        return;
    p.hung = false;
    engine::CTest3DObject* root = p.Player().Root();
    engine::CTest3DObject* top = engine::EsoObjectPool().Root();
    if (root == nullptr || top == nullptr || root->parent == top)
        return;  // played again since, under the pool's root
    root->Unlink(false);
    root->SetBaseObject(top, 0, false);
    root->transform.SetScale(1, 1, 1);
    PlaceAtStandingPoint(place);
}

// A revival raises its fallen targets at the first hit.
void CTWork_BattleAnimeControl::Revive(const SBattleAnimeAction& a) {
    // Tested on the skill itself, so other actions return below before a target is touched.
    constexpr std::uint32_t kRevival = 0x80000;
    const CFlowChar* f = ActorChara(a);
    const CSkillInfo* skill = f != nullptr ? f->Skill() : nullptr;
    if (skill == nullptr || skill->TestFlag(kRevival) == 0)
        return;
    for (int i = 0; i < a.targetCount; ++i) {
        CBattleCharaPlay& p = places[a.targets[i].place];
        if (!p.dead)
            continue;
        // Cleared before PlayIdle, which would only stop a place still marked dead. Fading in from
        // 0 then shows the fighter appearing.
        p.dead = p.dying = false;
        p.status.active = true;
        (void)PlayIdle(a.targets[i].place);  // a missing file is reported inside
        (void)p.alpha.SetValue(0);
        (void)p.alpha.SetTarget(255);
        LayDown(a.targets[i].place, false);
    }
}

// Every target and then the actor either dies or goes back to idle; the
// deaths are waited for.
HRESULT CTWork_BattleAnimeControl::EndAction(const SBattleAnimeAction& a) {
    // The shown position, which on a single side is the first place.
    const std::int32_t actor = a.side * 4 + a.position;
    // Before the actor's player lets its damage objects go.
    for (std::int32_t place = 0; place < kPlaces; ++place)
        Unhang(place);
    bool deaths = false;
    const auto settle = [&](std::int32_t place) -> HRESULT {
        if (place < 0 || place >= kPlaces)
            return S_OK;  // a target with nobody at its place
        CBattleCharaPlay& p = places[place];
        if (PositionOf(place) == kSetUpPosition) {
            // A set-up has no death animation, and with the mark left DeathWait would wait for it.
            p.dying = false;
            return S_OK;
        }
        // Marked when the action began and the copy took its result.
        if (!a.chant && p.dying) {
            // Noted before the death file is loaded. It decides below between waiting for the
            // deaths and going straight on.
            deaths = true;
            return PlayAnimation(place, text::Cp932("死亡"));
        }
        // Others keep the idle they already play, so it does not jump back to its start.
        return place == actor || p.reacting ? PlayIdle(place) : S_OK;
    };
    // The actor may also be a target. It is left out here and settled once, after the others.
    for (int i = 0; i < a.targetCount; ++i)
        if (a.targets[i].place != actor)
            if (const HRESULT hr = settle(a.targets[i].place); Failed(hr))
                return hr;
    if (const HRESULT hr = settle(actor); Failed(hr))
        return hr;
    // Only the defender pays once a turn.
    if (a.entry.kind == kEntryActivation && a.orgPosition != 1) {
        // The next action from this position pays and speaks anew. A chant does not reach this
        // point, so the activation that follows it is neither charged twice nor given a second
        // first line.
        CBattleCharaPlay& marks = places[a.side * 4 + a.orgPosition];
        marks.costPaid = marks.firstLine = false;
    }
    // The next state counts its own frames from here.
    frames = 0;
    if (deaths)
        FocusOnDeaths();
    state = deaths ? State::DeathWait : State::NextAction;
    return S_OK;
}

void CTWork_BattleAnimeControl::ShowDamageLine(SBattleAnimeAction& a) {
    if (a.lineShown || g_SystemInf.IsBattleNoAttackAnimation())
        return;
    // Marked before the window is tested, so the line is tried once an action. BeginAction clears
    // the mark.
    a.lineShown = true;
    if (message == nullptr)
        return;
    // Death lines come before the reaction: if anyone is dying, each of the dying speaks and the
    // targets' reaction line is left out.
    bool dying = false;
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        const CFlowChar* f = FlowCharAt(place);
        if (PositionOf(place) == kSetUpPosition || f == nullptr || !places[place].dying)
            continue;
        dying = true;
        (void)TCtrlChild_BattleMessage_ShowFixedSection(message, WordKey(*f).c_str());
    }
    const CFlowChar* actor = ActorChara(a);
    if (dying || actor == nullptr || actor->Skill() == nullptr)
        return;
    for (int i = 0; i < a.targetCount; ++i) {
        const SBattleAnimeTarget& t = a.targets[i];
        const CFlowChar* f = FlowCharAt(t.place);
        if (PositionOf(t.place) == kSetUpPosition || f == nullptr)
            continue;
        const STargetRecord& first = a.entry.targets[0];
        (void)TCtrlChild_BattleMessage_ShowReaction(
            message, WordKey(*f).c_str(), t.place / 4 == a.side, LineKind(*actor->Skill()),
            first.flags, first.counter);
        // One reaction line is enough: the first target with a speaker ends the loop.
        return;
    }
}

// Shows what the action changed besides hit points, from the differences ApplyToSnapshot left in
// each status. Chants and discarded entries have none to show.
void CTWork_BattleAnimeControl::ShowActionResult(const SBattleAnimeAction& a) {
    if (a.entry.kind != kEntryActivation)
        return;
    const CFlowChar* actor = ActorChara(a);
    const CSkillInfo* skill = actor != nullptr ? actor->Skill() : nullptr;
    // An empty skill for the extra positions of a single side. It is static, so its address stays
    // valid after this call.
    static const CSkillInfo kNoSkill;
    bool shown[kPlaces] = {};
    for (int i = 0; i < a.targetCount; ++i) {
        const SBattleAnimeTarget& t = a.targets[i];
        const std::int32_t side = t.place / 4;
        if (shown[t.place] || PositionOf(t.place) == kSetUpPosition ||
            FlowCharAt(t.place) == nullptr)
            continue;
        // A single side's one fighter shows the changes of all three of its
        // positions; only the one hit carries the skill.
        const bool all = single[side];
        const gpu::Vector3 p = FocusPoint(t.place);
        const float world[3] = {p.x, p.y, p.z};
        // An ordinary target covers its own place. On a single side the loop runs over all its
        // positions: with side 1 and three slots, places 4 to 6, each drawn at the one fighter's
        // point.
        for (std::int32_t place = all ? side * 4 : t.place;
             place <= (all ? side * 4 + kCockpitSlots - 1 : t.place); ++place) {
            const CFlowChar* f = FlowCharAt(place);
            if (shown[place] || f == nullptr)
                continue;
            // Several records may name one place, or a single side's positions; each status is
            // shown once.
            shown[place] = true;
            SCockpitCharaStatus& s = places[place].status;
            s.mana = f->mana;
            s.manaCharge = f->charge;
            // For the skills left out here PlayHit has already set the targets' new maximum, at
            // the first hit.
            if (skill != nullptr && !skill->IsEnemyDurationNegative())
                s.maxHitPoints = f->MaxHp();
            const CSkillInfo* shownSkill = !all || place == t.orgPlace ? skill : &kNoSkill;
            if (cockpit != nullptr)
                (void)TCtrlChild_BattleCockpit_ShowStatusChanges(cockpit, side, true, shownSkill, 0,
                                                                 t.flags, &s, world);
        }
    }
    ProjectLamps();
}

// Closes the hits: the changes of the targets, the cost to the actor and the set-ups the action
// cancelled. PlayHit calls it once, guarded by finalShown.
void CTWork_BattleAnimeControl::ShowFinalHit(const SBattleAnimeAction& a) {
    ShowActionResult(a);
    if (a.orgPosition == kSetUpPosition || cockpit == nullptr)
        return;
    const gpu::Vector3 p = FocusPoint(a.side * 4 + a.position);
    const float world[3] = {p.x, p.y, p.z};
    // What the action cost its actor: the counters it took and its HP cost,
    // in the damage set as the targets' hits are.
    (void)TCtrlChild_BattleCockpit_ShowHitPoints(cockpit, a.side, -a.selfTotal, false, true, 0,
                                                 false, -a.entry.hpCost, world, nullptr);
    ProjectLamps();
    // The two bits are independent: a value of 12 clears the panels of both sides.
    if ((a.entry.setUpCancel & kCancelledOwnSetUp) != 0)
        (void)TCtrlChild_BattleCockpit_RzSkillInfo(cockpit, a.side, nullptr, 0);
    if ((a.entry.setUpCancel & kCancelledOtherSetUp) != 0)
        (void)TCtrlChild_BattleCockpit_RzSkillInfo(cockpit, 1 - a.side, nullptr, 0);
}

// Brings the charge shown for the actor's side up to the copy's. An acting set-up leaves the
// charges alone.
void CTWork_BattleAnimeControl::RefreshSideCharge(const SBattleAnimeAction& a) {
    if (a.orgPosition == kSetUpPosition)
        return;
    for (std::int32_t position = 0; position < kCockpitSlots; ++position) {
        const std::int32_t place = a.side * 4 + position;
        const CFlowChar* f = FlowCharAt(place);
        SCockpitCharaStatus& s = places[place].status;
        // The actor's place is always updated; the others only while shown as active, except on a
        // single side, where all three are.
        if (f != nullptr && (position == a.position || single[a.side] || s.active))
            s.manaCharge = f->charge;
    }
}

// Points the camera at the dying. With fallen at x -100 and 300 on one side it aims at the middle,
// 100. When both sides lose someone, or attacks are not animated, it looks at the centre from
// farther away.
void CTWork_BattleAnimeControl::FocusOnDeaths() {
    float lowest = 0;
    float highest = 0;
    bool any = false;
    bool lost[2] = {};
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        if (!places[place].dying)
            continue;
        lost[place / 4] = true;
        const engine::CTest3DObject* root = places[place].Player().Root();
        const float x = root != nullptr ? root->transform.GetPosition().x : 0.0f;
        // The first dying place sets both bounds. Starting from 0 would pull the middle towards
        // the centre when all of them stand on one side of it.
        lowest = any ? std::min(lowest, x) : x;
        highest = any ? std::max(highest, x) : x;
        any = true;
    }
    if (!any)
        return;
    // Either move takes the same fifteen steps. DeathWait holds the next action until the camera
    // has arrived.
    if ((lost[0] && lost[1]) || g_SystemInf.IsBattleNoAttackAnimation())
        engine::EsoCameraMoveTo(0, 0, 0, kBothDeathsCameraDistance, kDeathCameraFrames);
    else
        engine::EsoCameraMoveTo((lowest + highest) / 2, 0, 0, kDeathCameraDistance,
                                kDeathCameraFrames);
    cameraMoved = true;
}

// Puts the camera back at the distance the opening flight ends on. Without a move by FocusOnDeaths
// it does nothing.
void CTWork_BattleAnimeControl::ReturnCamera() {
    if (!cameraMoved)
        return;
    cameraMoved = false;
    engine::ResetEsoCamera();
    SetEsoCameraDistance(IntroCameraDistance(kIntroFlyMs, g_SystemInf.IsUiAnimation()));
}

// Ends the deaths whose animation is over, or all of them when now is set. True means that no
// place is dying any more, which is also the answer when none was.
bool CTWork_BattleAnimeControl::SettleDeaths(bool now) {
    bool all = true;
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        CBattleCharaPlay& p = places[place];
        if (!p.dying)
            continue;
        // A player that is not playing counts as finished, so a death without a running animation
        // cannot hold up the battle.
        if (!now && p.Player().IsPlaying() && !p.Player().IsFinished()) {
            all = false;
            continue;
        }
        // The fallen stops and its row goes down.
        p.dying = false;
        p.status.active = false;
        p.Player().Stop();
        LayDown(place, true);
    }
    return all;
}

void CTWork_BattleAnimeControl::UpdatePlayers() {
    // Skipping repeats the whole step instead of lengthening it, so no animation step is jumped
    // over. The fades then move by 8 * 33 = 264 ms a call.
    const int runs = Skipping() ? 8 : 1;
    for (CBattleCharaPlay& p : places)
        for (int i = 0; i < runs; ++i) {
            if (p.Player().IsPlaying()) {
                p.Player().Update();
                (void)p.Player().Step();  // the action looks at IsFinished
            }
            p.alpha.Step(kFrameMs);
            // The fade value runs from 0 to 255 and the object's alpha from 0 to 1: 51 gives 0.2.
            // It is set even when the player stands still, so that a resting fighter can fade.
            if (engine::CTest3DObject* root = p.Player().Root())
                root->SetAlpha(static_cast<float>(p.alpha.Value()) / 255.0f);
        }
    // Outside the loop over the places: inside it the camera would move once for each fighter.
    for (int i = 0; i < runs; ++i)
        engine::EsoCameraMoveStep();
}

// Reads a control file and, if that fails, the one fallback for its path. The failure is reported
// in both cases; S_OK therefore means that a file was read, not that it was the one asked for.
HRESULT ReadWithFallback(const char* path, engine::CTestESOPlay* play, SEsoControlHeader* header) {
    int result = ReadEsoControlFile(path, play, header);
    if (result == 0)
        return S_OK;
    const std::optional<std::string> fallback = FallbackControlFile(path);
    lib::ReportFormatted(
        SRCLOC, 0x30,
        text::Cp932("下記ファイルのロードに失敗しました。\n代わりに「%s」をロードします"
                    "。\n\nファイル名: %s\n関数名: %s\nエラーコード: %s"),
        FallbackControlFileName(), path, "", result == -2 ? "-2" : "-1");
    // One fallback read: the fallback failing too ends the action.
    if (!fallback)
        return E_FAIL;
    result = ReadEsoControlFile(fallback->c_str(), play, header);
    return result == 0 ? S_OK : E_FAIL;
}

HRESULT LoadControlFile(const char* path, CBattleCharaPlay* place) {
    place->Player().Stop();
    // Done before the root is fetched below, since the player has a new root after it.
    place->Player().Reset();
    // The pool is drawn from its root down: the fresh root hangs under it.
    if (engine::CTest3DObject* root = place->Player().Root())
        root->SetBaseObject(engine::EsoObjectPool().Root(), 0, false);
    // The header goes to the place, unlike a prefetch, which throws it away.
    return ReadWithFallback(path, &place->Player(), &place->control);
}

// Starts the section stored by SetActions. In fast mode it is finished on return; otherwise Step
// plays it, and finished turns true at the section's end.
HRESULT CTWork_BattleAnimeControl::StartActions() {
    // A role change still fading is shown whole before the turn plays.
    if (state == State::RoleWait || state == State::RoleFadeIn) {
        // Only the waiting state still has the change before it; in RoleFadeIn the places have
        // already taken it.
        if (state == State::RoleWait)
            ApplyRoleChange();
        for (int i = 0; i < 3; ++i)
            if (RoleMoved(i)) {
                (void)places[roleSide * 4 + i].alpha.SetTarget(255);
                (void)places[roleSide * 4 + i].alpha.SetValue(255);
            }
    }
    // NextAction counts up before it looks, so the first action is number 0.
    currentAction = -1;
    finished = false;
    if (fast) {
        // Nothing is animated: the copy takes the whole section at once.
        for (std::int32_t i = 0; i < actionCount; ++i)
            ApplyToSnapshot(actions[i]);
        // ApplyToSnapshot marks the fallen as dying. No death is played in this mode, so the mark
        // goes and dead remains.
        for (CBattleCharaPlay& p : places)
            p.dying = false;
        RefreshFromSnapshot();
        finished = true;
        state = State::Idle;
        return S_OK;
    }
    // Notes which places have acted. When one member chants and then activates, the second entry
    // finds its place set, and BeginAction starts that animation at step 1.
    bool acted[kPlaces] = {};
    for (std::int32_t i = 0; i < actionCount; ++i) {
        SBattleAnimeAction& a = actions[i];
        const std::int32_t position = a.entry.position - 1;
        // Worked out from the raw entry, as the action has not been resolved yet. The mask keeps
        // the position within the side's four places.
        const std::int32_t place = DisplaySide(a.entry.offence != 0) * 4 + (position & 3);
        a.placeShownBefore = acted[place];
        acted[place] = true;
        if (a.chant)
            RebuildChantTargets(a);
    }
    // After the chant targets are rebuilt: the prefetch resolves each action, and a resolved
    // action does not look at its entry's targets again.
    PrefetchActions();
    frames = 0;
    state = State::NextAction;
    return S_OK;
}

// The battle records a chant before it chooses the targets: the chant shows
// those its skill would take from the sides as the section begins. A set-up
// waits on its own place and takes nobody.
void CTWork_BattleAnimeControl::RebuildChantTargets(SBattleAnimeAction& a) {
    SActionEntry& e = a.entry;
    SFlowSide& own = e.offence != 0 ? snapshot.Offence() : snapshot.Defence();
    SFlowSide& other = e.offence != 0 ? snapshot.Defence() : snapshot.Offence();
    const CFlowChar* actor = own.At(e.position);
    const CSkillInfo* skill = actor != nullptr && actor->IsPresent() ? actor->Skill() : nullptr;
    if (skill == nullptr)
        return;  // nobody to act: the action fails when it begins
    // Whatever the entry held is dropped first, so a set-up, which returns below, ends with no
    // target.
    e.targetCount = 0;
    if (skill->TestFlag(0x20) != 0)
        return;
    CFlowChar* found[kMaxTargets] = {};
    const int n = SelectTargets(static_cast<std::uint32_t>(skill->GetEnemyTarget()), own, other,
                                skill->TestFlag(skillbit::kRevive) != 0, found);
    for (int i = 0; i < n; ++i) {
        STargetRecord& r = e.targets[i];
        // The record holds only the side and the position. Its values and counters stay zero,
        // since a chant does no damage.
        r = STargetRecord{};
        r.flags = found[i]->offence != 0 ? targetbit::kOffence : 0;
        r.position = found[i]->position;
    }
    e.targetCount = static_cast<std::uint8_t>(n);
}

// Turns an entry of the battle, given by offence and one-based position, into places on the
// screen. With offenceSide 1, a defence entry at position 3 gives side 0 and orgPosition 2. The
// prefetch and ApplyToSnapshot both ask for it, and the flag lets the first call do the work.
void CTWork_BattleAnimeControl::ResolveAction(SBattleAnimeAction& a) {
    if (a.resolved)
        return;
    a.resolved = true;
    const SActionEntry& e = a.entry;
    a.side = e.offence != 0 ? offenceSide : 1 - offenceSide;
    a.orgPosition = e.position - 1;
    // A single side is drawn at its first place only, so its shown position becomes 0. orgPosition
    // keeps the recorded one, which the skill, the cost and the lines go by.
    a.position = single[a.side] && a.orgPosition != kSetUpPosition ? 0 : a.orgPosition;
    a.targetCount = 0;
    a.selfTotal = 0;
    for (int i = 0; i < e.targetCount && a.targetCount < kMaxShownTargets; ++i) {
        const STargetRecord& r = e.targets[i];
        const std::int32_t side =
            (r.flags & targetbit::kOffence) != 0 ? offenceSide : 1 - offenceSide;
        std::int32_t position = r.position - 1;
        // A record with a position outside the side is passed over, so the place below always lies
        // on its side.
        if (position < 0 || position > kSetUpPosition)
            continue;
        if (single[side] && position != kSetUpPosition)
            position = 0;
        const std::int32_t place = TargetPlace(side * 4 + position);
        if (place < 0)
            continue;  // nobody stands there on either side
        SBattleAnimeTarget& t = a.targets[a.targetCount++];
        t = SBattleAnimeTarget{};
        t.place = place;
        // Kept beside the shown place: on a single side 1, a record at position 3 has place 4 and
        // orgPlace 6. ShowActionResult uses it to find the position the skill hit.
        t.orgPlace = side * 4 + r.position - 1;
        t.flags = r.flags;
        // A number counts only with its flag; without it the target has nothing to show.
        t.value = (r.flags & targetbit::kValue) != 0 ? r.value : 0;
        t.reverse = (r.flags & targetbit::kReversed) != 0 ? r.reverse : 0;
        // What the targets returned adds up to one sum for the actor, shown with the last hit.
        // Records skipped above add nothing to it.
        a.selfTotal += r.counter;
    }
    const CFlowChar* f = ActorChara(a);
    const CSkillInfo* skill = f != nullptr ? f->Skill() : nullptr;
    // True while a set-up is being laid. When it acts later from its own place, it plays like any
    // other skill.
    a.setUp = skill != nullptr && skill->TestFlag(0x20) != 0 && a.orgPosition != kSetUpPosition;
    a.reaction = skill != nullptr ? ReactionMode(e, a.chant, a.setUp, skill->GetType(),
                                                 skill->TestFlag(0xFFFFFFFFu))
                                  : 0;
    for (int i = 0; i < a.targetCount; ++i) {
        SBattleAnimeTarget& t = a.targets[i];
        t.reaction = TargetReaction(a.reaction, t.flags, t.place / 4 == a.side,
                                    PositionOf(t.place) == kSetUpPosition);
    }
}

// Builds the path from the actor's prefix and the name of the animation. The action has to be
// resolved, because the actor is looked up by its side. It fails without an actor or a skill.
HRESULT CTWork_BattleAnimeControl::ActionControlFile(const SBattleAnimeAction& a,
                                                     std::string* path) {
    const CFlowChar* f = ActorChara(a);
    const CSkillInfo* skill = f != nullptr ? f->Skill() : nullptr;
    if (f == nullptr || skill == nullptr)
        return E_FAIL;  // the battle played an action nobody could act
    const std::string prefix = AnimationPrefix(f->Chara()->GetGodBeastRecordNumber());
    // Laying a set-up plays the common set-up animation; the skill's own file is for when it acts.
    const char* animation = a.setUp ? text::Cp932("セットアップ") : skill->GetAnimationName();
    return ControlFileName("", prefix.c_str(), animation, path);
}

HRESULT CTWork_BattleAnimeControl::ReadControlFileInto(const char* path,
                                                       engine::CTestESOPlay* play) {
    // A scratch player has no place to keep the header, so it is read and dropped.
    SEsoControlHeader header;
    return ReadWithFallback(path, play, &header);
}

// Chooses the compositions for the tracks of a player whose file has just been read. The prefetch
// and BeginAction both use it, so they choose by the same rule. The targets must have been
// resolved.
HRESULT CTWork_BattleAnimeControl::ResolveComposition(const SBattleAnimeAction& a,
                                                      engine::CTestESOPlay* play) {
    const CFlowChar* f = ActorChara(a);
    const CSkillInfo* skill = f != nullptr ? f->Skill() : nullptr;
    if (skill == nullptr)
        return E_FAIL;
    SCompositionChoice c;
    c.actorOnSetUp = a.orgPosition == kSetUpPosition;
    c.setUp = a.setUp;
    // The first target stands for all of them; an action without targets counts as position 0.
    c.role = a.targetCount > 0 ? PositionOf(a.targets[0].place) : 0;
    c.actionRole = a.position;
    SelectCompositions(c, *skill, &play->Tracks());
    return S_OK;
}

// The choice comes by value and is completed here from the skill. Each track is then asked for its
// name by its index and its present composition; no name means that the track keeps the one it
// has.
void SelectCompositions(SCompositionChoice c, const CSkillInfo& skill,
                        std::vector<engine::EsoTrack>* tracks) {
    c.kind = LineKind(skill);
    c.wide = IsWideSkill(skill);
    c.attribute = skill.GetAttribute();
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        engine::EsoTrack& track = (*tracks)[i];
        const engine::EsoComposition* now = track.Selection();
        CompositionWarning warning = CompositionWarning::None;
        const std::optional<std::string> name = SelectCompositionName(
            c, static_cast<int>(i), now != nullptr ? now->name : "", &warning);
        // The role is the action's: said once, not once an eso.
        if (warning != CompositionWarning::Role || i == 0)
            ReportCompositionWarning(warning, c, skill);
        if (name)
            engine::EsoTrackSelectComposition(&track, name->c_str());
    }
}

bool IsWideSkill(const CSkillInfo& skill) {
    constexpr std::uint32_t kEveryFlagged = 0x2000, kBothSides = 0x10000;
    // Either bit alone makes the skill wide.
    return (static_cast<std::uint32_t>(skill.GetEnemyTarget()) & (kEveryFlagged | kBothSides)) != 0;
}

// The eso names something the skill cannot do: said, and the play goes on
// with position 0 or the composition it has.
void ReportCompositionWarning(CompositionWarning warning, const SCompositionChoice& c,
                              const CSkillInfo& skill) {
    switch (warning) {
        case CompositionWarning::None:
            return;
        case CompositionWarning::Role:
            lib::ReportFormatted(SRCLOC, 0x30,
                                 text::Cp932("コンポジション名の取得に失敗します（nRole == "
                                             "%d）。eRole を %d に変更します。\n"),
                                 c.role, 0);
            return;
        case CompositionWarning::ActionRole:
            lib::ReportFormatted(SRCLOC, 0x30,
                                 text::Cp932("行動者のロールが s_lpszCompName の範囲外を参照して"
                                             "います。\neActionRole を %u から %u に変更します。"),
                                 static_cast<unsigned>(c.actionRole), 0u);
            return;
        case CompositionWarning::OutputNotWide: {
            const char* text =
                c.kind == 1 ? text::Cp932(
                                  "（攻撃）eso lumo 側で全体攻撃でないスキルに「出力」"
                                  "が指定されています。Global ID：%d")
                : c.actorOnSetUp ? text::Cp932(
                                       "（リメーニング）eso lumo 側で全体魔法でないスキ"
                                       "ルに「出力」が指定されています。Global ID：%d")
                                 : text::Cp932(
                                       "（魔法）eso lumo 側で全体魔法でないスキルに「出"
                                       "力」が指定されています。Global ID：%d");
            lib::ReportFormatted(SRCLOC, 0x10, text, skill.GetGlobalId());
            lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
            return;
        }
    }
}

// Starts loading the animations of the whole section ahead of their play. Cache number i belongs
// to action number i, which PrefetchLanded relies on. It is left out when the setting is off or
// attacks are not animated.
void CTWork_BattleAnimeControl::PrefetchActions() {
    if (!g_SystemInf.GetBattleBackgroundLoad() || g_SystemInf.IsBattleNoAttackAnimation())
        return;
    for (std::int32_t i = 0; i < actionCount; ++i) {
        SBattleAnimeAction& a = actions[i];
        // An entry given up plays no animation.
        if (a.entry.kind == kEntryDiscarded)
            continue;
        // The path, the composition and the fighter key below all read the resolved side and
        // position.
        ResolveAction(a);
        std::string path;
        if (Failed(ActionControlFile(a, &path))) {
            lib::ReportFormatted(SRCLOC, 0x30, "%s",
                                 text::Cp932("ポインタが不正です。キャッシュをスキップします。"));
            // Only the prefetch is skipped. The action stays in the list and meets the same check
            // when it begins.
            continue;
        }
        // A prefetch that fails is reported and simply loads at play time.
        (void)caches[i].Add(path.c_str(), a.side * 4 + a.position, &a);
    }
}

// Before the first action every prefetch has landed (waited for while the
// player fast-forwards); before each action its own.
bool CTWork_BattleAnimeControl::PrefetchLanded() {
    if (currentAction == 0) {
        bool running = false;
        // Poll stands before the || on purpose: after a running cache was found, the others would
        // otherwise not be asked at all.
        for (CBattleAnimCacheForSequence& c : caches)
            running = c.Poll(Skipping()) == S_FALSE || running;
        // Step stays in ActionBegin and asks again at its next call.
        if (running)
            return false;
    }
    (void)caches[currentAction].Poll(true);  // a failure is reported inside
    return true;
}

// Brings the fighters of the action forward. A deeper level stores what the field looked like and
// dims those in front; coming back restores it. From level 0 to 1 slot 0 is written, and the
// return to 0 reads slot 0. shownState is 1 for those in front, 2 for those dimmed by a deeper
// level and 0 for the rest.
void CTWork_BattleAnimeControl::ShowNesting(const SBattleAnimeAction& a) {
    constexpr std::int32_t kDimmed = 128;
    const std::int32_t level = std::clamp(a.nesting, 0, kNestingLevels - 1);
    if (level > nestingLevel) {
        SNestingLevel& saved = nestingLevels[nestingLevel];
        for (std::int32_t place = 0; place < kPlaces; ++place) {
            CBattleCharaPlay& p = places[place];
            // The target is stored and not the present value, so a fade still on its way comes
            // back to where it was going.
            saved.alphaTargets[place] = p.alpha.Target();
            saved.states[place] = p.shownState;
            if (p.shownState != 1)
                continue;
            p.shownState = 2;
            // A waiting set-up vanishes at once instead of being dimmed.
            if (PositionOf(place) == kSetUpPosition) {
                (void)p.alpha.SetValue(0);
                (void)p.alpha.SetTarget(0);
            } else {
                (void)p.alpha.SetTarget(kDimmed);
            }
        }
    } else if (level < nestingLevel) {
        const SNestingLevel& saved = nestingLevels[level];
        for (std::int32_t place = 0; place < kPlaces; ++place) {
            (void)places[place].alpha.SetTarget(saved.alphaTargets[place]);
            places[place].shownState = saved.states[place];
        }
    }
    // Set before the early return below, so a chant given up still counts for the next comparison.
    nestingLevel = level;
    if (a.entry.kind == kEntryDiscarded)
        return;  // a chant given up brings nobody forward
    // Those in front of the previous action lose the mark but keep their alpha, so they stay
    // visible beside the new ones.
    for (CBattleCharaPlay& p : places)
        if (p.shownState == 1)
            p.shownState = 0;
    const auto standOut = [&](std::int32_t place) {
        if (place < 0 || place >= kPlaces)
            return;
        places[place].shownState = 1;
        (void)places[place].alpha.SetTarget(255);
    };
    standOut(a.side * 4 + a.position);
    for (int i = 0; i < a.targetCount; ++i)
        standOut(a.targets[i].place);
    // The section opens on the fighters of its first action alone; the
    // others come back as they act, and all at the section's end.
    if (currentAction == 0)
        for (CBattleCharaPlay& p : places)
            if (p.shownState == 0)
                (void)p.alpha.SetTarget(0);
}

bool CTWork_BattleAnimeControl::IsShownPlace(std::int32_t place) {
    // The set-up place, an empty place and the second and third places of a single side are not
    // drawn as fighters, so TurnEnd does not fade them in.
    return PositionOf(place) != kSetUpPosition && FlowCharAt(place) != nullptr &&
           !(single[place / 4] && PositionOf(place) != 0);
}

HRESULT CTWork_BattleAnimeControl::BeginAction() {
    SBattleAnimeAction& a = actions[currentAction];
    // The copy takes the result before anything is shown. The status still holds the old hit
    // points, and SplitShownDamage works from the difference of the two.
    ApplyToSnapshot(a);
    ShowNesting(a);
    const std::int32_t actor = a.side * 4 + a.position;
    const CFlowChar* f = ActorChara(a);
    const CSkillInfo* skill = f != nullptr ? f->Skill() : nullptr;
    if (g_SystemInf.IsBattleNoAttackAnimation()) {
        ShowActionStart(a, *f, *skill);
        a.hit = 0;
        a.lineShown = false;
        a.finalShown = false;
        a.hitCount = 0;
        // Without an animation there are no markers, so the whole damage goes into one share,
        // which the flush in SkipAnimation shows.
        SplitShownDamage(a, 1);
        frames = 0;
        state = State::SkipAnimation;
        return S_OK;
    }
    std::string path;
    if (const HRESULT hr = ActionControlFile(a, &path); Failed(hr))
        return hr;
    // The place's player is loaded again for this action. The root is new after that, so the
    // standing point is set again.
    CBattleCharaPlay& p = places[actor];
    if (const HRESULT hr = LoadControlFile(path.c_str(), &p); Failed(hr))
        return hr;
    PlaceAtStandingPoint(actor);
    (void)ResolveComposition(a, &p.Player());
    // The reaction picks the role whose markers are the hits.
    p.Player().roleMode = a.reaction;
    // Begun after the compositions and the role are chosen. The hits are counted further down,
    // once the role is known.
    p.Player().BeginSequence();
    // A place that has acted in the section goes on from its first step.
    if (a.placeShownBefore)
        p.Player().JumpToStep(1);
    ShowActionStart(a, *f, *skill);
    a.hit = 0;
    a.lineShown = false;
    a.finalShown = false;
    a.hitCount = p.Player().GetHitCount();
    // Markers beyond the limit are not shown on their own: the damage is split over the kept
    // count, and the last of these closes the action.
    if (a.hitCount > kMaxHits)
        a.hitCount = kMaxHits;
    // A file without markers still gets one share. PlayHit then shows it when the animation ends.
    SplitShownDamage(a, a.hitCount > 0 ? a.hitCount : 1);
    frames = 0;
    state = State::ActionPlaying;
    return S_OK;
}

// The copy already holds the action's end: what each place loses over the
// hits is what it shows now less what it has. A place is lowered once, however
// many records name it (a single side's three stand on one).
void CTWork_BattleAnimeControl::SplitShownDamage(SBattleAnimeAction& a, std::int32_t hits) {
    // Chants and discarded entries change no hit points.
    if (a.entry.kind != kEntryActivation)
        return;
    const auto total = [&](std::int32_t place) {
        const CFlowChar* f = FlowCharAt(place);
        // Shown 80 and 50 left gives 30 to lose. A recovery comes out negative: shown 50 and now
        // 80 gives -30.
        return f != nullptr ? places[place].status.hitPoints - f->Hp() : 0;
    };
    const std::int32_t actor = a.side * 4 + a.position;
    bool split[kPlaces] = {};
    for (int i = 0; i < a.targetCount; ++i) {
        SBattleAnimeTarget& t = a.targets[i];
        std::fill(std::begin(t.hitDamage), std::end(t.hitDamage), 0);
        if (!split[t.place])
            SplitDamage(total(t.place), hits, t.hitDamage);
        // When three records name one place, the first carries all the shares and the other two
        // carry zeros, so the hits do not lower it three times.
        split[t.place] = true;
    }
    std::fill(std::begin(a.selfHit), std::end(a.selfHit), 0);
    // An actor that is also a target has its loss in that target's shares already.
    if (!split[actor])
        SplitDamage(total(actor), hits, a.selfHit);
}

// One hit of the action, or with flush every hit not yet shown.
HRESULT CTWork_BattleAnimeControl::PlayHit(SBattleAnimeAction& a, bool flush) {
    // Both callers come here for chants as well, which have no hit to show.
    if (a.entry.kind != kEntryActivation)
        return S_OK;
    const std::int32_t actor = a.side * 4 + a.position;
    const CFlowChar* actorChara = ActorChara(a);
    const CSkillInfo* skill = actorChara != nullptr ? actorChara->Skill() : nullptr;
    // Without flush the body runs once, for one marker. With flush it repeats until the last hit
    // returns from inside, so an animation that was cut still shows its whole damage.
    do {
        const bool split = a.hitCount > 0;
        // All hits have been shown, so a later marker or the flush at the end changes nothing.
        if (a.finalShown)
            return S_OK;
        // What must happen once an action hangs on the first hit: the revival, the line, the
        // charges and the field's counters.
        if (a.hit == 0) {
            Revive(a);
            ShowDamageLine(a);
            RefreshSideCharge(a);
            SendFieldAttributes();
            // What lasts for this action only may have lowered the maximum.
            if (skill != nullptr && skill->IsEnemyDurationNegative())
                for (int i = 0; i < a.targetCount; ++i)
                    if (const CFlowChar* f = FlowCharAt(a.targets[i].place))
                        places[a.targets[i].place].status.maxHitPoints = f->MaxHp();
            // The defender's cost is seen to go when its cover takes the
            // first hit.
            if (CBattleCharaPlay& d = places[(1 - a.side) * 4 + 1];
                a.entry.defended != 0 && d.pendingMana >= 0) {
                // ApplyToSnapshot put the defender's new mana aside; -1 means that none is
                // waiting.
                d.status.mana = d.pendingMana;
                d.pendingMana = -1;
            }
        }
        // The targets flinch at the first hit; a defender at every hit.
        if (!flush && split && (a.hit == 0 || a.reaction == 2)) {
            if (const HRESULT hr = React(a); Failed(hr))
                return hr;
            // React has given the targets new roots under the pool's root, so they are hung after
            // it.
            HangTargets(a);
        }
        // With three hits, numbers 0 and 1 are followed by another and number 2 is the last.
        // Without markers the single share is the last at once.
        const bool last = !split || a.hit + 1 >= a.hitCount;
        const std::int32_t hit = split ? a.hit : 0;
        for (int i = 0; i < a.targetCount; ++i) {
            SBattleAnimeTarget& t = a.targets[i];
            SCockpitCharaStatus& s = places[t.place].status;
            // Runs for repeated records too; their shares are zero.
            s.hitPoints = LowerHitPoints(s.hitPoints, t.hitDamage[hit], s.maxHitPoints);
            if (cockpit != nullptr && PositionOf(t.place) < kCockpitSlots)
                (void)TCtrlChild_BattleCockpit_Blink(cockpit, t.place / 4, PositionOf(t.place));
            // One number a target, its whole value and what it reversed, as
            // the last hit lands. Damage flies in the negative set, a
            // recovery in the positive.
            if (last && cockpit != nullptr && (t.flags & targetbit::kValue) != 0) {
                const gpu::Vector3 p = FocusPoint(t.place);
                const float world[3] = {p.x, p.y, p.z};
                // The number is shown with its sign turned: a value of 30 is passed as -30, and
                // the reversed amount likewise.
                const bool reversed = (t.flags & targetbit::kReversed) != 0;
                (void)TCtrlChild_BattleCockpit_ShowHitPoints(cockpit, t.place / 4, -t.value, false,
                                                             false, -t.reverse, reversed, 0, world,
                                                             nullptr);
                ProjectLamps();
            }
        }
        if (a.selfTotal != 0 && a.orgPosition != kSetUpPosition) {
            SCockpitCharaStatus& self = places[actor].status;
            // The selfTotal test above lets only actions with a counter lower the actor here; any
            // other difference is set right when the section ends.
            self.hitPoints = LowerHitPoints(self.hitPoints, a.selfHit[hit], self.maxHitPoints);
            if (cockpit != nullptr)
                (void)TCtrlChild_BattleCockpit_Blink(cockpit, a.side, a.orgPosition);
        }
        if (last) {
            a.finalShown = true;
            ShowFinalHit(a);
            return S_OK;
        }
        // Not reached by the last hit, so a.hit stays below hitCount and indexes the shares
        // directly.
        ++a.hit;
    } while (flush);
    return S_OK;
}

// Does one frame's work for the present state. Each case returns, so a state set here first acts
// at the next call. An error ends the frame and goes back to the task's runner.
HRESULT CTWork_BattleAnimeControl::Step() {
    switch (state) {
        case State::WaitDrawStart: {
            if (!drawStart)
                return S_OK;
            HRESULT error = S_OK;
            // Until the field's pictures have arrived the state stays and the tasks are not made
            // visible.
            if (!fieldScene.PollTextures(&error))
                return S_OK;  // the pictures are still on the worker
            if (Failed(error))
                return error;
            // Drawn from here on: the map's transition is over.
            for (CTaskInfo* t : {node, cockpit, message})
                engine::SetTaskVisible(t, true);
            state = State::IntroSetup;
            return S_OK;
        }
        case State::IntroSetup:
            // Fast mode plays no opening: the battle counts as begun at once.
            if (fast) {
                introFinished = true;
                state = State::Idle;
                return S_OK;
            }
            for (std::int32_t place = 0; place < kPlaces; ++place) {
                if (PositionOf(place) == kSetUpPosition)
                    continue;
                (void)places[place].alpha.SetValue(0);
                // A single side's one character is seen at its first place
                // only: the other two play nothing.
                if (single[place / 4] && PositionOf(place) != 0)
                    continue;
                // The value was set to 0 above, so the idle plays unseen at first and the fighter
                // fades in with the target set below.
                if (const HRESULT hr = PlayIdle(place); Failed(hr))
                    return hr;
                (void)places[place].alpha.SetTarget(FlowCharAt(place) != nullptr ? 255 : 0);
            }
            // Counts the opening flight here and is started again for the outro.
            introTime = 0;
            if (g_SystemInf.IsUiAnimation())
                if (const HRESULT hr = engine::CreateFadeTask(&fadeTask, node, kOpeningFadeMs, 0, 1,
                                                              0, 0, kFadeOverAll);
                    Failed(hr))
                    return hr;
            engine::ResetEsoCamera();
            SetEsoCameraDistance(IntroCameraDistance(0, g_SystemInf.IsUiAnimation()));
            state = State::IntroFly;
            return S_OK;
        case State::IntroFly:
            UpdatePlayers();
            introTime += kFrameMs;
            // Jumps to the end, so the distance below is the final one and the state changes in
            // this same call.
            if (Skipping())
                introTime = kIntroFlyMs;
            SetEsoCameraDistance(IntroCameraDistance(introTime, g_SystemInf.IsUiAnimation()));
            if (introTime >= kIntroFlyMs) {
                OpeningLineAndLamps();
                state = State::WaitIntroEnd;
            }
            return S_OK;
        case State::WaitIntroEnd: {
            UpdatePlayers();
            EndFinishedFade();
            // Waits for all places, the set-up places included; those are not given a target by
            // the opening.
            bool rest = true;
            for (const CBattleCharaPlay& p : places)
                rest = rest && p.alpha.IsAtRest();
            // The battle begins as the fighters have faded in: the opening
            // line and the role lamps go on over its first action.
            if (rest) {
                introFinished = true;
                state = State::Idle;
            }
            return S_OK;
        }
        case State::Idle:
            UpdatePlayers();
            EndFinishedFade();
            // Looked at only here, so an end asked for while a section plays waits until that
            // section is over.
            if (endRequested) {
                introTime = 0;
                if (!fast && g_SystemInf.IsUiAnimation())
                    if (const HRESULT hr = engine::CreateFadeTask(
                            &fadeTask, node, static_cast<std::uint32_t>(kOutroMs), 0, 0, 0, 0,
                            kFadeOverAll);
                        Failed(hr))
                        return hr;
                state = State::Outro;
            }
            return S_OK;
        case State::NextAction:
            // The next action waits for the line window (a line that never
            // ends is cut); the fighters go on moving meanwhile.
            if (message != nullptr && TCtrlChild_BattleMessage_IsBusy(message) &&
                ++frames < kActionFrameLimit) {
                // frames counts up only while a line is showing and starts from 0. A line that
                // does not end is cut at the 300th call.
                UpdatePlayers();
                return S_OK;
            }
            frames = 0;
            ++currentAction;
            // The list may be empty: then the section ends at once, without beginning an action.
            state = currentAction >= actionCount ? State::TurnEnd : State::ActionBegin;
            return S_OK;
        case State::ActionBegin:
            if (!PrefetchLanded())
                return S_OK;
            // A discarded entry is not animated, but the copy still has to take it, since it
            // changes the state of a set-up and the nesting may change with it.
            if (actions[currentAction].entry.kind == kEntryDiscarded) {
                ApplyToSnapshot(actions[currentAction]);
                ShowNesting(actions[currentAction]);
                frames = 0;
                state = State::NextAction;
                return S_OK;
            }
            return BeginAction();
        case State::ActionPlaying: {
            SBattleAnimeAction& a = actions[currentAction];
            CBattleCharaPlay& actor = places[a.side * 4 + a.position];
            UpdatePlayers();
            // Looked at after the players have moved in this call, so the hit shows in the same
            // frame as its marker.
            if (actor.Player().WasHitMarkerFired())
                if (const HRESULT hr = PlayHit(a, false); Failed(hr))
                    return hr;
            if (actor.Player().IsFinished() || !actor.Player().IsPlaying() ||
                ++frames >= kActionFrameLimit) {
                // The hits not yet shown follow before the action is closed, so one cut short
                // leaves the same hit points as one played out.
                if (const HRESULT hr = PlayHit(a, true); Failed(hr))
                    return hr;
                ShowActionEnd(a);
                return EndAction(a);
            }
            return S_OK;
        }
        case State::SkipAnimation: {
            // No animation plays here. The fighters brought forward fade in first, and then all
            // hits are shown at once.
            SBattleAnimeAction& a = actions[currentAction];
            UpdatePlayers();
            if (!AllFadesAtRest() && ++frames < kActionFrameLimit)
                return S_OK;
            if (const HRESULT hr = PlayHit(a, true); Failed(hr))
                return hr;
            // The wait for the hit lamps gets its own limit of frames.
            frames = 0;
            state = State::WaitHitLamps;
            return S_OK;
        }
        case State::WaitHitLamps: {
            UpdatePlayers();
            if (cockpit != nullptr && TCtrlChild_BattleCockpit_IsHitLampBusy(cockpit) &&
                ++frames < kActionFrameLimit)
                return S_OK;
            SBattleAnimeAction& a = actions[currentAction];
            ShowActionEnd(a);
            return EndAction(a);
        }
        case State::DeathWait: {
            UpdatePlayers();
            // The camera has closed in and the death lines are spoken before
            // the next action; a death that never ends is cut.
            const bool late = ++frames >= kActionFrameLimit;
            if (SettleDeaths(late) &&
                ((!engine::TheEsoCamera().move.active &&
                  (message == nullptr || !TCtrlChild_BattleMessage_IsBusy(message))) ||
                 late)) {
                // Both the animations and the camera are done, or the limit has passed, before the
                // camera goes back.
                ReturnCamera();
                frames = 0;
                state = State::NextAction;
            }
            return S_OK;
        }
        case State::TurnEnd:
            // The caches are emptied with the section, so the next one starts with no jobs left
            // from this one.
            for (CBattleAnimCacheForSequence& c : caches)
                (void)c.ReleaseAll();  // a failure is reported inside
            // Every fighter stands again, the dimmed and the faded out.
            nestingLevel = 0;
            for (std::int32_t place = 0; place < kPlaces; ++place) {
                // The nesting of the section is over. Only places that show a fighter are faded
                // in; the others keep the alpha they have.
                places[place].shownState = 0;
                if (IsShownPlace(place))
                    (void)places[place].alpha.SetTarget(255);
            }
            // The battle is at the end of the section: rounding and skipped
            // hits never add up.
            RefreshFromSnapshot();
            // Set after the refresh, so a caller that sees it true finds the display agreeing with
            // the copy.
            finished = true;
            state = State::Idle;
            return S_OK;
        case State::RoleWait:
            UpdatePlayers();
            // The members change while the moved places are invisible, then fade in as their new
            // members.
            if (RoleFadesAtRest()) {
                ApplyRoleChange();
                for (int i = 0; i < 3; ++i)
                    if (RoleMoved(i))
                        (void)places[roleSide * 4 + i].alpha.SetTarget(255);
                state = State::RoleFadeIn;
            }
            return S_OK;
        case State::RoleFadeIn:
            UpdatePlayers();
            if (RoleFadesAtRest()) {
                // A role change reports its end through the same flag as a section.
                finished = true;
                state = State::Idle;
            }
            return S_OK;
        case State::Outro:
            introTime += kFrameMs;
            // Fast mode and the skip key end the task at the first call.
            if (introTime >= kOutroMs || Skipping() || fast) {
                // Changed before the task is ended, so a further call of Step does not end it
                // twice.
                state = State::Gone;
                engine::EndTask(node);
            }
            return S_OK;
        case State::Gone:
            return S_OK;
    }
    return S_OK;
}

void CTWork_BattleAnimeControl::Draw() {
    // Nothing is painted before the start is allowed, while a status screen holds the device
    // memory, or in fast mode.
    if (!drawStart || suspended || fast)
        return;
    g_Graphics.ResetViewport();
    g_Graphics.ApplyDefaultStateBlock();
    if (Failed(g_Graphics.BeginScene()))
        return;  // a lost device: nothing is drawn this frame
    if (!fieldScene.DrawScene())
        return;  // the scene could not begin again after the bloom
    // The fighters come after the field's scene, which they stand in, and before the overlay,
    // which lies over them.
    DrawEsoObjects();
    fieldScene.DrawOverlay();
    // The animation camera may have moved in Step, so its matrices are taken over before the lamps
    // are projected again.
    view = engine::EsoCameraCopyView();
    projection = engine::EsoCameraCopyProjection();
    ProjectLamps();
    if (const HRESULT hr = g_Graphics.EndScene(); Failed(hr))
        lib::ReportHResultError(SRCLOC, hr);
}

void CTWork_BattleAnimeControl::DrawEsoObjects() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    // Any player draws the whole pool: every fighter hangs under its root.
    places[0].Player().Draw(g_Graphics.GetDevicePointer());
}

bool CTWork_BattleAnimeControl::DeviceLost() {
    return fieldScene.DeviceLost();
}

bool CTWork_BattleAnimeControl::DeviceRestored() {
    return fieldScene.DeviceRestored(suspended);
}

// Releases step by step and stops at the first failure. suspended is set at the very end, so after
// a failure Draw is not held back by it.
HRESULT CTWork_BattleAnimeControl::SuspendField() {
    // A status screen takes the device memory: the cockpit sheet, the field,
    // the cockpit's and the line window's pictures and the fighters'.
    if (cockpitTexture)
        if (const HRESULT hr = cockpitTexture->TemporaryRelease(); Failed(hr))
            return lib::ReportErrorHr(SRCLOC, hr);
    if (const HRESULT hr = fieldScene.Suspend(); Failed(hr))
        return hr;
    if (cockpit != nullptr)
        if (const HRESULT hr = TCtrlChild_BattleCockpit_Surrender(cockpit); Failed(hr))
            return hr;
    if (message != nullptr)
        if (const HRESULT hr = TCtrlChild_BattleMessage_Surrender(message); Failed(hr))
            return hr;
    engine::CTestESOPlay::ReleaseObjectTextures();
    suspended = true;
    return S_OK;
}

// Restores in the order of the release. Drawing begins again only when everything is back, because
// suspended is cleared last.
HRESULT CTWork_BattleAnimeControl::ResumeField() {
    if (cockpitTexture)
        if (const HRESULT hr = cockpitTexture->Restore(); Failed(hr))
            return lib::ReportErrorHr(SRCLOC, hr);
    if (const HRESULT hr = fieldScene.Resume(); Failed(hr))
        return hr;
    if (cockpit != nullptr)
        if (const HRESULT hr = TCtrlChild_BattleCockpit_Restore(cockpit); Failed(hr))
            return hr;
    if (message != nullptr)
        if (const HRESULT hr = TCtrlChild_BattleMessage_Restore(message); Failed(hr))
            return hr;
    engine::CTestESOPlay::RestoreObjectTextures();
    suspended = false;
    return S_OK;
}

HRESULT TMakeBattleAnimeControl(CTaskInfo** slot, CTaskInfo* parent, const SParamBattleX& param,
                                std::uint32_t flags, slg::CSLGUnit* unitA, slg::CSLGUnit* unitB,
                                bool startVisible) {
    // Makes the task and sets up its work. The move and draw functions are attached after Init has
    // succeeded, so they do not run on a work that was only half set up.
    return MakeWorkTask<CTWork_BattleAnimeControl>(
        slot, parent, "CTWork_BattleAnimeControl",
        [&](CTWork_BattleAnimeControl& w, CTaskInfo* node) {
            if (const HRESULT hr = w.Init(node, param, flags, unitA, unitB, startVisible);
                Failed(hr))
                return hr;
            node->SetMovePriority(10);
            node->SetDrawPriority(256);
            node->SetMoveFunc(&ControlMove, nullptr);
            node->SetDrawFunc(&ControlDraw, nullptr);
            return S_OK;
        });
}

HRESULT TCtrlChild_BattleAnime_SetActions(CTaskInfo* node, const SActionEntry* entries,
                                          std::int32_t count, std::int32_t mode) {
    return Steer(node, SRCLOC, [&](CTWork_BattleAnimeControl& w) {
        std::int32_t stored = 0;
        // The entries are written straight into the work, and the count changes only on success.
        // Start must follow before anything is shown.
        const HRESULT hr = StoreBattleActions(entries, count, mode, w.actions, &stored);
        if (Succeeded(hr))
            w.actionCount = stored;
        return hr;
    });
}

HRESULT TCtrlChild_BattleAnime_Start(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) { return w.StartActions(); });
}

HRESULT TCtrlChild_BattleAnime_SetFinished(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) {
        // Nothing to show, but the section may have charged mana.
        w.RefreshFromSnapshot();
        w.finished = true;
        return S_OK;
    });
}

bool TCtrlChild_BattleAnime_IsFinished(CTaskInfo* node) {
    // Also the answer for a node that cannot be steered: a caller waiting for the end then does
    // not wait for ever. IsIntroFinished starts from false instead.
    bool finished = true;
    (void)Steer(node, SRCLOC, [&](CTWork_BattleAnimeControl& w) {
        finished = w.finished;
        return S_OK;
    });
    return finished;
}

bool TCtrlChild_BattleAnime_IsIntroFinished(CTaskInfo* node) {
    bool finished = false;
    (void)Steer(node, SRCLOC, [&](CTWork_BattleAnimeControl& w) {
        finished = w.introFinished;
        return S_OK;
    });
    return finished;
}

HRESULT TCtrlChild_BattleAnime_DrawStart(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) {
        w.drawStart = true;
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleAnime_PrepareTurn(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) {
        w.PrepareTurn();
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleAnime_ExchangeSides(CTaskInfo* node, bool exchanged) {
    return Steer(node, SRCLOC,
                 [&](CTWork_BattleAnimeControl& w) { return w.ExchangeSides(exchanged); });
}

HRESULT TCtrlChild_BattleAnime_BattleStart(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) {
        w.BattleStart();
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleAnime_TurnMana(CTaskInfo* node, std::int32_t turnIndex) {
    return Steer(node, SRCLOC, [&](CTWork_BattleAnimeControl& w) {
        w.TurnMana(turnIndex);
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleAnime_SetMemberSkill(CTaskInfo* node, bool offence, std::int32_t position,
                                              std::int32_t column) {
    return Steer(node, SRCLOC, [&](CTWork_BattleAnimeControl& w) {
        return w.SetMemberSkill(offence, position, column);
    });
}

HRESULT TCtrlChild_BattleAnime_SwapMembers(CTaskInfo* node, bool offence, std::int32_t a,
                                           std::int32_t b) {
    return Steer(node, SRCLOC,
                 [&](CTWork_BattleAnimeControl& w) { return w.SwapMembers(offence, a, b); });
}

void CTWork_BattleAnimeControl::BattleStart() {
    // Prepares the copy before the display reads it, so the places show the values the battle
    // begins with.
    snapshot.PrepareBattle();
    RefreshFromSnapshot();
}

// Clears the marks of the last turn: nobody has paid or spoken. -1 means that no mana is waiting
// and no line has been chosen.
void CTWork_BattleAnimeControl::PrepareTurn() {
    for (CBattleCharaPlay& p : places) {
        p.hitsSeen = 0;
        p.costPaid = p.firstLine = false;
        p.pendingMana = p.messageArg = -1;
    }
    // A set-up that has acted, was cancelled or fell is gone with its turn,
    // as the battle's is.
    for (SFlowSide* side : {&snapshot.Offence(), &snapshot.Defence()}) {
        // A reference to the slot itself, so that setting it to null below empties the side's
        // slot.
        CFlowChar*& setUp = side->members[kSetUpSlot];
        if (setUp != nullptr && (setUp->Skill() == nullptr || setUp->SkillRef()->GetUses() < 1 ||
                                 setUp->state != ActionState::Idle || setUp->IsDefeated())) {
            // The effects are taken off while the member can still be reached.
            setUp->Status()->RemoveSkillEffects();
            setUp = nullptr;
        }
    }
}

HRESULT CTWork_BattleAnimeControl::ExchangeSides(bool exchanged) {
    // The copy ages as the battle's sides did; they agree on the exchange
    // unless the copy has gone astray, and the battle's word holds.
    const bool swapped = snapshot.ExchangeSides();
    if (swapped != exchanged) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        // The copy exchanged when the battle did not, or the other way round. Swapping once more
        // brings it to the battle's answer, and each member's offence mark has to turn with its
        // side.
        std::swap(snapshot.Offence(), snapshot.Defence());
        for (SFlowSide* side : {&snapshot.Offence(), &snapshot.Defence()})
            for (CFlowChar* f : side->members)
                if (f != nullptr)
                    f->offence ^= 1;
    }
    fieldAttributes.DropExpired();
    SendFieldAttributes();
    // The left stays the left: the offence moves to the other display side.
    if (exchanged)
        offenceSide = 1 - offenceSide;
    // Needs the new offenceSide, through which the places find their members.
    RefreshFromSnapshot();
    return SendMembers();
}

// The first charge falls at index 2, after both sides have taken their charge records. From then
// on each call charges the offence; lower indices charge nobody and only refresh the display.
void CTWork_BattleAnimeControl::TurnMana(std::int32_t turnIndex) {
    if (turnIndex == 2) {
        TakeChargeRecord(snapshot.Offence(), 2);
        TakeChargeRecord(snapshot.Defence(), 3);
    }
    if (turnIndex >= 2)
        ChargeSide(snapshot.Offence());
    RefreshFromSnapshot();
}

HRESULT CTWork_BattleAnimeControl::SetMemberSkill(bool offence, std::int32_t position,
                                                  std::int32_t column) {
    // Positions count from 0 here, and the copy counts from 1, hence the + 1 below.
    if (position < 0 || position > 2)
        return E_INVALIDARG;
    const std::int32_t side = DisplaySide(offence);
    if (FlowCharAt(side * 4 + position) == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return E_FAIL;
    }
    snapshot.ChangeSkillColumn(*SideOf(side), position + 1, column);
    return S_OK;
}

HRESULT CTWork_BattleAnimeControl::SwapMembers(bool offence, std::int32_t a, std::int32_t b) {
    if (a < 0 || a > 2 || b < 0 || b > 2)
        return E_INVALIDARG;
    if (a == b)
        return S_OK;
    const std::int32_t side = DisplaySide(offence);
    if (single[side])
        return S_OK;  // one character stands in all three
    // The players stay with their places, because their roots stand at the standing points. Their
    // animations are started again below, once the copy has the members swapped, since PlayIdle
    // looks the member up there.
    CBattleCharaPlay& pa = places[side * 4 + a];
    CBattleCharaPlay& pb = places[side * 4 + b];
    // Everything but the players changes place.
    std::swap(pa.status, pb.status);
    std::swap(pa.dead, pb.dead);
    std::swap(pa.dying, pb.dying);
    std::swap(pa.alpha, pb.alpha);
    std::swap(pa.costPaid, pb.costPaid);
    std::swap(pa.firstLine, pb.firstLine);
    std::swap(pa.pendingMana, pb.pendingMana);
    std::swap(pa.messageArg, pb.messageArg);
    snapshot.SwapPositions(*SideOf(side), a + 1, b + 1);
    if (!fast)
        for (const std::int32_t place : {side * 4 + b, side * 4 + a})
            (void)PlayIdle(place);  // a missing file is reported inside
    // The members' statuses have changed place, so the cockpit is given its table again.
    return SendMembers();
}

HRESULT CTWork_BattleAnimeControl::SendMembers() {
    SCockpitCharaStatus* members[2][4] = {};
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < kCockpitSlots; ++i)
            members[s][i] = &places[s * 4 + i].status;
        members[s][3] = single[s] ? &places[s * 4].status : nullptr;
    }
    // A missing cockpit is the cockpit's steering error, reported there.
    return TCtrlChild_BattleCockpit_SetMembers(cockpit, members[0], members[1]);
}

namespace {

// The pool-IP change byte of an entry as a status change: 1 (down) -1,
// 2 (up) 1.
std::int32_t PoolChange(std::uint8_t byte) {
    return byte == 1 ? -1 : byte == 2 ? 1 : 0;
}

}  // namespace

// Plays one entry into the copy and leaves in each status what it changed. The shown hit points
// stay as they were, for SplitShownDamage. It must run once for each entry and in their order,
// since every action builds on the state the one before left.
void CTWork_BattleAnimeControl::ApplyToSnapshot(SBattleAnimeAction& a) {
    ResolveAction(a);
    const SActionEntry& e = a.entry;
    SFlowSide& own = e.offence != 0 ? snapshot.Offence() : snapshot.Defence();
    SFlowSide& other = e.offence != 0 ? snapshot.Defence() : snapshot.Offence();
    CFlowChar* actor = own.At(e.position);
    // Nobody is there to act: the copy stays as it is.
    if (actor == nullptr || !actor->IsPresent())
        return;
    const CSkillInfo* skill = actor->Skill();
    const std::int32_t actorPlace = a.side * 4 + a.position;
    // The marks go with the entry's place: each of a single side's three
    // pays for its own actions.
    CBattleCharaPlay& marks = places[a.side * 4 + a.orgPosition];
    if (a.orgPosition == kSetUpPosition) {
        // Whatever the set-up place does spends it.
        actor->state = e.kind == kEntryDiscarded ? ActionState::Discarded : ActionState::Activated;
    } else if (e.kind != kEntryDiscarded && skill != nullptr && !marks.costPaid) {
        // Paid at the chant or, without one, at the activation; costPaid keeps the second entry
        // from charging again. A cost of 3 is added as -3.
        actor->AddBattleMana(-skill->GetCost());
        marks.costPaid = true;
        // The actor's mana is shown at once. The defender's waits in pendingMana until the first
        // hit.
        places[actorPlace].status.mana = actor->mana;
    }
    // A chant only costs. The rest belongs to the activation.
    if (e.kind != kEntryActivation)
        return;
    if (a.setUp) {
        // Laying a set-up has no effect on anyone yet, so the differences below are not worked
        // out.
        snapshot.InstallSetUp(actor);
        return;
    }
    // Position 2 counted from 1, the same fighter as place + 1 counted from 0 in the line below.
    CFlowChar* defender = other.At(2);
    const CSkillInfo* defence =
        e.defended != 0 && defender != nullptr ? defender->Skill() : nullptr;
    if (defence != nullptr) {
        CBattleCharaPlay& d = places[(1 - a.side) * 4 + 1];
        // The defender may cover several actions in a turn and pays for the first only.
        // PrepareTurn clears the mark.
        if (!d.costPaid) {
            defender->AddBattleMana(-defence->GetCost());
            d.costPaid = true;
        }
        d.pendingMana = defender->mana;
    }
    // What each place had, to show what the action changed.
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        const CFlowChar* f = FlowCharAt(place);
        // The changes first hold the old values and are turned into differences after the replay:
        // mana 10 before and 7 after gives -3. Slot 0 is mana, 1 the pool change, 2 to 5 the
        // values and 6 to 10 the attributes.
        std::int32_t* c = places[place].status.changes;
        if (f == nullptr)
            continue;
        c[0] = f->mana;
        c[1] = 0;
        std::copy(std::begin(f->Status()->values), std::end(f->Status()->values), c + 2);
        std::copy(std::begin(f->Status()->attributes), std::end(f->Status()->attributes), c + 6);
    }
    // Set before the replay, so that it already finds this member gone.
    if (e.self.flags & targetbit::kVanished) {
        SFlowSide& s =
            (e.self.flags & targetbit::kOffence) != 0 ? snapshot.Offence() : snapshot.Defence();
        if (CFlowChar* v = s.At(e.self.position); v != nullptr)
            v->state = ActionState::Vanished;
    }
    // The action itself is worked out on both sides of the copy. Old values had to be saved before
    // this line, and everything below reads the result.
    ReplayActivation(e, actor, defence, snapshot.Offence(), snapshot.Defence(),
                     snapshot.IsScriptDriven());
    // Asked again, since the replay may have left the defender without the skill it covered with.
    const CSkillInfo* defenceAfter =
        e.defended != 0 && defender != nullptr ? defender->Skill() : nullptr;
    // The counters leave set-up skills out, laid or acting.
    if (skill != nullptr && skill->TestFlag(kSkillSetUp) == 0) {
        fieldAttributes.ApplyImmediate(skill, defenceAfter);
        fieldAttributes.ApplyLasting(skill, defenceAfter);
    }
    for (std::int32_t place = 0; place < kPlaces; ++place) {
        const CFlowChar* f = FlowCharAt(place);
        std::int32_t* c = places[place].status.changes;
        if (f == nullptr || f->IsDefeated()) {
            // Without this the old values saved above would stay in the slots and be shown as
            // changes.
            std::fill(c, c + kStatusChanges, 0);
            continue;
        }
        c[0] = f->mana - c[0];
        // A single side's three share one status: its changes are the
        // first's alone.
        if (single[place / 4] && PositionOf(place) != 0) {
            // Its mana difference in slot 0 is kept, because each of the three positions pays for
            // itself.
            std::fill(c + 1, c + kStatusChanges, 0);
            continue;
        }
        c[1] = PoolChange(place / 4 == a.side ? e.ownPoolChange : e.otherPoolChange);
        for (int v = 0; v < 4; ++v)
            c[2 + v] = f->Status()->values[v] - c[2 + v];
        for (int v = 0; v < 5; ++v)
            c[6 + v] = f->Status()->attributes[v] - c[6 + v];
    }
    // Who falls of it dies when the action ends.
    const auto mark = [&](std::int32_t place) {
        // The set-up place has no death to play.
        if (place < 0 || place >= kPlaces || PositionOf(place) == kSetUpPosition)
            return;
        CBattleCharaPlay& p = places[place];
        // A place that was dead before is not marked again, so its death does not play a second
        // time.
        if (const CFlowChar* f = FlowCharAt(place); !p.dead && f != nullptr && f->IsDefeated())
            p.dead = p.dying = true;
    };
    for (int i = 0; i < a.targetCount; ++i)
        mark(a.targets[i].place);
    // The actor can fall too, for example by a counter.
    mark(actorPlace);
}

HRESULT CTWork_BattleAnimeControl::ChangeRoles(bool offence, const std::int32_t (&order)[3]) {
    // The whole order is checked before anything is written, so a bad position leaves the work
    // unchanged.
    for (const std::int32_t position : order)
        if (position < 0 || position > 2)
            return E_INVALIDARG;
    roleSide = DisplaySide(offence);
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        roleOrder[i] = order[i];
        // order[i] names the old position of the member who comes to i. {1, 0, 2} exchanges the
        // first two; {0, 1, 2} moves nobody.
        moved = moved || order[i] != i;
    }
    // The copy takes the new order at once, so that a skill change that
    // follows reaches the member now at its position; the places follow
    // when they have faded out.
    SFlowSide& side = *SideOf(roleSide);
    // All three pointers are taken before the copy is reordered, after which At would find the new
    // members.
    CFlowChar* const members[3] = {side.At(order[0] + 1), side.At(order[1] + 1),
                                   side.At(order[2] + 1)};
    snapshot.Reorder(side, members);
    // While a turn plays the change is shown at once and the turn keeps
    // its own end.
    if (state != State::Idle || !moved || fast) {
        // Also when nothing moved: the display is refreshed, and the change counts as finished
        // without a fade.
        ApplyRoleChange();
        if (state == State::Idle)
            finished = true;
        return S_OK;
    }
    finished = false;
    for (int i = 0; i < 3; ++i)
        if (order[i] != i)
            (void)places[roleSide * 4 + i].alpha.SetTarget(0);
    // Step now waits for the fade-out, applies the change and fades back in. Until then finished
    // is false.
    state = State::RoleWait;
    return S_OK;
}

// The copy has the new order already: the places show it, the moved ones
// with the idle file of their new member.
void CTWork_BattleAnimeControl::ApplyRoleChange() {
    // Comes before PlayIdle, which starts nothing for a place whose dead mark still belongs to its
    // former member.
    RefreshFromSnapshot();
    if (fast)
        return;
    for (int i = 0; i < 3; ++i)
        if (RoleMoved(i))
            (void)PlayIdle(roleSide * 4 + i);  // a missing file is reported inside
}

// A moved place of the role change; a single side's other two places stay
// unseen whatever the order.
bool CTWork_BattleAnimeControl::RoleMoved(int i) const {
    // For the order {1, 0, 2}, places 0 and 1 have moved and 2 has not. On a single side only
    // place 0 can count as moved.
    return roleOrder[i] != i && !(single[roleSide] && i != 0);
}

// A fade that has reached its end is taken away: left, it would go on
// drawing over the field.
void CTWork_BattleAnimeControl::EndFinishedFade() {
    if (fadeTask == nullptr || engine::IsFadeTaskRunning(fadeTask))
        return;
    engine::EndTask(fadeTask);
    // Cleared so that an ended task is not asked or ended again at the next call.
    fadeTask = nullptr;
}

bool CTWork_BattleAnimeControl::AllFadesAtRest() const {
    for (const CBattleCharaPlay& p : places)
        if (!p.alpha.IsAtRest())
            return false;
    return true;
}

bool CTWork_BattleAnimeControl::RoleFadesAtRest() const {
    // The side's set-up place takes no part in a role change and is not waited for.
    for (int i = 0; i < 3; ++i)
        if (!places[roleSide * 4 + i].alpha.IsAtRest())
            return false;
    return true;
}

HRESULT TCtrlChild_BattleAnime_ChangeRoles(CTaskInfo* node, bool offence,
                                           const std::int32_t (&order)[3]) {
    return Steer(node, SRCLOC,
                 [&](CTWork_BattleAnimeControl& w) { return w.ChangeRoles(offence, order); });
}

HRESULT TCtrlChild_BattleAnime_SuspendField(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) { return w.SuspendField(); });
}

HRESULT TCtrlChild_BattleAnime_ResumeField(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) { return w.ResumeField(); });
}

HRESULT TCtrlChild_BattleAnime_End(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleAnimeControl& w) {
        // Only a request: Step begins the outro when it is next idle, and the task ends itself
        // after it.
        w.endRequested = true;
        return S_OK;
    });
}

}  // namespace talvenia::game::battle
