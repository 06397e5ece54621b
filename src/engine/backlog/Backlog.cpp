/*
 * Shows the text history as a scrollable list over a captured background; a click on a message
 * replays its voice. TMakeRecordInter requests the entry task as root task; its first frame loads
 * the shared picture and starts the list task, and it ends once the list is gone. The list runs a
 * state table from Step: fade in, enable input, wait, fade out. top_ is the history line in the
 * first row, and after it changes FillSlots and LayoutEntries bring text and buttons in line with
 * it. Setup attaches the shared picture, so LoadBacklogTexture must run before TMakeRecord.
 */
#include "engine/backlog/Backlog.h"

#include <algorithm>
#include <cstring>

#include "engine/backlog/BacklogServices.h"
#include "engine/dialog/InterruptBg.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "engine/save/SystemInf.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundSystem.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "engine/text/HistoryRuby.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFScrollBar.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/window/Window.h"

namespace talvenia::engine {

using namespace backlog;
using AdvWindow::SPolyWindowDesc;
using AdvWindow::SPolyWindowPart;
using AdvWindow::SSkinPoint;
using dialogparts::RequestSound;

namespace {

constexpr const char* kArchive = "wnd.arc";
constexpr const char* kPicture = "Log.4ag";
// Cells below are fixed pixel positions in a picture of this side, so LoadBacklogTexture refuses a
// picture of another size.
constexpr std::uint32_t kTextureSide = 1024;
constexpr std::uint32_t kLinkNone = 0x30000;
constexpr std::uint32_t kSwitchLeft = 0x400;
constexpr std::uint32_t kSwitchRight = 0x800;
constexpr std::uint32_t kCloseMask =
    input_cmd::kCancel | input_cmd::kRightClick | input_cmd::kHistory;
constexpr std::uint32_t kVoiceStopMs = 100;
// Frame counts by icon kind, in the order of the values IconKind returns. A kind with one frame
// stays on frame 0, since (0 + 1) % 1 is 0.
constexpr std::uint32_t kIconFrames[kIconKinds] = {1, 1, 5};
constexpr std::uint16_t kKindFirst = 0x1;
constexpr std::uint16_t kKindSeparator = 0x2;
// A history line holds at most kHistoryTextMax bytes: the copy keeps room
// for its terminator.
constexpr std::size_t kLineBuffer = kHistoryTextMax + 1;

// The run-long picture.
CSTexture g_picture;
// Set only after a complete load, so a failed load is tried again on the next call.
bool g_pictureLoaded = false;

struct SCell {
    std::int32_t x, y, w, h;
};
// Indexed by the close button's state: 0 idle, 1 focused, 2 pressed.
constexpr SCell kCloseCells[3] = {{803, 67, 78, 30}, {803, 99, 78, 30}, {803, 131, 78, 30}};
// Ready, Select, Hold, Disable.
constexpr SCell kUpCells[4] = {
    {822, 1, 17, 15}, {841, 1, 17, 15}, {860, 1, 17, 15}, {803, 1, 17, 15}};
// The same four columns as the up button, 17 pixels lower in the picture.
constexpr SCell kDownCells[4] = {
    {822, 18, 17, 15}, {841, 18, 17, 15}, {860, 18, 17, 15}, {803, 18, 17, 15}};
constexpr SCell kPanelCell{192, 128, 346, 273};
// The panel is 346 wide, so 454 + 346 puts its right edge at x 800.
constexpr std::int32_t kPanelX = 454, kPanelY = 0;
constexpr SCell kIconCells[kIconKinds] = {
    {803, 371, 32, 32}, {803, 405, 32, 32}, {803, 439, 32, 32}};
// Distance between animation frames stacked downwards in the picture: a 32 pixel cell and a 2
// pixel gap. Frame 3 of the playing icon starts at y 439 + 3 * 34 = 541.
constexpr std::int32_t kIconStep = 34;
// Rectangles relative to the scroll bar item, which is 17 by 518. The two end buttons are 16 high
// and the track between them is 480 high, with a gap of 3 pixels on both sides.
constexpr SUIRect kScrollParts[3] = {{0, 0, 17, 16}, {0, 502, 17, 518}, {0, 19, 17, 499}};
// Offsets added to the thumb's picture position by status. From x 822 they lead to 822, 841, 860
// and 803, the same columns as the ready, select, hold and disable cells of the arrow buttons.
constexpr SSkinPoint kThumbStatus[4] = {{0, 0}, {19, 0}, {38, 0}, {-19, 0}};

// The constant half of a window description; SetUpWindows copies it into an SPolyWindowDesc and
// adds the texture and status offsets, which exist only at run time or for the thumb.
struct SWindowValues {
    std::int32_t frame[6];
    SPolyWindowPart parts[9];
};
constexpr std::uint32_t kHidden = AdvWindow::kPolyPartHidden;
constexpr SWindowValues kFrameWindow{{800, 0, 0, 254, 0, 6},
                                     {{0, 0, 17},
                                      {0, 0, 17},
                                      {1, 614, 17},
                                      {0, 0, 17},
                                      {0, 0, 17},
                                      {0, 0, 17},
                                      {1, 604, 17},
                                      {0, 0, 17},
                                      {0, 0, 17}}};
constexpr SWindowValues kPanelWindow{{142, 68, 71, 54, 590, 476},
                                     {{1, 1, 17},
                                      {733, 1, 17},
                                      {1, 548, 17},
                                      {733, 548, 17},
                                      {143, 1, 17},
                                      {143, 548, 17},
                                      {1, 72, 17},
                                      {733, 72, 17},
                                      {0, 0, kHidden}}};
constexpr SWindowValues kThumbWindow{{16, 0, 5, 5, 0, 4},
                                     {{822, 163, 17},
                                      {0, 0, kHidden},
                                      {822, 364, 17},
                                      {0, 0, kHidden},
                                      {0, 0, kHidden},
                                      {0, 0, kHidden},
                                      {822, 170, 17},
                                      {0, 0, kHidden},
                                      {0, 0, kHidden}}};

// Draws one picture cell unscaled with its top left corner at x, y. dy moves the source rectangle
// down, which selects a later animation frame without a cell of its own.
HRESULT DrawCell(CTexture* texture, const SCell& c, std::int32_t x, std::int32_t y,
                 std::uint16_t alpha, std::int32_t dy = 0) {
    const gpu::Rect source{c.x, c.y + dy, c.x + c.w, c.y + dy + c.h};
    return draw2d::DrawSprite(&g_Graphics, nullptr, x, y, texture, &source, 0.0f, 0.0f, 1.0f, 1.0f,
                              0.0f, 0xFFFFFF, alpha, 0);
}

// For the scroll bar item only: its user data is still the form. An entry button's user data is
// the SEntry set in CreateWidgets, so this cast would be wrong for it.
GsUIF::CScrollBarForm* FormOf(GsUIF::CItem* item) {
    return item != nullptr ? static_cast<GsUIF::CScrollBarForm*>(item->GetUserData()) : nullptr;
}

// Passes the root's messages to the owning list. Without user data there is no list to ask, so the
// default form answers.
std::int32_t RootProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* work = static_cast<CTWork_Record*>(user);
    if (work == nullptr)
        return GsUIF::ItemFormProc(item, message, payload, user);
    return work->OnRootMessage(item, message, payload, user);
}

// Stands in front of the button's own procedure. Up and down are taken here to move between
// messages; other messages go to the saved form procedure, with the item's procedure and user data
// switched back for the length of that call.
std::int32_t EntryProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* e = static_cast<CTWork_Record::SEntry*>(user);
    if (message == GsUIF::kMsgDestroy) {
        // On destruction the original procedure and data go back for good, and the entry forgets
        // its item, so the null checks in the layout, focus and draw loops skip it from then on.
        item->SetProc(e->formProc);
        item->SetUserData(e->formData);
        e->item = nullptr;
        return e->formProc(item, message, payload, e->formData);
    }
    if (message == GsUIF::kMsgInput && payload != nullptr) {
        const auto* in = static_cast<const GsUIF::SInputPayload*>(payload);
        const std::uint32_t keys = in->pressed | in->repeat;
        // The distance from entry 0 is the entry's index. This needs the entries to lie in one
        // array and GetEntry to return a reference into it.
        const auto index = static_cast<std::uint32_t>(e - &e->owner->GetEntry(0));
        if ((keys & GsUIF::kCmdUp) != 0) {
            (void)e->owner->FocusUp(index);  // reported where it fails
            // The key counts as handled even if the focus had nowhere to go.
            return 1;
        }
        if ((keys & GsUIF::kCmdDown) != 0) {
            (void)e->owner->FocusDown(index);
            return 1;
        }
    }
    // The form reads its own data through the item, so it must not find the SEntry there. Its user
    // data is read back after the call, because the form may have replaced it, and then the hook
    // is set again.
    item->SetProc(e->formProc);
    item->SetUserData(e->formData);
    const std::int32_t answer = e->formProc(item, message, payload, e->formData);
    e->formData = item->GetUserData();
    item->SetProc(&EntryProc);
    item->SetUserData(e);
    return answer;
}

}  // namespace

// The run-long picture.

HRESULT LoadBacklogTexture() {
    if (g_pictureLoaded)
        return S_OK;
    g_picture.Term();
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, kPicture, nullptr);
    if (Succeeded(hr))
        hr = Load4agImage(&g_picture, nullptr, file.GetHandle(), 0, true, 0, 0, 0, kPicture,
                          nullptr, 0);
    if (Succeeded(hr) && g_picture.GetSize() != kTextureSide)
        hr = HR_INVALID_DATA;
    // An image that was read but has the wrong size is dropped here too, so g_picture keeps no
    // half-accepted content.
    if (Failed(hr)) {
        g_picture.Term();
        return ReportFailedCall(SRCLOC, hr);
    }
    g_pictureLoaded = true;
    return S_OK;
}

void ReleaseBacklogTexture() {
    g_pictureLoaded = false;
    g_picture.Term();
}

bool IsBacklogTextureLoaded() {
    return g_pictureLoaded;
}

void ResetBacklogState() {
    ReleaseBacklogTexture();
}

// The entry task.

CTWork_RecordInter::~CTWork_RecordInter() {
    capture.End();
    EndTask(background);
}

// Builds the entry task and hands it over as the pending root task. The capture begins here,
// before the task runs; loading and building the list are left to RecordInterFirstFrame.
HRESULT TMakeRecordInter(CTaskInfo** slot, std::uint8_t mouseMode) {
    if (GetPendingRootTask() != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    CTaskInfo* node = nullptr;
    auto* w = dialogparts::CreateTaskWithWork<CTWork_RecordInter>(slot, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    node->SetMovePriority(0);
    node->SetDrawPriority(0);
    node->SetMoveFunc(RecordInterFirstFrame, nullptr);
    w->mouseMode = mouseMode;
    (void)node->Enable();  // not linked: no parent to answer
    // Nothing has taken over the task at this point, so a failed capture has to release it here.
    if (const HRESULT hr = w->capture.Begin(); Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    (void)RequestRootTask(node);  // nothing is pending: checked above
    return S_OK;
}

namespace {

// Polls the list task, since the list does not report its end to this task.
TaskResult RecordInterWait(CTaskInfo* task) {
    auto* w = static_cast<CTWork_RecordInter*>(task->GetWork());
    if (w != nullptr && !IsTaskAlive(w->list))
        EndTask(task);
    return TaskResult::Continue;
}

}  // namespace

// Runs for one frame, then gives way to RecordInterWait. The order matters: the background is up
// before the list is made, and the picture is loaded before TMakeRecord attaches it. A failure of
// any step is fatal.
TaskResult RecordInterFirstFrame(CTaskInfo* task) {
    auto* w = static_cast<CTWork_RecordInter*>(task->GetWork());
    if (w == nullptr)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    HRESULT hr = w->capture.ShowBackground(&w->background, task);
    if (Succeeded(hr))
        hr = LoadBacklogTexture();
    if (Succeeded(hr))
        hr = TMakeRecord(&w->list, task, w->mouseMode);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    task->SetMoveFunc(RecordInterWait, nullptr);
    return TaskResult::Continue;
}

// The list task.

HRESULT TMakeRecord(CTaskInfo** slot, CTaskInfo* parent, std::uint8_t mouseMode) {
    CTaskInfo* node = nullptr;
    auto* w = dialogparts::CreateTaskWithWork<CTWork_Record>(slot, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    if (const HRESULT hr = w->Setup(node, &TextHistory(), mouseMode); Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        // The slot was handed to the task creation above and must not keep pointing at the
        // released task.
        if (slot != nullptr)
            *slot = nullptr;
        return ReportFailedCall(SRCLOC, hr);
    }
    node->SetMovePriority(10);
    node->SetDrawPriority(10);
    node->SetMoveFunc(RecordMove, nullptr);
    node->SetDrawFunc(RecordDraw, nullptr);
    LinkTask(parent, node);
    (void)VoiceControl(0, 0, 0, false, kVoiceStopMs);  // nothing to stop is no failure
    return S_OK;
}

HRESULT GetRecordWork(CTaskInfo* node, CTWork_Record** out) {
    return GetTaskWork(node, out);
}

// Feeds the frame time to the state machine; an error from a state stops the program's task run as
// fatal.
TaskResult RecordMove(CTaskInfo* task) {
    CTWork_Record* w = nullptr;
    if (const HRESULT hr = GetRecordWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = w->Step(TheFrameTimer().GetFrameDelta()); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return TaskResult::Continue;
}

TaskResult RecordDraw(CTaskInfo* task) {
    CTWork_Record* w = nullptr;
    if (const HRESULT hr = GetRecordWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return dialogparts::DrawInScene([w] { return w->Draw(); });
}

// The position in this table is the state number used by SetState, so the order must stay. Opening
// runs 1, 2, 3, 4 and then rests in 9; Close sets 5, which runs 6, 7, 8 and ends in 0.
const CTWork_Record::StateFunc CTWork_Record::kStates[kStateCount] = {
    &CTWork_Record::StateIdle,    &CTWork_Record::StateStart,  &CTWork_Record::StateOpening,
    &CTWork_Record::StateOpened,  &CTWork_Record::StateEnable, &CTWork_Record::StateCloseStart,
    &CTWork_Record::StateClosing, &CTWork_Record::StateClosed, &CTWork_Record::StateEnd,
    &CTWork_Record::StateWaiting,
};

// The items go first: their destroy messages pass through EntryProc, which writes to entries_, so
// this object must still be whole. The texture is given back to the graphics object that it names
// as its owner.
CTWork_Record::~CTWork_Record() {
    dialogparts::DestroyItem(&root_);
    if (texture_ != nullptr) {
        if (CGraphics* g = texture_->GetGraphics(); g != nullptr)
            g->DeleteTexture(texture_);
        texture_ = nullptr;
    }
}

std::uint32_t CTWork_Record::LineCount() const {
    return history_->GetLineCount();
}

// One past the last visible line. With fewer lines than rows it is the line count, so loops from
// top_ to here touch existing lines only.
std::uint32_t CTWork_Record::VisibleEnd() const {
    return std::min(top_ + kRows, LineCount());
}

// The largest top_ that still fills the rows. The comparison comes first because the values are
// unsigned: a short history would wrap in the subtraction. With kRows + 5 lines the result is 5.
std::uint32_t CTWork_Record::MaxTop() const {
    return LineCount() < kRows ? 0 : LineCount() - kRows;
}

// Builds textures, fields, buttons and windows, then places the list at the end of the history.
// The buttons must exist before LayoutEntries and SetScrollPosition, and the texture before
// SetUpWindows, which stores it in the window descriptions.
HRESULT CTWork_Record::Setup(CTaskInfo* node, CTextRecord* history, std::uint8_t mouseMode) {
    if (history == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    history_ = history;
    mouseMode_ = mouseMode;
    // -1 equals no line number, so the first FillSlots lays out every visible line.
    std::fill(std::begin(slotLine_), std::end(slotLine_), -1);

    HRESULT hr = g_Graphics.CreateTexture(&texture_, kTextureSide, 1, 0, false, kPicture);
    if (Succeeded(hr))
        hr = texture_->AttachSystemTexture(&g_picture);
    if (Succeeded(hr))
        hr = texture_->UpdateFromSystemTexture(true);
    for (std::uint32_t k = 0; Succeeded(hr) && k < kRows; ++k) {
        const std::uint32_t side = 128;
        hr = caches_[k].CreateTextures(&g_Graphics, 1, &side);
        if (Succeeded(hr))
            hr = fields_[k].Initialize(&g_Graphics, nullptr, nullptr, 0);
        if (Succeeded(hr))
            hr = caches_[k].AddField(&fields_[k]);
    }
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(hr = CreateWidgets()))
        return hr;
    // Opens on the last lines. initialTop_ keeps this place because StateWaiting can close the
    // list when the wheel turns further down from it.
    top_ = MaxTop();
    initialTop_ = top_;
    if (Failed(hr = FillSlots()))
        return hr;
    LayoutEntries();
    SetScrollPosition();
    if (Failed(hr = SetUpWindows()))
        return hr;
    if (Failed(hr = blur_.SetLevel(5)))
        return ReportFailedCall(SRCLOC, hr);
    node_ = node;
    (void)node->DisableDraw();  // the draw flag alone
    // Set last, so the first Step enters StateStart only after everything above has succeeded.
    state_ = 1;
    return S_OK;
}

// Creates the root item, one button per row, the scroll bar and the close button. The ids double
// as the dispatch key in OnRootMessage: a button's id is its index in entries_, so kScrollId and
// kCloseId must not be below kRows.
HRESULT CTWork_Record::CreateWidgets() {
    GsUIFItemDesc d{};
    d.id = kRootId;
    d.width = kVirtualScreenWidth;
    d.height = kVirtualScreenHeight;
    d.linkUp = 0x20001;
    d.linkDown = 0x20000;
    d.linkLeft = 0x20001;
    d.linkRight = 0x20000;
    d.ownerData = this;
    root_ = GsUIF::g_UIControl.CreateItem(nullptr, "Item", &d, nullptr);
    if (root_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    root_->SetProc(&RootProc);
    root_->SetUserData(this);
    root_->SetLayer(GsUIF::g_UIControl.GetLayer());
    // With the root off, the list takes no input during the fade in.
    root_->SetEnable(false);  // enabled in state 4

    for (std::uint16_t k = 0; k < kRows; ++k) {
        GsUIFItemDesc e{};
        e.id = k;
        e.flags = 5;
        e.x = kRowX;
        e.y = kRowY + kRowPitch * k;
        e.width = 600;
        e.height = 20;
        e.linkUp = e.linkDown = e.linkLeft = e.linkRight = kLinkNone;
        e.ownerData = &entries_[k];
        GsUIF::CItem* item = GsUIF::g_UIControl.CreateItem(root_, "Button", &e, nullptr);
        if (item == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        SEntry& r = entries_[k];
        r.item = item;
        r.state = 0;
        r.owner = this;
        // The form's procedure and data are saved before the hook replaces them; EntryProc needs
        // both for each message it passes on. The SEntry address stays in the item, so entries_
        // must not move while the items live.
        r.formProc = item->GetProc();
        r.formData = item->GetUserData();
        item->SetProc(&EntryProc);
        item->SetUserData(&r);
    }

    GsUIFItemDesc s{};
    s.id = kScrollId;
    s.flags = 1;
    s.x = 769;
    s.y = 50;
    s.width = 17;
    s.height = 518;
    s.linkUp = s.linkDown = s.linkLeft = s.linkRight = kLinkNone;
    s.ownerData = &scroll_;
    GsUIF::SScrollBarCreateParam param{6, 16, 0};
    scroll_.item = GsUIF::g_UIControl.CreateItem(root_, "ScrollBar", &s, &param);
    if (scroll_.item == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    scroll_.state = 0;
    scroll_.minimum = 0;
    // The range covers whole lines and the page is kRows, so the bar may report a value above
    // MaxTop; OnScrollNotify limits it.
    scroll_.maximum = static_cast<std::int32_t>(LineCount());
    scroll_.step = 1;
    scroll_.page = kRows;
    GsUIF::CScrollBarForm* form = FormOf(scroll_.item);
    const GsUIF::SScrollRange range{scroll_.minimum, scroll_.maximum, scroll_.step, scroll_.page};
    (void)GsUIF::CScrollBarForm::SetPageInfo(form, &range);  // a positive step
    for (std::int32_t p = 0; p < 3; ++p)
        (void)GsUIF::CScrollBarForm::SetPartRect(form, p, &kScrollParts[p]);
    GsUIF::CScrollBarForm::Reset(form);
    // Everything fits on one page, so there is nothing to scroll; DrawScrollBar then shows the
    // disabled cells.
    if (LineCount() <= kRows)
        scroll_.item->SetEnable(false);

    GsUIFItemDesc c{};
    c.id = kCloseId;
    c.flags = 5;
    c.x = 720;
    c.y = 579;
    c.width = 60;
    c.height = 20;
    c.linkUp = c.linkDown = c.linkLeft = c.linkRight = kLinkNone;
    c.ownerData = &close_;
    close_.item = GsUIF::g_UIControl.CreateItem(root_, "Button", &c, nullptr);
    if (close_.item == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    close_.state = 0;
    return S_OK;
}

// Gives the three windows their picture parts and a first size. The frame and panel keep the full
// screen size, while the thumb gets a new place and size each time the scroll bar is drawn.
HRESULT CTWork_Record::SetUpWindows() {
    struct SPlan {
        AdvWindow::CPolyWindow* window;
        const SWindowValues* values;
        const SSkinPoint* status;
        std::uint32_t statusCount;
    } const plans[3] = {{&frame_, &kFrameWindow, nullptr, 0},
                        {&panel_, &kPanelWindow, nullptr, 0},
                        {&thumb_, &kThumbWindow, kThumbStatus, 4}};
    for (const SPlan& p : plans) {
        SPolyWindowDesc d{};
        std::copy(std::begin(p.values->frame), std::end(p.values->frame), d.frame);
        std::copy(std::begin(p.values->parts), std::end(p.values->parts), d.parts);
        d.status = p.status;
        d.statusCount = p.statusCount;
        d.texture = texture_;
        const HRESULT hr = p.window->Initialize(&d);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        p.window->SetPosition(0, 0);
        p.window->SetSize(kVirtualScreenWidth, kVirtualScreenHeight);
    }
    return S_OK;
}

// Lays out one history line in the slot line % kRows. Visible lines are at most kRows in a row, so
// no two of them share a slot.
HRESULT CTWork_Record::LayoutSlot(std::uint32_t line) {
    const std::uint32_t slot = line % kRows;
    const CTextLine* l = history_->GetLine(line);
    if (l == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CTextField& f = fields_[slot];
    HRESULT hr = f.ClearText();
    if (Succeeded(hr))
        hr = f.SetAreaSize(600, 20);
    if (Succeeded(hr))
        hr = f.SetPosition(0, 0);
    if (Succeeded(hr))
        hr = f.SetStyleFlags(0);
    char text[kLineBuffer] = {};
    // The text is cut to kHistoryTextMax bytes; the last byte of the zeroed buffer then stays 0
    // and ends the string.
    const std::size_t length = std::min<std::size_t>(l->GetText().size(), kHistoryTextMax);
    std::memcpy(text, l->GetText().data(), length);
    STextBlock b;
    b.text = text;
    b.faceId = l->GetFace();
    b.height = 20;
    b.weight = 400;
    b.style.colour = 0xFFFFFF;
    b.style.flags = 0x10000;
    b.style.level = styleValue_;
    b.style.shadowX = 2;
    b.style.shadowY = 2;
    b.style.shadowColour = 0;
    b.style.shadowAlpha = 256;
    b.layoutFlags = 0;
    if (Succeeded(hr))
        hr = f.SetText(&b);
    // A line without ruby, or with a ruby object of another type, is laid out as plain text. Ruby
    // is applied after SetText, as it belongs to the text already in the field.
    if (const auto* ruby = dynamic_cast<const CHistoryRubyList*>(l->GetRuby());
        Succeeded(hr) && ruby != nullptr)
        hr = ruby->Buffer().Apply(&f, 0, 0, b.faceId, 8, 400, b.style);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    slotLine_[slot] = static_cast<std::int32_t>(line);
    ++layouts_;
    if (const HRESULT rebuilt = caches_[slot].Rebuild(); Failed(rebuilt))
        return ReportFailedCall(SRCLOC, rebuilt);
    return S_OK;
}

HRESULT CTWork_Record::FillSlots() {
    for (std::uint32_t i = top_; i < VisibleEnd(); ++i) {
        if (slotLine_[i % kRows] == static_cast<std::int32_t>(i))
            continue;
        if (const HRESULT hr = LayoutSlot(i); Failed(hr))
            return hr;
    }
    return S_OK;
}

// Joins neighbouring lines of one message into a single button, leaves separators out and moves
// the focus along with its line. For rows with serials 7, 7, 8 it makes two buttons: the first is
// kRowPitch taller than a single row, the second starts at row 2.
void CTWork_Record::LayoutEntries() {
    GsUIF::CItem* focus = GsUIF::g_UIControl.GetFocusItem();
    std::int32_t focusLine = -1;
    // The focus is remembered by line, not by button: after scrolling, the same line may belong to
    // another button.
    for (const SEntry& e : entries_)
        if (e.item != nullptr && e.item == focus)
            focusLine = e.line;

    struct SPlace {
        std::int32_t line, x, y, height;
    };
    SPlace places[kRows];
    std::uint32_t count = 0;
    std::int32_t serial = -1;
    for (std::uint32_t i = top_; i < VisibleEnd(); ++i) {
        const CTextLine* l = history_->GetLine(i);
        if (l == nullptr || (l->GetKind() & kKindSeparator) != 0) {
            // A separator also ends a message, so lines after it start a new button even if the
            // serial is the same.
            serial = -1;
            continue;
        }
        const auto row = static_cast<std::int32_t>(i - top_);
        if (count > 0 && serial == l->GetSerial()) {
            // The continuation row makes the last button taller and uses up no place, so count can
            // stay below the number of rows.
            places[count - 1].height += kRowPitch;
            continue;
        }
        serial = l->GetSerial();
        places[count++] = {static_cast<std::int32_t>(i), kRowX, kRowY + kRowPitch * row, 20};
    }
    for (std::uint32_t k = 0; k < kRows; ++k) {
        SEntry& e = entries_[k];
        if (e.item == nullptr)
            continue;
        // The first count buttons take the places in order, 10 pixels larger than the text above,
        // below and to the left. The rest are switched off and get line -1, which other methods
        // read as unused.
        if (k < count) {
            const SPlace& p = places[k];
            (void)e.item->SetPosition(p.x - 10, p.y - 10);  // items of the tree take any place
            (void)e.item->SetSize(550, p.height + 20);
            e.item->SetEnable(true);
            e.line = p.line;
        } else {
            (void)e.item->SetPosition(0, 0);
            (void)e.item->SetSize(10, 10);
            e.item->SetEnable(false);
            e.line = -1;
        }
    }
    UpdateCloseLink();
    // The focus returns only if some button now starts at the remembered line; a line that has
    // scrolled away leaves it alone.
    if (focusLine >= 0)
        for (const SEntry& e : entries_)
            if (e.line == focusLine && e.item != nullptr)
                (void)e.item->SetFocus(false);  // enabled just now
}

// The last usable button changes with each layout, so the way up from the close button has to be
// set again. Without a usable button the link is cut.
void CTWork_Record::UpdateCloseLink() {
    if (close_.item == nullptr)
        return;
    GsUIF::CItem* last = LastSelectable();
    close_.item->SetLinkUp(last != nullptr ? last->GetId() : kLinkNone);
}

void CTWork_Record::SetScrollPosition() {
    const GsUIF::SScrollRange range{scroll_.minimum, scroll_.maximum, scroll_.step, scroll_.page};
    (void)GsUIF::CScrollBarForm::SetValue(FormOf(scroll_.item), &range,
                                          static_cast<std::int32_t>(top_));
}

// The steps to run after top_ changes by keys or wheel. Text comes first: if a line cannot be laid
// out, the buttons and the bar stay as they were.
HRESULT CTWork_Record::Refresh() {
    if (const HRESULT hr = FillSlots(); Failed(hr))
        return hr;
    LayoutEntries();
    SetScrollPosition();
    return S_OK;
}

GsUIF::CItem* CTWork_Record::FirstSelectable() const {
    for (const SEntry& e : entries_)
        if (e.item != nullptr && e.line >= 0 && e.item->IsSelectable())
            return e.item;
    return nullptr;
}

GsUIF::CItem* CTWork_Record::LastSelectable() const {
    for (std::uint32_t k = kRows; k-- > 0;) {
        const SEntry& e = entries_[k];
        if (e.item != nullptr && e.line >= 0 && e.item->IsSelectable())
            return e.item;
    }
    return nullptr;
}

HRESULT CTWork_Record::ScrollBy(std::int32_t n, bool wheel) {
    const auto top = static_cast<std::int64_t>(top_);
    std::int64_t next = top + std::max<std::int64_t>(n, -top);
    next = std::min<std::int64_t>(next, MaxTop());
    if (next == top)
        return S_OK;
    top_ = static_cast<std::uint32_t>(next);
    // Read before Refresh can move the focus. A focused close button keeps the focus for both
    // wheel and keys.
    const bool closeFocused = close_.item != nullptr && close_.item->IsFocused();
    // With the wheel the focus is dropped before Refresh, so LayoutEntries finds no focused line
    // to restore.
    if (wheel && !closeFocused)
        (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);  // none is always taken
    if (const HRESULT hr = Refresh(); Failed(hr))
        return hr;
    // Paging with keys puts the focus on the side the list moved to: the first message when going
    // up, the last when going down.
    if (!wheel && !closeFocused) {
        if (GsUIF::CItem* target = n < 1 ? FirstSelectable() : LastSelectable(); target != nullptr)
            (void)target->SetFocus(false);
    }
    RequestSound(0);
    return S_OK;
}

// Looks for the next usable button that shows a different message and focuses it. A stride of
// kRows - 1 walks backwards modulo kRows: from entry 2 the first step gives (2 + kRows - 1) %
// kRows = 1.
bool CTWork_Record::FocusOtherMessage(std::uint32_t e, std::uint32_t steps, std::uint32_t stride,
                                      std::uint16_t serial) {
    for (std::uint32_t s = 1; s <= steps && s < kRows; ++s) {
        const SEntry& c = entries_[(e + s * stride) % kRows];
        // Steps counts lines but the walk goes over buttons, so going up it can pass entry 0 and
        // wrap to the end. The places it meets there have line -1, because each separator or
        // joined row above leaves one button unused.
        if (c.item == nullptr || c.line < 0 || c.item->IsDisabled())
            continue;
        const CTextLine* l = history_->GetLine(static_cast<std::uint32_t>(c.line));
        if (l != nullptr && l->GetSerial() != serial) {
            (void)c.item->SetFocus(false);  // enabled and on the list's layer
            return true;
        }
    }
    return false;
}

HRESULT CTWork_Record::MoveFocus(std::uint32_t e, bool down) {
    if (e >= kRows)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::int32_t line = entries_[e].line;
    const CTextLine* l = line >= 0 ? history_->GetLine(static_cast<std::uint32_t>(line)) : nullptr;
    if (l == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    const std::uint32_t end = VisibleEnd();
    const auto first = static_cast<std::uint32_t>(line);
    const std::uint32_t steps = down ? end - 1 - first : first - top_;
    if (FocusOtherMessage(e, steps, down ? 1 : kRows - 1, l->GetSerial()))
        return S_OK;
    if (down && end >= LineCount()) {
        (void)close_.item->SetFocus(false);  // enabled with the root
        return S_OK;
    }
    if (!down && top_ == 0)
        return S_OK;
    // Both ends were handled above, so top_ is at least 1 when going up and the subtraction cannot
    // wrap.
    top_ = down ? std::min(top_ + 1, MaxTop()) : top_ - 1;
    if (const HRESULT hr = Refresh(); Failed(hr))
        return hr;
    if (GsUIF::CItem* target = down ? LastSelectable() : FirstSelectable(); target != nullptr)
        (void)target->SetFocus(false);
    RequestSound(0);
    return S_OK;
}

HRESULT CTWork_Record::FocusDown(std::uint32_t e) {
    return MoveFocus(e, true);
}

HRESULT CTWork_Record::FocusUp(std::uint32_t e) {
    return MoveFocus(e, false);
}

// Starts the closing states. The root is switched off at once so that no further click or key
// reaches the buttons during the fade out; the next Step runs StateCloseStart.
void CTWork_Record::Close() {
    closing_ = 1;
    if (root_ != nullptr)
        root_->SetEnable(false);
    (void)VoiceControl(0, 0, 0, false, kVoiceStopMs);  // nothing to stop is no failure
    state_ = 5;
}

// Keeps an entry's look and the highlighted message in step with the pointer and focus. The
// highlight is held as a message serial, with -1 for none, so buttons showing the same message
// light up together.
void CTWork_Record::OnEntryNotify(SEntry& e, std::int32_t code) {
    const CTextLine* l =
        e.line >= 0 ? history_->GetLine(static_cast<std::uint32_t>(e.line)) : nullptr;
    switch (code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
        case GsUIF::kNotifyPressed:
            hoveredLine_ = e.line;
            if (code == GsUIF::kNotifyPressed) {
                e.state = 2;
            } else {
                e.state = 1;
                RequestSound(0);
            }
            highlightedMessage_ = l != nullptr ? l->GetSerial() : -1;
            highlightValue_ = l != nullptr ? l->GetVoice() : 0;
            break;
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            e.state = 0;
            hoveredLine_ = -1;
            highlightedMessage_ = -1;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            e.state = 1;
            if (l != nullptr) {
                // The voice is not started here: the running one is told to stop, and StateWaiting
                // plays the pending one when the channel is quiet. A message without a voice
                // leaves 0 here, so a click on it only stops what is playing.
                pendingVoice_ = l->GetVoice();
                playingMessage_ = l->GetSerial();
                (void)VoiceControl(0, 0, 0, false, kVoiceStopMs);  // nothing to stop is no failure
            }
            break;
        default:
            break;
    }
}

void CTWork_Record::OnScrollNotify(const GsUIF::SNotify& n) {
    switch (n.code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            scroll_.state = 1;
            break;
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            scroll_.state = 0;
            break;
        case GsUIF::kNotifyLosingFocus:
            scrollPart_ = -1;
            break;
        case GsUIF::kNotifyAreaHighlighted: {
            const std::int32_t part = static_cast<const GsUIF::SPartNotify&>(n).part;
            // Sounds only when the pointer reaches another part, not for each repeated notice
            // about the same one.
            if (part != scrollPart_ && part < 3)
                RequestSound(0);
            scrollPart_ = part;
            scroll_.state = 1;
            break;
        }
        case GsUIF::kNotifyAreaPressed:
            scroll_.state = 2;
            break;
        case GsUIF::kNotifyAreaLeft:
        case GsUIF::kNotifyAreaReleased:
            scrollPart_ = -1;
            scroll_.state = 0;
            break;
        case GsUIF::kNotifyPosition: {
            const std::int32_t v = static_cast<const GsUIF::SValueNotify&>(n).value;
            // A value equal to top_ needs no work. Otherwise it is limited to MaxTop: with kRows +
            // 5 lines, a reported 8 becomes 5. SetScrollPosition is not called, since the value
            // came from the bar itself.
            if (v >= 0 && static_cast<std::uint32_t>(v) != top_) {
                top_ = std::min(static_cast<std::uint32_t>(v), MaxTop());
                if (Succeeded(FillSlots()))  // reported where it fails
                    LayoutEntries();
                RequestSound(0);
            }
            break;
        }
        default:
            break;
    }
}

// Routes notices of the child items by id and answers the question of where the focus should
// start. Remaining messages go to the default form.
std::int32_t CTWork_Record::OnRootMessage(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                          void* user) {
    if (message == GsUIF::kMsgNotify && payload != nullptr) {
        const auto& n = *static_cast<const GsUIF::SNotify*>(payload);
        if (n.item == nullptr)
            return 0;
        const std::uint16_t id = n.item->GetId();
        if (id < kRows) {
            OnEntryNotify(entries_[id], n.code);
        } else if (id == kCloseId) {
            switch (n.code) {
                case GsUIF::kNotifyFocusByPointer:
                case GsUIF::kNotifyFocusOther:
                    close_.state = 1;
                    RequestSound(0);
                    break;
                case GsUIF::kNotifyPressed:
                    close_.state = 2;
                    break;
                case GsUIF::kNotifyPointerOff:
                case GsUIF::kNotifyFocusLost:
                    close_.state = 0;
                    break;
                case GsUIF::kNotifyClicked:
                case GsUIF::kNotifyDecide:
                    Close();
                    break;
                default:
                    break;
            }
        } else if (id == kScrollId) {
            OnScrollNotify(n);
        }
        return 0;
    }
    if (message == GsUIF::kMsgInitialFocus && payload != nullptr) {
        auto* p = static_cast<GsUIF::SInitialFocusPayload*>(payload);
        // Entering backwards starts at the last message, otherwise at the first. With no usable
        // message the close button takes the focus, so there is a target even for an empty
        // history.
        GsUIF::CItem* target = p->backwards != 0 ? LastSelectable() : FirstSelectable();
        p->target = target != nullptr ? target : close_.item;
        return 1;
    }
    if (message == GsUIF::kMsgFocusLost || message == GsUIF::kMsgFocusGot)
        return 0;
    return GsUIF::ItemFormProc(item, message, payload, user);
}

HRESULT CTWork_Record::SetState(std::uint32_t index) {
    if (index >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = index;
    return S_OK;
}

// Runs the current state once per frame. A state changes state_ through SetState or Close, and the
// new one runs on the next call, not in the same frame.
HRESULT CTWork_Record::Step(std::uint32_t dt) {
    if (state_ >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return (this->*kStates[state_])(dt);
}

HRESULT CTWork_Record::StateIdle(std::uint32_t) {
    return S_OK;
}

// The task was kept from drawing since Setup; drawing starts here with the fade at 0, so no frame
// shows the list at full strength first.
HRESULT CTWork_Record::StateStart(std::uint32_t) {
    EnableTask(node_);
    fade_ = 0;
    fadeTime_ = 0;
    return SetState(2);
}

// Advances the fade and returns true once it is complete. fade_ runs from 0 to 256, or back when
// closing: at half of kFadeMs both directions give 128.
bool CTWork_Record::StepFade(std::uint32_t dt, bool closing) {
    fadeTime_ += dt;
    const bool done = fadeTime_ >= dialogparts::kFadeMs || dialogparts::IsAnimationCut();
    // The limit also serves a cut animation, which jumps to the end. It keeps f at 256 or below; a
    // larger f would wrap the unsigned 256 - f.
    if (done)
        fadeTime_ = dialogparts::kFadeMs;
    const std::uint32_t f = fadeTime_ * 256 / dialogparts::kFadeMs;
    fade_ = closing ? 256 - f : f;
    return done;
}

HRESULT CTWork_Record::StateOpening(std::uint32_t dt) {
    return StepFade(dt, false) ? SetState(3) : S_OK;
}

HRESULT CTWork_Record::StateOpened(std::uint32_t) {
    return SetState(4);
}

HRESULT CTWork_Record::StateEnable(std::uint32_t) {
    root_->SetEnable(true);
    // The entries could not take the focus while the root was off.
    UpdateCloseLink();
    // With this setting on and mouse mode 0, the last message is focused at once. In other cases
    // the pointer is asked for again, because it may already rest on a button that was off until
    // now.
    if (g_SystemInf.GetAutoSelectDefault() && mouseMode_ == 0) {
        GsUIF::CItem* last = LastSelectable();
        (void)(last != nullptr ? last : close_.item)->SetFocus(false);
    } else {
        GsUIF::g_UIControl.RequestPointerRefresh();
    }
    return SetState(9);
}

// Fading out starts from full strength, whatever fade_ held before.
HRESULT CTWork_Record::StateCloseStart(std::uint32_t) {
    fade_ = 256;
    fadeTime_ = 0;
    RequestSound(4);
    return SetState(6);
}

HRESULT CTWork_Record::StateClosing(std::uint32_t dt) {
    return StepFade(dt, true) ? SetState(7) : S_OK;
}

HRESULT CTWork_Record::StateClosed(std::uint32_t) {
    return SetState(8);
}

HRESULT CTWork_Record::StateEnd(std::uint32_t) {
    DisableTask(node_);
    return SetState(0);
}

// The resting state while the list is open: advances the icons, starts a pending voice, then
// handles wheel, paging and closing in that order. The first that applies ends the work for this
// frame.
HRESULT CTWork_Record::StateWaiting(std::uint32_t dt) {
    for (std::uint32_t k = 0; k < kIconKinds; ++k) {
        SIconAnimation& a = icons_[k];
        a.time += dt;
        // The time restarts from 0 and the frame moves by one, so a long frame does not skip icon
        // frames.
        if (a.time >= kIconFrameMs) {
            a.time = 0;
            a.frame = (a.frame + 1) % kIconFrames[k];
        }
    }
    if (pendingVoice_ != 0) {
        // Until the stopped voice has fallen silent, the wheel and the keys checked below wait as
        // well.
        if (IsVoicePlaying(0))
            return S_OK;
        (void)PlayScriptVoice(pendingVoice_);  // a voice that cannot play is reported there
        pendingVoice_ = 0;
    }
    ISkipStateHost& in = SkipStateHost();
    const std::int32_t steps = in.GetWheelNotches();
    const bool scrollFocused = scroll_.item != nullptr && scroll_.item->IsFocused();
    // A focused scroll bar or a captured pointer keeps the wheel from moving the list here.
    if (steps != 0 && !scrollFocused && !GsUIF::g_UIControl.IsCaptured()) {
        const std::int32_t lines =
            -static_cast<std::int32_t>(window::GetWheelScrollLines()) * steps;
        // At the opening position the list is already at its end. Turning further down closes it
        // if the setting allows; otherwise ScrollBy below finds nothing to move.
        if (top_ == initialTop_ && lines > 0 && g_SystemInf.GetWheelClosesHistory()) {
            Close();
            return S_OK;
        }
        return ScrollBy(lines, true);
    }
    const lib::CInputPlus& keys = lib::GlobalInput();
    const auto pressedOrRepeating = [&](std::uint32_t mask) {
        return in.IsPressed(mask) || keys.TestButtonMask(mask) != 0;
    };
    if (pressedOrRepeating(kSwitchLeft))
        return ScrollBy(-static_cast<std::int32_t>(kRows), false);
    if (pressedOrRepeating(kSwitchRight))
        return ScrollBy(static_cast<std::int32_t>(kRows), false);
    if (in.IsPressed(kCloseMask))
        Close();
    return S_OK;
}

// Picks the icon: 1 when voices cannot or should not play, 2 while this message's voice is
// playing, 0 otherwise. playingMessage_ stays set after the voice ends, so the check of the
// channel is what turns the icon back to 0.
std::uint32_t CTWork_Record::IconKind(std::int32_t line) const {
    if (!SoundOutputAvailable || !g_SystemInf.IsPlayVoice())
        return 1;
    const CTextLine* l = line >= 0 ? history_->GetLine(static_cast<std::uint32_t>(line)) : nullptr;
    if (l != nullptr && l->GetSerial() == playingMessage_ && IsVoicePlaying(0))
        return 2;
    return 0;
}

HRESULT CTWork_Record::DrawScrollBar(std::uint16_t alpha) {
    GsUIF::CScrollBarForm* form = FormOf(scroll_.item);
    if (form == nullptr)
        return S_OK;
    const bool disabled = scroll_.item->IsDisabled();
    // The bar has one shared state, so it is applied only to the part under the pointer; the
    // others look idle. A disabled bar shows status 3 on all three.
    const auto statusOf = [&](std::int32_t part) -> std::uint32_t {
        if (disabled)
            return 3;
        return part == scrollPart_ ? scroll_.state : 0;
    };
    const std::int32_t bx = scroll_.item->GetAbsoluteX(), by = scroll_.item->GetAbsoluteY();
    SUIRect up{}, down{}, track{};
    (void)GsUIF::CScrollBarForm::GetPartRect(form, GsUIF::CScrollBarForm::kPartDecrease, &up);
    (void)GsUIF::CScrollBarForm::GetPartRect(form, GsUIF::CScrollBarForm::kPartIncrease, &down);
    (void)GsUIF::CScrollBarForm::GetPartRect(form, GsUIF::CScrollBarForm::kPartTrack, &track);
    HRESULT hr = DrawCell(texture_, kUpCells[statusOf(GsUIF::CScrollBarForm::kDecrease)],
                          bx + up.left, by + up.top + 1, alpha);
    if (Succeeded(hr)) {
        // The setters of a described window always take their values.
        (void)thumb_.SetStatus(statusOf(GsUIF::CScrollBarForm::kThumb));
        // The thumb is placed one pixel in from the track and made one narrower: a 17 wide track
        // gives a 16 wide thumb. For a bar at 769, 50 it starts at x 770 and y 69 plus the thumb
        // offset.
        thumb_.SetPosition(bx + track.left + 1, by + track.top + form->GetThumbOffset());
        thumb_.SetSize(track.right - track.left - 1, form->GetThumbLength());
        thumb_.SetOpacity(alpha);
        hr = thumb_.Draw(&g_Graphics, nullptr);
    }
    if (Succeeded(hr))
        hr = DrawCell(texture_, kDownCells[statusOf(GsUIF::CScrollBarForm::kIncrease)],
                      bx + down.left, by + down.top, alpha);
    return hr;
}

// Draws the highlight and voice icon of each used button, but not the text, which Draw adds
// afterwards so that it lies on top.
HRESULT CTWork_Record::DrawEntries(std::uint16_t alpha) {
    HRESULT hr = S_OK;
    for (std::uint32_t k = 0; Succeeded(hr) && k < kRows; ++k) {
        const SEntry& e = entries_[k];
        const CTextLine* l =
            e.line >= 0 ? history_->GetLine(static_cast<std::uint32_t>(e.line)) : nullptr;
        if (e.item == nullptr || l == nullptr)
            continue;
        const std::int32_t x = e.item->GetAbsoluteX(), y = e.item->GetAbsoluteY();
        if ((l->GetKind() & kKindSeparator) == 0 && !e.item->IsDisabled() &&
            l->GetSerial() == highlightedMessage_) {
            const gpu::Rect r{x, y, x + e.item->GetWidth(), y + e.item->GetHeight()};
            // States above 2 take the third colour, which keeps the index within the values used
            // here.
            hr = draw2d::FillRectangleOnDevice(g_Graphics.GetDevicePointer(), &r, 0, 0, 1.0f, 1.0f,
                                               0.0f, kHoverFill[std::min(e.state, 2u)], alpha, 1);
        }
        // A button whose message began above the first row starts on a continuation line, so it
        // shows no icon until the first line is scrolled back in.
        if (Succeeded(hr) && (l->GetKind() & kKindFirst) != 0 && l->GetVoice() != 0) {
            const std::uint32_t kind = IconKind(e.line);
            // Only the playing icon has frames below its cell; the other two draw with no shift.
            const std::int32_t dy =
                kind == 2 ? kIconStep * static_cast<std::int32_t>(icons_[2].frame) : 0;
            hr = DrawCell(texture_, kIconCells[kind], x - 40, y + 5, alpha, dy);
        }
    }
    return hr;
}

// Draws from back to front: blur, frame, side panel, main panel, close button, scroll bar,
// highlights with icons, then text. The first failure skips the rest and is returned, which
// RecordDraw's scene helper receives.
HRESULT CTWork_Record::Draw() {
    // Two strengths are used. alphaA includes the window opacity setting and applies to the frame
    // and side panel: opacity 128 at full fade gives 128 * 255 * 256 / 65536 = 127. b follows the
    // fade alone, so text and buttons reach 255 at any opacity.
    const std::uint32_t a = g_SystemInf.GetWindowOpacity() * 255u * fade_ / 65536u;
    const auto b = static_cast<std::uint16_t>(fade_ * 255 / 256);
    const auto alphaA = static_cast<std::uint16_t>(std::min<std::uint32_t>(a, 255));
    HRESULT hr = blur_.Render(1, fade_);
    if (Succeeded(hr)) {
        frame_.SetOpacity(alphaA);
        hr = frame_.Draw(&g_Graphics, nullptr);
    }
    if (Succeeded(hr))
        hr = DrawCell(texture_, kPanelCell, kPanelX, kPanelY, alphaA);
    if (Succeeded(hr)) {
        panel_.SetOpacity(b);
        hr = panel_.Draw(&g_Graphics, nullptr);
    }
    if (Succeeded(hr) && close_.item != nullptr)
        hr = DrawCell(texture_, kCloseCells[std::min(close_.state, 2u)],
                      close_.item->GetAbsoluteX() - 11, close_.item->GetAbsoluteY() - 8, b);
    if (Succeeded(hr))
        hr = DrawScrollBar(b);
    if (Succeeded(hr))
        hr = DrawEntries(b);
    for (std::uint32_t i = top_; Succeeded(hr) && i < VisibleEnd(); ++i) {
        CTextField& f = fields_[i % kRows];
        // A field belongs to a slot, not to a row, so its screen position is worked out from the
        // distance to top_ in each frame. This is why a kept slot needs no new layout after
        // scrolling.
        hr = f.SetPosition(kRowX + offsetX_,
                           kRowY + kRowPitch * static_cast<std::int32_t>(i - top_) + offsetY_);
        if (Succeeded(hr))
            hr = f.Draw(b);
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::engine
