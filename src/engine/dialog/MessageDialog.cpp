/*
 * Sizes a box around a message, draws it and waits for the input that dismisses it. The creation
 * functions first ask g_SystemInf whether the confirmation kind is on, then start a wrapper task
 * whose CreateBody prepares a glyph cache and text field and creates the dialog. There, Setup
 * stores the settings and sets the ready bits that Open and DrawContents test, and Open measures
 * the text and creates the items. OnNotify and OnWaiting share hover_, which keeps a click on the
 * check box from also closing the notice.
 */
#include "engine/dialog/MessageDialog.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

using namespace dialogparts;

constexpr std::uint16_t kWrapperItemId = 120;
constexpr std::uint16_t kWrapperLinkId = 121;
// Indexed by kind_, which SetKind keeps below the array size. Raising kMessageDialogKinds without
// adding an entry here would leave a zero in the new slot.
constexpr std::uint32_t kKindAlign[kMessageDialogKinds] = {kAlignLeft, kAlignLeft, kAlignCentre,
                                                           kAlignRight, kAlignJustify};

CTWork_MessageDialog* BodyOf(GsUIF::CItem* item) {
    return static_cast<CTWork_MessageDialog*>(item->GetOwnerData());
}

// A notification with a payload goes to the dialog that owns the item; whatever fails one of the
// three tests is passed on to ItemFormProc.
std::int32_t MessageDialogProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                               void* user) {
    if (message == GsUIF::kMsgNotify && payload != nullptr && BodyOf(item) != nullptr)
        return BodyOf(item)->OnNotify(*static_cast<const GsUIF::SNotify*>(payload));
    return GsUIF::ItemFormProc(item, message, payload, user);
}

}  // namespace

SMessageDialogParam DefaultMessageDialogParam() {
    SMessageDialogParam p;
    p.boxDescs = MessageDialogBoxDescs();
    p.checkBox = DefaultCheckBoxArt();
    return p;
}

CTWork_MessageDialog::~CTWork_MessageDialog() {
    ReleaseItems();
}

// Open uses kind_ as an index without testing it, so the range is enforced here. A refused value
// leaves the previous kind in place.
HRESULT CTWork_MessageDialog::SetKind(std::uint32_t kind) {
    if (kind >= kMessageDialogKinds) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    kind_ = kind;
    return S_OK;
}

// The field is borrowed and must outlive its use by the dialog. Until one is set, kFieldReady
// stays clear and Open and DrawContents return HR_NOT_READY.
HRESULT CTWork_MessageDialog::SetTextField(CTextField* field) {
    if (field == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    field_ = field;
    textColour_ = 0xFFFFFF;
    textAlpha_ = 255;
    status_ |= kFieldReady;
    return S_OK;
}

HRESULT CTWork_MessageDialog::Setup(CTaskInfo* node, const SMessageDialogParam& p) {
    if (p.boxDescs == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    for (int i = 0; i < 2; ++i)
        if (const HRESULT hr = box_[i].Initialize(&p.boxDescs[i]); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    status_ |= kBoxReady;
    if (const HRESULT hr = CheckCheckBoxArt(p.checkBox); Failed(hr))
        return hr;
    checkArt_ = p.checkBox;
    anchorX_ = p.anchorX;
    anchorY_ = p.anchorY;
    alignment_ = p.alignment;
    if (const HRESULT hr = SetKind(p.kind); Failed(hr))
        return hr;
    if (const HRESULT hr = SetTextField(p.field); Failed(hr))
        return hr;
    if (const HRESULT hr = Open(node, p.message, p.mouseFlag, p.checkState, p.itemId); Failed(hr))
        return hr;
    // Requested last, so a dialog that failed to open makes no sound.
    if ((p.flags & kMessageNoOpenSound) == 0)
        RequestSound(3);
    return S_OK;
}

HRESULT CTWork_MessageDialog::Open(CTaskInfo* node, const char* message, char* mouseFlag,
                                   std::int32_t* checkState, std::uint16_t itemId) {
    if (node == nullptr || message == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if ((status_ & (kBoxReady | kFieldReady)) != (kBoxReady | kFieldReady))
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (const HRESULT hr = PushLayer(); Failed(hr))
        return hr;
    // Laid out in the whole screen, then again in a block as wide as its
    // widest line, within which the kind aligns the lines.
    gpu::Rect r;
    HRESULT hr = LayoutText(field_, message, textColour_, kKindAlign[kind_]);
    if (Succeeded(hr))
        hr = field_->GetBoundingRect(&r, false);
    if (Succeeded(hr)) {
        // The widest line's advance, not its ink: an area narrower than
        // the advance would break the line again.
        textWidth_ = r.right - r.left;
        for (const STextLine& line : field_->Lines())
            textWidth_ = std::max(textWidth_, line.width);
        textHeight_ = r.bottom - r.top;
        // Zero sizes are raised to 1. With ink 296 wide and a longest advance of 300, the area
        // becomes 300 wide.
        hr = field_->SetAreaSize(std::max(textWidth_, 1), std::max(textHeight_, 1));
    }
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // A check box needs both art and somewhere to keep its state; if one is missing, checkState_
    // is null and marks the dialog as having none.
    checkState_ = checkArt_.texture != nullptr ? checkState : nullptr;
    // Each opening starts unticked, whatever the caller's variable held.
    if (checkState_ != nullptr)
        *checkState_ = 0;
    const bool check = checkState_ != nullptr;
    AdvWindow::SPolyWindowDesc d;
    (void)box_[0].GetDesc(&d);  // only refuses a null output
    width_ = std::max((check ? std::max(textWidth_, checkArt_.width) : textWidth_) + 80,
                      d.frame[0] + d.frame[1] + d.frame[4]);
    // Without a check box there is 40 above and below the text. With one, the text starts at 40,
    // the check box follows 10 below it and 20 remains underneath: text 60 and art 24 high give 40
    // + 60 + 10 + 24 + 20 = 154.
    height_ = check ? textHeight_ + checkArt_.height + 70 : textHeight_ + 80;
    offsetX_ = BoxOffsetX(alignment_, width_);
    // Centres the box on the anchor. The minus applies before the division, which truncates toward
    // zero, so a height of 141 gives -70.
    offsetY_ = -height_ / 2;
    hover_ = -1;
    // The box position is added for the text field, whereas the button below is placed relative to
    // the panel.
    if (Failed(hr = field_->SetPosition(GetBoxX() + (width_ - textWidth_) / 2, GetBoxY() + 40)))
        return ReportFailedCall(SRCLOC, hr);
    panel_ = CreatePanel(itemId, 0, this, &MessageDialogProc);
    if (panel_ == nullptr)
        return E_FAIL;
    (void)panel_->SetPosition(GetBoxX(), GetBoxY());  // refused only for the root
    const std::uint32_t links[4] = {kNoLink, kNoLink, kNoLink, kNoLink};
    // The item is created even without a check box, then with flags 21 in place of 5, so
    // checkItem_ is non-null after a successful Open.
    checkItem_ = CreateButton(panel_, 0, check ? 5u : 21u, HalfUp(width_) - checkArt_.width / 2,
                              textHeight_ + 50, checkArt_.width, checkArt_.height, links, this);
    if (checkItem_ == nullptr)
        return E_FAIL;
    // Reached only when the steps above succeeded; a failed Open does not set state_ to 1.
    node_ = node;
    mouseFlag_ = mouseFlag;
    fade_ = {};
    state_ = 1;
    return S_OK;
}

// Cancel and decide dismiss at once, whether or not the check box has the focus. A click counts
// only while hover_ is -1 and takes at least two calls: one sees the press and sets kMousePressed,
// a later one finds the buttons released and dismisses.
HRESULT CTWork_MessageDialog::OnWaiting() {
    constexpr std::uint32_t kButtons = input_cmd::kLeftClick | input_cmd::kRightClick;
    const ISkipStateHost& in = SkipStateHost();
    bool dismiss = in.IsPressed(input_cmd::kCancel);
    if (!dismiss) {
        if (hover_ == -1) {
            if ((status_ & kMousePressed) != 0)
                dismiss = !in.IsHeld(kButtons);
            else if (in.IsPressed(kButtons))
                status_ |= kMousePressed;
        }
        dismiss = dismiss || in.IsPressed(input_cmd::kDecide);
    }
    if (!dismiss)
        return S_OK;
    if (mouseFlag_ != nullptr)
        *mouseFlag_ = in.IsPressed(kButtons) ? 1 : 0;
    return SetState(5);
}

std::int32_t CTWork_MessageDialog::OnNotify(const GsUIF::SNotify& n) {
    if (n.item == nullptr || n.item != checkItem_)
        return 0;
    switch (n.code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            checkVisual_ = 1;
            hover_ = n.item->GetId();
            RequestSound(0);
            break;
        case GsUIF::kNotifyPressed:
            checkVisual_ = 2;
            break;
        // The pointer leaving resets the look but not hover_, so until kNotifyFocusLost arrives a
        // click still does not dismiss the notice.
        case GsUIF::kNotifyPointerOff:
            checkVisual_ = 0;
            break;
        case GsUIF::kNotifyFocusLost:
            checkVisual_ = 0;
            hover_ = -1;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            checkVisual_ = 1;
            // The caller's variable is written directly, so it is current at once and not just
            // after closing. A non-zero value counts as ticked.
            if (checkState_ != nullptr) {
                *checkState_ = *checkState_ != 0 ? 0 : 1;
                RequestSound(1);
            }
            break;
        default:
            break;
    }
    return 0;
}

HRESULT CTWork_MessageDialog::DrawContents() {
    if ((status_ & (kBoxReady | kFieldReady)) != (kBoxReady | kFieldReady))
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    const std::int32_t a = fade_.alpha;
    HRESULT hr = DrawBox(box_, GetBoxX(), GetBoxY(), width_, height_, a, fade_.scale);
    // Scales the text alpha by the fade: 255 at a fade of 128 draws at 128.
    if (Succeeded(hr))
        hr = field_->Draw(static_cast<std::uint16_t>(textAlpha_ * a / 255));
    if (Succeeded(hr) && checkState_ != nullptr)
        hr = DrawCheckBox(checkArt_, *checkState_ != 0, checkVisual_, checkItem_->GetAbsoluteX(),
                          checkItem_->GetAbsoluteY(), a);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CreateMessageDialog(CTaskInfo** slot, CTaskInfo* parent, const SMessageDialogParam& p) {
    return CreateDialogBody<CTWork_MessageDialog>(slot, parent, p.movePriority, p.drawPriority, p);
}

// Wrappers.

namespace {

// The first failure ends the sequence and is returned, so a field that failed to initialise is not
// added to the cache.
HRESULT PrepareField(CTextFieldCharTextureBuffer* cache, CTextField* field) {
    const std::uint32_t page = 512;
    HRESULT hr = cache->CreateTextures(&g_Graphics, 1, &page);
    if (Succeeded(hr))
        hr = field->Initialize(&g_Graphics, &GsUIF::g_UIControl, nullptr, kWrapperLinkId);
    if (Succeeded(hr))
        hr = cache->AddField(field);
    return hr;
}

// The result points into message and at the field instead of copying them, so both must outlive
// its use; the callers pass members of the wrapper.
SMessageDialogParam WrapperParam(const std::string& message, CTextField* field, std::uint32_t kind,
                                 std::int32_t* checkState, std::uint32_t confirmKind,
                                 char* mouseFlag, std::uint32_t flags) {
    SMessageDialogParam p = DefaultMessageDialogParam();
    p.anchorX = kAnchorX;
    p.anchorY = kAnchorY;
    p.alignment = 1;
    p.kind = kind;
    p.message = message.c_str();
    p.field = field;
    p.movePriority = 10;
    p.itemId = kWrapperItemId;
    // Kinds up to 17 can carry the check box, 18 and above cannot.
    p.checkState = confirmKind <= 17 ? checkState : nullptr;
    p.mouseFlag = mouseFlag;
    p.flags = flags;
    return p;
}

}  // namespace

HRESULT CTWork_MessageDialogEs::CreateBody(CTaskInfo* task) {
    SMessageDialogParam p =
        WrapperParam(message, &field, kind, &checkState, confirmKind, mouseFlag, flags);
    p.drawPriority = drawPriority;
    const HRESULT hr = PrepareField(&cache, &field);
    return Succeeded(hr) ? CreateMessageDialog(&body, task, p) : hr;
}

HRESULT CTWork_MessageDialogInter::CreateBody(CTaskInfo* task) {
    SMessageDialogParam p =
        WrapperParam(message, &field, 0, &checkState, confirmKind, &mouseFlag, 0);
    p.drawPriority = 10;
    const HRESULT hr = PrepareField(&cache, &field);
    return Succeeded(hr) ? CreateMessageDialog(&body, task, p) : hr;
}

// Passes on the wrapper's copy, which is still 0 if the dialog wrote nothing. The caller's pointer
// must be valid at this moment.
void CTWork_MessageDialogInter::OnBodyGone() {
    if (callerMouseFlag != nullptr)
        *callerMouseFlag = mouseFlag;
}

HRESULT CreateMessageDialogEs(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                              std::uint32_t drawPriority, char* mouseFlag, const char* message,
                              std::uint32_t confirmKind, std::uint32_t kind, std::uint32_t flags) {
    if (kind >= kMessageDialogKinds) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // S_FALSE is a success code, so a caller that tests just for failure cannot tell that no
    // dialog was made; slot is left untouched.
    if (!g_SystemInf.IsConfirm(confirmKind))
        return S_FALSE;
    CTaskInfo* node = nullptr;
    auto* w = CreateTaskWithWork<CTWork_MessageDialogEs>(slot, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    // Filled in before StartDialogEs, because CreateBody reads these to build the dialog.
    w->mouseFlag = mouseFlag;
    w->confirmKind = confirmKind;
    w->drawPriority = drawPriority;
    w->kind = kind;
    w->flags = flags;
    w->message = message != nullptr ? message : "";
    StartDialogEs(node, parent, movePriority, drawPriority);
    return S_OK;
}

HRESULT CreateMessageDialogInter(CTaskInfo** slot, char* mouseFlag, const char* message,
                                 std::uint32_t confirmKind) {
    // A pending root task is refused before anything else. With the kind switched off, even a null
    // message returns S_FALSE; with it on, null is an error here, where CreateMessageDialogEs
    // shows an empty text.
    if (GetPendingRootTask() != nullptr)
        return ReportErrorHr(SRCLOC, HR_BUSY);
    if (!g_SystemInf.IsConfirm(confirmKind))
        return S_FALSE;
    if (message == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = nullptr;
    auto* w = CreateTaskWithWork<CTWork_MessageDialogInter>(slot, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    w->callerMouseFlag = mouseFlag;
    w->confirmKind = confirmKind;
    w->message = message;
    return StartDialogInter(node, w);
}

}  // namespace talvenia::engine
