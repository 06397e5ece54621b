#pragma once
// The strategy map's main task. The story creates it as a child of its own
// task; the task loads the map scene, its textures and the shared pictures
// on the worker, waits until the story lets it start, fades the map in from
// black, draws it through the 3D renderer and then asks the story to run
// its events, waiting in its message-wait state while one runs. Exactly one
// procedure is the node's move function at a time and installs the next;
// waits are installed with their follow-up and end with (null, null).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render3d/RenderScene.h"
#include "game/screens/ExclScreenCall.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgSlots.h"
#include "game/slg/main/SlgTaskBase.h"
#include "game/slg/main/SlgWindows.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/ConstructionModel.h"
#include "game/slg/windows/ConstructionWnd.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "game/slg/windows/TrainingModel.h"
#include "game/slg/windows/TrainingWnd.h"
#include "lib/base/HResult.h"
#include "lib/sound/OVlist.h"

namespace talvenia::game::slg {

// Codes of the children's reports.
namespace code {
constexpr std::uint32_t kMenuChosen = 4097;
constexpr std::uint32_t kMenuQuery = 4098;
constexpr std::uint32_t kArtifactReady = 4099;
constexpr std::uint32_t kArtifactNotReady = 4100;
constexpr std::uint32_t kPlaceReady = 4101;
constexpr std::uint32_t kPlaceNotReady = 4102;
constexpr std::uint32_t kEsoCameraReset = 4103;
constexpr std::uint32_t kEsoCamera = 4104;
constexpr std::uint32_t kIPProgressQuery = 4105;
constexpr std::uint32_t kBuildDecided = 4106;
constexpr std::uint32_t kUnitMoveDone = 4107;
constexpr std::uint32_t kUnitMoveStep = 4108;
constexpr std::uint32_t kCheatTyped = 4121;
}  // namespace code

constexpr std::uint32_t kSlgMainMovePriority = 7001;
constexpr std::uint32_t kSlgMainDrawPriority = 7011;
constexpr std::uint32_t kOpeningFadeMs = 1200;

class CWork_SlgMain : public CWork_SlgCommonPlace, public CWork_SlgMouse {
public:
    CWork_SlgMain();
    ~CWork_SlgMain() override;

    // The scene, the shared lists and the child tables released.
    void Term();
    void SetReturnProcs(engine::TaskFunc first, engine::TaskFunc second);
    engine::TaskFunc PopReturnProc();
    void SetAfterProc(engine::TaskFunc proc) { m_fnAfter = proc; }
    engine::TaskFunc TakeAfterProc();
    // The control state's camera into the scene camera.
    HRESULT SetCameraPos();
    // A question in the dialog slot: S_FALSE when the settings switch the
    // confirmation off (the answer counts as yes), S_OK while it is open.
    HRESULT MakeDialog(std::uint8_t flag, const char* text, const char* yes, const char* no,
                       std::uint32_t style, std::uint32_t confirmation);
    HRESULT MakeMessageDialog(std::uint8_t flag, const char* text, std::uint32_t value,
                              std::uint32_t confirmation);
    // The map's sound effects, one list a frame; without sound output there
    // is nothing to load.
    static constexpr std::int32_t kSECount = 12;
    bool IsSLGSELoaded() const;
    HRESULT LoadSE();
    // Only with the system sounds on; n past the loaded lists is E_FAIL.
    HRESULT PlaySLGSE(std::int32_t n, bool loop = false);
    void StopSLGSE(std::int32_t n);
    // The player parties 1 to 6 copied before a party edit, each party's IP
    // shared among its members for the check afterwards.
    HRESULT BackupUnitInfo();
    // The check after the edit: the IP follows the members, an emptied
    // party has none, a new line-up pays for its wait.
    HRESULT ResetUnitInfo();

    // Tick counter: 66 ms periods in 16.16 (rate 254200 a millisecond).
    std::uint32_t m_nTickRate = 254200;
    std::uint32_t m_nTickMs = 0;
    std::uint32_t m_nTicks = 0;
    CSLGScene m_scene;
    engine::CRenderObject* m_pGround = nullptr;
    engine::CRenderObject* m_pWall = nullptr;
    std::uint32_t m_bCameraChanged = 0;
    std::uint32_t m_bCameraAnimPlaying = 0;  // a camera animation of the scene runs
    std::uint32_t m_nPausedChildren = 0;
    std::uint32_t m_bPlaceReady = 0;
    std::uint32_t m_bArtifactReady = 0;
    // What the place info window shows of the summoning under way, 0..256.
    std::uint32_t m_nIPProgress = 0;
    std::uint32_t m_bSceneOpened = 0;
    std::uint32_t m_bEventRunning = 0;
    engine::TaskFunc m_fnReturn[2] = {};
    engine::TaskFunc m_fnAfter = nullptr;
    std::uint32_t m_nMenuCommand = 0;
    std::uint32_t m_nMenuValue = 0;
    std::uint32_t m_bBloom = 0;  // the bloom task runs
    std::uint32_t m_bloom[3] = {};
    std::uint32_t m_bTexturesSurrendered = 0;
    std::uint32_t m_bExclRequested = 0;
    std::uint32_t m_bBattleRunning = 0;
    std::uint32_t m_bScreenOpen = 0;
    std::uint32_t m_bSuspended = 0;
    std::uint32_t m_bStopped = 0;
    std::uint32_t m_nBackground = 0xFF000000;
    std::uint32_t m_bSceneBloom = 0;
    std::uint8_t m_bChosenByInput = 0;
    CTaskInfo* m_pNode = nullptr;
    std::int32_t m_nDialogAnswer = 0;
    char m_cDialogFlag = 0;
    std::int32_t m_nLoadSlot = -1;
    CBriefingDataList m_briefing;
    // The status screen's request and the one the unit window leaves for it.
    CExclScreenCall m_exclRequest;
    CExclScreenCall m_windowRequest;
    std::unique_ptr<CSLGUnit> m_partyBackup[kPartyCount];
    CTrainingWndParam m_training;
    std::uint32_t m_bTrainingDone = 0;
    // The training and construction windows' pictures, loaded from the
    // map's start-up on and handed to each window.
    CTrainingWndRes m_trainingRes;
    CConstructionWndRes m_constructionRes;
    CEnergyJumpPlaceList m_jumpList;
    CConstructionWndParam m_construction;
    SConstructionResult m_constructionResult;
    lib::COVlist m_se[kSECount];
    std::int32_t m_nSELoaded = 0;
    // The unit window's pictures, loaded from the map's start-up on.
    CPartyInfoWndRes m_partyInfoRes;
    std::uint8_t m_bPartyInfoResStarted = 0;
    // 0 by the mouse, 1 left, 2 right: where the next unit window opens.
    std::int32_t m_nUnitInfoPlacement = 0;
    // Whether the unit window had a member swap pending at the last cancel
    // of the waiting command menu: the map's answer to the menu's query.
    std::int32_t m_nPartyInfoAnswer = 0;
    // Which ally at the place fights, from 1; 0 when the choice was cancelled.
    std::int32_t m_nBattlePartner = 0;
};

// The main task's work of a node; null for anything else.
CWork_SlgMain* GetSlgMainWork(CTaskInfo* node);
// The map camera looking from eye at lookAt (three floats each), the
// control state's camera left as it is.
void SlgShowCameraFrom(CWork_SlgMain& work, const float* eye, const float* lookAt);
// Where the tick counter stands within its 66 ms tick, 0 to 252.
std::int32_t SlgTickPhase(const CWork_SlgMain& work);
// The bloom task made or ended as the heavy-effects setting says.
HRESULT SetSlgBloom(CTaskInfo* node, CWork_SlgMain& work);

// A null parent is E_INVALIDARG ("引数が不正 "); CheckErr's failure is
// returned; the task, its plane filter, wait icon and (unless the developer
// flag is set) key watcher, linked under parent.
HRESULT TMakeSlgMain(CTaskInfo* parent, CTaskInfo** slotOut, std::uint32_t eventRunning,
                     std::uint32_t missionStart, std::uint32_t partyEditOffered);
// flags bit 0: mission start with the party-edit question of bit 1; else
// the control state's stored values.
HRESULT TMakeSlgMainByMode(CTaskInfo* parent, CTaskInfo** slotOut, std::uint32_t eventRunning,
                           std::uint32_t flags);
// Start-up repairs of the control state: no active scene fails; a missing
// default place and units without places or characters are mended.
HRESULT CheckErr();
// E_INVALIDARG for null, E_FAIL before the scene is open, else the resource
// wait begins.
HRESULT SLGStartResourceWait(CTaskInfo* node);

// The controls the story's commands call (E_INVALIDARG without the task).
HRESULT TCtrlChild_SlgMain_EventWait(CTaskInfo* node);
HRESULT TCtrlChild_SlgMain_Stop(CTaskInfo* node);
HRESULT TCtrlChild_SlgMain_Suspend(CTaskInfo* node);
HRESULT SetSlgDisplayShown(CTaskInfo* node, bool show);
HRESULT SlgSurrenderTextures(CTaskInfo* node);
HRESULT SlgRestoreTextures(CTaskInfo* node, bool subAdventure);
// The developer flag, set for the rest of the run by the key watcher.
bool IsSlgDeveloperMode();
void SetSlgDeveloperMode(bool on);

HRESULT SlgMainNotify(CTaskInfo* node, std::uint32_t message, void* argument);
// The child dispatch: the first table entry whose slot holds sender.
std::int32_t SlgMainDispatchChildNotify(CTaskInfo* node, CWork_SlgMain& work, CTaskInfo* sender,
                                        std::uint32_t code, std::uintptr_t a);
bool SlgMainDeviceRelease(CTaskInfo* node);
bool SlgMainDeviceRestore(CTaskInfo* node);
TaskResult SlgMainDraw(CTaskInfo* node);
TaskResult SlgMainRelease(CTaskInfo* node);

TaskResult TMvSlgMain_Startup(CTaskInfo* node);
TaskResult TMvSlgMain_Preload(CTaskInfo* node);
TaskResult TMvSlgMain_ResourceWait(CTaskInfo* node);
TaskResult TMvSlgMain_LoadFinish(CTaskInfo* node);
TaskResult TMvSlgMain_WaitDrawEnd(CTaskInfo* node);
TaskResult TMvSlgMain_LoadSceneInfo(CTaskInfo* node);
TaskResult TMvSlgMain_MakeMapTasks(CTaskInfo* node);
TaskResult TMvSlgMain_MakeBloom(CTaskInfo* node);
TaskResult TMvSlgMain_TextureReadyWait(CTaskInfo* node);
TaskResult TMvSlgMain_SetupMap(CTaskInfo* node);
TaskResult TMvSlgMain_Opening(CTaskInfo* node);
TaskResult TMvSlgMain_FilterWait(CTaskInfo* node);
TaskResult TMvSlgMain_WaitChild(CTaskInfo* node);
TaskResult TMvSlgMain_Next(CTaskInfo* node);
TaskResult TMvSlgMain_EventStep(CTaskInfo* node);
TaskResult TMvSlgMain_EventWait(CTaskInfo* node);
TaskResult TMvSlgMain_AfterEvent(CTaskInfo* node);
// Whether the procedure is one in which the map waits for a script the
// story runs for it: its own events' wait or a tutorial's or the mission
// information's. The script's controls start from any of them.
bool IsSlgScriptWait(engine::TaskFunc proc);
// The script's wait the map is in now: a tutorial's or the mission
// information's while its flag is set, else its own events' wait.
engine::TaskFunc SlgScriptWait();
// The player looks around while the acting unit's order is open: pointed
// places and units open their menus, cancel, menu or a right click the
// system menu.
TaskResult TMvSlgMain_PlayerIdle(CTaskInfo* node);

// The system menu: opened in the menu slot, its choice acted on by
// SLGSystemMenuCommand, which resumes the return procedure (or, without one,
// the procedure that ran before) once the command is done.
constexpr std::uint32_t kSystemMenuConfig = 8;
TaskResult TMvSlgMain_SystemMenu(CTaskInfo* node);
TaskResult TMvSlgMain_SystemMenuDispatch(CTaskInfo* node);
HRESULT SLGSystemMenuCommand(CTaskInfo* node, std::uint32_t command);
TaskResult TMvSlgMain_ConfigMode(CTaskInfo* node);
TaskResult TMvSlgMain_ConfigReturn(CTaskInfo* node);
TaskResult TMvSlgMain_SaveMode(CTaskInfo* node);
TaskResult TMvSlgMain_SaveReturn(CTaskInfo* node);
TaskResult TMvSlgMain_LoadMode(CTaskInfo* node);
TaskResult TMvSlgMain_LoadReturn(CTaskInfo* node);
TaskResult TMvSlgMain_TitleQuestion(CTaskInfo* node);
TaskResult TMvSlgMain_RetryQuestion(CTaskInfo* node);
TaskResult TMvSlgMain_Tutorials(CTaskInfo* node);
// What is left of the map while the story takes over after a request.
TaskResult TMvSlgMain_Idle(CTaskInfo* node);
// Code 0 with the slot to the story; E_FAIL without the task.
HRESULT mcrSLGSaveDataLoad(CTaskInfo* node, std::int32_t slot);
// Code 2: the story runs the scene of the scenario (both null: the map's
// pending event).
HRESULT SLGRunEventScript(CTaskInfo* node, const char* scene, const char* scenario);
// The map's textures given up before a screen and taken back after it. The
// ordered surrender only marks the textures (the graphics object releases
// them after the frame) and leaves the map drawing, for the screens that
// draw over it; the other releases them now, pauses the drawing children
// and stops the map's own drawing. The recovery undoes either: the paused
// children first, the common pictures (with keepMarks only the marks), the
// scene, the displays, the unit window, and the map's task enabled. Each
// stops at its first failing step, reported with its message.
HRESULT SLGSurrenderOrderRelease(CWork_SlgMain& work);
HRESULT SLGSurrenderRelease(CWork_SlgMain& work);
HRESULT SLGSurrenderRelease_Recover(CWork_SlgMain& work, bool keepMarks);

// Loading of the sound effects and effect pictures, once a frame: 0 when
// everything had been started before this call, else 1.
HRESULT LoadResourceWaitCommon(CWork_SlgMain& work, std::int32_t* pending);

}  // namespace talvenia::game::slg
