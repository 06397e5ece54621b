#pragma once
// The in-game configuration screen: the game's own artwork over a frozen
// copy of the scene, a basic page and three voice pages editing a private
// copy of the settings record, and four buttons (detailed settings, reset,
// apply and close, discard and close). Opacity, the sound switches, the
// four volumes and the screen mode take effect while the player moves
// them; everything else only on apply. While it is open the settings file
// is not saved (configuration mode). A new root task: the opener is
// suspended until the screen has gone. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/advwindow/PolyWindow.h"
#include "engine/configmode/ConfigArt.h"
#include "engine/dialog/DialogParts.h"
#include "engine/graphics/Texture.h"
#include "engine/save/KeyAssign.h"
#include "engine/save/SystemInf.h"
#include "engine/screenfx/ScreenEffects.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/ui/UIFScrollBar.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

namespace configmode {
inline constexpr std::uint32_t kStateCount = 30;
inline constexpr std::uint16_t kRootId = 1300;
inline constexpr std::uint16_t kDetailId = 1010;
inline constexpr std::uint16_t kResetId = 1011;
inline constexpr std::uint16_t kApplyId = 1012;
inline constexpr std::uint16_t kDiscardId = 1013;
inline constexpr std::uint16_t kFirstPageItem = 10;
inline constexpr std::uint32_t kLinkNone = 0x30000;
inline constexpr std::uint32_t kLinkNext = 0x20000;
inline constexpr std::uint32_t kLinkPrevious = 0x20001;
inline constexpr std::uint32_t kPages = 4;
inline constexpr std::uint32_t kVoicesPerPage = 10;
inline constexpr std::uint32_t kOpenMs = 200;
inline constexpr std::uint32_t kPageMs = 100;
// The main window's screen-mode switch.
inline constexpr std::uint32_t kMsgSwitchScreenMode = 0x8000;
// Key bits of the idle state.
inline constexpr std::uint32_t kKeyRightClick = 0x2;
inline constexpr std::uint32_t kKeyCancel = 0x100;
inline constexpr std::uint32_t kKeySettings = 0x80000;
inline constexpr std::uint32_t kKeyPageLeft = 0x400;
inline constexpr std::uint32_t kKeyPageRight = 0x800;
inline constexpr std::uint32_t kKeyFastForward = 0x1000;
}  // namespace configmode

using configart::SConfigCell;

struct SConfigRect {
    std::int32_t x, y, w, h;
};

// One widget of the screen or a page; the item's owner data points at it.
struct ConfigItemRecord {
    enum Kind : std::uint32_t { kButton = 0, kCheck = 1, kScroll = 2, kRadio = 3 };
    GsUIF::CItem* item = nullptr;
    std::uint32_t kind = kButton;
    std::uint32_t state = 0;  // 0 normal, 1 focused or hovered, 2 pressed, 3 disabled
    const char* help = nullptr;
    // Buttons: four state cells and four on-mark cells.
    SConfigCell cells[4] = {};
    SConfigCell marks[4] = {};
    std::uint8_t checkFlag = 0;
    std::uint8_t checkValue = 0;
    // Scroll bars and radio groups: the part or choice under the pointer.
    std::int32_t hovered = -1;
    GsUIF::SScrollRange range{0, 255, 1, 10};
    // Scroll bars: left part, track, right part.
    SConfigRect parts[3] = {};
    SConfigCell partCells[2][4] = {};  // left and right parts by state
    // Radio groups: up to three choices with eight cells each.
    std::uint32_t choiceCount = 0;
    SConfigRect choices[3] = {};
    SConfigCell choiceCells[3][8] = {};
};

// A row of a page's layout table.
struct SConfigLayoutRow {
    std::uint32_t kind;  // 1 button, 2 scroll bar, 3 radio
    std::uint16_t id;
    std::int32_t x, y, w, h;
    const char* help;
    std::uint8_t check;     // buttons: a check button
    SConfigRect parts[3];   // scroll bars: left part, track, right part
    std::uint32_t choices;  // radio: at most 3
    SConfigRect choiceRects[3];
};

class CTWork_ConfigMode;

// A page of the screen, driven only through these operations.
class CConfigModePgae {
public:
    virtual ~CConfigModePgae() = default;
    virtual HRESULT Create(GsUIF::CControl* control, GsUIF::CItem* parent,
                           CTWork_ConfigMode* owner) = 0;
    virtual HRESULT Release() = 0;
    virtual HRESULT Reserved1(std::uint32_t) { return S_OK; }
    virtual HRESULT Draw() { return S_OK; }
    virtual void SetOpacity(std::uint16_t opacity) final {
        opacity_ = opacity < 256 ? opacity : 255;
    }
    virtual void SetOffset(std::int32_t x, std::int32_t y) final {
        x_ = x;
        y_ = y;
    }
    virtual HRESULT LoadValues() { return S_OK; }
    virtual HRESULT Reserved2() { return S_OK; }
    virtual std::uint16_t GetFirstItem(GsUIF::CItem** item) {
        if (item != nullptr)
            *item = nullptr;
        return 0;
    }
    virtual std::uint16_t GetLastItem(GsUIF::CItem** item) {
        if (item != nullptr)
            *item = nullptr;
        return 0;
    }
    virtual void FocusFirstItem() {}
    virtual void OnClick(std::uint16_t) {}
    virtual void OnScroll(std::uint16_t, std::int32_t) {}
    virtual void OnRadioSelect(std::uint16_t, std::int32_t) {}
    virtual HRESULT OnDeviceRestored() { return S_OK; }

    std::int32_t GetOffsetX() const { return x_; }
    std::int32_t GetOffsetY() const { return y_; }
    std::uint16_t GetOpacity() const { return opacity_; }

protected:
    std::int32_t x_ = 0, y_ = 0;
    std::uint16_t opacity_ = 255;
    CTWork_ConfigMode* owner_ = nullptr;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* parent_ = nullptr;
};

class CConfigModePgae_Basic : public CConfigModePgae {
public:
    static constexpr std::uint32_t kItems = 13;
    ~CConfigModePgae_Basic() override;
    HRESULT Create(GsUIF::CControl* control, GsUIF::CItem* parent,
                   CTWork_ConfigMode* owner) override;
    HRESULT Release() override;
    HRESULT Draw() override;
    HRESULT LoadValues() override;
    HRESULT Reserved2() override { return E_NOTIMPL; }
    std::uint16_t GetFirstItem(GsUIF::CItem** item) override;
    std::uint16_t GetLastItem(GsUIF::CItem** item) override;
    void FocusFirstItem() override;
    void OnClick(std::uint16_t id) override;
    void OnScroll(std::uint16_t id, std::int32_t value) override;
    void OnRadioSelect(std::uint16_t id, std::int32_t choice) override;
    HRESULT OnDeviceRestored() override;

    ConfigItemRecord& Record(std::uint32_t i) { return items_[i]; }

private:
    ConfigItemRecord items_[kItems];
};

class CConfigModePgae_Voice : public CConfigModePgae {
public:
    explicit CConfigModePgae_Voice(std::uint32_t first);
    ~CConfigModePgae_Voice() override;
    HRESULT Create(GsUIF::CControl* control, GsUIF::CItem* parent,
                   CTWork_ConfigMode* owner) override;
    HRESULT Release() override;
    HRESULT Draw() override;
    HRESULT LoadValues() override;
    HRESULT Reserved2() override { return E_NOTIMPL; }
    std::uint16_t GetFirstItem(GsUIF::CItem** item) override;
    std::uint16_t GetLastItem(GsUIF::CItem** item) override;
    void FocusFirstItem() override;
    void OnClick(std::uint16_t id) override;
    void OnScroll(std::uint16_t id, std::int32_t value) override;

    std::uint32_t GetCount() const { return count_; }
    std::uint32_t GetListLength() const { return listLength_; }
    std::uint32_t GetSpeaker(std::uint32_t row) const { return list_[first_ + row]; }
    ConfigItemRecord& Record(std::uint32_t i) { return items_[i]; }

private:
    // The character of a page item, or -1 when the id is not one of the
    // page's items of that parity (reported).
    std::int32_t CharacterOf(std::uint16_t id, std::uint32_t parity) const;

    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;
    ConfigItemRecord items_[2 * configmode::kVoicesPerPage];
    std::uint32_t list_[kCharaCount] = {};
    std::uint32_t listLength_ = 0;
};

// Page creators: null out E_INVALIDARG, no memory E_OUTOFMEMORY.
HRESULT CreateBasicPage(CConfigModePgae** out);
HRESULT CreateVoicePage(std::uint32_t first, CConfigModePgae** out);

// Item operations shared by the pages; a record of another kind is
// reported ("error") and nothing changes.
HRESULT SetRadioSelection(ConfigItemRecord* record, std::int32_t index);
HRESULT SetScrollRange(ConfigItemRecord* record, std::int32_t minimum, std::int32_t maximum,
                       std::int32_t step, std::int32_t page);
HRESULT SetScrollValue(ConfigItemRecord* record, std::int32_t value);
std::int32_t GetScrollValue(const ConfigItemRecord* record);
HRESULT DrawItem(const ConfigItemRecord* record, CTexture* atlas, std::int32_t dx, std::int32_t dy,
                 std::uint16_t opacity);
HRESULT CreatePageItem(GsUIF::CItem* parent, const SConfigLayoutRow& row, ConfigItemRecord* record,
                       std::uint32_t flags, const std::uint32_t links[4]);

// Whether the program runs full-screen only (the desktop has fewer than 16
// bits of colour); the application installs the answer.
void SetConfigFullScreenOnly(const bool* flag);
bool IsConfigFullScreenOnly();

// The screen task.
class CTWork_ConfigMode : public ITaskWork {
public:
    using StateFunc = HRESULT (CTWork_ConfigMode::*)(std::uint32_t dt);

    CTWork_ConfigMode();
    ~CTWork_ConfigMode() override;
    const char* GetClassName() const override { return "CTWork_ConfigMode"; }

    // Installs the task's functions; drawing stays off until the load has
    // run; the flag is written through mouseOut at the end.
    HRESULT Init(CTaskInfo* node, std::uint8_t* mouseOut);
    // 30 or above: E_INVALIDARG, the state stays.
    HRESULT SetState(std::uint32_t index);
    HRESULT Step(std::uint32_t dt);
    HRESULT Draw();
    HRESULT OnNotify(std::uint32_t code);
    bool OnDeviceReset();
    std::int32_t OnItemMessage(GsUIF::CItem* item, std::uint32_t message, void* payload,
                               void* user);
    HRESULT CreatePage(std::uint32_t index);
    // Copies the live values of the edit copy into the global record.
    HRESULT PushLiveSettings();

    // What the pages use.
    CVTexture* GetAtlasTexture() const { return atlas; }
    CSystemInf* GetEditSettings() { return &edit; }
    void MarkChanged() { changed = 1; }
    void SetOpacityPreview(std::int32_t v) { preview = v < 0 ? 0 : v > 256 ? 256 : v; }

    CTaskInfo* node = nullptr;
    CTaskInfo* dialog = nullptr;
    char mouseMode = 0;
    std::uint8_t* mouseOut = nullptr;
    CSystemInf backup{};
    CSystemInf edit{};
    CKeyAssignInfo keys;
    std::uint32_t state = 0;
    CSTexture picture;
    CVTexture* atlas = nullptr;
    std::uint32_t time = 0;
    std::int32_t screenOpacity = 0;
    std::int32_t preview = 0;
    std::int32_t headerY = 0;
    std::int32_t frameY = 0;
    AdvWindow::CPolyWindow background;
    SConfigRect marksPending{}, marksShown{};
    AdvWindow::CPolyWindow focusFrame;
    GsUIF::CItem* root = nullptr;
    ConfigItemRecord tabs[4];
    ConfigItemRecord buttons[4];
    GsUIF::CItem* remembered = nullptr;
    CTextField help;
    CTextFieldCharTextureBuffer glyphs;
    std::uint32_t pageIndex = 0;
    std::unique_ptr<CConfigModePgae> page;
    std::uint8_t changed = 0;
    std::uint8_t onPageItem = 0;
    std::uint8_t locked = 0;
    std::uint8_t skip = 0;
    std::int32_t answer = 0;
    CSmooth blur;

private:
    static const StateFunc kStates[configmode::kStateCount];
    HRESULT CreateItems();
    HRESULT CreateFrames();
    HRESULT SetHelp(const char* text);
    void Lock();
    void Unlock();
    void HideFocus();
    void Decide(ConfigItemRecord& r);
    void UpdateMarks();
    // The skip check; anyKey: a key newly pressed also skips.
    void CheckSkip(bool anyKey);
    // One frame of a phase of length ms; true once it has ended, t at the end.
    bool Advance(std::uint32_t dt, std::uint32_t length);
    void ApplyOpen();
    void ApplyClose();
    void ApplyPage(std::uint32_t phase);
    HRESULT Ask(const char* message);
    HRESULT DrawPiece(const configart::SConfigPiece& p, std::int32_t dy, std::uint16_t opacity);

    HRESULT StateNothing(std::uint32_t);
    HRESULT StateLoad(std::uint32_t);
    HRESULT StateOpenFade(std::uint32_t);
    HRESULT StateOpenDone(std::uint32_t);
    HRESULT StateOpenEnable(std::uint32_t);
    HRESULT StateIdle(std::uint32_t);
    HRESULT StatePageStart(std::uint32_t);
    HRESULT StatePageOut(std::uint32_t);
    HRESULT StatePageCreate(std::uint32_t);
    HRESULT StatePageIn(std::uint32_t);
    HRESULT StatePageDone(std::uint32_t);
    HRESULT StatePageSwitched(std::uint32_t);
    HRESULT StateCloseStart(std::uint32_t);
    HRESULT StateCloseFade(std::uint32_t);
    HRESULT StateCloseEnd(std::uint32_t);
    HRESULT StateDetailStart(std::uint32_t);
    HRESULT StateDetailSheet(std::uint32_t);
    HRESULT StateDetailDone(std::uint32_t);
    HRESULT StateApplyAsk(std::uint32_t);
    HRESULT StateApplyWait(std::uint32_t);
    HRESULT StateDiscardAsk(std::uint32_t);
    HRESULT StateDiscardWait(std::uint32_t);
    HRESULT StateResetAsk(std::uint32_t);
    HRESULT StateResetWait(std::uint32_t);
    // The end of a question: nothing while it shows, unlock and 5 on no.
    bool QuestionPending();
};

// The outer task: the captured scene behind the screen task.
class CTWork_ConfigInter : public ITaskWork {
public:
    ~CTWork_ConfigInter() override;
    const char* GetClassName() const override { return "CTWork_ConfigInter"; }

    CTaskInfo* node = nullptr;
    CTaskInfo* screen = nullptr;
    std::uint8_t mouseMode = 0;
    std::uint8_t* callerMouse = nullptr;
    dialogparts::CScreenCapture capture;
    CTaskInfo* background = nullptr;
};

// Opens the screen over the scene; mouse (may be null: 0) is the opener's
// mouse-mode byte, read now and written when the screen has closed.
// HR_BUSY while a root switch is pending (nothing made).
HRESULT StartConfigScreen(std::uint8_t* mouse);
HRESULT GetConfigInterWork(CTaskInfo* node, CTWork_ConfigInter** out);
HRESULT GetConfigModeWork(CTaskInfo* node, CTWork_ConfigMode** out);

TaskResult ConfigInterLoad(CTaskInfo* task);
TaskResult ConfigInterWait(CTaskInfo* task);
TaskResult ConfigInterFinish(CTaskInfo* task);
TaskResult ConfigMove(CTaskInfo* task);
TaskResult ConfigDraw(CTaskInfo* task);

}  // namespace talvenia::engine
