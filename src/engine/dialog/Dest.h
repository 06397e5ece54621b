#pragma once
// The story's choice window: up to six entries stacked in the middle of the
// screen, each a skinned bar with one line of text. The entries fade and
// zoom in one after the other, the player picks one, the chosen entry
// flashes, and the entries fade out again, the chosen one last. The index
// of the chosen entry among the shown ones is written before the task ends
// (disabled; its owner releases it). While it waits the quick-menu tray
// shows all its buttons, from the choice on only auto and skip. Main
// thread only; its picture is decoded on the worker.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/animation/BlinkTimer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"
#include "lib/file/File.h"
#include "lib/image/Gaf4Contents.h"

namespace talvenia::engine {

inline constexpr std::uint32_t kDestMaxEntries = 6;
// Bytes of an entry's text field and the part of it that is used.
inline constexpr std::size_t kDestTextField = 64;
inline constexpr std::size_t kDestTextUsed = 60;
inline constexpr std::uint16_t kDestPanelId = 110;

struct SDestChoice {
    char text[kDestTextField];
    std::int32_t state;  // 0 selectable, 1 shown greyed, 2 left out
};

// The tray buttons the window asks for (all while waiting, auto and skip
// after the choice): SetSystemTrayButtons, or what a test sets (null
// restores it).
using DestTrayButtonsFunc = HRESULT (*)(CTaskInfo* tray, std::uint32_t mask);
void SetDestTrayButtonsFunc(DestTrayButtonsFunc func);
inline constexpr std::uint32_t kDestTrayWaiting = 511;
inline constexpr std::uint32_t kDestTrayChosen = 3;

class CTWork_Dest : public ITaskWork {
public:
    enum Status : std::uint32_t {
        kShown = 0x1,
        kFinished = 0x2,
        kSkipAnimation = 0x10,
        kEnabled = 0x20,
    };
    enum Mode : std::uint32_t { kAppear = 0, kVanish = 1, kVanishChosen = 2 };
    static constexpr std::uint32_t kStateCount = 16;
    static constexpr std::uint32_t kWaitingState = 9;

    struct SEntry {
        char text[kDestTextUsed + 1] = {};
        CTextField field;
        std::int32_t state = 0;
        std::int32_t visual = 0;  // 0 Ready, 1 Select, 2 Hold, 3 Disable
        GsUIF::CItem* item = nullptr;
        std::int32_t delay = 0, duration = 0, elapsed = 0;
        Mode mode = kAppear;
        float pivotX = 0, pivotY = 0;
        float scale = 1.0f;
        std::int32_t opacity = 0;  // 0..256
        std::uint32_t colour = 0xFFFFFF;
        bool flash = false;
    };

    ~CTWork_Dest() override;
    const char* GetClassName() const override { return "CTWork_Dest"; }

    HRESULT Setup(CTaskInfo* node, std::uint32_t count, const SDestChoice* entries,
                  GsUIF::CControl* control, std::uint16_t panelId,
                  CTextFieldCharTextureBuffer* cache, std::int32_t* result, CTaskInfo* tray);
    HRESULT SetState(std::uint32_t index);
    HRESULT Step(std::uint32_t dt);
    HRESULT Draw();
    // Both shown and enabled by the owner.
    bool IsInputReady() const;
    // The panel takes input exactly while the node moves and draws and the
    // input is ready.
    void UpdatePanel();
    HRESULT SetEnabled(bool enable);
    GsUIF::CItem* GetEdgeItem(bool forward) const;
    std::int32_t OnNotify(const GsUIF::SNotify& n);
    void OnNavigate(GsUIF::SNavigatePayload* p);

    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetStatus() const { return status_; }
    std::uint32_t GetCount() const { return count_; }
    const SEntry& GetEntry(std::uint32_t i) const { return entries_[i]; }
    std::int32_t GetChosen() const { return chosen_; }
    GsUIF::CItem* GetPanel() const { return panel_; }

private:
    using StateFunc = HRESULT (CTWork_Dest::*)(std::uint32_t dt);
    static const StateFunc kStates[kStateCount];
    HRESULT StateIdle(std::uint32_t dt);
    HRESULT StateLoad(std::uint32_t dt);
    HRESULT StatePoll(std::uint32_t dt);
    HRESULT StateUpload(std::uint32_t dt);
    HRESULT StateLayout(std::uint32_t dt);
    HRESULT StateButtons(std::uint32_t dt);
    HRESULT StateAppearSetup(std::uint32_t dt);
    HRESULT StateAppear(std::uint32_t dt);
    HRESULT StateShown(std::uint32_t dt);
    HRESULT StateWaiting(std::uint32_t dt);
    HRESULT StateChosen(std::uint32_t dt);
    HRESULT StateFlash(std::uint32_t dt);
    HRESULT StateVanishSetup(std::uint32_t dt);
    HRESULT StateVanish(std::uint32_t dt);
    HRESULT StateSettle(std::uint32_t dt);
    HRESULT StateEnd(std::uint32_t dt);
    bool SkipTest();
    bool StepAll(std::uint32_t dt);
    void SetTray(std::uint32_t mask);
    void Reset();

    CTaskInfo* node_ = nullptr;
    CTaskInfo* tray_ = nullptr;
    std::uint32_t state_ = 0;
    std::uint32_t status_ = 0;
    std::int32_t chosen_ = -1;
    std::int32_t* result_ = nullptr;
    std::uint32_t count_ = 0;
    SEntry entries_[kDestMaxEntries];
    CTextFieldCharTextureBuffer* cache_ = nullptr;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* panel_ = nullptr;
    CArchiveReader file_;
    CSTexture system_;
    SPictureSize size_{};
    CVideoTextureHandle video_;
    std::uint32_t job_ = 0;
    bool jobPending_ = false;
    std::uint32_t laidOut_ = 0;
    AdvWindow::CPolyWindow layers_[2];
    AdvWindow::SPolyWindowDesc descs_[2];
    AdvWindow::SSkinPoint status0_[8] = {};
    AdvWindow::SSkinPoint status1_[8] = {};
    CBlinkTimer blink_;
};

// A focus request to the parent: message 13 {window, 0, direction} with
// the item the parent names in answer (null: none).
struct SDestFocusRequest {
    TaskReport report;
    GsUIF::CItem* answer;
};

// Count above 6, null entries, cache or result: E_INVALIDARG; no
// selectable entry: E_FAIL (both reported). The node is released when the
// set-up fails.
HRESULT CreateDest(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                   std::uint32_t drawPriority, std::uint32_t count, const SDestChoice* entries,
                   CTextFieldCharTextureBuffer* cache, std::int32_t* result, CTaskInfo* tray);
// True unless the window waits for the choice; false for no window.
bool IsDestBusy(CTaskInfo* node);
GsUIF::CItem* GetDestEdgeItem(CTaskInfo* node, bool forward);
HRESULT SetDestEnabled(CTaskInfo* node, bool enable);

// The entry text as the window keeps it: at most 60 bytes of the field,
// never a lead byte without its trail byte, always terminated.
void CopyDestText(char (&out)[kDestTextUsed + 1], const char (&field)[kDestTextField]);

}  // namespace talvenia::engine
