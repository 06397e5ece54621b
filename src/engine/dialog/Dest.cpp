/*
 * Shows a list of choices as a column of animated buttons and hands the picked index back to the
 * caller. CreateDest builds the task, whose move function runs one state per step: loading the
 * picture, layout, appearing, waiting, then flashing, vanishing and idling. The panel's item
 * procedure feeds notices to OnNotify, where a click counts only in the waiting state and moves
 * the machine on. The states set scale, opacity and flags in the entries, and Draw renders from
 * them. The text cache and the result pointer belong to the caller and must outlive their use
 * here.
 */
#include "engine/dialog/Dest.h"

#include <cmath>
#include <cstring>

#include "engine/dialog/DialogParts.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "engine/ui/UIFControl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

using namespace dialogparts;

constexpr const char* kDestPicture = "Dest.4ag";
constexpr std::int32_t kEntryWidth = 480;
constexpr std::int32_t kEntryHeight = 62;
constexpr std::int32_t kAppearMs = 200;
constexpr std::int32_t kEntryStepMs = 50;
constexpr std::uint32_t kLinkPrevious = 0x20001;
constexpr std::uint32_t kLinkNext = 0x20000;

DestTrayButtonsFunc g_trayButtons = &SetSystemTrayButtons;

CTWork_Dest* DestOf(GsUIF::CItem* item) {
    return static_cast<CTWork_Dest*>(item->GetOwnerData());
}

// Setup stores the work object as the panel's owner data, which is how messages find it. A message
// without a payload goes to the standard form procedure.
std::int32_t DestPanelProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    CTWork_Dest* d = DestOf(item);
    if (d != nullptr && payload != nullptr) {
        if (message == GsUIF::kMsgNotify)
            return d->OnNotify(*static_cast<const GsUIF::SNotify*>(payload));
        if (message == GsUIF::kMsgNavigate) {
            d->OnNavigate(static_cast<GsUIF::SNavigatePayload*>(payload));
            return 0;
        }
    }
    return GsUIF::ItemFormProc(item, message, payload, user);
}

TaskResult DestMove(CTaskInfo* task) {
    CTWork_Dest* work = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = work->Step(TheFrameTimer().GetFrameDelta()); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return TaskResult::Continue;
}

TaskResult DestDraw(CTaskInfo* task) {
    CTWork_Dest* work = nullptr;
    if (Failed(GetTaskWork(task, &work)))
        return TaskResult::Error;
    return Succeeded(work->Draw()) ? TaskResult::Continue : TaskResult::Error;
}

// The node's move and draw can be switched from outside, so the panel is matched to them again
// after each change. The cast gives null when the node holds other work.
HRESULT DestNotify(CTaskInfo* task, std::uint32_t code, void*) {
    if (code == TaskMessage::MoveState || code == TaskMessage::DrawState)
        if (auto* work = dynamic_cast<CTWork_Dest*>(task->GetWork()); work != nullptr)
            work->UpdatePanel();
    return S_OK;
}

// Only the part above the low byte counts: 0x203 >> 8 is 2, which gives 32. Anything above 3 gives
// 0.
std::uint32_t NavigateDirection(std::uint32_t kind) {
    switch (kind >> 8) {
        case 0:
            return 8;
        case 1:
            return 16;
        case 2:
            return 32;
        case 3:
            return 64;
        default:
            return 0;
    }
}

CTWork_Dest* DestWork(CTaskInfo* node) {
    CTWork_Dest* w = nullptr;
    return node != nullptr && Succeeded(GetTaskWork(node, &w)) ? w : nullptr;
}

}  // namespace

void SetDestTrayButtonsFunc(DestTrayButtonsFunc func) {
    g_trayButtons = func != nullptr ? func : &SetSystemTrayButtons;
}

// Copies up to kDestTextUsed bytes without splitting a CP932 character: a lead byte is dropped
// when only one byte of room is left or a terminator follows it. The room test comes first, so
// field[n + 1] is read only inside the used part. field need not be terminated; out always is.
void CopyDestText(char (&out)[kDestTextUsed + 1], const char (&field)[kDestTextField]) {
    std::size_t n = 0;
    while (n < kDestTextUsed && field[n] != '\0') {
        const auto c = static_cast<unsigned char>(field[n]);
        const std::size_t size = text::IsLeadByte(c) ? 2 : 1;
        if (n + size > kDestTextUsed || (size == 2 && field[n + 1] == '\0'))
            break;
        n += size;
    }
    std::memcpy(out, field, n);
    out[n] = '\0';
}

// The position in this table is the state number that SetState takes, so the literal numbers in
// the methods and kWaitingState depend on this order.
const CTWork_Dest::StateFunc CTWork_Dest::kStates[kStateCount] = {
    &CTWork_Dest::StateIdle,        &CTWork_Dest::StateLoad,   &CTWork_Dest::StatePoll,
    &CTWork_Dest::StateUpload,      &CTWork_Dest::StateLayout, &CTWork_Dest::StateButtons,
    &CTWork_Dest::StateAppearSetup, &CTWork_Dest::StateAppear, &CTWork_Dest::StateShown,
    &CTWork_Dest::StateWaiting,     &CTWork_Dest::StateChosen, &CTWork_Dest::StateFlash,
    &CTWork_Dest::StateVanishSetup, &CTWork_Dest::StateVanish, &CTWork_Dest::StateSettle,
    &CTWork_Dest::StateEnd,
};

CTWork_Dest::~CTWork_Dest() {
    Reset();
}

// Called by the destructor and at the start of Setup. The job goes first because it was given the
// address of system_, which is released below. The buttons were created under panel_, so their
// pointers are just cleared after it is destroyed.
void CTWork_Dest::Reset() {
    if (jobPending_) {
        if (CThreadWorker* worker = GetAppWorker(); worker != nullptr)
            (void)worker->RemoveJob(job_, 0);  // a finished job is no longer listed
        jobPending_ = false;
    }
    DestroyItem(&panel_);
    for (SEntry& e : entries_) {
        e.field.Release();
        e.item = nullptr;
    }
    count_ = 0;
    chosen_ = -1;
    status_ = 0;
    video_.Reset();  // before the system copy it shows
    system_.Term();
    (void)file_.Close();  // nothing open is fine
    tray_ = nullptr;
}

// Takes over the choices, creates the panel and installs the task functions; the picture and the
// buttons come later, from the states. A bad pointer or count returns before Reset and leaves the
// object alone. After a failure CreateDest releases the whole task.
HRESULT CTWork_Dest::Setup(CTaskInfo* node, std::uint32_t count, const SDestChoice* entries,
                           GsUIF::CControl* control, std::uint16_t panelId,
                           CTextFieldCharTextureBuffer* cache, std::int32_t* result,
                           CTaskInfo* tray) {
    if (node == nullptr || count > kDestMaxEntries || entries == nullptr || control == nullptr ||
        cache == nullptr || result == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    Reset();
    bool selectable = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // State 0 can be chosen, 1 is shown greyed and 2 is left out. Kept entries are packed:
        // with states 0, 2, 0 the third choice gets index 1, which serves as its button id and as
        // the result.
        const SDestChoice& c = entries[i];
        if (c.state < 0 || c.state > 2) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_INVALIDARG;
        }
        if (c.state == 2)
            continue;
        SEntry& e = entries_[count_++];
        CopyDestText(e.text, c.text);
        e.state = c.state;
        selectable = selectable || c.state == 0;
    }
    // At least one entry must be selectable, or the wait could never end; this also refuses a
    // count of 0.
    if (!selectable) {
        ReportFormatted(SRCLOC, 0, "%s", text::Cp932("選択可能な選択肢が１つもありません。\n"));
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    node_ = node;
    tray_ = tray;
    control_ = control;
    cache_ = cache;
    result_ = result;
    GsUIFItemDesc d{};
    d.id = panelId;
    d.flags = GsUIF::kDisabled;
    d.width = kVirtualScreenWidth;
    d.height = kVirtualScreenHeight;
    d.linkUp = d.linkLeft = kLinkPrevious;
    d.linkDown = d.linkRight = kLinkNext;
    d.ownerData = this;
    panel_ = control->CreateItem(nullptr, "Item", &d, nullptr);
    if (panel_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    panel_->SetProc(&DestPanelProc);
    // State 1 starts the load on the first step. Drawing is switched off below, and the task is
    // enabled again once StateAppearSetup has placed the entries.
    state_ = 1;
    node->SetMoveFunc(DestMove, nullptr);
    node->SetDrawFunc(DestDraw, nullptr);
    node->SetNotifyFunc(DestNotify);
    (void)node->DisableDraw();  // the parent's answer does not matter
    status_ = (status_ | kEnabled) & ~kShown;
    UpdatePanel();
    return S_OK;
}

// kEnabled is the caller's wish, and kShown says that the entries have finished appearing and none
// has been taken yet; input needs both.
bool CTWork_Dest::IsInputReady() const {
    return (status_ & (kShown | kEnabled)) == (kShown | kEnabled);
}

void CTWork_Dest::UpdatePanel() {
    if (panel_ != nullptr && node_ != nullptr)
        panel_->SetEnable(node_->IsMoveEnabled() && node_->IsDrawEnabled() &&
                          IsInputReady());  // refused only for the root
}

// During an animation only the flag changes in effect; the panel follows when StateAppear sets
// kShown.
HRESULT CTWork_Dest::SetEnabled(bool enable) {
    status_ = enable ? status_ | kEnabled : status_ & ~kEnabled;
    UpdatePanel();
    return S_OK;
}

// Looks for the first selectable button from the top, or from the bottom when forward is false:
// with three entries it then tries 2, 1, 0. Null until StateButtons has made the buttons.
GsUIF::CItem* CTWork_Dest::GetEdgeItem(bool forward) const {
    for (std::uint32_t k = 0; k < count_; ++k) {
        const SEntry& e = entries_[forward ? k : count_ - 1 - k];
        if (e.item != nullptr && e.item->IsSelectable())
            return e.item;
    }
    return nullptr;
}

HRESULT CTWork_Dest::SetState(std::uint32_t index) {
    if (index >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = index;
    return S_OK;
}

HRESULT CTWork_Dest::Step(std::uint32_t dt) {
    if (state_ >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return (this->*kStates[state_])(dt);
}

HRESULT CTWork_Dest::StateIdle(std::uint32_t) {
    return S_OK;
}

// The job fills system_ and size_ in the background, so neither may be used until StatePoll sees
// its result. jobPending_ is set only after a successful start, so Reset does not remove a job
// that was never queued.
HRESULT CTWork_Dest::StateLoad(std::uint32_t) {
    HRESULT hr = OpenArchiveMember(&file_, kDialogArchive, kDestPicture, nullptr);
    if (Succeeded(hr))
        hr = Load4agAsync(&system_, &size_, file_.GetHandle(), 0, true, 0, 0, 0, kDestPicture,
                          nullptr, 0, &job_, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    jobPending_ = true;
    return SetState(2);
}

HRESULT CTWork_Dest::StatePoll(std::uint32_t) {
    // S_FALSE means the job is still running; the state stays and asks again on the next step.
    const HRESULT hr = WaitJobResult(job_);
    if (hr == S_FALSE)
        return S_OK;
    jobPending_ = false;
    (void)file_.Close();  // the job read through its own handle
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, kDialogArchive, kDestPicture);
    if (const HRESULT made = g_Graphics.CreateTexture(video_.Receive(g_Graphics), system_.GetSize(),
                                                      1, 0, false, kDestPicture);
        Failed(made))
        return ReportFailedCall(SRCLOC, made);
    laidOut_ = 0;
    return SetState(3);
}

HRESULT CTWork_Dest::StateUpload(std::uint32_t) {
    HRESULT hr = video_->AttachSystemTexture(&system_);
    if (Succeeded(hr))
        hr = video_->UpdateFromSystemTexture(true);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return SetState(4);
}

// Handles one entry per step, so the text work is spread over several frames. With three entries
// the third call raises laidOut_ to 3 and moves on to the buttons.
HRESULT CTWork_Dest::StateLayout(std::uint32_t) {
    if (laidOut_ < count_) {
        SEntry& e = entries_[laidOut_];
        STextBlock b;
        b.text = e.text;
        b.faceId = 2;
        b.height = 24;
        b.weight = 400;
        b.style.colour = 0xFFFFFF;
        b.style.flags = kCharShadow;
        b.style.level = g_SystemInf.GetTextAntialias();
        b.style.shadowX = b.style.shadowY = 2;
        b.style.shadowColour = 0x000000;
        b.style.shadowAlpha = 200;
        b.layoutFlags = kAlignLeft;
        HRESULT hr = e.field.Initialize(&g_Graphics, nullptr, nullptr, 0);
        if (Succeeded(hr))
            hr = e.field.SetAreaSize(kVirtualScreenWidth, kVirtualScreenHeight);
        if (Succeeded(hr))
            hr = e.field.SetPosition(0, 0);
        if (Succeeded(hr))
            hr = cache_->AddField(&e.field);
        if (Succeeded(hr))
            hr = e.field.SetText(&b);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Matches the colour set in the style above; Draw compares against it and recolours only
        // on a change.
        e.colour = 0xFFFFFF;
        ++laidOut_;
    }
    return laidOut_ < count_ ? S_OK : SetState(5);
}

HRESULT CTWork_Dest::StateButtons(std::uint32_t) {
    struct SLayer {
        std::int32_t frame[6];
        AdvWindow::SPolyWindowPart topLeft, topRight, topEdge;
        std::int32_t margins[4];
    } const layers[2] = {
        {{89, 83, 29, 0, 10, 0}, {20, 216, 17}, {141, 216, 17}, {130, 216, 34}, {21, 13, 19, 12}},
        {{109, 101, 52, 0, 10, 0}, {0, 0, 17}, {141, 0, 17}, {130, 0, 34}, {0, 0, 0, 0}},
    };
    const AdvWindow::SSkinPoint shifts[4] = {{0, 0}, {0, 54}, {0, 108}, {0, 162}};
    // The second layer's skin offset for each visual from 0 to 3: visual 2 takes the pair with
    // 108.
    for (int i = 0; i < 4; ++i)
        status1_[i] = shifts[i];
    for (int i = 0; i < 2; ++i) {
        const SLayer& l = layers[i];
        AdvWindow::SPolyWindowDesc& d = descs_[i];
        d = {};
        for (int f = 0; f < 6; ++f)
            d.frame[f] = l.frame[f];
        for (AdvWindow::SPolyWindowPart& p : d.parts)
            p = {0, 0, 17};
        d.parts[0] = l.topLeft;
        d.parts[1] = l.topRight;
        d.parts[4] = l.topEdge;
        d.status = i == 0 ? status0_ : status1_;
        d.statusCount = 8;
        d.marginLeft = l.margins[0];
        d.marginTop = l.margins[1];
        d.marginRight = l.margins[2];
        d.marginBottom = l.margins[3];
        d.texture = video_.Get();
        if (const HRESULT hr = layers_[i].Initialize(&d); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Centres the column on y = 300: three entries start at 300 - 93 = 207, follow at 269 and 331
    // and end at 393. The 31 is half of kEntryHeight and must change with it.
    const std::int32_t top = 300 - 31 * static_cast<std::int32_t>(count_);
    for (std::uint32_t i = 0; i < count_; ++i) {
        SEntry& e = entries_[i];
        const bool greyed = e.state != 0;
        const std::int32_t y = top + kEntryHeight * static_cast<std::int32_t>(i);
        const std::uint32_t links[4] = {kLinkPrevious, kLinkNext, kNoLink, kNoLink};
        // The id is the index in entries_; OnNotify depends on it to find the entry again.
        e.item =
            CreateButton(panel_, static_cast<std::uint16_t>(i), greyed ? 5u | GsUIF::kDisabled : 5u,
                         160, y, kEntryWidth, kEntryHeight, links, &e);
        if (e.item == nullptr)
            return E_FAIL;
        e.visual = greyed ? 3 : 0;
        if (const HRESULT hr = e.field.SetPosition(160 + 41, y + 14); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        e.delay = 0;
        e.flash = false;
    }
    return SetState(6);
}

// Once true, it stays true through kSkipAnimation, so letting go of the key does not resume an
// animation halfway. StateShown clears the flag, so skipping the appearance does not by itself
// skip the flash and the vanishing.
bool CTWork_Dest::SkipTest() {
    const bool skip = !g_SystemInf.IsUiAnimation() ||
                      SkipStateHost().IsHeld(input_cmd::kFastForward) ||
                      (status_ & kSkipAnimation) != 0;
    if (skip)
        status_ |= kSkipAnimation;
    return skip;
}

// Advances each entry by dt and works out its scale and opacity; true when all have ended. An
// entry first uses up its delay and starts counting on the next step, without carrying the
// overshoot: a delay of 50 with steps of 16 runs 34, 18, 2, -14, then elapsed becomes 16.
bool CTWork_Dest::StepAll(std::uint32_t dt) {
    const bool skip = SkipTest();
    bool all = true;
    for (std::uint32_t i = 0; i < count_; ++i) {
        SEntry& e = entries_[i];
        bool done = false;
        if (skip) {
            e.delay = 0;
            e.elapsed = e.duration;
            done = true;
        } else if (e.delay < 1) {
            e.elapsed += static_cast<std::int32_t>(dt);
            done = e.elapsed >= e.duration;
            if (done)
                e.elapsed = e.duration;
        } else {
            e.delay -= static_cast<std::int32_t>(dt);
            e.elapsed = 0;
        }
        // t runs from 0 to 1, and a zero duration counts as finished. Opacity 256 is full. At t =
        // 0.25 an appearing entry has scale 0.8 + 0.2 * 0.5 = 0.9 and opacity 64. Vanishing
        // mirrors this with 1 - t, except that the chosen entry keeps scale 1.
        const double t = e.duration > 0 ? static_cast<double>(e.elapsed) / e.duration : 1.0;
        if (e.mode == kAppear) {
            e.scale = t < 1.0 ? static_cast<float>(0.8 + 0.2 * std::sqrt(t)) : 1.0f;
            e.opacity = static_cast<std::int32_t>(t * 256);
        } else {
            e.opacity = static_cast<std::int32_t>((1.0 - t) * 256);
            e.scale = e.mode == kVanish ? static_cast<float>(0.8 + 0.2 * std::sqrt(1.0 - t)) : 1.0f;
        }
        all = all && done;
    }
    return all;
}

// Entry i starts 50 * i ms after the first, so with three entries the last begins at about 100 ms
// and ends at about 300 ms. StepAll(0) sets the starting values before the task is enabled, so the
// first drawn frame already has them.
HRESULT CTWork_Dest::StateAppearSetup(std::uint32_t) {
    for (std::uint32_t i = 0; i < count_; ++i) {
        SEntry& e = entries_[i];
        e.duration = kAppearMs;
        e.elapsed = 0;
        e.delay = kEntryStepMs * static_cast<std::int32_t>(i);
        e.pivotX = kEntryWidth / 2.0f;
        e.pivotY = kEntryHeight / 2.0f;
        e.mode = kAppear;
    }
    (void)StepAll(0);  // places the entries; whether all settled is asked later
    EnableTask(node_);
    return SetState(7);
}

HRESULT CTWork_Dest::StateAppear(std::uint32_t dt) {
    if (!StepAll(dt))
        return S_OK;
    const HRESULT hr = SetState(8);
    // Input opens here, but OnNotify still ignores clicks until the waiting state is reached.
    status_ |= kShown;
    UpdatePanel();
    return hr;
}

HRESULT CTWork_Dest::StateShown(std::uint32_t) {
    EnableTask(node_);
    if (g_SystemInf.GetAutoSelectDefault() && count_ > 0)
        (void)entries_[0].item->SetFocus(false);  // a greyed first entry refuses it
    SetTray(kDestTrayWaiting);
    status_ &= ~kSkipAnimation;
    return SetState(kWaitingState);
}

// Does nothing by itself: OnNotify leaves this state by setting state 10 on a valid choice.
HRESULT CTWork_Dest::StateWaiting(std::uint32_t) {
    return S_OK;
}

// The result is written here, before the flash and the vanishing, so the caller can see it while
// the buttons are still on screen. Clearing kShown shuts off further input.
HRESULT CTWork_Dest::StateChosen(std::uint32_t) {
    (void)blink_.Set(50, 50, 6);  // 6 blinks: never refused
    status_ &= ~kShown;
    UpdatePanel();
    *result_ = chosen_;
    SetTray(kDestTrayChosen);
    return SetState(11);
}

// Blinks the chosen entry by switching flash, which Draw shows as visual 1, the focused look.
// flash is false on leaving either way, so the entry vanishes with its own visual.
HRESULT CTWork_Dest::StateFlash(std::uint32_t dt) {
    std::uint32_t r = 0;
    if (SkipTest()) {
        blink_.Stop();
        r = CBlinkTimer::kDone | CBlinkTimer::kOdd;
    } else {
        r = blink_.Step(static_cast<std::int32_t>(dt));
    }
    SEntry& chosen = entries_[chosen_];
    if ((r & CBlinkTimer::kDone) != 0) {
        chosen.flash = false;
        return SetState(12);
    }
    if ((r & CBlinkTimer::kPhaseEnded) != 0)
        chosen.flash = (r & CBlinkTimer::kOdd) != 0;
    return S_OK;
}

// The other entries leave one after another and the chosen one last. With three entries and index
// 1 chosen, the others get delays of 0 and 50 ms and the chosen one (3 + 4) * 50 = 350 ms, about
// 100 ms after the others have ended at 250. k counts only the others, so the chosen place leaves
// no gap.
HRESULT CTWork_Dest::StateVanishSetup(std::uint32_t) {
    std::int32_t k = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
        SEntry& e = entries_[i];
        e.duration = kAppearMs;
        e.elapsed = 0;
        if (static_cast<std::int32_t>(i) == chosen_) {
            e.delay = (static_cast<std::int32_t>(count_) + 4) * kEntryStepMs;
            e.mode = kVanishChosen;
        } else {
            e.delay = kEntryStepMs * k++;
            e.mode = kVanish;
        }
        e.pivotX = kEntryWidth / 2.0f;
        e.pivotY = kEntryHeight / 2.0f;
    }
    (void)StepAll(0);  // places the entries; whether all settled is asked later
    return SetState(13);
}

HRESULT CTWork_Dest::StateVanish(std::uint32_t dt) {
    return StepAll(dt) ? SetState(14) : S_OK;
}

HRESULT CTWork_Dest::StateSettle(std::uint32_t) {
    return SetState(15);
}

// State 0 is set before the node is disabled, so that a further step would do nothing.
HRESULT CTWork_Dest::StateEnd(std::uint32_t) {
    status_ |= kFinished;
    const HRESULT hr = SetState(0);
    (void)node_->Disable();  // the parent's answer does not matter
    return hr;
}

// A tray task that is no longer alive is passed over, and a failure is only reported, so the
// choice goes on without the tray.
void CTWork_Dest::SetTray(std::uint32_t mask) {
    if (IsTaskAlive(tray_))
        if (const HRESULT hr = g_trayButtons(tray_, mask); Failed(hr))
            ReportHResultError(SRCLOC, hr);
}

std::int32_t CTWork_Dest::OnNotify(const GsUIF::SNotify& n) {
    if (n.item == nullptr || n.item->GetId() >= count_)
        return 0;
    SEntry& e = entries_[n.item->GetId()];
    switch (n.code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            e.visual = 1;
            RequestSound(0);
            break;
        case GsUIF::kNotifyPressed:
            e.visual = 2;
            break;
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            e.visual = 0;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            // Counts only while waiting and for an entry with state 0. State 10 is set at once, so
            // a second click before the next step is ignored.
            if (state_ != kWaitingState || e.state != 0)
                break;
            chosen_ = n.item->GetId();
            e.visual = 2;
            (void)SetState(10);  // in range
            RequestSound(1);
            break;
        case GsUIF::kNotifyCancel:
            RequestSound(2);
            return 1;
        default:
            break;
    }
    return 0;
}

// Asks the parent for an item when the panel's own navigation found none. The request lives on the
// stack and is read right after the call, so the parent must answer before it returns and not keep
// the pointer; without an answer candidate stays null.
void CTWork_Dest::OnNavigate(GsUIF::SNavigatePayload* p) {
    if (p->candidate != nullptr || node_ == nullptr)
        return;
    SDestFocusRequest request{{node_, 0, NavigateDirection(p->kind)}, nullptr};
    (void)node_->NotifyParent(TaskMessage::ChildReport, &request);  // no answer: no item
    p->candidate = request.answer;
}

HRESULT CTWork_Dest::Draw() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    // A scene that cannot begin costs one frame only: S_OK keeps the task going, since DestDraw
    // turns a failure into a task error.
    if (const HRESULT hr = g_Graphics.BeginScene(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return S_OK;
    }
    HRESULT hr = S_OK;
    for (std::uint32_t i = 0; Succeeded(hr) && i < count_; ++i) {
        SEntry& e = entries_[i];
        if (e.item == nullptr)
            break;
        const std::int32_t visual =
            static_cast<std::int32_t>(i) == chosen_ && e.flash ? 1 : e.visual;
        for (int l = 0; Succeeded(hr) && l < 2; ++l) {
            // The two windows serve every entry in turn, so all their properties are set again
            // each time. Position and offset both include the pivot, which makes the scaling work
            // from the entry's centre, 240 and 31 pixels in.
            AdvWindow::CPolyWindow& w = layers_[l];
            w.SetPosition(e.item->GetAbsoluteX() + static_cast<std::int32_t>(e.pivotX),
                          e.item->GetAbsoluteY() + static_cast<std::int32_t>(e.pivotY));
            w.SetOffset(e.pivotX, e.pivotY);
            w.SetScale(e.scale, e.scale);
            w.SetSize(e.item->GetWidth(), e.item->GetHeight());
            (void)w.SetStatus(static_cast<std::uint32_t>(visual));  // 0..3 of 8
            // The first layer also follows the window opacity setting; for the second, an entry
            // opacity of 128 gives 255 * 128 / 256 = 127.
            w.SetOpacity(l == 0 ? g_SystemInf.GetWindowOpacity() * e.opacity / 256
                                : static_cast<std::uint32_t>(255 * e.opacity / 256));
            hr = w.Draw(&g_Graphics, nullptr);
        }
        const std::uint32_t colour = visual == 1   ? 0x80FFFF
                                     : visual == 2 ? 0x32FFFF
                                     : visual == 3 ? 0x7F7F7F
                                                   : 0xFFFFFF;
        if (Succeeded(hr) && colour != e.colour) {
            STextCharAttr a;
            a.count = kDestTextUsed;
            a.style.colour = colour;
            a.mask = textattr::kColour;
            hr = e.field.ApplyCharAttributes(&a);
            e.colour = colour;
        }
        if (Succeeded(hr))
            hr = e.field.Draw(static_cast<std::uint16_t>(e.opacity));
    }
    // EndScene runs after a failed draw too, because the scene was begun.
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// The task is linked to the parent only after Setup has succeeded; on failure it is released still
// unlinked. result must stay valid until StateChosen writes to it, while entries is needed only
// during the call, since the texts are copied.
HRESULT CreateDest(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                   std::uint32_t drawPriority, std::uint32_t count, const SDestChoice* entries,
                   CTextFieldCharTextureBuffer* cache, std::int32_t* result, CTaskInfo* tray) {
    if (count > kDestMaxEntries || entries == nullptr || cache == nullptr || result == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = nullptr;
    auto* work = CreateTaskWithWork<CTWork_Dest>(slot, ReleaseWorkCallback, &node);
    if (work == nullptr)
        return E_FAIL;
    if (const HRESULT hr = work->Setup(node, count, entries, &GsUIF::g_UIControl, kDestPanelId,
                                       cache, result, tray);
        Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    LinkTask(parent, node);
    return S_OK;
}

// True in every state but waiting, loading and animations included; false when the node is null or
// holds other work.
bool IsDestBusy(CTaskInfo* node) {
    const CTWork_Dest* w = DestWork(node);
    return w != nullptr && w->GetState() != CTWork_Dest::kWaitingState;
}

GsUIF::CItem* GetDestEdgeItem(CTaskInfo* node, bool forward) {
    const CTWork_Dest* w = DestWork(node);
    return w != nullptr ? w->GetEdgeItem(forward) : nullptr;
}

HRESULT SetDestEnabled(CTaskInfo* node, bool enable) {
    CTWork_Dest* w = DestWork(node);
    if (w == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    return w->SetEnabled(enable);
}

}  // namespace talvenia::engine
