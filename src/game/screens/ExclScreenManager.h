#pragma once
// The manager of the status and party screens: created under its caller's
// task with a request, it loads the parts the screens share, fades its
// background in, opens the requested screen, switches screens when one asks
// for another, and on a close request fades to black, waits for the last
// screen to end and removes itself. It tells its parent how far it got with
// task message 13 and the codes below.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/screens/ExclScreenCall.h"
#include "game/screens/ExclScreenWork.h"

namespace talvenia::game {

// Codes of message 13 to the parent.
enum ExclScreenMessage : std::uint32_t {
    kExclMsgRemoved = 4110,   // the manager removes its own task
    kExclMsgClosed = 4112,    // the last screen ended; fade and band gone
    kExclMsgFadeDone = 4113,  // right after 4114 (always)
    kExclMsgBlack = 4114,     // the closing fade finished (parent only)
    kExclMsgOpened = 4111,    // the first screen was opened (parent only)
    kExclMsgFadedIn = 4115,   // the background fade-in finished
};

// Move / draw priorities of the screen family.
namespace excl_priority {
constexpr std::uint32_t kManagerMove = 9001, kManagerDraw = 8000;
constexpr std::uint32_t kBandMove = 9001, kBandDraw = 8002;
constexpr std::uint32_t kPortraitMove = 9005, kPortraitDraw = 8001;
constexpr std::uint32_t kLeftPanelMove = 9003, kLeftPanelDraw = 8003;
constexpr std::uint32_t kStatusMove = 9004, kStatusDraw = 8004;
constexpr std::uint32_t kSkillShowMove = 9002, kSkillShowDraw = 8005;
constexpr std::uint32_t kPartyEditMove = 9006, kPartyEditDraw = 8006;
constexpr std::uint32_t kProfileMove = 9007, kProfileDraw = 8007;
constexpr std::uint32_t kSorvaneMove = 9008, kSorvaneDraw = 8008;
constexpr std::uint32_t kSkillSwapMove = 9009, kSkillSwapDraw = 8009;
constexpr std::uint32_t kFadeMove = 9010, kFadeDraw = 8010;
}  // namespace excl_priority

// The screens' shared archive and its members: glyph sheets 0-2 (kept in
// system memory), the background 4, icons 5, titles 6, tabs and arrows 7.
inline constexpr const char* kExclArchive = "SG000.vosk";
enum ExclSharedMember : std::int32_t {
    kExclMemberBackground = 4,
    kExclMemberIcons = 5,
    kExclMemberTitles = 6,
    kExclMemberTabs = 7,
};

class CExclScreenManager;
class CScreenStatusLeftWork;

// The creation function of one screen: (slot, manager, the manager's node).
using ExclScreenMaker = HRESULT (*)(engine::CTaskInfo** slot, CExclScreenManager* manager,
                                    engine::CTaskInfo* parent);
struct SExclScreenRow {
    ExclScreenMaker make;  // null: no such screen; opening it fails
    bool leftPanel;        // shares the status left panel
};
// Row code 0-5; null past them.
const SExclScreenRow* ExclScreenRow(std::int32_t code);
// The status left panel's creation function (null: none yet).
ExclScreenMaker ExclLeftPanelMaker();

// The shared resources: one texture list the screens draw from.
class CExclScreenGraph {
public:
    virtual ~CExclScreenGraph() { Release(); }
    HRESULT LoadShared();
    // Nonzero once nothing is still loading.
    int Poll();
    void Release() { shared_.Release(); }
    engine::CVoskMulTextureLoader& Shared() { return shared_; }

private:
    std::uint32_t status_ = 0;
    engine::CVoskMulTextureLoader shared_;
};

class CExclScreenManager : public CExclScreenWork {
public:
    using State = HRESULT (CExclScreenManager::*)(engine::CTaskInfo* node);
    using DrawState = void (CExclScreenManager::*)();

    CExclScreenManager();
    ~CExclScreenManager() override;

    // Set-up by TMakeExclScreen.
    HRESULT Begin(engine::CTaskInfo* node, CExclScreenCall* request, engine::CTaskInfo* parent);
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    void DrawBand();
    void ReleaseResources();

    // What the screens call.
    void SetRequestStatus(std::int32_t status);
    void SetRequestCode(std::int32_t code);
    std::int32_t GetRequestStatus() const;
    // Tab 0-5 to a request code: 4 -> 5, 5 -> the exit target (6 for -2).
    std::int32_t MapRequest(std::int32_t tab) const;
    std::uint32_t TestRequestFlags(std::uint32_t mask) const;
    bool IsResourceReady() const { return ready_; }
    engine::SKelTextureRequest* FindSharedTexture(const char* archive, std::int32_t member);
    engine::SKelTextureEntry* GetBackgroundEntry() { return &background_; }
    engine::CTaskInfo* GetLeftPanelNode() const { return leftPanel_; }
    std::int32_t GetExitTarget() const;
    // The list's size, at most 14.
    std::int32_t GetCharaCount() const;
    CCharaInfo* GetCurrentChara() const;
    SExclCharaEntry GetCurrentEntry() const;
    std::int32_t GetRequestParam() const;
    std::int32_t GetRequestValue() const;
    std::int32_t IndexOfChara(const CCharaInfo* chara) const;
    CExclScreenCall* GetRequest() const { return request_; }
    // Forwarders to the status left panel; without one they do nothing
    // (the panel counts as ready and done).
    CScreenStatusLeftWork* LeftPanel() const;
    bool IsLeftPanelDone() const;
    bool IsLeftPanelReady() const;
    void SetLeftPanelMode(std::int32_t mode, std::int32_t value);
    void HoverLeftPanelTab(std::int32_t i);
    void SelectLeftPanelTab(std::int32_t i);
    void HoverLeftPanelIcon(std::int32_t i);
    void HoverLeftPanelArrow(std::int32_t i);
    bool CanScrollIconsLeft() const;
    bool CanScrollIconsRight() const;
    void ScrollIconsLeft();
    void ScrollIconsRight();
    // Makes the character of icon slot current (nothing when it is).
    void SelectChara(std::int32_t slot);
    bool GetLeftPanelModeFlag() const { return leftPanelMode_; }
    bool IsClosingDone() const { return closing_; }
    std::int32_t GetBackgroundAlpha() const { return counter_.GetValue(); }
    engine::CTaskInfo* GetScreenNode() const { return screen_; }

    // 0x80040201 when the screen could not be made or the code is no screen.
    HRESULT OpenScreen(engine::CTaskInfo* node);

private:
    HRESULT ValidateRequest();
    void Send(engine::CTaskInfo* node, std::uint32_t code);
    void EndChild(engine::CTaskInfo*& slot);

    HRESULT StateOpen(engine::CTaskInfo* node);
    HRESULT StateFadeIn(engine::CTaskInfo* node);
    HRESULT StateWaitResources(engine::CTaskInfo* node);
    HRESULT StateWaitRequest(engine::CTaskInfo* node);
    HRESULT StateSwitch(engine::CTaskInfo* node);
    HRESULT StateWaitSwitched(engine::CTaskInfo* node);
    HRESULT StateCloseStart(engine::CTaskInfo* node);
    HRESULT StateCloseFade(engine::CTaskInfo* node);
    HRESULT StateCloseWaitScreen(engine::CTaskInfo* node);
    HRESULT StateCloseEnd(engine::CTaskInfo* node);
    void DrawBackground();

    CExclScreenCall* request_ = nullptr;
    CExclScreenGraph graph_;
    State move_ = &CExclScreenManager::StateOpen;
    DrawState draw_ = &CExclScreenManager::DrawBackground;
    engine::CTaskInfo* screen_ = nullptr;
    engine::CTaskInfo* leaving_ = nullptr;  // the screen fading out after a switch
    engine::CTaskInfo* parent_ = nullptr;
    engine::CTaskInfo* leftPanel_ = nullptr;
    engine::SKelTextureEntry background_;
    engine::CLinearCounter counter_;
    bool ready_ = false;
    std::int32_t ownStatus_ = 0;
    engine::CTaskInfo* fade_ = nullptr;
    bool leftPanelMode_ = false;
    engine::CTaskInfo* sub_ = nullptr;
    bool closing_ = false;
};

// Creates the manager in *slot under parent with the caller's request (which
// must outlive message 4110). The background comes from the shared archive.
// 0x80004005 ("error") when the task or the shared loads cannot be made.
HRESULT TMakeExclScreen(engine::CTaskInfo** slot, CExclScreenCall* request,
                        engine::CTaskInfo* parent);
// The bottom band between the background and the screens.
HRESULT TMakeExclScreenSub(engine::CTaskInfo** slot, engine::CTaskInfo* managerNode,
                           CExclScreenManager* manager);

}  // namespace talvenia::game
