/*
 * Runs the common life of an extras screen: set-up hooks a task node and builds a root item with
 * the shared buttons under it, then item messages and the screen's own move drive a state number.
 * Messages arrive through AppendixScreenItemProc and reach the shared buttons before the derived
 * class's hooks. InitScreen has to succeed before messages or states are run, because they use the
 * node, the shared resources and the root it stores.
 */
#include "game/extras/AppendixScreen.h"

#include "game/extras/AppendixPartWork.h"
#include "lib/report/Report.h"

namespace talvenia::game {

HRESULT SetCheckedState(std::uint32_t* state, std::uint32_t next, std::uint32_t count) {
    if (next >= count) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *state = next;
    return S_OK;
}

// The shared buttons were created under the root, so they are released while it still exists.
CAppendixScreen::~CAppendixScreen() {
    items_.Reset();
    DestroyOwnItem(&root_);
}

HRESULT CAppendixScreen::InitScreen(CTaskInfo* node, CAppendixCommonRes* res, std::uint32_t mode,
                                    TaskFunc move, TaskFunc draw, TaskNotifyFunc notify) {
    if (!node || !res) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    node->SetMoveFunc(move, nullptr);
    node->SetDrawFunc(draw, nullptr);
    node->SetNotifyFunc(notify);
    node_ = node;
    res_ = res;
    // The control is stored before the root is created, since DestroyOwnItem destroys nothing
    // without it.
    control_ = &GsUIF::g_UIControl;
    HRESULT hr = CreateScreenRootItem(control_, &root_, &AppendixScreenItemProc, this);
    if (Succeeded(hr))
        hr = items_.Create(res, mode, control_, root_);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

std::int32_t CAppendixScreen::ItemMessage(GsUIF::CItem* item, std::uint32_t message,
                                          void* payload) {
    std::int32_t out = 0;
    if (items_.OnItemMessage(item, message, payload, this, &out)) {
        // A handled message may leave a result behind: a mode result picks the next mode and jumps
        // to the leave state, and a page result goes to the derived screen. Either way the answer
        // is what the buttons put in out.
        const std::int32_t result = items_.TakeResult();
        if (IsModeResult(result)) {
            nextMode_ = ModeOfResult(result);
            state_ = leaveState_;
        } else if (IsPageResult(result)) {
            OnPageResult(PageOfResult(result));
        }
        return out;
    }
    if (message == GsUIF::kMsgInitialFocus && payload) {
        static_cast<GsUIF::SInitialFocusPayload*>(payload)->target = FirstItem();
        return 0;
    }
    if (message != GsUIF::kMsgNotify || !payload)
        return GsUIF::ItemFormProc(item, message, payload, this);
    const auto* notify = static_cast<const GsUIF::SNotify*>(payload);
    if (notify->item)
        OnOwnNotify(notify->code, notify->item);
    return 0;
}

std::int32_t AppendixScreenItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                    void* user) {
    auto* screen = static_cast<CAppendixScreen*>(user);
    return screen ? screen->ItemMessage(item, message, payload)
                  : GsUIF::ItemFormProc(item, message, payload, user);
}

// Returns true when nothing is left for the caller to do, which includes unknown codes; those
// leave the look as it was. The activations return false after noting whether a pointer click
// caused them.
bool CAppendixScreen::TrackButtonState(std::int32_t code, std::uint16_t id, std::int32_t* visual) {
    switch (code) {
        case 1:
        case GsUIF::kNotifyPointerOff:
            *visual = 0;
            return true;
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            res_->pointerInput = false;
            *visual = 1;
            focusMemory_.SetIndex(id);
            // While the focus memory is locked the focus changes without a sound.
            if (!focusMemory_.IsLocked())
                RequestSound(0);
            return true;
        case GsUIF::kNotifyPressed:
            *visual = 2;
            return true;
        case GsUIF::kNotifyFocusLost:
            focusMemory_.ClearIndex();
            // With the memory locked the button keeps its focused look although the remembered
            // index is cleared.
            if (!focusMemory_.IsLocked())
                *visual = 0;
            return true;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            res_->pointerInput = code == GsUIF::kNotifyClicked;
            return false;
        default:
            return true;
    }
}

// The pointer is nulled whatever the control answers, so a second call for the same item does
// nothing.
void CAppendixScreen::DestroyOwnItem(GsUIF::CItem** item) {
    if (*item && control_)
        (void)control_->DestroyItem(*item);  // false only for an item the tree lost
    *item = nullptr;
}

void CAppendixScreen::RequestSound(std::int32_t index) const {
    (void)TitleSound().requestSystemSe(index);  // one a frame; a second request is dropped
}

// Meant to be called in the leave state and the one after it; any other state would take the
// second branch and ask for a mode. With a leave state of 9, the first call moves to 10 and the
// next one requests nextMode_ and returns to 0. The screen's state count must therefore exceed the
// leave state by at least two.
HRESULT CAppendixScreen::RunLeaveStates(const STitleInput& input) {
    if (state_ == leaveState_) {
        root_->SetEnable(false);
        if ((input.held & 0x1000) == 0) {  // fast-forward skips the fade
            if (const HRESULT hr = AppendixRequestFade(node_); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
        }
        return SetState(leaveState_ + 1);
    }
    (void)AppendixRequestMode(node_, static_cast<std::int32_t>(nextMode_));  // always answered 0
    return SetState(0);
}

}  // namespace talvenia::game
