/*
 * Asks a yes or no question in a box sized to its text and writes the answer to the caller's
 * variable. The creation functions start a wrapper task whose CreateBody fills an
 * SQueryDialogParam and creates the dialog; Setup then prepares windows and text fields and ends
 * in Open, which measures, places and creates the buttons. Button notifications reach OnNotify and
 * cancel is polled in OnWaiting, and both finish through Answer. The buttons' looks are shared
 * state: SetVisual changes them and DrawContents reads them at each draw.
 */
#include "engine/dialog/QueryDialog.h"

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

// Used when a label pointer is null; an empty label is not replaced.
constexpr const char* kYesLabel = "\x82\xcd\x82\xa2";         // はい
constexpr const char* kNoLabel = "\x82\xa2\x82\xa2\x82\xa6";  // いいえ
constexpr std::uint16_t kWrapperItemId = 120;

CTWork_QueryDialog* BodyOf(GsUIF::CItem* item) {
    return static_cast<CTWork_QueryDialog*>(item->GetOwnerData());
}

std::int32_t QueryDialogProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    if (message == GsUIF::kMsgNotify && payload != nullptr && BodyOf(item) != nullptr)
        return BodyOf(item)->OnNotify(*static_cast<const GsUIF::SNotify*>(payload));
    return GsUIF::ItemFormProc(item, message, payload, user);
}

// A failed measurement counts as 0, so such a label asks for a button of just the 100 padding.
std::int32_t LabelWidth(CTextField* field) {
    gpu::Rect r;
    return Succeeded(field->GetBoundingRect(&r, false)) ? r.right - r.left : 0;
}

}  // namespace

SQueryDialogParam DefaultQueryDialogParam() {
    SQueryDialogParam p;
    p.boxDescs = QueryDialogBoxDescs();
    p.buttonDescs = QueryDialogButtonDescs();
    p.checkBox = DefaultCheckBoxArt();
    return p;
}

// Indexed by a button's visual: 0 idle, 1 focused and 2 pressed or chosen, which share a colour,
// and 3 with about half the alpha.
CTWork_QueryDialog::CTWork_QueryDialog() {
    const SLabelColour colours[4] = {
        {0xFFFFFF, 255}, {0x80FFFF, 255}, {0x80FFFF, 255}, {0xFFFFFF, 128}};
    std::copy(std::begin(colours), std::end(colours), colours_);
}

CTWork_QueryDialog::~CTWork_QueryDialog() {
    ReleaseItems();
}

HRESULT CTWork_QueryDialog::Setup(CTaskInfo* node, const SQueryDialogParam& p) {
    if (p.boxDescs == nullptr || p.buttonDescs == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    for (int i = 0; i < 2; ++i) {
        if (const HRESULT hr = box_[i].Initialize(&p.boxDescs[i]); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (const HRESULT hr = button_[i].Initialize(&p.buttonDescs[i]); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    status_ |= kBoxReady | kButtonsReady;
    if (const HRESULT hr = CheckCheckBoxArt(p.checkBox); Failed(hr))
        return hr;
    checkArt_ = p.checkBox;
    alignment_ = p.alignment;
    // A page size makes the dialog build its own cache and fields; otherwise the caller lends
    // three. Either way fields_ holds message, yes and no in that order, and the other methods
    // reach a button's label as fields_[1 + button].
    if (p.glyphPageSize != 0) {
        HRESULT hr = cache_.CreateTextures(&g_Graphics, 1, &p.glyphPageSize);
        for (int i = 0; Succeeded(hr) && i < 3; ++i) {
            hr = ownFields_[i].Initialize(&g_Graphics, nullptr, nullptr, 0);
            if (Succeeded(hr))
                hr = cache_.AddField(&ownFields_[i]);
            fields_[i] = &ownFields_[i];
        }
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    } else {
        fields_[0] = p.messageField;
        fields_[1] = p.yesField;
        fields_[2] = p.noField;
        if (fields_[0] == nullptr || fields_[1] == nullptr || fields_[2] == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_INVALIDARG;
        }
    }
    messageColour_ = 0xFFFFFF;
    messageAlpha_ = 255;
    status_ |= kTextsReady;
    if ((p.flags & queryflag::kNoOpenSound) == 0)
        RequestSound(3);
    return Open(node, p.message, p.yesLabel ? p.yesLabel : kYesLabel,
                p.noLabel ? p.noLabel : kNoLabel, p.result, p.mouseFlag, p.checkState, p.itemId,
                p.flags);
}

HRESULT CTWork_QueryDialog::Open(CTaskInfo* node, const char* message, const char* yes,
                                 const char* no, std::int32_t* result, char* mouseFlag,
                                 std::int32_t* checkState, std::uint16_t itemId,
                                 std::uint32_t flags) {
    if (node == nullptr || message == nullptr || result == nullptr || yes == nullptr ||
        no == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    constexpr std::uint32_t kReady = kBoxReady | kButtonsReady | kTextsReady;
    if ((status_ & kReady) != kReady)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    HRESULT hr = PushLayer();
    if (Failed(hr))
        return hr;
    hr = LayoutText(fields_[0], message, messageColour_, kAlignCentre);
    if (Succeeded(hr))
        hr = LayoutText(fields_[1], yes, colours_[0].colour, kAlignLeft);
    if (Succeeded(hr))
        hr = LayoutText(fields_[2], no, colours_[0].colour, kAlignLeft);
    gpu::Rect m;
    if (Succeeded(hr))
        hr = fields_[0]->GetBoundingRect(&m, false);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    messageRight_ = m.right;
    messageBottom_ = m.bottom;
    labelWidth_[0] = LabelWidth(fields_[1]);
    labelWidth_[1] = LabelWidth(fields_[2]);

    checkState_ = checkArt_.texture != nullptr ? checkState : nullptr;
    if (checkState_ != nullptr)
        *checkState_ = 0;
    mouseFlag_ = mouseFlag;
    // The flag is read as well as written: a non-zero value on entry tells OnOpened not to give a
    // button the focus.
    mouseOnEntry_ = mouseFlag != nullptr && *mouseFlag != 0;

    // Both buttons take the width of the wider label plus 100, with 20 between them. Labels of 40
    // and 60 give bw = 160, a content width of at least 340 and a box of at least 420.
    const std::int32_t bw = std::max(labelWidth_[0] + 100, labelWidth_[1] + 100);
    std::int32_t w = std::max(messageRight_, 2 * bw + 20);
    if (checkState_ != nullptr)
        w = std::max(w, checkArt_.width);
    AdvWindow::SPolyWindowDesc d;
    (void)box_[0].GetDesc(&d);  // only refuses a null output
    width_ = std::max(w + 80, d.frame[0] + d.frame[1] + d.frame[4]);
    // The check box adds its height and a gap of 4. This moves the buttons down by the same
    // amount, so it sits where the button row would otherwise start. A message bottom of 60 gives
    // 178, or 206 with art 24 high.
    height_ = messageBottom_ + 118 + (checkState_ != nullptr ? checkArt_.height + 4 : 0);
    buttons_[kYes].width = buttons_[kNo].width = bw;
    buttons_[kCheck].width = checkArt_.width;
    offsetX_ = BoxOffsetX(alignment_, width_);
    offsetY_ = -height_ / 2;
    if (Failed(hr = fields_[0]->SetPosition(0, GetBoxY() + 40)))
        return ReportFailedCall(SRCLOC, hr);
    // The label positions below are taken from the items' absolute positions, so the items must
    // exist first.
    if (Failed(hr = CreateItems(itemId)))
        return hr;
    for (int i = 0; i < 2; ++i) {
        const GsUIF::CItem* it = buttons_[i].item;
        // Centres the label in its button: at a width of 160, a label of 40 starts 60 in.
        const std::int32_t x = it->GetAbsoluteX() + bw / 2 - labelWidth_[i] / 2;
        if (Failed(hr = fields_[1 + i]->SetPosition(x, it->GetAbsoluteY() + 8)))
            return ReportFailedCall(SRCLOC, hr);
    }
    result_ = result;
    node_ = node;
    flags_ = flags;
    fade_ = {};
    state_ = 1;
    return S_OK;
}

// Works from width_, height_, the button widths and checkState_, so Open must have set them. Ids
// are the indices into places and OnNotify turns them back into buttons, so the order has to match
// the Button values.
HRESULT CTWork_QueryDialog::CreateItems(std::uint16_t itemId) {
    panel_ = CreatePanel(itemId, 0, this, &QueryDialogProc);
    if (panel_ == nullptr)
        return E_FAIL;
    panel_->SetEnable(false);
    (void)panel_->SetPosition(GetBoxX(), GetBoxY());  // refused only for the root
    const std::int32_t c = HalfUp(width_);
    const std::int32_t by = height_ - kButtonHeight - 20;
    const std::int32_t bw = buttons_[kYes].width;
    const std::int32_t cw = checkArt_.width, ch = checkArt_.height;
    const std::uint32_t checkFlags = checkState_ != nullptr ? 5u : 21u;
    struct SPlace {
        std::uint32_t flags;
        std::int32_t x, y, w, h;
        std::uint32_t links[4];
    } const places[3] = {
        {5, c - bw - 10, by, bw, kButtonHeight, {2, 2, 1, 1}},
        {5, c + 10, by, bw, kButtonHeight, {2, 2, 0, 0}},
        {checkFlags, c - cw / 2, by - ch - 4, cw, ch, {1, 1, 0, 1}},
    };
    for (std::uint16_t i = 0; i < 3; ++i) {
        const SPlace& p = places[i];
        buttons_[i].item = CreateButton(panel_, i, p.flags, p.x, p.y, p.w, p.h, p.links, this);
        if (buttons_[i].item == nullptr)
            return E_FAIL;
    }
    return S_OK;
}

// Both the buttons and cancel end here, with 1 for yes, 0 for no and -1 for a cancel that is told
// apart from no. Disabling the panel keeps the buttons from giving a second answer after the
// first.
HRESULT CTWork_QueryDialog::Answer(std::int32_t value) {
    if (result_ != nullptr)
        *result_ = value;
    if (panel_ != nullptr)
        panel_->SetEnable(false);
    return SetState(5);
}

// The default button gets the focus only if the setting is on and the mouse flag was clear on
// entry. If both focus flags are given, kFocusYes wins.
void CTWork_QueryDialog::OnOpened() {
    if (g_SystemInf.GetAutoSelectDefault() && !mouseOnEntry_) {
        if ((flags_ & queryflag::kFocusYes) != 0)
            // False only for a disabled button: no focus then.
            (void)buttons_[kYes].item->SetFocus(false);
        else if ((flags_ & queryflag::kFocusNo) != 0)
            (void)buttons_[kNo].item->SetFocus(false);  // as above
    }
}

// Just cancel is polled here; the buttons answer through OnNotify. Without kCancelAnswers the
// input is ignored, and with it a cancel counts as no unless kCancelIsMinusOne is set.
HRESULT CTWork_QueryDialog::OnWaiting() {
    constexpr std::uint32_t kCancelMask = input_cmd::kCancel | input_cmd::kRightClick;
    if ((flags_ & queryflag::kCancelAnswers) == 0 || !SkipStateHost().IsPressed(kCancelMask))
        return S_OK;
    if (mouseFlag_ != nullptr)
        *mouseFlag_ = SkipStateHost().IsPressed(input_cmd::kRightClick) ? 1 : 0;
    const bool minusOne = (flags_ & queryflag::kCancelIsMinusOne) != 0;
    const HRESULT hr = Answer(minusOne ? -1 : 0);
    // The looks follow the answer: a cancel that means no shows the no button as chosen, while one
    // that gives -1 shows neither.
    SetVisual(kYes, 0);
    SetVisual(kNo, minusOne ? 0 : 2);
    RequestSound(2);
    return hr;
}

// The colour is put into the label when the look changes, whereas its alpha is applied at each
// draw. The check box is left out because it has no text field.
void CTWork_QueryDialog::SetVisual(Button b, std::int32_t visual) {
    buttons_[b].visual = visual;
    if (b != kCheck && fields_[1 + b] != nullptr)
        (void)SetTextColour(fields_[1 + b], colours_[visual & 7].colour);  // a text always takes it
}

std::int32_t CTWork_QueryDialog::OnNotify(const GsUIF::SNotify& n) {
    if (n.item == nullptr || n.item->GetId() > kCheck)
        return 0;
    const auto b = static_cast<Button>(n.item->GetId());
    switch (n.code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            SetVisual(b, 1);
            RequestSound(0);
            break;
        case GsUIF::kNotifyPressed:
            SetVisual(b, 2);
            break;
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            SetVisual(b, 0);
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            SetVisual(b, 2);
            // A pointer click reports 1 and the decide input 0, also when it was the check box
            // that was used.
            if (mouseFlag_ != nullptr)
                *mouseFlag_ = n.code == GsUIF::kNotifyClicked ? 1 : 0;
            // The check box toggles and leaves the dialog open; yes and no finish it.
            if (b == kCheck) {
                if (checkState_ != nullptr) {
                    *checkState_ = *checkState_ != 0 ? 0 : 1;
                    RequestSound(1);
                }
            } else {
                (void)Answer(b == kYes ? 1 : 0);  // a state in range
                RequestSound(1);
            }
            break;
        default:
            break;
    }
    return 0;
}

HRESULT CTWork_QueryDialog::DrawContents() {
    constexpr std::uint32_t kReady = kBoxReady | kButtonsReady | kTextsReady;
    if ((status_ & kReady) != kReady)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    const std::int32_t a = fade_.alpha;
    HRESULT hr = DrawBox(box_, GetBoxX(), GetBoxY(), width_, height_, a, fade_.scale);
    if (Succeeded(hr))
        hr = fields_[0]->Draw(static_cast<std::uint16_t>(messageAlpha_ * a / 255));
    const SButton& check = buttons_[kCheck];
    if (Succeeded(hr) && checkState_ != nullptr)
        hr = DrawCheckBox(checkArt_, *checkState_ != 0, check.visual, check.item->GetAbsoluteX(),
                          check.item->GetAbsoluteY(), a);
    // The two windows in button_ serve both buttons, so status, size, opacity and position are set
    // again before each draw. A failure skips the remaining draws and is reported at the end.
    for (const Button b : {kNo, kYes}) {
        const SButton& r = buttons_[b];
        for (int i = 0; Succeeded(hr) && i < 2; ++i) {
            AdvWindow::CPolyWindow& l = button_[i];
            (void)l.SetStatus(static_cast<std::uint32_t>(r.visual));  // 0..3 of 8
            l.SetSize(r.width, kButtonHeight);
            l.SetOpacity(i == 0 ? WindowLayerOpacity(a) : static_cast<std::uint32_t>(a));
            l.SetPosition(r.item->GetAbsoluteX(), r.item->GetAbsoluteY());
            hr = l.Draw(&g_Graphics, nullptr);
        }
        if (Succeeded(hr))
            hr = fields_[1 + b]->Draw(
                static_cast<std::uint16_t>(colours_[r.visual & 7].alpha * a / 255));
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CreateQueryDialog(CTaskInfo** slot, CTaskInfo* parent, const SQueryDialogParam& p) {
    return CreateDialogBody<CTWork_QueryDialog>(slot, parent, p.movePriority, p.drawPriority, p);
}

// Wrappers.

namespace {

// The parameters point into ask instead of copying its strings, so ask must outlive their use; the
// callers pass a member of the wrapper. Where the text fields come from is left for them to fill
// in.
SQueryDialogParam WrapperParam(const SQueryAsk& ask, std::int32_t* checkState,
                               std::uint32_t confirmKind) {
    SQueryDialogParam p = DefaultQueryDialogParam();
    p.alignment = 1;
    p.message = ask.message.c_str();
    p.yesLabel = ask.yes.c_str();
    p.noLabel = ask.no.c_str();
    p.movePriority = 10;
    p.itemId = kWrapperItemId;
    p.result = ask.result;
    p.mouseFlag = ask.mouseFlag;
    p.flags = ask.flags;
    p.checkState = confirmKind <= 17 ? checkState : nullptr;
    return p;
}

// message must not be null, as it is turned into a string directly: one caller substitutes an
// empty text and the other refuses null first. The labels may be null.
SQueryAsk Ask(std::int32_t* result, char* mouseFlag, std::uint32_t flags, const char* message,
              const char* yes, const char* no) {
    return {result, mouseFlag, flags, message, yes ? yes : kYesLabel, no ? no : kNoLabel};
}

}  // namespace

HRESULT CTWork_QueryDialogEs::CreateBody(CTaskInfo* task) {
    SQueryDialogParam p = WrapperParam(ask, &checkState, confirmKind);
    p.glyphPageSize = 256;
    p.drawPriority = drawPriority;
    return CreateQueryDialog(&body, task, p);
}

HRESULT CTaskWork_QueryDialogInter::CreateBody(CTaskInfo* task) {
    const std::uint32_t page = 512;
    HRESULT hr = cache.CreateTextures(&g_Graphics, 1, &page);
    // After a failure the loop runs on without doing anything more, so hr keeps the first error
    // and no dialog is created.
    for (CTextField& f : fields) {
        if (Succeeded(hr))
            hr = f.Initialize(&g_Graphics, nullptr, nullptr, 0);
        if (Succeeded(hr))
            hr = cache.AddField(&f);
    }
    SQueryDialogParam p = WrapperParam(ask, &checkState, confirmKind);
    p.messageField = &fields[0];
    p.yesField = &fields[1];
    p.noField = &fields[2];
    p.drawPriority = 10;
    return Succeeded(hr) ? CreateQueryDialog(&body, task, p) : hr;
}

HRESULT CreateQueryDialogEs(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            std::uint32_t drawPriority, std::int32_t* result, char* mouseFlag,
                            const char* message, const char* yes, const char* no,
                            std::uint32_t flags, std::uint32_t confirmKind) {
    if (result == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // With the kind switched off *result is left as it was, so the caller has to treat S_FALSE as
    // a case of its own.
    if (!g_SystemInf.IsConfirm(confirmKind))
        return S_FALSE;
    CTaskInfo* node = nullptr;
    auto* w = CreateTaskWithWork<CTWork_QueryDialogEs>(slot, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    // The strings are copied into the work, but result and mouseFlag remain the caller's variables
    // and must outlive the dialog.
    w->ask = Ask(result, mouseFlag, flags, message ? message : "", yes, no);
    w->confirmKind = confirmKind;
    w->drawPriority = drawPriority;
    StartDialogEs(node, parent, movePriority, drawPriority);
    return S_OK;
}

// The first argument is ignored and no slot is filled, so the caller gets no handle to the task.
// Null pointers are tested only once the kind is known to be on; with it off they return S_FALSE
// too.
HRESULT CreateQueryDialogInter(void*, std::int32_t* result, char* mouseFlag, const char* message,
                               const char* yes, const char* no, std::uint32_t flags,
                               std::uint32_t confirmKind) {
    if (GetPendingRootTask() != nullptr)
        return ReportErrorHr(SRCLOC, HR_BUSY);
    if (!g_SystemInf.IsConfirm(confirmKind))
        return S_FALSE;
    if (result == nullptr || message == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = nullptr;
    auto* w = CreateTaskWithWork<CTaskWork_QueryDialogInter>(nullptr, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    w->ask = Ask(result, mouseFlag, flags, message, yes, no);
    w->confirmKind = confirmKind;
    return StartDialogInter(node, w);
}

}  // namespace talvenia::engine
