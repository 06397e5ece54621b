#pragma once
// The backlog: the text history in a scrolling list of 14 lines over the
// frozen scene, one selectable entry per message, whose click replays the
// message's voice. An entry task (a new root over a copy of the scene)
// owns the list task, which draws and takes the input; the story goes on
// once the root has gone. Main thread only.
//
// History line i is laid out in text slot i mod 14, so scrolling by one
// line lays out only the line that came into view.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/dialog/DialogParts.h"
#include "engine/graphics/Texture.h"
#include "engine/screenfx/ScreenEffects.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CTextRecord;

namespace backlog {
inline constexpr std::uint32_t kRows = 14;
inline constexpr std::uint16_t kRootId = 1100;
inline constexpr std::uint16_t kCloseId = 14;
inline constexpr std::uint16_t kScrollId = 15;
inline constexpr std::int32_t kRowX = 140;
inline constexpr std::int32_t kRowY = 65;
inline constexpr std::int32_t kRowPitch = 36;
inline constexpr std::uint32_t kStateCount = 10;
inline constexpr std::uint32_t kIconKinds = 3;
inline constexpr std::uint32_t kIconFrameMs = 100;
inline constexpr std::uint32_t kHoverFill[3] = {0x00000000, 0x00281414, 0x00501E1E};
}  // namespace backlog

class CTWork_Record;

// The entry task: the frozen scene behind the list, and the list.
class CTWork_RecordInter : public ITaskWork {
public:
    ~CTWork_RecordInter() override;
    const char* GetClassName() const override { return "CTWork_RecordInter"; }

    CTaskInfo* list = nullptr;
    dialogparts::CScreenCapture capture;
    CTaskInfo* background = nullptr;
    std::uint8_t mouseMode = 0;
};

class CTWork_Record : public ITaskWork {
public:
    struct SEntry {
        GsUIF::CItem* item = nullptr;
        std::uint32_t state = 0;  // 0 normal, 1 under the pointer or focused, 2 pressed
        CTWork_Record* owner = nullptr;
        std::int32_t line = -1;  // first history line, -1 none
        GsUIFFormProc formProc = nullptr;
        void* formData = nullptr;
    };
    struct SButtonRecord {
        GsUIF::CItem* item = nullptr;
        std::uint32_t state = 0;
    };
    struct SScrollRecord {
        GsUIF::CItem* item = nullptr;
        std::int32_t minimum = 0, maximum = 0, step = 1, page = 14;
        std::uint32_t state = 0;
    };
    struct SIconAnimation {
        std::uint32_t frame = 0, time = 0;
    };

    ~CTWork_Record() override;
    const char* GetClassName() const override { return "CTWork_Record"; }

    // The list over the history (null: E_INVALIDARG); the task's drawing
    // is off until state 1 starts it.
    HRESULT Setup(CTaskInfo* node, CTextRecord* history, std::uint8_t mouseMode);
    // Above 9: E_INVALIDARG, nothing changes.
    HRESULT SetState(std::uint32_t index);
    HRESULT Step(std::uint32_t dt);
    HRESULT Draw();

    // Lines of n (wheel: the pointer focus dropped, else the keyboard
    // focus kept on an entry).
    HRESULT ScrollBy(std::int32_t n, bool wheel);
    // Select down and up from entry e: E_INVALIDARG above 13, E_FAIL for
    // an entry without a line.
    HRESULT FocusDown(std::uint32_t e);
    HRESULT FocusUp(std::uint32_t e);
    std::int32_t OnRootMessage(GsUIF::CItem* item, std::uint32_t message, void* payload,
                               void* user);
    void Close();

    // The voice icon kind of a line: 0 can be replayed, 1 no sound or
    // voices off, 2 its message's voice plays.
    std::uint32_t IconKind(std::int32_t line) const;

    std::uint32_t GetTop() const { return top_; }
    std::uint32_t GetInitialTop() const { return initialTop_; }
    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetFade() const { return fade_; }
    std::uint32_t GetFadeTime() const { return fadeTime_; }
    std::uint32_t GetPendingVoice() const { return pendingVoice_; }
    std::int32_t GetPlayingMessage() const { return playingMessage_; }
    std::int32_t GetHighlightedMessage() const { return highlightedMessage_; }
    std::int32_t GetHoveredLine() const { return hoveredLine_; }
    std::int32_t GetScrollPart() const { return scrollPart_; }
    bool IsClosing() const { return closing_ != 0; }
    std::uint32_t GetIconFrame(std::uint32_t kind) const { return icons_[kind].frame; }
    std::int32_t GetSlotLine(std::uint32_t slot) const { return slotLine_[slot]; }
    // Layouts made since the list opened (every slot filled anew).
    std::uint32_t GetLayoutCount() const { return layouts_; }
    const SEntry& GetEntry(std::uint32_t k) const { return entries_[k]; }
    const SButtonRecord& GetClose() const { return close_; }
    const SScrollRecord& GetScroll() const { return scroll_; }
    GsUIF::CItem* GetRoot() const { return root_; }
    CTextField& GetField(std::uint32_t slot) { return fields_[slot]; }

private:
    using StateFunc = HRESULT (CTWork_Record::*)(std::uint32_t dt);
    static const StateFunc kStates[backlog::kStateCount];
    HRESULT StateIdle(std::uint32_t dt);
    HRESULT StateStart(std::uint32_t dt);
    HRESULT StateOpening(std::uint32_t dt);
    HRESULT StateOpened(std::uint32_t dt);
    HRESULT StateEnable(std::uint32_t dt);
    HRESULT StateCloseStart(std::uint32_t dt);
    HRESULT StateClosing(std::uint32_t dt);
    HRESULT StateClosed(std::uint32_t dt);
    HRESULT StateEnd(std::uint32_t dt);
    HRESULT StateWaiting(std::uint32_t dt);

    // One frame of a 150 ms fade; true once it has ended.
    bool StepFade(std::uint32_t dt, bool closing);
    // The first of steps entries from e on (stride 1 down, 13 up) that is
    // enabled and shows another message takes the focus.
    bool FocusOtherMessage(std::uint32_t e, std::uint32_t steps, std::uint32_t stride,
                           std::uint16_t serial);
    HRESULT MoveFocus(std::uint32_t e, bool down);
    HRESULT CreateWidgets();
    HRESULT SetUpWindows();
    HRESULT FillSlots();
    HRESULT LayoutSlot(std::uint32_t line);
    void LayoutEntries();
    void SetScrollPosition();
    void UpdateCloseLink();
    // A change of top: slots, entries and scroll bar follow.
    HRESULT Refresh();
    std::uint32_t LineCount() const;
    std::uint32_t VisibleEnd() const;
    std::uint32_t MaxTop() const;
    GsUIF::CItem* FirstSelectable() const;
    GsUIF::CItem* LastSelectable() const;
    void OnEntryNotify(SEntry& e, std::int32_t code);
    void OnScrollNotify(const GsUIF::SNotify& n);
    HRESULT DrawScrollBar(std::uint16_t alpha);
    HRESULT DrawEntries(std::uint16_t alpha);

    CTaskInfo* node_ = nullptr;
    CTextRecord* history_ = nullptr;
    std::uint32_t top_ = 0;
    std::uint8_t styleValue_ = 6;
    CTextField fields_[backlog::kRows];
    CTextFieldCharTextureBuffer caches_[backlog::kRows];
    SEntry entries_[backlog::kRows];
    std::int32_t slotLine_[backlog::kRows];
    SButtonRecord close_;
    SScrollRecord scroll_;
    std::int32_t hoveredLine_ = -1;
    std::int32_t highlightedMessage_ = -1;
    std::uint32_t highlightValue_ = 0;
    std::int32_t playingMessage_ = -1;
    std::uint32_t initialTop_ = 0;
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    std::uint32_t pendingVoice_ = 0;
    std::uint8_t closing_ = 0;
    std::uint8_t mouseMode_ = 0;
    GsUIF::CItem* root_ = nullptr;
    CVTexture* texture_ = nullptr;
    AdvWindow::CPolyWindow panel_, frame_, thumb_;
    SIconAnimation icons_[backlog::kIconKinds];
    std::int32_t scrollPart_ = -1;
    std::uint32_t fade_ = 0;
    std::uint32_t state_ = 0;
    std::uint32_t fadeTime_ = 0;
    CSmooth blur_;
    std::uint32_t layouts_ = 0;
};

// Opens the backlog as a new root task over the scene. While a root
// switch is pending the request is logged and S_OK answered, nothing opened.
HRESULT TMakeRecordInter(CTaskInfo** slot, std::uint8_t mouseMode);
// The list task under parent; a voice that plays is stopped.
HRESULT TMakeRecord(CTaskInfo** slot, CTaskInfo* parent, std::uint8_t mouseMode);
HRESULT GetRecordWork(CTaskInfo* node, CTWork_Record** out);

// The run-long backlog picture ("Log.4ag" of "wnd.arc"), loaded once, the
// area's one process-wide state: released by the story part's end, by
// shutdown, and by ResetBacklogState for a clean start.
HRESULT LoadBacklogTexture();
void ReleaseBacklogTexture();
bool IsBacklogTextureLoaded();
void ResetBacklogState();

TaskResult RecordInterFirstFrame(CTaskInfo* task);
TaskResult RecordMove(CTaskInfo* task);
TaskResult RecordDraw(CTaskInfo* task);

}  // namespace talvenia::engine
