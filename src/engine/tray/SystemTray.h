#pragma once
// The quick-menu tray beside the story's message window: eight buttons in
// the bottom-right corner (auto, skip, history, save, load, settings, hide
// windows and the auto-hide pin) turned, with their hot keys, the menu
// input, a right click and the wheel, into one action code per frame. The
// owner polls the code (GetSystemTrayAction) and also hears every action
// as task message 13 {tray node, code, value} before the poll returns. The
// tray fades out when the pointer leaves it if the player chose auto-hide.
// Main thread only.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/draw2d/Sprite.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CSTexture;
class CVTexture;

// Action codes: the poll's result and the code of the owner's notification.
namespace tray_action {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kConsumed = 1;  // the input was the tray's
inline constexpr std::int32_t kAuto = 4;
inline constexpr std::int32_t kSkip = 5;
inline constexpr std::int32_t kHideWindows = 6;
inline constexpr std::int32_t kPin = 8;  // auto-hide already switched
// Pairs: the even code came from the pointer.
inline constexpr std::int32_t kSave = 9, kSaveByPointer = 10;
inline constexpr std::int32_t kLoad = 11, kLoadByPointer = 12;
inline constexpr std::int32_t kHistory = 13, kHistoryByPointer = 14;
inline constexpr std::int32_t kMenu = 15, kMenuByRightButton = 16;
inline constexpr std::int32_t kSettings = 17, kSettingsByPointer = 18;
// Notifications only.
inline constexpr std::int32_t kCountdown = 19;  // every frame while it runs
inline constexpr std::int32_t kFocusLeaves = 20;
}  // namespace tray_action

// Button ids; the enable mask has one bit per button (bits 0x20 and 0x40
// belong to none, the pin to none).
enum ETrayButton : std::int32_t {
    kTrayAuto = 0,
    kTraySkip,
    kTrayHistory,
    kTraySave,
    kTrayLoad,
    kTraySettings,
    kTrayHideWindows,
    kTrayPin,
    kTrayButtonCount
};
inline constexpr std::uint32_t kTrayAllButtons = 511;

struct SSystemTrayParam {
    std::uint32_t movePriority, drawPriority;
    GsUIF::CControl* control;
    std::uint16_t panelId;   // non-zero
    std::uint32_t saveLoad;  // 0x1 the save button exists, 0x2 the load button
};

// Message 13 of code 20: the owner names the item that gets the focus.
struct STrayFocusReport : TaskReport {
    GsUIF::CItem* answer;
};

class CTWork_SystemTray : public ITaskWork {
public:
    // Visual states of a button record (bits 0-1), and its on bit.
    static constexpr std::uint32_t kReady = 0, kSelect = 1, kHold = 2, kDisable = 3;
    static constexpr std::uint32_t kOn = 0x4;
    // Owner flags of the panel item.
    static constexpr std::uint32_t kHidden = 0x100, kActive = 0x200;
    static constexpr std::int32_t kX = 674, kY = 415, kWidth = 126, kHeight = 185;

    struct SButton {
        GsUIF::CItem* item = nullptr;
        std::uint32_t visual = 0;
        std::int32_t id = 0;
    };

    CTWork_SystemTray();
    // The panel and its buttons, the frame layers and the sprite batch go.
    ~CTWork_SystemTray() override;
    CTWork_SystemTray(const CTWork_SystemTray&) = delete;
    CTWork_SystemTray& operator=(const CTWork_SystemTray&) = delete;

    const char* GetClassName() const override { return "CTWork_SystemTray"; }

    HRESULT Setup(CTaskInfo* node, GsUIF::CControl* control, std::uint16_t panelId,
                  std::uint32_t saveLoad);
    // The action of this frame before the click-cancel of the modes.
    HRESULT ComputeAction(std::uint32_t dt, std::int32_t* action);
    // With the click-cancel of skip and auto mode (unless noClickCancel).
    HRESULT Poll(std::uint32_t dt, bool noClickCancel, std::int32_t* action);
    // One action per frame: later calls give 1 after an action, else 0.
    HRESULT GetAction(std::int32_t* action, bool noClickCancel);
    HRESULT Step(std::uint32_t dt);
    HRESULT Draw();

    void SetEnabled(bool enable);
    void UpdateActivity();
    void SetButtons(std::uint32_t mask);
    void SetSkipEnabled(bool enable);
    void SetCountdown(std::uint32_t ms) { countdown_ = ms; }
    GsUIF::CItem* GetEdgeItem(bool forward) const;

    void ForgetClickedButton() {
        clicked_ = -1;
        clickVariant_ = 0;
    }
    std::uint8_t GetClickVariant() const { return clickVariant_; }
    bool IsCountdownRunning() const { return countdown_ != 0; }

    std::uint32_t GetFadeState() const { return fadeState_; }
    std::int32_t GetTransparency() const { return transparency_; }
    std::uint32_t GetEnableMask() const { return enableMask_; }
    std::int32_t GetHoverIndex() const { return hover_; }
    GsUIF::CItem* GetPanel() const { return panel_; }
    const SButton& GetButton(std::int32_t id) const { return buttons_[id]; }

    static std::int32_t PanelProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                  void* user);
    static HRESULT NodeNotify(CTaskInfo* task, std::uint32_t code, void* argument);

private:
    HRESULT NotifyOwner(std::int32_t code, std::int32_t* action);
    void RunFade(std::uint32_t dt);
    bool HoverTest() const;
    bool IsHiddenAndInactive() const;
    bool IsUsable(std::int32_t button) const;
    bool Exists(std::int32_t button) const;
    void DestroyPanel();
    std::int32_t OnNotify(GsUIF::SNotify* note);

    CTaskInfo* node_ = nullptr;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* panel_ = nullptr;
    SButton buttons_[kTrayButtonCount];
    std::uint16_t panelId_ = 0;
    std::uint32_t enableMask_ = kTrayAllButtons;
    std::uint32_t saveLoad_ = 0;
    std::int32_t hover_ = -1;
    std::int32_t clicked_ = -1;
    std::uint8_t clickVariant_ = 0;
    bool polled_ = false;
    std::int32_t frameAction_ = 0;
    std::uint32_t countdown_ = 0;
    bool ownerDisabled_ = false;
    std::uint32_t fadeState_ = 0;
    std::int32_t duration_ = 1000, elapsed_ = 0, remainder_ = 0;
    std::int32_t offsetX_ = 0, offsetY_ = 0, transparency_ = 0;
    AdvWindow::CPolyWindow layers_[2];
    CGsSprite sprites_;
    bool dying_ = false;
};

HRESULT CreateSystemTray(CTaskInfo** slot, CTaskInfo* parent, const SSystemTrayParam* param);
// "SystemTray.4ag" of "Wnd.arc" into the textures all trays share; once.
HRESULT LoadSystemTrayTexture();
void ReleaseSystemTrayTexture();
CVTexture* GetSystemTrayTexture();
HRESULT GetSystemTrayWork(CTaskInfo* node, CTWork_SystemTray** out);

HRESULT GetSystemTrayAction(CTaskInfo* node, std::int32_t* action, bool noClickCancel);
// 0, or 1 for a null node.
HRESULT SetSystemTrayEnabled(CTaskInfo* node, bool enable);
HRESULT SetSystemTrayButtons(CTaskInfo* node, std::uint32_t mask);
HRESULT SetSystemTraySkipEnabled(CTaskInfo* node, bool enable);
HRESULT SetSystemTrayCountdown(CTaskInfo* node, std::uint32_t ms);
bool IsSystemTrayCountdownRunning(CTaskInfo* node);
bool IsSystemTrayActive(CTaskInfo* node);
// The first selectable button in navigation order (forward) or the last.
GsUIF::CItem* GetSystemTrayEdgeItem(CTaskInfo* node, bool forward);
HRESULT SuspendSystemTrayTexture(CTaskInfo* node);
HRESULT ResumeSystemTrayTexture(CTaskInfo* node);

// The tray's interface sounds go through this (null: RequestSystemSe).
using TraySoundFunc = bool (*)(std::int32_t index);
void SetSystemTraySoundFunc(TraySoundFunc func);

// The area's reset: the tray's and the popup menu's pictures released and
// their sounds back to RequestSystemSe. Main thread only, with no tray or
// popup task alive.
void ResetTrayState();

TaskResult SystemTrayMove(CTaskInfo* task);
TaskResult SystemTrayDraw(CTaskInfo* task);

}  // namespace talvenia::engine
