/*
 * Runs the map as one task whose move function is exchanged from step to step: loading, building
 * the displays, the opening fade, then events or the phase decision. The steps share one
 * CWork_SlgMain, which holds the scene, the loaded resources and the flags they wait on. Child
 * tasks write most of what they have to tell into that work through SlgMainNotify, and their
 * handlers can end the step that is waiting. Other screens borrow the map by surrendering its
 * textures first and restoring them afterwards. The device callbacks read the same flags to decide
 * whether anything has to be rebuilt.
 */
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgInfoPanels.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "game/adv/HandOver.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgCheat.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgRenderHooks.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/MapMoveAI.h"
#include "game/title/TitleScreens.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::TaskAppHooks;
using engine::TaskMessage;
using engine::TaskReport;

namespace {

// The sound the developer keys answer with.
constexpr std::int32_t kSESlgCheat = 6;

CWork_SlgMain* MainWork(CTaskInfo* node) {
    return GetSlgMainWork(node);
}

// Changes the step and runs the new one within the same call, so a chain of steps costs no extra
// frame. The new function is set before it runs, because it may itself choose a further step and
// that choice has to stand.
TaskResult RunNow(CTaskInfo* node, engine::TaskFunc proc) {
    node->SetMoveFunc(proc, nullptr);
    return proc(node);
}

// Clears both move functions. Steps and child handlers call it once the thing they waited for has
// come.
void EndWait(CTaskInfo* node) {
    node->SetMoveFunc(nullptr, nullptr);
}

// Child value 0 is the loading mark: 1 while the start-up steps load, 0 once TMvSlgMain_LoadFinish
// is through.
void SetLoading(bool on) {
    SetSLGChildValue(0, on ? 1 : 0);
}

// The record is a local, so the pointer given to the parent is good only for the length of this
// call.
HRESULT AskStoryForEvent(CTaskInfo* node, const char* label, const char* title) {
    AdvPart::SSlgEventReport record{{node, AdvPart::kSlgReportEvent, 0}, label, title};
    return node->NotifyParent(TaskMessage::ChildReport, &record);
}

// Null when the map has no places, in which case CheckErr leaves the default place unset.
CSLGPlace* FirstPlace() {
    return SLGPlaceCtrl().GetPlaceCount() > 0 ? SLGPlaceCtrl().GetPlaces() : nullptr;
}

// One filled role is enough; empty roles may lie between filled ones.
bool HasCharacters(const CSLGUnit& unit) {
    return std::any_of(std::begin(unit.roles), std::end(unit.roles),
                       [](const CSLGCharacter* c) { return c != nullptr; });
}

}  // namespace

// The rate is a 16.16 fixed-point factor: 500 ms at a rate of 65536 gives 500, and at 32768 gives
// 250. The product is formed in 64 bits because 100000 ms at 65536 would already overflow 32 bits
// before the shift.
std::int32_t SlgTickPhase(const CWork_SlgMain& work) {
    return static_cast<std::int32_t>(
        (static_cast<std::uint64_t>(work.m_nTickMs) * work.m_nTickRate) >> 16);
}

// The bloom runs as its own task while the heavy effects are on, with the
// scene's values (the defaults without a bloom block).
HRESULT SetSlgBloom(CTaskInfo* node, CWork_SlgMain& work) {
    const bool on = g_SystemInf.GetHeavyEffects(false) != 0;
    // The three values go in the order radius, add alpha, base alpha, as TMvSlgMain_LoadSceneInfo
    // stored them.
    if (const HRESULT hr = SlgDisplays().SetBloomTask(
            node, on, static_cast<std::int32_t>(work.m_bloom[0]),
            static_cast<std::int32_t>(work.m_bloom[1]), static_cast<std::int32_t>(work.m_bloom[2]));
        Failed(hr))
        return hr;
    // Recorded only after the call succeeded, so a failure leaves the former state in the flag.
    work.m_bBloom = on ? 1 : 0;
    return S_OK;
}

// Gives null for a null node, for a node without work and for one whose work is of another type.
// The steps and controls here test for that before they touch the map.
CWork_SlgMain* GetSlgMainWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_SlgMain*>(node->GetWork()) : nullptr;
}

bool IsSlgDeveloperMode() {
    return SlgMainState().developerMode;
}

// The flag lives in the shared map state and not in the work, so it does not go away with the
// map's task. OnCheat switches it on, and TMakeSlgMain reads it.
void SetSlgDeveloperMode(bool on) {
    SlgMainState().developerMode = on;
}

// ---- the work ------------------------------------------------------------------

CWork_SlgMain::CWork_SlgMain() {
    Init();
}

// The unit window reads the work's pictures: it goes before them.
CWork_SlgMain::~CWork_SlgMain() {
    // SlgMainRelease runs Term first, so on that path SlgEndUnitWindow is called a second time
    // here and has to cope with a window already gone.
    SlgEndUnitWindow();
}

// Gives back what the work holds, in dependency order. The unit window reads the party pictures,
// so it ends before they are released, and the shared globals are reset last, after the displays
// and the scene have been let go.
void CWork_SlgMain::Term() {
    SlgEndUnitWindow();
    m_partyInfoRes.Release();
    m_bPartyInfoResStarted = 0;
    m_trainingRes.Release();
    m_constructionRes.Release();
    ISlgDisplays& displays = SlgDisplays();
    displays.ReleaseShared();
    displays.ReleaseEsoControl();
    displays.FreeGaugeList();
    m_scene.Close();
    SLGReleaseEffectTextures();
    SLGResetGlobals();
}

// Holds up to two steps to go back to, the nearer one first. Earlier entries are overwritten, and
// a pair of nulls empties both.
void CWork_SlgMain::SetReturnProcs(engine::TaskFunc first, engine::TaskFunc second) {
    m_fnReturn[0] = first;
    m_fnReturn[1] = second;
}

// Takes the first entry and moves the second up. After SetReturnProcs(A, B) three calls give A,
// then B, then null, so callers must be ready for null.
engine::TaskFunc CWork_SlgMain::PopReturnProc() {
    const engine::TaskFunc first = m_fnReturn[0];
    m_fnReturn[0] = m_fnReturn[1];
    m_fnReturn[1] = nullptr;
    return first;
}

// Hands the step out once; a second call gives null until a new one is stored.
engine::TaskFunc CWork_SlgMain::TakeAfterProc() {
    const engine::TaskFunc proc = m_fnAfter;
    m_fnAfter = nullptr;
    return proc;
}

// Writes the same view to the shared map camera and to the scene's renderer, which keep separate
// copies and would disagree if only one were set. Both pointers must lead to three floats.
// Projection and roll stay as they are; CWork_SlgMain::SetCameraPos is what sets those again.
void SlgShowCameraFrom(CWork_SlgMain& work, const float* eye, const float* lookAt) {
    engine::CMMD3DCamera& camera = SlgMapCamera();
    camera.SetEye(eye[0], eye[1], eye[2]);
    camera.SetTarget(lookAt[0], lookAt[1], lookAt[2]);
    work.m_scene.Renderer().SetCameraEye(eye[0], eye[1], eye[2]);
    work.m_scene.Renderer().SetCameraTarget(lookAt[0], lookAt[1], lookAt[2]);
    // Stays set until SlgMainDraw has drawn a frame, which clears it.
    work.m_bCameraChanged = 1;
}

// Puts both cameras back to the view kept in the control state. With a target of (10, 0, 5) and a
// stored vector of (0, 20, -30) the eye lands at (10, 20, -25). OnEsoPlayer uses this to undo a
// scene's camera.
HRESULT CWork_SlgMain::SetCameraPos() {
    float vector[3] = {};
    float target[3] = {};
    SLGCtrl().GetCamera(vector, target);
    engine::CMMD3DCamera& camera = SlgMapCamera();
    // The renderer's projection is the source and the map camera the copy, so the two agree on
    // field of view and clipping planes.
    const engine::SSceneProjection& projection = m_scene.Renderer().Projection();
    camera.SetProjection(projection.fieldOfView, projection.aspect, projection.nearPlane,
                         projection.farPlane);
    // The control state keeps the eye as its offset from the target.
    camera.SetEye(target[0] + vector[0], target[1] + vector[1], target[2] + vector[2]);
    camera.SetTarget(target[0], target[1], target[2]);
    camera.SetRoll(0);
    m_scene.Renderer().SetCameraEye(target[0] + vector[0], target[1] + vector[1],
                                    target[2] + vector[2]);
    m_scene.Renderer().SetCameraTarget(target[0], target[1], target[2]);
    m_bCameraChanged = 1;
    return S_OK;
}

// ---- creation -------------------------------------------------------------------

HRESULT CheckErr() {
    CSLGCtrl& ctrl = SLGCtrl();
    // The one condition that stops the map from starting. The gaps found further down are repaired
    // and reported as information, and the function still returns S_OK.
    if (ctrl.mapSceneFile[0] == '\0')
        return lib::ReportHr(
            E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
            text::Cp932("アクティブなシーンが設定されていません。\n"
                        "※ SLG を実行するためには必ず設定されていなければなりません。"));
    // Settled before the units are walked, because the repair below places units there. On a map
    // without places it stays null.
    if (ctrl.defaultPlace == nullptr) {
        if (CSLGPlace* first = FirstPlace()) {
            ctrl.defaultPlace = first;
            Report(SRCLOC, ReportLevel::Information,
                   text::Cp932("デフォルト拠点が設定されていません。\n"
                               "※ \"%s\" を自動でデフォルト拠点に設定しました。"),
                   first->GetName());
        }
    }
    // Brings characters and placement into line for each player unit: a unit with characters needs
    // a current place, and a unit without any may not stand on the map.
    for (CSLGUnit* unit = SLGUnitCtrl().GetFirstPlayerUnit(); unit != nullptr;
         unit = unit->sideNext) {
        const bool characters = HasCharacters(*unit);
        // Without a default place such a unit is left unplaced and nothing is reported.
        if (characters && unit->places[kCurrent] == nullptr && ctrl.defaultPlace != nullptr) {
            unit->SetPlace(ctrl.defaultPlace);
            Report(
                SRCLOC, ReportLevel::Information,
                text::Cp932("ユニット \"%s\" がキャラクタがセットされているのに、"
                            "拠点に設置されていません。\n※ 自動でデフォルト拠点を適応しました。"),
                unit->name);
        } else if (!characters && unit->places[kCurrent] != nullptr) {
            // Clears the whole array, not just the current place, so that no other entry still
            // ties the empty unit to the map.
            std::fill(std::begin(unit->places), std::end(unit->places), nullptr);
            Report(SRCLOC, ReportLevel::Information,
                   text::Cp932("ユニット \"%s\" が拠点に設置されていますが、"
                               "キャラクタが存在しません。\n※ 自動で拠点から解除されます。"),
                   unit->name);
        }
    }
    return S_OK;
}

// Makes the map's task, or takes up the one already in the slot, and gives it its filter, wait and
// cheat children. A null slotOut means the map's own slot. The heavy loading is not done here;
// TMvSlgMain_Startup does it when the task first moves.
HRESULT TMakeSlgMain(CTaskInfo* parent, CTaskInfo** slotOut, std::uint32_t eventRunning,
                     std::uint32_t missionStart, std::uint32_t partyEditOffered) {
    if (parent == nullptr)
        return ReportBadParent(SRCLOC);
    InstallSlgMainControls();
    (void)engine::SetTaskLevel(0);
    // Checked before a task exists, so a refusal here has nothing to undo.
    if (const HRESULT hr = CheckErr(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CheckErr() の実行に失敗しました。"));
        return hr;
    }
    CTaskInfo** slots = SlgChildSlots();
    CTaskInfo** slotRef = slotOut != nullptr ? slotOut : &slots[slot::kMain];
    CTaskInfo* node = *slotRef;
    CWork_SlgMain* work = MainWork(node);
    // A filled slot skips creation, so the callbacks, priorities and current step of that task are
    // kept. The settings and children below are handled in both cases.
    if (node == nullptr) {
        node = engine::CreateTask(slotRef, "");
        engine::CTaskWorkAlloc<CWork_SlgMain> alloc;
        work = node != nullptr
                   ? dynamic_cast<CWork_SlgMain*>(engine::AttachWork(node, &SlgMainRelease, alloc))
                   : nullptr;
        if (node == nullptr || work == nullptr) {
            Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("タスクのメモリ確保に失敗"));
            engine::ReleaseTask(node, SRCLOC);
            return E_OUTOFMEMORY;
        }
        // The callbacks are set once, when the task is made. From here on child reports reach
        // SlgMainNotify and device changes reach the two device functions.
        node->SetNotifyFunc(&SlgMainNotify);
        node->SetLostDeviceFunc(&SlgMainDeviceRelease);
        node->SetResetDeviceFunc(&SlgMainDeviceRestore);
        node->SetMovePriority(kSlgMainMovePriority);
        node->SetMoveFunc(&TMvSlgMain_Startup, nullptr);
        (void)node->Enable();
        node->SetDrawPriority(kSlgMainDrawPriority);
        // Draws nothing for now. TMvSlgMain_Opening puts SlgMainDraw in once the scene is
        // complete.
        node->SetDrawFunc(&engine::NullDraw, nullptr);
    }
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Filled even when the caller passed a slot of its own, so code that looks the map up by
    // slot::kMain finds this task.
    slots[slot::kMain] = node;
    work->m_pNode = node;
    work->m_bEventRunning = eventRunning;
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.missionStartView = static_cast<int>(missionStart);
    // The party edit can be offered only at a mission start. With missionStart 0 it ends up 0,
    // whatever the caller passed in partyEditOffered.
    ctrl.teamEditOffered = 0;
    if (missionStart != 0)
        ctrl.teamEditOffered = static_cast<int>(partyEditOffered);

    // Common way out once the node exists: report, make sure SlgMainRelease is the release
    // callback so that the work is freed with the node, release, and pass the code on.
    const auto fail = [&](HRESULT hr, const char* message) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", message);
        node->SetReleaseCallback(&SlgMainRelease);
        engine::ReleaseTask(node, SRCLOC);
        return hr;
    };
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.MakePlaneFilter(&slots[slot::kPlaneFilter], node); Failed(hr))
        return fail(hr, text::Cp932("TMakePlaneFilter() の実行に失敗"));
    if (const HRESULT hr = displays.MakeWaitDraw(&slots[slot::kWaitDraw], node); Failed(hr))
        return fail(hr, text::Cp932("TMakeWaitDraw() の実行に失敗"));
    // The cheat listener serves only to switch developer mode on, so it is left out when the mode
    // is on already.
    if (!IsSlgDeveloperMode()) {
        if (const HRESULT hr = TMakeSLGChead(node, &slots[slot::kCheat]); Failed(hr))
            return fail(hr, text::Cp932("TMakeSLGChead() の実行に失敗"));
    }
    // Comes last, so a newly made node joins the parent's tree only after its children were made.
    engine::LinkTask(parent, node);
    return S_OK;
}

HRESULT TMakeSlgMainByMode(CTaskInfo* parent, CTaskInfo** slotOut, std::uint32_t eventRunning,
                           std::uint32_t flags) {
    // Bit 0 marks a mission start and bit 1 the offered party edit. Flags of 3 give (1, 1) and
    // flags of 1 give (1, 0). With bit 0 clear, as in 2, bit 1 is not looked at and the values
    // kept in the control state are used again.
    if ((flags & 1) != 0)
        return TMakeSlgMain(parent, slotOut, eventRunning, 1, (flags >> 1) & 1);
    const CSLGCtrl& ctrl = SLGCtrl();
    return TMakeSlgMain(parent, slotOut, eventRunning,
                        static_cast<std::uint32_t>(ctrl.missionStartView),
                        static_cast<std::uint32_t>(ctrl.teamEditOffered));
}

// Moves the task out of TMvSlgMain_Preload, which has no exit of its own. The caller repeats the
// call until it succeeds: E_FAIL only means that Startup has not opened the scene yet, while
// E_INVALIDARG means there is no map work.
HRESULT SLGStartResourceWait(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (work->m_bSceneOpened == 0)
        return E_FAIL;  // asked again next frame
    node->SetMoveFunc(&TMvSlgMain_ResourceWait, nullptr);
    return S_OK;
}

// ---- the start-up chain -------------------------------------------------------------

bool CWork_SlgMain::IsSLGSELoaded() const {
    // Counts as loaded when there is no sound output. Otherwise the start-up would wait for sounds
    // that nobody loads.
    return !engine::SoundOutputAvailable || m_nSELoaded >= kSECount;
}

// Loads one sound per call. m_nSELoaded is both the count and the next index, so callers ask
// IsSLGSELoaded first to keep the index within kSECount. After a failure the count is unchanged
// and still names the sound that failed.
HRESULT CWork_SlgMain::LoadSE() {
    if (const HRESULT hr = SLGLoadSLGSE(&m_se[m_nSELoaded], 3, m_nSELoaded); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("SLGLoadSLGSE() の実行に失敗しました。"));
    ++m_nSELoaded;
    return S_OK;
}

// Silence by setting or for want of an output counts as success. An index outside the loaded range
// gives E_FAIL: with four sounds loaded, 0 to 3 can be played and 4 cannot, even if it would be
// loaded later.
HRESULT CWork_SlgMain::PlaySLGSE(std::int32_t n, bool loop) {
    if (!g_SystemInf.IsPlaySystem() || !engine::SoundOutputAvailable)
        return S_OK;
    if (n < 0 || n >= m_nSELoaded)
        return E_FAIL;
    const auto volume = static_cast<std::int32_t>(g_SystemInf.GetVolume(3));
    return m_se[n].PlayNext(engine::VolumeToAttenuation(volume), loop) != 0 ? S_OK : E_FAIL;
}

// An index that is not loaded is ignored, so callers may stop a sound without knowing whether it
// was loaded.
void CWork_SlgMain::StopSLGSE(std::int32_t n) {
    if (n >= 0 && n < m_nSELoaded)
        (void)m_se[n].StopAll();
}

// Does one frame's share of the loading: one sound at most, and the start of each effect texture
// load that has not begun. The name's wait lies with the caller, who calls again while *pending is
// 1.
HRESULT LoadResourceWaitCommon(CWork_SlgMain& work, std::int32_t* pending) {
    // Taken before the work below, so the call that starts the last load still answers pending. If
    // only one sound is missing, this call loads it and gives 1, and the next call finds nothing
    // left and gives 0.
    const bool startedBefore =
        work.IsSLGSELoaded() && IsMoveEFLoadStarted() && IsArtifactEFLoadStarted();
    if (!work.IsSLGSELoaded()) {
        if (const HRESULT hr = work.LoadSE(); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("LoadSE() に失敗。[SE : %d]"),
                                 static_cast<int>(work.m_nSELoaded));
    }
    if (!IsMoveEFLoadStarted()) {
        if (const HRESULT hr = LoadMoveEFTexture(); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("LoadMoveEFTexture() に失敗。"));
    }
    if (!IsArtifactEFLoadStarted()) {
        if (const HRESULT hr = LoadArtifactEFTexture(); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("LoadArtifactEFTexture() に失敗。"));
    }
    *pending = startedBefore ? 0 : 1;
    return S_OK;
}

namespace {

// Sets the loading mark again on each call and does one share of the loading. Continue says only
// that nothing failed; whether loading is over is in *pending. That is not written on failure, so
// callers start it at 0.
TaskResult CommonWait(CTaskInfo* node, CWork_SlgMain& work, std::int32_t* pending) {
    SetLoading(true);
    if (const HRESULT hr = LoadResourceWaitCommon(work, pending); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("LoadResourceWaitCommon() の実行に失敗"));
    (void)node;
    return TaskResult::Continue;
}

}  // namespace

// Runs once, as the task's first step, and starts the loads that later steps wait for. Any failure
// ends the task. Success leads to TMvSlgMain_Preload, which keeps loading until
// SLGStartResourceWait is called.
TaskResult TMvSlgMain_Startup(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    SetLoading(true);
    if (const HRESULT hr = SetupEnemyAI("mmai.arc", "mmai.bin"); Failed(hr)) {
        // The loader named the member; its code is the run's exit error.
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return FailTask(SRCLOC, hr, text::Cp932("SetupEnemyAI() の実行に失敗。"));
    }
    if (const HRESULT hr = LoadCommonTexture(); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("共通テクスチャのロードに失敗。"));
    if (const HRESULT hr = StartupMoveEffects(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("アーティファクトエフェクトのロード初期化に失敗。"));
    if (const HRESULT hr = StartupArtifactEffects(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("アーティファクトエフェクトのロード初期化に失敗。"));
    if (const HRESULT hr = work->m_trainingRes.Initialize(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CTrainingWndRes::Initialize() の実行に失敗しました。"));
    if (const HRESULT hr = work->m_constructionRes.Initialize(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CConstructionWndRes::Initialize() の実行に失敗しました。"));
    if (const HRESULT hr = work->m_partyInfoRes.Initialize(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CPartyInfoWndRes::Initialize() の実行に失敗しました。"));
    work->m_bPartyInfoResStarted = 1;
    // SlgMainDeviceRestore makes the same call again after a device reset.
    if (const HRESULT hr = engine::SLGPrepareSceneRender(&work->m_scene.Renderer()); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("シーンの初期化に失敗。"));
    // CheckErr has already refused an empty name.
    const char* scene = SLGCtrl().mapSceneFile;
    if (const HRESULT hr = work->m_scene.OpenFile(kSlgSceneArchive, scene); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, text::Cp932("ファイルのオープンに失敗 [%s]"), scene);
        return TaskResult::Error;
    }
    // The textures may still be loading when this returns; TMvSlgMain_ResourceWait asks
    // IsLoadTextureFinish about them.
    if (const HRESULT hr = work->m_scene.LoadTexture(false); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("テクスチャ情報のロードに失敗。ＭＤ５エラーの可能性 [%s]"), scene);
        return TaskResult::Error;
    }
    // Opens the gate for SLGStartResourceWait, which answers E_FAIL as long as this is 0. It is
    // set only after the scene was opened and its texture load accepted.
    work->m_bSceneOpened = 1;
    node->SetMoveFunc(&TMvSlgMain_Preload, nullptr);
    return TaskResult::Continue;
}

// Goes on loading the common resources and stays in this step even when nothing is pending. Only
// SLGStartResourceWait moves it on, so the map can be prepared while something else is still on
// the screen.
TaskResult TMvSlgMain_Preload(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    std::int32_t pending = 0;
    return CommonWait(node, *work, &pending);
}

// Waits until the scene textures, the common textures, the training pictures and the party
// pictures are finished. A failure of any of them, or of the construction pictures, ends the task
// at once.
TaskResult TMvSlgMain_ResourceWait(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    std::int32_t pending = 0;
    if (const TaskResult r = CommonWait(node, *work, &pending); r != TaskResult::Continue)
        return r;
    // The construction pictures may still load once the map runs: only a
    // failure of theirs stops it here.
    const HRESULT training = work->m_trainingRes.GetResult();
    // A success code other than S_OK means still loading here, which is why failure is tested
    // first and S_OK is compared further down. The party pictures follow the same pattern.
    if (Failed(training))
        return FailTask(SRCLOC, training,
                        text::Cp932("CTrainingWndRes::GetResult() : "
                                    "訓練画面用テクスチャのロード中にエラーが発生しました。"));
    if (const HRESULT hr = work->m_constructionRes.GetResult(); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CConstructionWndRes::GetResult() : "
                                    "建築画面用テクスチャのロード中にエラーが発生しました。"));
    const HRESULT party = work->m_partyInfoRes.GetResult(false);
    if (Failed(party))
        return FailTask(
            SRCLOC, party,
            text::Cp932("CPartyInfoWndRes::GetResult() : "
                        "パーティ情報表示用テクスチャのロード中にエラーが発生しました。"));
    // One variable serves both questions. It is tested after each call, because the second may
    // overwrite what the first put there.
    HRESULT error = S_OK;
    const bool scene = work->m_scene.IsLoadTextureFinish(&error);
    if (Failed(error))
        return FailTask(
            SRCLOC, error,
            text::Cp932("テクスチャのロード中にエラーが発生しました。 - IsLoadTextureFinish()"));
    const bool common = IsLoadCommonTextureFinish(&error);
    if (Failed(error))
        return FailTask(
            SRCLOC, error,
            text::Cp932(
                "テクスチャのロード中にエラーが発生しました。 - IsLoadCommonTextureFinish()"));
    // The construction result is missing from this condition on purpose of the rule above: its
    // pictures do not hold the map back.
    if (!scene || !common || training != S_OK || party != S_OK)
        return TaskResult::Continue;
    return RunNow(node, &TMvSlgMain_LoadFinish);
}

// Last part of the loading: stays here until the sounds and effect loads have all been started,
// then takes the loading mark off and chooses the next step.
TaskResult TMvSlgMain_LoadFinish(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    std::int32_t pending = 0;
    if (const TaskResult r = CommonWait(node, *work, &pending); r != TaskResult::Continue)
        return r;
    if (pending != 0)
        return TaskResult::Continue;
    // Must follow CommonWait, which sets the mark on each call. Nothing in the steps after this
    // one sets it again.
    SetLoading(false);
    CTaskInfo** slots = SlgChildSlots();
    if (const HRESULT hr = SlgDisplays().FilterFade(&slots[slot::kPlaneFilter], node, 0, false);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() の実行に失敗。"));
    // With a wait display in its slot the map waits for it to go; without one it passes straight
    // on to the scene's data.
    node->SetMoveFunc(GetChildTask(slot::kWaitDraw) != nullptr ? &TMvSlgMain_WaitDrawEnd
                                                               : &TMvSlgMain_LoadSceneInfo,
                      nullptr);
    return TaskResult::Continue;
}

// Stays while the wait display is still showing, then loads the scene data within the same call.
TaskResult TMvSlgMain_WaitDrawEnd(CTaskInfo* node) {
    if (SlgDisplays().IsWaitShowing(GetChildTask(slot::kWaitDraw)))
        return TaskResult::Continue;
    return RunNow(node, &TMvSlgMain_LoadSceneInfo);
}

// Reads the scene's objects and view information and keeps what the map needs afterwards in the
// work: the background colour for SlgMainDraw and the bloom values for SetSlgBloom.
TaskResult TMvSlgMain_LoadSceneInfo(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    const char* scene = work->m_scene.GetName();
    if (const HRESULT hr = work->m_scene.LoadObject(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("オブジェクト情報のロードに失敗。ＭＤ５エラーの可能性 [%s]"), scene);
        return TaskResult::Error;
    }
    if (const HRESULT hr = work->m_scene.ReadInfo(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("カメラ情報のロードに失敗。ＭＤ５エラーの可能性 [%s]"), scene);
        return TaskResult::Error;
    }
    // Read only after ReadInfo succeeded and copied out before the scene's Release below.
    engine::SSceneViewSettings view;
    (void)work->m_scene.Renderer().GetViewSettings(&view);  // always 0
    work->m_nBackground = view.colour;
    work->m_bSceneBloom = view.bloomEnabled != 0 ? 1 : 0;
    work->m_bloom[0] = static_cast<std::uint32_t>(view.bloomRadius);
    work->m_bloom[1] = static_cast<std::uint32_t>(view.bloomAddAlpha);
    work->m_bloom[2] = static_cast<std::uint32_t>(view.bloomBaseAlpha);
    // The scene stays in use after this: TMvSlgMain_TextureReadyWait updates its textures and
    // TMvSlgMain_SetupMap walks its objects.
    work->m_scene.Release();
    return RunNow(node, &TMvSlgMain_MakeMapTasks);
}

// Makes the tasks that draw places, units and artifacts. The place and artifact displays report
// when they are ready, and OnPlaceDraw and OnArtifactDraw turn that into the flags
// TMvSlgMain_TextureReadyWait waits on.
TaskResult TMvSlgMain_MakeMapTasks(CTaskInfo* node) {
    CTaskInfo** slots = SlgChildSlots();
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.MakePlaceDraw(&slots[slot::kPlaceDraw], node); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakePlaceDraw() の実行に失敗。"));
    if (const HRESULT hr = displays.MakeUnitDraw(&slots[slot::kUnitDraw], node); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeUnitDraw() の実行に失敗。"));
    if (const HRESULT hr = displays.MakeArtifactDraw(&slots[slot::kArtifactDraw], node); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeArtifactDraw() の実行に失敗。"));
    return RunNow(node, &TMvSlgMain_MakeBloom);
}

TaskResult TMvSlgMain_MakeBloom(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SetSlgBloom(node, *work); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeBloomTest() の実行に失敗。"));
    // Set and not run at once, so the readiness flags are first asked for when the task moves
    // again.
    node->SetMoveFunc(&TMvSlgMain_TextureReadyWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_TextureReadyWait(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Both displays have to be ready before the scene and common textures are updated. The unit
    // display has no flag here and is not waited for.
    if (work->m_bPlaceReady == 0 || work->m_bArtifactReady == 0)
        return TaskResult::Continue;
    if (const HRESULT hr = work->m_scene.UpdateTexture(); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("CWork_SlgMain::UpdateTexture() の実行に失敗。"));
    if (const HRESULT hr = UpdateCommonTexture(false); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CWork_SlgMain::UpdateCommonTexture() の実行に失敗。"));
    return RunNow(node, &TMvSlgMain_SetupMap);
}

// Finishes the map once its textures are there: finds the named objects, sets the camera, renews
// the values drawn from places and builds the gauge list.
TaskResult TMvSlgMain_SetupMap(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Cleared first, so a scene without an object of that name leaves null and no pointer from an
    // earlier scene. If a name occurs twice, the last object wins.
    work->m_pGround = nullptr;
    work->m_pWall = nullptr;
    for (std::int32_t i = 0; i < work->m_scene.GetObjectCount(); ++i) {
        engine::CRenderObject* object = work->m_scene.GetObject(i);
        if (object->Name() == "ground")
            work->m_pGround = object;
        else if (object->Name() == "wall")
            work->m_pWall = object;
    }
    if (const HRESULT hr = work->SetCameraPos(); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("MoveLockAT() に失敗しました。"));
    // A road closed before a load keeps its marker on the scene's fresh links.
    SLGCheckTrafficProtectionNode();
    // A loaded map's buildings give their mana, move and recovery again.
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.mcrSLGCheckChangeMana(SLGPlaceCtrl());
    ctrl.mcrSLGCheckAddMoveIP(SLGPlaceCtrl());
    ctrl.mcrSLGCheckAddRecoverIT(SLGPlaceCtrl());
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.InitEsoControl(); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("InitESOCtrl() の実行に失敗。"));
    // The list is built for the current tick phase, so that the gauges start in step with the
    // work's clock.
    if (const HRESULT hr = displays.RebuildGaugeList(SlgTickPhase(*work)); Failed(hr))
        return FailTask(SRCLOC, hr,
                        text::Cp932("CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。"));
    return RunNow(node, &TMvSlgMain_Opening);
}

TaskResult TMvSlgMain_Opening(CTaskInfo* node) {
    // A map loaded while nothing acts, or with events to run, brings its own
    // music back; one that goes on with its acting unit leaves the music to it.
    const CSLGCtrl& ctrl = SLGCtrl();
    // A current event makes this true even while a unit acts. Without an event, an acting unit or
    // a chosen target place makes it false, and the music is left alone. Music that is already
    // playing is kept in either case.
    const bool idle = SLGEventStack().GetCurrentEvent() != nullptr ||
                      (ctrl.temporaryUnit == nullptr && ctrl.moveTargetPlace == nullptr);
    if (idle && !engine::IsAnyBgmPlaying()) {
        if (const HRESULT hr = SLGChangeBGM(ctrl.mapBgm); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("SLGChangeBGM() の実行に失敗。"));
    }
    // The fade wait goes in first, with the event step as its follower. Both are set before the
    // opening scene is tried, because that scene may replace them.
    node->SetMoveFunc(&TMvSlgMain_FilterWait, &TMvSlgMain_EventStep);
    // From here on the map is drawn; until now the task had NullDraw.
    node->SetDrawFunc(&SlgMainDraw, nullptr);
    // What the script kept for the map's start finds its own way back to
    // the first event step.
    if (TaskResult result = TaskResult::Continue; StartSlgOpeningScene(node, &result))
        return result;
    CTaskInfo** slots = SlgChildSlots();
    if (const HRESULT hr =
            SlgDisplays().FilterFade(&slots[slot::kPlaneFilter], node, kOpeningFadeMs, true);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() の実行に失敗。"));
    return TaskResult::Continue;
}

// Waits for the opening fade. A held fast-forward or a fresh press of decide, cancel or either
// mouse button finishes it early.
TaskResult TMvSlgMain_FilterWait(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    ISlgDisplays& displays = SlgDisplays();
    CTaskInfo* filter = GetChildTask(slot::kPlaneFilter);
    const engine::ISkipStateHost& keys = engine::SkipStateHost();
    if (keys.IsHeld(engine::input_cmd::kFastForward) ||
        keys.IsPressed(engine::input_cmd::kDecide | engine::input_cmd::kCancel |
                       engine::input_cmd::kLeftClick | engine::input_cmd::kRightClick))
        displays.FinishFilterFade(filter);
    // The slot is read afresh, so the answer reflects whatever FinishFilterFade has just done.
    if (displays.IsFilterFading(GetChildTask(slot::kPlaneFilter)))
        return TaskResult::Continue;
    work->Clear();
    EndWait(node);
    return TaskResult::Continue;
}

// Does nothing and stays. It ends only when something else changes the move function, as the child
// handlers do through EndWait.
TaskResult TMvSlgMain_WaitChild(CTaskInfo*) {
    return TaskResult::Continue;
}

// Uses up one move call and then clears the step.
TaskResult TMvSlgMain_Next(CTaskInfo* node) {
    EndWait(node);
    return TaskResult::Continue;
}

// ---- events ----------------------------------------------------------------------

TaskResult TMvSlgMain_EventStep(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // With no event running and none on the stack the turn goes on with the phase decision, within
    // the same call.
    if (work->m_bEventRunning == 0 && SLGEventStack().GetCurrentEvent() == nullptr)
        return RunNow(node, &TMvSlgMain_PhaseDecision);
    // Null for both label and title: the request names no particular event.
    if (const HRESULT hr = AskStoryForEvent(node, nullptr, nullptr); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("イベントの実行に失敗しました。"));
    // Set once the parent has accepted the request. TMvSlgMain_EventWait stays until
    // TCtrlChild_SlgMain_EventWait clears it.
    work->m_bEventRunning = 1;
    node->SetMoveFunc(&TMvSlgMain_EventWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_EventWait(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // A stopped map stays here even if its event has ended.
    if (work->m_bEventRunning != 0 || work->m_bStopped != 0)
        return TaskResult::Continue;
    return RunNow(node, &TMvSlgMain_AfterEvent);
}

// ---- screens over the map ---------------------------------------------------------

// The place window's pictures go with the common ones in both surrenders:
// UpdateCommonTexture makes them again.
HRESULT SLGSurrenderOrderRelease(CWork_SlgMain& work) {
    // Raised before anything is given up. While it is set, SlgMainDeviceRestore does not rebuild
    // textures and OnExclScreen accepts messages.
    work.m_bTexturesSurrendered = 1;
    RequestSurrenderCommonTexture();
    (void)work.m_scene.RequestSurrenderTextures();
    ISlgDisplays& displays = SlgDisplays();
    (void)displays.ReleasePlaceInfoTextures();
    // The Order step goes with the two requests above: this function asks for the release, while
    // SLGSurrenderRelease carries it out. Unlike that one, it leaves the information tasks, the
    // unit window and the task's drawing untouched.
    if (const HRESULT hr = displays.PlaceDrawTextures(SlgTextureStep::Order); Failed(hr))
        return FailHr(
            SRCLOC, hr,
            text::Cp932("TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder() の実行に失敗"));
    if (const HRESULT hr = displays.ArtifactDrawTextures(SlgTextureStep::Order); Failed(hr))
        return FailHr(
            SRCLOC, hr,
            text::Cp932("TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder() の実行に失敗"));
    return S_OK;
}

// Gives the map's textures up at once and stops what would draw from them.
// SLGSurrenderRelease_Recover is the counterpart. A failure returns midway with the flag already
// set.
HRESULT SLGSurrenderRelease(CWork_SlgMain& work) {
    work.m_bTexturesSurrendered = 1;
    // Paused before the common textures go, because they are about to lose their pictures.
    PauseInfoTasks(work);
    SurrenderCommonTexture();
    (void)work.m_scene.SurrenderTextures();
    ISlgDisplays& displays = SlgDisplays();
    (void)displays.ReleasePlaceInfoTextures();
    if (const HRESULT hr = displays.PlaceDrawTextures(SlgTextureStep::Release); Failed(hr))
        return FailHr(SRCLOC, hr,
                      text::Cp932("TCtrlChild_PlaceDraw_SurrenderReleaseTesture() の実行に失敗"));
    if (const HRESULT hr = displays.ArtifactDrawTextures(SlgTextureStep::Release); Failed(hr))
        // One message for both displays' release.
        return FailHr(SRCLOC, hr,
                      text::Cp932("TCtrlChild_PlaceDraw_SurrenderReleaseTesture() の実行に失敗"));
    // The party window has textures of its own and exists only while a unit is pointed at, so an
    // empty slot is simply passed over.
    if (CTaskInfo* window = GetChildTask(slot::kUnitInfoWnd))
        if (const HRESULT hr = TCtrlPartyInfoWnd_SurrenderRelease(window); Failed(hr))
            return FailHr(SRCLOC, hr,
                          text::Cp932("TCtrlPartyInfoWnd_SurrenderRelease() の実行に失敗"));
    // Drawing stops last. A work not yet tied to a node has nothing to switch off.
    if (work.m_pNode != nullptr)
        (void)work.m_pNode->DisableDraw();
    return S_OK;
}

// Brings the textures back after either surrender: common and scene first, then the displays, then
// the party window if there is one. keepMarks is handed on to UpdateCommonTexture.
HRESULT SLGSurrenderRelease_Recover(CWork_SlgMain& work, bool keepMarks) {
    ResumeInfoTasks(work);
    if (const HRESULT hr = UpdateCommonTexture(keepMarks); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("CWork_SlgMain::UpdateCommonTexture() の実行に失敗"));
    if (const HRESULT hr = work.m_scene.UpdateTexture(); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("CWork_SlgMain::UpdateTexture() の実行に失敗"));
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.PlaceDrawTextures(SlgTextureStep::Restore); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_PlaceDraw_RestorTexture() の実行に失敗"));
    if (const HRESULT hr = displays.ArtifactDrawTextures(SlgTextureStep::Restore); Failed(hr))
        return FailHr(SRCLOC, hr,
                      text::Cp932("TCtrlChild_ArtifactDraw_RestorTexture() の実行に失敗"));
    if (CTaskInfo* window = GetChildTask(slot::kUnitInfoWnd)) {
        if (const HRESULT hr = TCtrlPartyInfoWnd_SurrenderRestore(window); Failed(hr))
            return FailHr(SRCLOC, hr,
                          text::Cp932("TCtrlPartyInfoWnd_SurrenderRestore() の実行に失敗"));
        // The window's content is renewed only after its textures are back, since the party may
        // have changed in the meantime.
        if (const HRESULT hr = TCtrlPartyInfoWnd_UpdatePartyInfo(window); Failed(hr))
            return FailHr(SRCLOC, hr,
                          text::Cp932("TCtrlPartyInfoWnd_UpdatePartyInfo() の実行に失敗"));
    }
    if (work.m_pNode != nullptr)
        (void)work.m_pNode->Enable();
    // Cleared only after everything came back. After a failure the flag still says that the
    // textures are away.
    work.m_bTexturesSurrendered = 0;
    return S_OK;
}

// Hands the screen over to the settings: asks for the textures' release, starts the screen and
// leaves TMvSlgMain_ConfigReturn as the step to run on coming back.
TaskResult TMvSlgMain_ConfigMode(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SLGSurrenderOrderRelease(*work); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("SLGSurrenderOrderRelease() の実行に失敗"));
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    lib::TheFrameTimer().SetStarted();
    // Set before the screen starts, so a device reset during it does not make SlgMainDeviceRestore
    // rebuild the map's textures. TMvSlgMain_ConfigReturn clears it.
    work->m_bScreenOpen = 1;
    if (const HRESULT hr = game::StartConfigScreen(&work->m_bChosenByInput); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    node->SetMoveFunc(&TMvSlgMain_ConfigReturn, nullptr);
    return TaskResult::Continue;
}

// Runs once the map's task runs again after the screen.
TaskResult TMvSlgMain_ConfigReturn(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    lib::TheFrameTimer().SetStarted();
    // The textures come first, because the compass and bloom steps after it work on a complete
    // map.
    if (const HRESULT hr = SLGSurrenderRelease_Recover(*work, false); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("SLGSurrenderRelease_Recover() の実行に失敗"));
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // The settings may have changed: the compass and the bloom follow them.
    if (Failed(SLGApplyCompassSetting(node)))
        return TaskResult::Error;
    if (const HRESULT hr = SetSlgBloom(node, *work); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeBloomTest() の実行に失敗。"));
    work->m_bScreenOpen = 0;
    // Only the nearer return step is used. With (A, B) stored the map goes to A, and the next line
    // drops B. With nothing stored it goes back to waiting for the event.
    const engine::TaskFunc back = work->PopReturnProc();
    work->SetReturnProcs(nullptr, nullptr);
    node->SetMoveFunc(back != nullptr ? back : &TMvSlgMain_EventWait, nullptr);
    return TaskResult::Continue;
}

// ---- controls ---------------------------------------------------------------------

namespace {

// Like MainWork, but reports a missing map. The caller passes its own location, so the report
// points to the control that was called and not to this helper.
CWork_SlgMain* ControlWork(CTaskInfo* node, const CSourceLocation& where) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        Report(E_INVALIDARG, where, ReportLevel::Error, "%s",
               text::Cp932("引数エラー。ＳＬＧが起動していない可能性があります。"));
    return work;
}

// Bit 6, a mask of 64, in the control flags. TCtrlChild_SlgMain_Suspend sets it; the event-wait
// and stop controls clear it.
constexpr std::uint32_t kStorySuspendedBit = 1u << 6;

}  // namespace

// Tells the map that its event is over: TMvSlgMain_EventWait moves on at its next call. It also
// allows a later suspend to do its work again and brings the common textures back if they have
// finished loading.
HRESULT TCtrlChild_SlgMain_EventWait(CTaskInfo* node) {
    CWork_SlgMain* work = ControlWork(node, SRCLOC);
    if (work == nullptr)
        return E_INVALIDARG;
    work->m_bEventRunning = 0;
    SLGCtrl().controlFlags &= ~kStorySuspendedBit;
    // What a story scene over the map released comes back.
    static constexpr const char* kName = "TCtrlChild_SlgMain_EventWait";
    HRESULT error = S_OK;
    if (!IsLoadCommonTextureFinish(&error)) {
        if (Failed(error))
            return lib::ReportHr(
                error, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - IsLoadCommonTextureFinish() の実行に失敗しました。"), kName);
        // Still loading is no error: the call succeeds without updating the textures.
        return S_OK;
    }
    if (const HRESULT hr = UpdateCommonTexture(false); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - UpdateCommonTexture() の実行に失敗しました。"),
                             kName);
    return S_OK;
}

// Holds the map where it is. The move function becomes one that does nothing, and m_bStopped would
// keep TMvSlgMain_EventWait waiting as well.
HRESULT TCtrlChild_SlgMain_Stop(CTaskInfo* node) {
    CWork_SlgMain* work = ControlWork(node, SRCLOC);
    if (work == nullptr)
        return E_INVALIDARG;
    SLGCtrl().controlFlags &= ~kStorySuspendedBit;
    work->m_bStopped = 1;
    node->SetMoveFunc(&engine::NullMove, nullptr);
    return S_OK;
}

// Clears the map's panels away for a story scene. The control flag makes repeated calls harmless:
// the second returns S_OK without touching the displays.
HRESULT TCtrlChild_SlgMain_Suspend(CTaskInfo* node) {
    CWork_SlgMain* work = ControlWork(node, SRCLOC);
    if (work == nullptr)
        return E_INVALIDARG;
    CSLGCtrl& ctrl = SLGCtrl();
    if ((ctrl.controlFlags & kStorySuspendedBit) != 0)
        return S_OK;  // the room is made already
    ctrl.controlFlags |= kStorySuspendedBit;
    work->m_bSuspended = 1;
    ISlgDisplays& displays = SlgDisplays();
    // Gone at once: what draws from the pictures released below must not
    // fade out over the scene.
    if (const HRESULT hr = displays.ShowGauge(node, false, true); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("TCtrlChild_IPGauge_Kill() の実行に失敗。"));
    if (const HRESULT hr = displays.ShowStatePanel(node, false, true); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("TCtrlChild_StatePanel_Kill() の実行に失敗。"));
    // Both options are on, so the pointed unit's window and the compass go along with the other
    // panels.
    if (const HRESULT hr = SLGElaceInfoPanels(node, true, true); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("SLGElaceInfoPanels() の実行に失敗。"));
    // Has to come last. The gauge, the state panel and the information panels must be gone before
    // the pictures they draw from are released.
    return SLGSurrenderCommonForEvent();
}

// Changes only the task's visibility. A node that is not the map gives E_INVALIDARG without a
// report, unlike the controls that go through ControlWork.
HRESULT SetSlgDisplayShown(CTaskInfo* node, bool show) {
    if (MainWork(node) == nullptr)
        return E_INVALIDARG;
    engine::SetTaskVisible(node, show);
    return S_OK;
}

// Gives up only the scene's own textures and raises the flag; the common textures and the displays
// are not touched here.
HRESULT SlgSurrenderTextures(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return E_INVALIDARG;
    work->m_bTexturesSurrendered = 1;
    return work->m_scene.SurrenderTextures();
}

// Updates the scene's textures first and the common ones after them. subAdventure goes to the same
// parameter of UpdateCommonTexture that the recovery above fills with keepMarks.
HRESULT SlgRestoreTextures(CTaskInfo* node, bool subAdventure) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return E_INVALIDARG;
    work->m_bTexturesSurrendered = 0;
    if (const HRESULT hr = work->m_scene.UpdateTexture(); Failed(hr))
        return hr;
    return UpdateCommonTexture(subAdventure);
}

// ---- notifications --------------------------------------------------------------------

namespace {

using ChildHandler = std::int32_t (*)(CTaskInfo* node, CWork_SlgMain& work, std::uint32_t code,
                                      std::uintptr_t a);

// Takes the menu's choice into the work and ends the wait for it. A query is answered with
// m_nPartyInfoAnswer, but only while a unit window is up; otherwise the answer is 0.
std::int32_t OnMenu(CTaskInfo* node, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t a) {
    if (c == code::kMenuChosen) {
        work.m_nMenuCommand = static_cast<std::uint32_t>(a);
        // Whether the choice came by input is read from the menu's own work, so it has to happen
        // while the menu is still in its slot. With no menu there, the value is 0.
        const auto* menu = dynamic_cast<const CWork_MainMenu*>(
            GetChildTask(slot::kMenu) != nullptr ? GetChildTask(slot::kMenu)->GetWork() : nullptr);
        work.m_nMenuValue = menu != nullptr ? menu->m_bChosenByInput : 0;
        work.m_bChosenByInput = static_cast<std::uint8_t>(work.m_nMenuValue);
        EndWait(node);
        return 1;
    }
    if (c == code::kMenuQuery)
        return GetChildTask(slot::kUnitInfoWnd) != nullptr ? work.m_nPartyInfoAnswer : 0;
    return 1;
}

// Tracks readiness in both directions; a display may take its report back. Other codes leave the
// flag as it is.
std::int32_t OnArtifactDraw(CTaskInfo*, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t) {
    if (c == code::kArtifactReady || c == code::kArtifactNotReady)
        work.m_bArtifactReady = c == code::kArtifactReady ? 1 : 0;
    return 1;
}

std::int32_t OnPlaceDraw(CTaskInfo*, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t) {
    if (c == code::kPlaceReady || c == code::kPlaceNotReady)
        work.m_bPlaceReady = c == code::kPlaceReady ? 1 : 0;
    return 1;
}

// The progress answer is capped at 256: 100 is given as 100 and 300 as 256. A decided building is
// stored as if the menu had chosen kArtifactReturn with value 0, and the waiting step is not ended
// here.
std::int32_t OnInfoWnd(CTaskInfo*, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t) {
    if (c == code::kIPProgressQuery)
        return static_cast<std::int32_t>(std::min(work.m_nIPProgress, 256u));
    if (c == code::kBuildDecided) {
        work.m_nMenuCommand = command::kArtifactReturn;
        work.m_nMenuValue = 0;
    }
    return 1;
}

std::int32_t OnUnitMove(CTaskInfo* node, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t a) {
    // The walking unit's position: the camera follows it.
    if (c == code::kUnitMoveStep && a != 0) {
        // The report's value carries the address of the position's floats, which is why zero is
        // ruled out above. A failed camera move is reported, but the walk goes on.
        if (Failed(SetCameraPos(work, true, reinterpret_cast<const float*>(a), nullptr, nullptr)))
            Report(SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("CWork_SlgMain::SetCameraPos() の実行に失敗。"));
        return 1;
    }
    // A script's vanish or appear ends while the map waits for the script,
    // which goes on waiting.
    if (c == code::kUnitMoveDone && !IsSlgScriptWait(node->GetMoveFunc()))
        EndWait(node);
    return 1;
}

// The eso scene's camera: its eye and look-at point, in that order, put
// the map camera where the scene's camera is; a reset puts it back.
std::int32_t OnEsoPlayer(CTaskInfo*, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t a) {
    if (c == code::kEsoCameraReset) {
        (void)work.SetCameraPos();
    } else if (c == code::kEsoCamera && a != 0) {
        // Six floats in a row: 0 to 2 are the eye and 3 to 5 the look-at point.
        const auto* points = reinterpret_cast<const float*>(a);
        SlgShowCameraFrom(work, points, points + 3);
    }
    return 1;
}

// Listens only while the textures are surrendered or a screen has been requested, and answers 1
// otherwise. A screen that has gone withdraws the request, while codes 4112, 4113 and 4115 end the
// map's wait.
std::int32_t OnExclScreen(CTaskInfo* node, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t) {
    if (work.m_bTexturesSurrendered == 0 && work.m_bExclRequested == 0)
        return 1;
    if (c == kSlgChildGone || c == 4110)
        work.m_bExclRequested = 0;
    else if (c == 4112 || c == 4113 || c == 4115)
        EndWait(node);
    return 0;
}

// The answer depends only on whether kAnswerSlot holds a task: 1 when it is empty, 0 when it is
// taken. The report's code and value are not looked at.
std::int32_t OnAnswerSlot(CTaskInfo*, CWork_SlgMain&, std::uint32_t, std::uintptr_t) {
    return GetChildTask(slot::kAnswerSlot) == nullptr ? 1 : 0;
}

// Switches developer mode on and answers with a sound. A sound that cannot be played changes
// nothing about the mode or the answer of 1; other codes give 0.
std::int32_t OnCheat(CTaskInfo*, CWork_SlgMain& work, std::uint32_t c, std::uintptr_t) {
    if (c != code::kCheatTyped)
        return 0;
    SetSlgDeveloperMode(true);
    (void)work.PlaySLGSE(kSESlgCheat);
    return 1;
}

// Ties a child slot to the function that answers its reports. A null handler is passed over by the
// dispatch, so such a slot gets the same answer as one that is not in the table.
struct SChildEntry {
    std::int32_t slot;
    ChildHandler handler;
};

// The handlers of the slots not listed with one are the later displays'.
constexpr SChildEntry kChildTable[19] = {
    {1, &OnMenu},    {4, &OnArtifactDraw}, {5, &OnPlaceDraw}, {6, nullptr},
    {9, &OnInfoWnd}, {2, nullptr},         {12, &OnUnitMove}, {13, nullptr},
    {14, nullptr},   {15, nullptr},        {17, nullptr},     {18, nullptr},
    {23, nullptr},   {27, &OnExclScreen},  {3, &OnEsoPlayer}, {28, nullptr},
    {33, nullptr},   {24, &OnAnswerSlot},  {26, &OnCheat},
};

}  // namespace

// Finds the sender by comparing it with the task now in each listed slot, so a task that has
// already left its slot matches nothing. The first match with a handler decides; without one the
// answer is 1.
std::int32_t SlgMainDispatchChildNotify(CTaskInfo* node, CWork_SlgMain& work, CTaskInfo* sender,
                                        std::uint32_t c, std::uintptr_t a) {
    for (const SChildEntry& entry : kChildTable) {
        if (entry.handler == nullptr)
            continue;
        CTaskInfo* child = GetChildTask(entry.slot);
        if (child != nullptr && child == sender)
            return entry.handler(node, work, c, a);
    }
    return 1;
}

// Entry for messages from the children. A release is passed on as kSlgChildGone. Reports go to the
// training screen's or the unit window's own path if they come from there, and to the table
// otherwise. The handler's integer goes back to the child wrapped in an HRESULT, so it is an
// answer and not a success code.
HRESULT SlgMainNotify(CTaskInfo* node, std::uint32_t message, void* argument) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return S_OK;
    if (message == TaskMessage::ChildReleased) {
        // For a release the argument is the child itself and not a report, so it must not be read
        // as a TaskReport.
        auto* child = static_cast<CTaskInfo*>(argument);
        return MakeHResult(static_cast<std::uint32_t>(
            SlgMainDispatchChildNotify(node, *work, child, kSlgChildGone, 0)));
    }
    if (message != TaskMessage::ChildReport || argument == nullptr)
        return S_OK;
    const auto* report = static_cast<const TaskReport*>(argument);
    if (CTaskInfo* training = GetChildTask(slot::kTraining);
        training != nullptr && report->sender == training) {
        // The report is read as an STrainingReport only after its kind has said that it is one.
        // Other training reports are answered with 1 and have no effect.
        if (report->kind == kTrainingReportCode)
            (void)SlgApplyTraining(*work, *reinterpret_cast<const STrainingReport*>(report));
        return MakeHResult(1);
    }
    // The window's request needs the whole message, so it gets the argument itself and not just
    // kind and value.
    if (CTaskInfo* window = GetChildTask(slot::kUnitInfoWnd);
        window != nullptr && report->sender == window)
        return MakeHResult(static_cast<std::uint32_t>(SlgUnitWindowRequest(node, argument)));
    return MakeHResult(static_cast<std::uint32_t>(
        SlgMainDispatchChildNotify(node, *work, report->sender, report->kind, report->value)));
}

// ---- device, draw and release ----------------------------------------------------------

bool SlgMainDeviceRelease(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work != nullptr)
        work->m_scene.Renderer().ReleaseStateBlock();
    // Only a task that was running is disabled and remembered. One that was already off is left
    // unmarked, so the restore does not switch it on by mistake.
    if (work != nullptr && node->IsMoveEnabled()) {
        work->m_bHiddenByLoss = 1;
        engine::DisableTask(node);
    }
    return true;
}

bool SlgMainDeviceRestore(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    // Switches the task on again only if the device loss had switched it off, and then forgets the
    // mark. The early exits below use it too, so the task does not stay disabled when there is
    // nothing to rebuild.
    const auto resume = [&] {
        if (work != nullptr && work->m_bHiddenByLoss != 0)
            engine::EnableTask(node);
        if (work != nullptr)
            work->m_bHiddenByLoss = 0;
        return true;
    };
    if (work == nullptr)
        return resume();
    // On a failure here or below, false is returned without resume, and a task disabled by the
    // loss stays disabled with its mark set.
    if (const HRESULT hr = work->m_scene.Startup(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("GetScene()->Startup()() の実行に失敗。"));
        return false;
    }
    // While the textures are surrendered, a battle runs or a screen is open, they are not rebuilt
    // now. For surrendered textures that is left to the matching restore call.
    if (work->m_bTexturesSurrendered != 0 || work->m_bBattleRunning != 0 ||
        work->m_bScreenOpen != 0)
        return resume();
    if (const HRESULT hr = engine::SLGPrepareSceneRender(&work->m_scene.Renderer()); Failed(hr))
        return false;
    if (const HRESULT hr = work->m_scene.UpdateTexture(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CWork_SlgMain::UpdateTexture() の実行に失敗。"));
        return false;
    }
    HRESULT error = S_OK;
    // Common textures that are still loading are passed over. If the device goes during start-up,
    // the normal loading steps update them later.
    if (IsLoadCommonTextureFinish(&error)) {
        if (const HRESULT hr = UpdateCommonTexture(false); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("CWork_SlgMain::UpdateCommonTexture() の実行に失敗。"));
            return false;
        }
    }
    if (const HRESULT hr = SlgDisplays().PlaceDrawTextures(SlgTextureStep::Restore); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("TCtrlChild_PlaceDraw_RestorTexture() の実行に失敗。"));
        return false;
    }
    if (const HRESULT hr = SlgDisplays().ArtifactDrawTextures(SlgTextureStep::Restore);
        Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("TCtrlChild_ArtifactDraw_RestorTexture() の実行に失敗"));
        return false;
    }
    return resume();
}

// Clears the screen, draws the scene and ends the frame. A failure in any of these is reported as
// fatal and ends the task; without a device only the clear is skipped.
TaskResult SlgMainDraw(CTaskInfo* node) {
    CWork_SlgMain* work = MainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    ISlgRenderUtilities& render = SlgRenderUtilities();
    engine::CRenderScene& scene = work->m_scene.Renderer();
    if (gpu::Device* device = g_Graphics.GetDevicePointer()) {
        // The scene's background gets its top byte filled, so the clear colour is opaque:
        // 0x00203040 becomes 0xFF203040.
        if (const HRESULT hr =
                device->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                              work->m_nBackground | 0xFF000000u, 1.0f, 0);
            Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return TaskResult::Error;
        }
    }
    // Fast-forward speeds the scene up fourfold: a frame of 16 ms is drawn as 64 ms. Only the
    // scene's time is changed, not the timer.
    std::uint32_t ms = lib::TheFrameTimer().GetFrameDelta();
    if (engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward))
        ms *= 4;
    HRESULT hr = render.BeginScene(&scene);
    if (Succeeded(hr)) {
        hr = work->m_scene.Draw(static_cast<float>(ms));
        // EndScene follows each successful BeginScene, even when drawing failed in between, so
        // that the pair stays closed. An error from Draw is kept in preference to one from
        // EndScene.
        const HRESULT ended = render.EndScene(&scene);
        if (Succeeded(hr))
            hr = ended;
    }
    // Cleared whether or not the drawing succeeded, so a camera change is visible as such for one
    // drawn frame.
    work->m_bCameraChanged = 0;
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// Release callback of the map's task. The work goes before the node: Term lets the resources go
// while the work is still whole, then the object is deleted. A node without work, as after a
// failed creation, is just ended.
TaskResult SlgMainRelease(CTaskInfo* node) {
    if (CWork_SlgMain* work = MainWork(node)) {
        work->Term();
        // Deleting through the CDebugHierarchy base needs a virtual destructor there, so that the
        // map work's own destructor runs.
        delete static_cast<CDebugHierarchy*>(work);
        // Keeps the node from holding a pointer to the deleted work while EndTask runs.
        node->SetWork(nullptr);
    }
    engine::EndTask(node);
    return TaskResult::Continue;
}

}  // namespace talvenia::game::slg
