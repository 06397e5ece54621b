#pragma once
// The adventure task: the story scene as one task. Its work owns the
// scenario task that runs the script, the message window, the quick-menu
// tray, the popup menu, the wait icon, the effect tasks and the choice
// window; the script commands reach it through GetAdvCommandContext. Each
// frame the node runs one state function; a state hands over by installing
// the next. A save is read into the stored object and sound scenes first
// and shown once the scene is rebuilt.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/screenfx/EffectChunk.h"
#include "engine/sound/SndManager.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/Menu.h"
#include "game/adv/AdvBattleRequest.h"
#include "game/adv/AdvWedObject.h"
#include "lib/base/HResult.h"

namespace talvenia::lib {
class CRWFile;
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::game {
class IBootInter;
}  // namespace talvenia::game

namespace talvenia::AdvPart {

using engine::CTaskInfo;
using engine::CTWork_Scenario;
using engine::ScriptCommandHandler;
using engine::TaskResult;

// Name length of the 3D scene and animation fields, terminator included.
constexpr std::size_t kAdv3DNameSize = 261;

// A scene replay's start: the scenario title and the jump label.
struct SAdvSceneReplayStart {
    const char* szTitle = nullptr;
    const char* szLabel = nullptr;
};

class CTWork_Adventure;

// What every story command handler starts from.
struct SAdvCommandContext {
    CTWork_Scenario* pScenario = nullptr;
    engine::CParamAccess3* pParams = nullptr;
    CTWork_Adventure* pAdventure = nullptr;
};

class CTWork_Adventure : public engine::ITaskWork {
public:
    CTWork_Adventure();
    // The tasks go first, then the scene, the sounds and the tray's picture.
    ~CTWork_Adventure() override;
    CTWork_Adventure(const CTWork_Adventure&) = delete;
    CTWork_Adventure& operator=(const CTWork_Adventure&) = delete;
    const char* GetClassName() const override { return "CTWork_Adventure"; }

    // Opens the scenario for a new game, a save (file), a scene replay or a
    // restore point; installs the first state.
    HRESULT Start(CTaskInfo* node, lib::CRWFile* file, const SAdvSceneReplayStart* replay);

    // Scene save and load.
    HRESULT WriteSceneData(lib::IRWFile* file);
    HRESULT ReadSceneData(lib::IRFile* file);
    HRESULT WriteState(lib::IRWFile* file);
    HRESULT ReadState(lib::IRFile* file, std::uint32_t* version);

    // Scene services.
    HRESULT TearDownScene();
    HRESULT ClearScene();
    // Tray, menu, wait icon, window and the object scene on textureCount
    // pool textures.
    HRESULT BuildUi(std::uint32_t textureCount = 6);
    HRESULT BuildObjectScene(std::uint32_t textureCount);
    HRESULT SetUiHidden(bool show);
    HRESULT ReleaseTextures(bool keep);
    HRESULT RestoreTextures(bool keep);
    void PauseScenario();
    void ResumeScenario();

    // The scene's 3D object: opening again reuses the node with the new
    // scene; clearing the animation also forgets its name.
    HRESULT Open3DObject(std::uint32_t drawPriority, const char* scene);
    HRESULT Load3DAnimation(const char* name, bool loop);
    void Clear3DAnimation();
    void Close3DObject();
    // The 3D object task from the saved fields and view.
    HRESULT Restart3DObject();

    // Message window, tray and wait icon.
    HRESULT CreateMessageWindows();
    HRESULT CreateTray();
    HRESULT CreateWaitIcon();
    CTaskInfo* GetWindow(std::int32_t index);
    CTaskInfo* GetCurrentWindow() { return GetWindow(m_nCurrentWindow); }
    std::int32_t GetCurrentWindowIndex() const { return m_nCurrentWindow; }
    HRESULT SetCurrentWindow(std::int32_t index);
    HRESULT SetWindowMode(std::uint32_t mode);
    void FinishWindowMotions();
    bool IsAnyWindowInMotion();
    HRESULT OpenWindows(bool animated);
    HRESULT CloseWindows(bool animated);
    HRESULT ClearWindowMessages(std::int32_t index);
    HRESULT ClearMessageWindows();
    std::int32_t GetMessageProgress();
    HRESULT StartAutoTimer();
    void SetSimpleDisplay(bool on);
    void OnDeviceNotify();
    void AllowTray() { m_bTrayAllowed = 1; }
    void WithholdTray();
    HRESULT GetTrayAction(std::uint32_t argument, std::int32_t* code);
    HRESULT IsTrayInputPending(bool* pending);
    void SetForceWaitIcon(bool on) { m_bForceWaitIcon = on ? 1 : 0; }
    HRESULT RefreshWaitIcon(bool autoMode, bool skipMode, bool fastForward);
    HRESULT SetWaitIcon(std::uint32_t type, bool show);
    HRESULT PlaceWaitIcon(std::int32_t index, std::uint32_t type, bool show);

    // Menus and the tray's actions.
    std::int32_t OnTrayNotify(engine::TaskReport* message);
    bool HandleMenuInput(HRESULT* result, std::uint8_t* proceed, std::uint32_t trayArgument,
                         ScriptCommandHandler after, std::uint32_t afterValue);
    HRESULT LoadMenu();
    HRESULT OpenPopupMenu(bool byKey, ScriptCommandHandler after, std::uint32_t afterValue);
    void RequestTitle();
    // Busy until step, the story task's next state, has run; without the
    // task only busy.
    void BusyWith(engine::TaskFunc step);

    CTaskInfo* GetWaitIconTask() const { return m_pWaitIconTask; }
    bool IsSlgRunning() const { return m_bSlgRunning != 0; }
    bool IsSceneReplay() const { return m_bSceneReplay != 0; }
    bool IsSubAdventure() const { return m_bSubAdventure != 0; }

    // Fields, in the design's order.
    CTaskInfo* m_pTask = nullptr;
    CTaskInfo* m_pScenarioTask = nullptr;
    CTaskInfo* m_pTrayTask = nullptr;
    CTaskInfo* m_pPopupTask = nullptr;
    CTaskInfo* m_pSlgTask = nullptr;
    engine::AdvObject::CImageBuffer m_imageBuffer;
    CTaskInfo* m_pMessageWindow[1] = {};
    std::int32_t m_nCurrentWindow = -1;
    CTaskInfo* m_pWaitIconTask = nullptr;
    std::int32_t m_nWaitIconWindow = -1;
    std::uint32_t m_nWaitIconType = 8;
    std::uint32_t m_nWindowMode = 0;
    std::uint8_t m_bTexturesReleased = 0;
    std::uint8_t m_bTexturesKept = 0;
    ScriptCommandHandler m_fnMenuAfter = nullptr;
    std::uint32_t m_nMenuAfterValue = 0;
    std::int32_t m_nMenuResult = 0;
    engine::GsMenu::CMenu m_menu;
    engine::CVideoTextureHandle m_pMenuTexture;
    engine::CSTexture m_menuPicture;
    std::uint8_t m_bStarting = 1;
    std::uint8_t m_bShortcut = 0;
    std::uint8_t m_bBusy = 0;
    std::uint8_t m_bForceWaitIcon = 0;
    std::uint8_t m_bRestartMain = 0;
    std::uint8_t m_bSlgRunning = 0;
    std::uint8_t m_bSubAdventure = 0;
    std::uint8_t m_bSlgEventWait = 0;
    std::string m_strEventFile;
    std::string m_strEventLabel;
    std::uint8_t m_bSlgReady = 0;
    std::uint32_t m_nSlgStartFlags = 0;
    engine::AdvObject::CManager m_storedObjects;
    engine::AdvSound::CSndManager m_storedSounds;
    std::uint8_t m_bUiHidden = 0;
    std::uint8_t m_uiDrawState[4] = {};
    std::uint32_t m_nSubScreenKind = 0;
    std::int32_t m_nSubScreenParam = 0;
    std::uint32_t m_nBackIndex = 0;
    std::uint8_t m_bSceneReplay = 0;
    std::uint8_t m_bTrayAllowed = 0;
    CTaskInfo* m_pVibrateTask = nullptr;
    CTaskInfo* m_pFlashTask = nullptr;
    CTaskInfo* m_pSurpriseTask = nullptr;
    CTaskInfo* m_pShakeTask = nullptr;
    CTaskInfo* m_pFocusLineTask = nullptr;
    CTaskInfo* m_pSmoothTask = nullptr;
    CTaskInfo* m_pTransitionTask = nullptr;
    CTaskInfo* m_pFadeTask = nullptr;
    CTaskInfo* m_pDestTask = nullptr;
    CTaskInfo* m_pEsoEffectTask = nullptr;
    CTaskInfo* m_pObject3DTask = nullptr;
    CTaskInfo* m_pMissionResultTask = nullptr;
    std::uint8_t m_bVibrate = 0;
    std::uint32_t m_nVibrateDrawPriority = 0;
    engine::SVibrateBParam m_vibrateParam{};
    std::uint8_t m_bShake = 0;
    std::uint32_t m_nShakeDrawPriority = 0;
    engine::SShakeParam m_shakeParam{};
    std::uint8_t m_bFocusLine = 0;
    std::uint32_t m_nFocusLineDrawPriority = 0;
    engine::SFocusLineParam m_focusLineParam{};
    std::uint8_t m_bSmooth = 0;
    std::uint32_t m_nSmoothDrawPriority = 0;
    engine::SSmoothParam m_smoothParam{};
    std::uint8_t m_b3DObject = 0;
    std::uint32_t m_n3DObjectDrawPriority = 0;
    char m_sz3DScene[kAdv3DNameSize] = {};
    std::uint8_t m_b3DVisible = 0;
    char m_sz3DAnimation[kAdv3DNameSize] = {};
    std::uint8_t m_b3DLoop = 0;
    SWedViewParam m_3DView{};
    // The hosted part of script command 333 until it is booted.
    std::unique_ptr<game::IBootInter> m_pHostedPart;
    // What the story's battle commands file.
    SAdvBattleRequest m_battleRequest;
};

// Creates the adventure task under parent and starts it. A failed start is
// reported, the node disabled and the start's code returned.
HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            lib::CRWFile* file, const SAdvSceneReplayStart* replay);
// E_INVALIDARG for a null node, HR_NOT_READY without a work, HR_BAD_TASK_WORK
// for another work, E_FAIL when the scenario task has no owner.
HRESULT GetAdvCommandContext(CTaskInfo* node, SAdvCommandContext* context);
HRESULT GetAdventureWork(CTaskInfo* node, CTWork_Adventure** out);
// The save entry: the scene chunks of the story on node into file.
HRESULT AdvWriteSceneData(CTaskInfo* node, lib::IRWFile* file);

HRESULT AdvNotify(CTaskInfo* node, std::uint32_t code, void* argument);

// States of the start-up chain, the running state and the ways out.
TaskResult AdvCreateUi(CTaskInfo* node);
TaskResult AdvRestoreSound(CTaskInfo* node);
TaskResult AdvRestoreScene(CTaskInfo* node);
TaskResult AdvStartObject3D(CTaskInfo* node);
TaskResult AdvWaitStartFade(CTaskInfo* node);
TaskResult AdvStartDelay(CTaskInfo* node);
TaskResult AdvResumeAfterStart(CTaskInfo* node);
TaskResult AdvRunning(CTaskInfo* node);
TaskResult AdvBeginToTitle(CTaskInfo* node);
TaskResult AdvFadeOutToTitle(CTaskInfo* node);
TaskResult AdvEndToTitle(CTaskInfo* node);
TaskResult AdvEndToLoad(CTaskInfo* node);
TaskResult AdvRollbackToRestorePoint(CTaskInfo* node);

// Menu and screen chains.
TaskResult AdvMenuCommand(CTaskInfo* node);
TaskResult AdvAskToTitle(CTaskInfo* node);
TaskResult AdvTitleQueryResult(CTaskInfo* node);
TaskResult AdvAskBack(CTaskInfo* node);
TaskResult AdvBackQueryResult(CTaskInfo* node);
TaskResult AdvBackLoad(CTaskInfo* node);
TaskResult AdvBeginSave(CTaskInfo* node);
TaskResult AdvPrepareSave(CTaskInfo* node);
TaskResult AdvOpenSave(CTaskInfo* node);
TaskResult AdvSaveReturn(CTaskInfo* node);
TaskResult AdvSaveResumeDelay(CTaskInfo* node);
TaskResult AdvSaveResume(CTaskInfo* node);
TaskResult AdvBeginLoad(CTaskInfo* node);
TaskResult AdvOpenLoad(CTaskInfo* node);
TaskResult AdvLoadReturn(CTaskInfo* node);
TaskResult AdvLoadResultDelay(CTaskInfo* node);
TaskResult AdvLoadResult(CTaskInfo* node);
TaskResult AdvBeginConfig(CTaskInfo* node);
TaskResult AdvOpenConfig(CTaskInfo* node);
TaskResult AdvConfigReturn(CTaskInfo* node);
TaskResult AdvBeginBacklog(CTaskInfo* node);
TaskResult AdvOpenBacklog(CTaskInfo* node);
TaskResult AdvBacklogReturn(CTaskInfo* node);
TaskResult AdvBacklogResumeDelay(CTaskInfo* node);
TaskResult AdvBacklogResume(CTaskInfo* node);
TaskResult AdvHideUi(CTaskInfo* node);
TaskResult AdvUiHiddenWait(CTaskInfo* node);
TaskResult AdvShowUiResume(CTaskInfo* node);

// Whether fast-forward is held (input bit 0x1000).
bool IsFastForwardHeld();
// The fade time of a hand-over: 300 ms, 0 with interface animation off or
// fast-forward held.
std::uint32_t HandOverFadeTime();
void DeleteMenuTexture(CTWork_Adventure& work);
// A state's work, or null after a fatal report at where.
CTWork_Adventure* StateWork(CTaskInfo* node, const CSourceLocation& where);
// The first frame of the resumed story: the scenario task goes on in the
// command that was waiting, through its after-handler.
TaskResult ResumeStory(CTWork_Adventure& work, CTaskInfo* node);

}  // namespace talvenia::AdvPart
