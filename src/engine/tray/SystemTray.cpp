/*
 * Runs the tray of eight buttons as a task: it turns widget clicks and hot keys into action codes,
 * fades the panel in and out, and draws it. Setup builds the widgets, whose messages reach
 * OnNotify through PanelProc and are merely recorded there as hover_ and clicked_. Poll later
 * turns the record into an action and offers it to the parent task, which may consume it.
 * GetAction and Step share polled_, so the input of a frame is evaluated by whichever comes first,
 * and Step ends the frame. The tray texture is shared by the whole module and must be loaded
 * before a tray is created.
 */
#include "engine/tray/SystemTray.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/Load4ag.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/PopupMenu.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFHelpers.h"
#include "engine/ui/UIFItem.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine {

using GsUIF::CItem;

namespace {

struct SCell {
    std::int32_t u, v;
};

// A button: item rectangle relative to the tray corner, draw offset, cell
// size, cells Ready, Select, Hold, Disable, enable-mask bit. The on look
// uses the same cells, except for the pin (kPinOnCells).
struct SButtonSpec {
    struct SRect {
        std::int32_t x, y, w, h;
    } rect;
    SCell draw;
    SCell size;
    SCell cells[4];
    std::uint32_t maskBit;
};

// Rows are indexed by button id, not by screen order; kOrder gives that. The last row has mask bit
// 0, so SetButtons passes it over and no mask can switch it off.
constexpr SButtonSpec kButtons[kTrayButtonCount] = {
    {{73, 23, 53, 14}, {7, -4}, {46, 24}, {{0, 212}, {0, 237}, {0, 262}, {0, 187}}, 0x1},
    {{73, 43, 53, 14}, {9, -6}, {44, 30}, {{47, 218}, {47, 249}, {47, 280}, {47, 187}}, 0x2},
    {{73, 62, 53, 14}, {8, -5}, {44, 29}, {{92, 217}, {92, 247}, {92, 277}, {92, 187}}, 0x4},
    {{73, 83, 53, 14}, {9, -5}, {44, 25}, {{137, 213}, {137, 239}, {137, 265}, {137, 187}}, 0x8},
    {{73, 105, 53, 14}, {7, -6}, {46, 26}, {{182, 214}, {182, 241}, {182, 268}, {182, 187}}, 0x10},
    {{73, 124, 53, 14}, {-7, -6}, {64, 29}, {{229, 217}, {229, 247}, {229, 277}, {229, 187}}, 0x80},
    {{103, 168, 23, 17}, {-2, -3}, {22, 23}, {{182, 24}, {182, 48}, {182, 72}, {182, 0}}, 0x100},
    {{70, 149, 56, 14}, {-1, -3}, {56, 17}, {{126, 85}, {126, 102}, {126, 119}, {126, 68}}, 0},
};
constexpr SCell kPinOnCells[4] = {{126, 17}, {126, 34}, {126, 51}, {126, 0}};

// Keyboard navigation and the first focus.
constexpr std::int32_t kOrder[kTrayButtonCount] = {0, 1, 2, 3, 4, 5, 7, 6};

// Hot keys (input bits) and the middle mouse button.
constexpr std::uint32_t kKeyAuto = 0x4000, kKeySkip = 0x2000, kKeyHistory = 0x8000,
                        kKeySave = 0x100000, kKeyLoad = 0x200000, kKeySettings = 0x80000,
                        kKeyHide = 0x10000;

// The hover area is wider than the buttons: they span x 70 to 126 and y 23 to 185 of the tray, the
// area x 30 to 136 and y -10 to 195, so the tray shows before the pointer reaches a button.
constexpr std::int32_t kHoverLeft = CTWork_SystemTray::kX + 30;
constexpr std::int32_t kHoverTop = CTWork_SystemTray::kY - 10;
constexpr std::int32_t kHoverWidth = 106, kHoverHeight = 205;

// The video texture is filled from the system texture. A non-null g_TrayVideo means that the whole
// load succeeded, which Setup and LoadSystemTrayTexture rely on.
CSTexture g_TraySystem;
CVTexture* g_TrayVideo = nullptr;
TraySoundFunc g_Sound = nullptr;

void PlaySound(std::int32_t index) {
    (void)(g_Sound != nullptr ? g_Sound(index) : RequestSystemSe(index));  // best effort
}

// The action a clicked button gives; the pairs take the pointer's code.
std::int32_t ClickAction(std::int32_t button, bool byPointer) {
    // Adding 1 gives the ByPointer code, so each such constant must stay its key code plus one, or
    // the comparisons in ComputeAction no longer match.
    const std::int32_t pointer = byPointer ? 1 : 0;
    switch (button) {
        case kTrayAuto:
            return tray_action::kAuto;
        case kTraySkip:
            return tray_action::kSkip;
        case kTrayHistory:
            return tray_action::kHistory + pointer;
        case kTraySave:
            return tray_action::kSave + pointer;
        case kTrayLoad:
            return tray_action::kLoad + pointer;
        case kTraySettings:
            return tray_action::kSettings + pointer;
        case kTrayHideWindows:
            return tray_action::kHideWindows;
        case kTrayPin:
            return tray_action::kPin;
        default:
            return tray_action::kNone;
    }
}

// Navigation kinds (bits 8-11) to the directions the owner hears.
std::uint32_t DirectionOf(std::uint32_t kind) {
    // The low byte is ignored: a kind of 0x2xx gives 32 whatever its lower bits are. Kinds from
    // 0x400 up give 0, no direction.
    switch (kind & 0xF00) {
        case 0x000:
            return 8;
        case 0x100:
            return 16;
        case 0x200:
            return 32;
        case 0x300:
            return 64;
        default:
            return 0;
    }
}

// Layer 0 keeps an all-zero frame and layer 1 gets one of the full tray size; Draw gives the two
// different opacities.
AdvWindow::SPolyWindowDesc LayerDesc(bool panel, CTexture* texture) {
    AdvWindow::SPolyWindowDesc d{};
    if (panel) {
        d.frame[0] = CTWork_SystemTray::kWidth;
        d.frame[2] = CTWork_SystemTray::kHeight;
    }
    for (AdvWindow::SPolyWindowPart& p : d.parts)
        p = {0, 0, 17};
    d.texture = texture;
    return d;
}

}  // namespace

CTWork_SystemTray::CTWork_SystemTray() {
    // Starts without a pending click, so the first poll cannot act on a leftover id.
    ForgetClickedButton();
    for (std::int32_t i = 0; i < kTrayButtonCount; ++i)
        buttons_[i].id = i;
}

// The widgets go first, because they hold pointers to this object and to its buttons_.
CTWork_SystemTray::~CTWork_SystemTray() {
    DestroyPanel();
    for (AdvWindow::CPolyWindow& layer : layers_)
        layer.Release();
    sprites_.Destroy();
}

// Also the first step of Setup, so a second Setup replaces the old widgets. Without a panel it
// just clears the pointers.
void CTWork_SystemTray::DestroyPanel() {
    // While this is set, PanelProc passes every message to the default handler, so messages sent
    // during the destruction do not change hover_ or clicked_.
    dying_ = true;
    if (panel_ != nullptr && control_ != nullptr)
        (void)control_->DestroyItem(panel_);  // an item already gone is no fault here
    panel_ = nullptr;
    // The buttons were created under the panel and must not be used after it; Draw, SetButtons and
    // GetEdgeItem skip null items.
    for (SButton& b : buttons_)
        b.item = nullptr;
    dying_ = false;
}

// Just save and load can be absent: bit 0x1 of saveLoad_ provides save, bit 0x2 load. A saveLoad_
// of 2 gives a tray with load but without save.
bool CTWork_SystemTray::Exists(std::int32_t button) const {
    if (button == kTraySave)
        return (saveLoad_ & 0x1) != 0;
    if (button == kTrayLoad)
        return (saveLoad_ & 0x2) != 0;
    return true;
}

// Not meant for the pin, which has no mask bit; ComputeAction handles it before any of these
// tests.
bool CTWork_SystemTray::IsUsable(std::int32_t button) const {
    return TestAnyBits(enableMask_, kButtons[button].maskBit) != 0;
}

// May be called again on the same object. A failure leaves what was built so far to the next Setup
// or the destructor; CreateSystemTray disables the task in that case.
HRESULT CTWork_SystemTray::Setup(CTaskInfo* node, GsUIF::CControl* control, std::uint16_t panelId,
                                 std::uint32_t saveLoad) {
    if (node == nullptr || control == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    DestroyPanel();
    // Has to be stored before SetButtons runs below, because Exists reads it.
    saveLoad_ = saveLoad;
    node_ = node;
    control_ = control;
    panelId_ = panelId;
    // From here on each change of the task's move or draw state runs UpdateActivity, so the panel
    // follows the task without being told by the owner.
    node->SetNotifyFunc(&NodeNotify);
    // LoadSystemTrayTexture must have succeeded before, as the layers below are given this
    // texture.
    if (g_TrayVideo == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }

    GsUIFItemDesc desc{};
    desc.id = panelId;
    desc.x = kX;
    desc.y = kY;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.ownerData = this;
    panel_ = control->CreateItem(nullptr, "Item", &desc, nullptr);
    if (panel_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    panel_->SetProc(&PanelProc);
    panel_->SetUserData(this);
    panel_->SetLayer(0);
    // Widgets are created in screen order from top to bottom, which differs from id order at the
    // end: button 7 lies at y 149, above button 6 at y 168.
    for (std::int32_t k = 0; k < kTrayButtonCount; ++k) {
        const std::int32_t id = kOrder[k];
        const SButtonSpec& s = kButtons[id];
        GsUIFItemDesc b{};
        b.id = static_cast<std::uint16_t>(id);
        b.flags = GsUIF::kFocusable | GsUIF::kGroupHead;
        b.x = s.rect.x;
        b.y = s.rect.y;
        b.width = s.rect.w;
        b.height = s.rect.h;
        // The modulo closes the ring: for k = 0 the index is (0 + 7) % 8 = 7, so up from button 0
        // leads to button 6, and down from button 6 leads back to button 0.
        b.linkUp =
            static_cast<std::uint32_t>(kOrder[(k + kTrayButtonCount - 1) % kTrayButtonCount]);
        b.linkDown = static_cast<std::uint32_t>(kOrder[(k + 1) % kTrayButtonCount]);
        // Left and right name no button of the tray; PanelProc asks the owner where the focus goes
        // when navigation finds no candidate.
        b.linkLeft = 0xFFFFFFFFu;
        b.linkRight = 0xFFFFFFFFu;
        // OnNotify gets its button back from this pointer, so buttons_ must stay in place as long
        // as the widgets live.
        b.ownerData = &buttons_[id];
        buttons_[id].visual = kReady;
        buttons_[id].item = control->CreateItem(panel_, "Button", &b, nullptr);
        if (buttons_[id].item == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const AdvWindow::SPolyWindowDesc d = LayerDesc(i == 1, g_TrayVideo);
        if (const HRESULT hr = layers_[i].Initialize(&d); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        layers_[i].SetSize(kWidth, kHeight);
    }
    if (const HRESULT hr = sprites_.Create(100); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);

    // Buttons that do not exist are never usable, whatever the mask.
    SetButtons(enableMask_);
    elapsed_ = 0;
    duration_ = 1000;
    remainder_ = 0;
    offsetX_ = offsetY_ = 0;
    transparency_ = 0;
    hover_ = -1;
    ForgetClickedButton();
    ownerDisabled_ = false;
    // With auto-hide the tray starts fully hidden and waits for the pointer. remainder_ is 0 here,
    // so its first fade-in runs the full length.
    if (g_SystemInf.IsTrayAutoHide()) {
        transparency_ = 255;
        fadeState_ = 7;
    } else {
        fadeState_ = 3;
    }
    UpdateActivity();
    return S_OK;
}

// Brings the panel's flags and enable state in line with the task and the owner's wish. Safe to
// repeat, and does nothing before the panel exists.
void CTWork_SystemTray::UpdateActivity() {
    if (panel_ == nullptr || node_ == nullptr)
        return;
    const bool active = node_->IsMoveEnabled() && node_->IsDrawEnabled();
    if (active) {
        // With auto-hide on, flag 1 is left alone, because RunFade decides then whether the tray
        // counts as hidden.
        if (!g_SystemInf.IsTrayAutoHide())
            (void)panel_->SetUserFlag1(false);  // the previous value is not needed
        (void)panel_->SetUserFlag2(true);       // the previous value is not needed
    } else {
        (void)panel_->SetUserFlag1(true);   // the previous value is not needed
        (void)panel_->SetUserFlag2(false);  // the previous value is not needed
    }
    // The owner's wish is kept apart from the task state, so a tray disabled by SetEnabled stays
    // disabled when its task is switched off and on again.
    panel_->SetEnable(active && !ownerDisabled_);
}

void CTWork_SystemTray::SetEnabled(bool enable) {
    ownerDisabled_ = !enable;
    UpdateActivity();
}

// The mask replaces the state of every button that has a bit. It is passed by value, so Setup can
// pass enableMask_ itself while the loop rewrites it.
void CTWork_SystemTray::SetButtons(std::uint32_t mask) {
    for (std::int32_t i = 0; i < kTrayButtonCount; ++i) {
        const std::uint32_t bit = kButtons[i].maskBit;
        if (bit == 0)
            continue;
        // A save or load button that the tray lacks loses its bit even if the mask has it, so its
        // hot key stays dead as well.
        const bool usable = TestAnyBits(mask, bit) != 0 && Exists(i);
        (void)SetBitsByFlag(&enableMask_, bit, usable ? 1 : 0);  // the word is updated
        if (buttons_[i].item != nullptr)
            buttons_[i].item->SetEnable(usable);
    }
}

// Changes the skip bit alone and leaves the other buttons as they are; the next SetButtons
// overrides it.
void CTWork_SystemTray::SetSkipEnabled(bool enable) {
    const std::uint32_t bit = kButtons[kTraySkip].maskBit;
    (void)SetBitsByFlag(&enableMask_, bit, enable ? 1 : 0);  // the word is updated
    if (buttons_[kTraySkip].item != nullptr)
        buttons_[kTraySkip].item->SetEnable(enable);
}

// Walks kOrder from the start, or from the end when going backwards, and returns the first button
// that can take the focus; null if none can.
CItem* CTWork_SystemTray::GetEdgeItem(bool forward) const {
    for (std::int32_t k = 0; k < kTrayButtonCount; ++k) {
        CItem* item = buttons_[kOrder[forward ? k : kTrayButtonCount - 1 - k]].item;
        if (item != nullptr && item->IsSelectable())
            return item;
    }
    return nullptr;
}

// Both flags matter. A tray faded out by auto-hide has flag 1 but keeps flag 2 while its task is
// active, so it does not count here and can still fade back in.
bool CTWork_SystemTray::IsHiddenAndInactive() const {
    return panel_ != nullptr && panel_->GetUserFlag1() && !panel_->GetUserFlag2();
}

// A focused button counts as hovering too, so a tray operated by keyboard does not fade out while
// the pointer is elsewhere.
bool CTWork_SystemTray::HoverTest() const {
    const lib::CInputPlus& in = lib::GlobalInput();
    return hover_ != -1 || GsUIF::HitsRectangle(in.MouseX(), in.MouseY(), kHoverLeft, kHoverTop,
                                                kHoverWidth, kHoverHeight);
}

// Offers a code to the parent task. S_OK leaves the action as it is, for the caller of GetAction
// to carry out; with another result the answer value decides.
HRESULT CTWork_SystemTray::NotifyOwner(std::int32_t code, std::int32_t* action) {
    TaskReport report{node_, static_cast<std::uint32_t>(code), 0};
    if (node_->NotifyParent(TaskMessage::ChildReport, &report) == S_OK)
        return S_OK;
    // The low 32 bits are read as a signed number: an answer of 0x80004005 is negative and becomes
    // a failure, while 0 or 1 means that the owner has dealt with the code.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(report.value));
    if (value < 0) {
        const HRESULT hr = MakeHResult(static_cast<std::uint32_t>(value));
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // A countdown report is a mere tick, so its answer must not swallow the action of this frame.
    if (code != tray_action::kCountdown)
        *action = tray_action::kConsumed;
    return S_OK;
}

// Works in stages: a press on the tray, the countdown, the recorded click, then the hot keys. At
// most one action code comes out, and the owner hears of it before the caller does.
HRESULT CTWork_SystemTray::ComputeAction(std::uint32_t dt, std::int32_t* action) {
    const lib::CInputPlus& in = lib::GlobalInput();
    const std::uint32_t pressed = in.KeyTriggered(0xFFFFFFFFu);
    const std::uint32_t released = in.TestMouseButtons(0xFFFFFFFFu);
    std::int32_t a = tray_action::kNone;
    // A press inside the tray rectangle is consumed even between the buttons, so it does not also
    // count as a click on what lies behind.
    if (node_->IsDrawEnabled() && (pressed & GsUIF::kCmdLeftButton) != 0 &&
        GsUIF::HitsRectangle(in.MouseX(), in.MouseY(), kX, kY, kWidth, kHeight))
        a = tray_action::kConsumed;

    // Ticks are reported just while time is left. With 20 ms left and frames of 16 ms, the first
    // leaves 4 and reports; the next sets 0 without a report.
    if (countdown_ != 0 && countdown_ > dt) {
        countdown_ -= dt;
        std::int32_t ignored = 0;
        if (const HRESULT hr = NotifyOwner(tray_action::kCountdown, &ignored); Failed(hr))
            return hr;
    } else {
        countdown_ = 0;
    }

    // The click is taken and cleared before the early returns below, so it can act once at most
    // and does not linger while the tray is inactive.
    const std::int32_t clicked = clicked_;
    const bool byPointer = clickVariant_ != 0;
    ForgetClickedButton();
    // A click whose button has lost the focus in the meantime is dropped.
    if (hover_ != -1) {
        // While the control holds the capture, for instance during a held button, the input
        // belongs to the tray; a finished click below replaces this value.
        if (control_->IsCaptured())
            a = tray_action::kConsumed;
        if (clicked != -1) {
            a = ClickAction(clicked, byPointer);
            // After a choice by key no pointer rests on the button, so the focus is given up and
            // hover_ cleared; otherwise HoverTest would keep the tray shown.
            if (!byPointer) {
                (void)control_->SetFocusItem(nullptr, false);  // giving up never fails
                hover_ = -1;
            }
        }
    }
    *action = a;
    // An inactive or disabled tray reports nothing, not even a press on its area, and its hot keys
    // are dead. A tray merely faded out by auto-hide passes this test and still obeys them.
    if (IsHiddenAndInactive() || panel_ == nullptr || panel_->IsDisabled()) {
        *action = tray_action::kNone;
        return S_OK;
    }
    const bool wheel = g_SystemInf.GetWheelOpensHistory() && SkipStateHost().GetWheelNotches() > 0;
    // Flips the stored setting; RunFade and Draw read it again each time, so nothing else needs
    // updating. The owner is told after the change.
    if (a == tray_action::kPin) {
        g_SystemInf.SetTrayAutoHide(!g_SystemInf.IsTrayAutoHide());
        return NotifyOwner(tray_action::kPin, action);
    }
    const auto key = [&](std::uint32_t bits) { return (pressed & bits) != 0; };
    // The order of the tests is the priority when several inputs arrive at once: with the hide and
    // skip keys in one frame, hide wins and skip is lost. An unusable button falls through to the
    // later tests. Menu requests come last.
    std::int32_t code = tray_action::kNone;
    if (IsUsable(kTrayHideWindows) &&
        (key(kKeyHide | GsUIF::kCmdMiddleButton) || a == tray_action::kHideWindows))
        code = tray_action::kHideWindows;
    else if (IsUsable(kTraySettings) && (key(kKeySettings) || a == tray_action::kSettings))
        code = tray_action::kSettings;
    else if (IsUsable(kTraySettings) && a == tray_action::kSettingsByPointer)
        code = tray_action::kSettingsByPointer;
    else if (IsUsable(kTraySave) && (key(kKeySave) || a == tray_action::kSave))
        code = tray_action::kSave;
    else if (IsUsable(kTraySave) && a == tray_action::kSaveByPointer)
        code = tray_action::kSaveByPointer;
    else if (IsUsable(kTrayLoad) && (key(kKeyLoad) || a == tray_action::kLoad))
        code = tray_action::kLoad;
    else if (IsUsable(kTrayLoad) && a == tray_action::kLoadByPointer)
        code = tray_action::kLoadByPointer;
    else if (IsUsable(kTrayAuto) && (key(kKeyAuto) || a == tray_action::kAuto))
        code = tray_action::kAuto;
    else if (IsUsable(kTraySkip) && (key(kKeySkip) || a == tray_action::kSkip))
        code = tray_action::kSkip;
    else if (IsUsable(kTrayHistory) && (key(kKeyHistory) || a == tray_action::kHistory))
        code = tray_action::kHistory;
    else if (IsUsable(kTrayHistory) && (a == tray_action::kHistoryByPointer || wheel))
        code = tray_action::kHistoryByPointer;
    else if (key(GsUIF::kCmdMenu))
        code = tray_action::kMenu;
    else if ((released & GsUIF::kCmdRightButton) != 0)
        code = tray_action::kMenuByRightButton;
    // Without a code the action keeps its earlier value, so a press on the tray still returns as
    // consumed.
    if (code == tray_action::kNone)
        return S_OK;
    *action = code;
    return NotifyOwner(code, action);
}

// Evaluates the input and, unless told otherwise, lets an unused advance input end skip or auto
// mode.
HRESULT CTWork_SystemTray::Poll(std::uint32_t dt, bool noClickCancel, std::int32_t* action) {
    std::int32_t a = tray_action::kNone;
    const HRESULT hr = ComputeAction(dt, &a);
    if (Failed(hr))
        return hr;
    // Just input that the tray had no use for may cancel a mode; a click on a button must not.
    if (!noClickCancel && a == tray_action::kNone) {
        ISkipStateHost& host = SkipStateHost();
        if (host.GetSkipMode() && IsAdvanceInput() && host.GetClickCancelsSkip()) {
            // The input that ends the mode is reported as consumed, so it does not advance the
            // text as well. Both modes are tested, so one input can end both.
            host.SetSkipMode(false);
            a = tray_action::kConsumed;
        }
        if (host.GetAutoMode() && IsAdvanceInput() && host.GetClickCancelsAuto()) {
            host.SetAutoMode(false);
            a = tray_action::kConsumed;
        }
    }
    *action = a;
    return S_OK;
}

// The first successful call in a frame gets the action itself. Later callers learn only whether
// there was one, so no action is carried out twice.
HRESULT CTWork_SystemTray::GetAction(std::int32_t* action, bool noClickCancel) {
    if (action == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (polled_) {
        *action = frameAction_ != tray_action::kNone ? tray_action::kConsumed : tray_action::kNone;
        return S_OK;
    }
    std::int32_t a = tray_action::kNone;
    const HRESULT hr = Poll(TheFrameTimer().GetFrameDelta(), noClickCancel, &a);
    if (Failed(hr))
        return hr;
    // Stored after success alone; when Poll fails, polled_ stays false and a later call or Step
    // tries again.
    frameAction_ = a;
    polled_ = true;
    *action = a;
    // An action left to the caller also ends the running modes if clicks are set to cancel them.
    // Auto does not end auto mode and skip does not end skip mode, as those actions concern the
    // mode itself; an action consumed by the owner changes neither.
    if (a != tray_action::kNone && a != tray_action::kConsumed) {
        ISkipStateHost& host = SkipStateHost();
        if (a != tray_action::kAuto && host.GetClickCancelsAuto())
            host.SetAutoMode(false);
        if (a != tray_action::kSkip && host.GetClickCancelsSkip())
            host.SetSkipMode(false);
    }
    return S_OK;
}

// A state machine over fadeState_: 1 and 2 fade in, 3 and 4 are shown, 5 and 6 fade out, 7 and 8
// are hidden. The odd states prepare and continue into the next one within the same call; the even
// ones do one frame's work and return.
void CTWork_SystemTray::RunFade(std::uint32_t dt) {
    const bool autoHide = g_SystemInf.IsTrayAutoHide();
    const auto hidden = [&](bool on) {
        if (panel_ != nullptr)
            (void)panel_->SetUserFlag1(on);  // the previous value is not needed
    };
    // Values between shown (0) and the targets (transparency 255).
    const auto place = [&](std::int32_t towardsTarget) {
        offsetX_ = 0;
        offsetY_ = 0;
        // The argument runs from 0 for shown to 256 for hidden: 64 gives 255 * 64 / 256 = 63, and
        // 256 gives exactly 255.
        transparency_ = 255 * towardsTarget / 256;
    };
    for (;;) {
        switch (fadeState_) {
            case 1:
                duration_ = 100;
                // Resumes from the visibility the fade-out had reached. Interrupted after 50 of
                // 200 ms, c was 64 and remainder_ 192, so this starts at 75 of 100 ms, which is
                // again 192 / 256 visible and avoids a jump.
                elapsed_ = remainder_ * 100 / 256;
                hidden(false);
                fadeState_ = 2;
                continue;
            case 2: {
                elapsed_ += static_cast<std::int32_t>(dt);
                // Clamping to the duration makes c exactly 256 in the last step, so the tray ends
                // fully opaque even after a long frame.
                const bool done = elapsed_ >= duration_;
                if (done)
                    elapsed_ = duration_;
                const std::int32_t c = elapsed_ * 256 / duration_;
                place(256 - c);
                remainder_ = 256 - c;
                if (done)
                    fadeState_ = 3;
                return;
            }
            case 3:
                duration_ = 1000;
                elapsed_ = 0;
                place(0);
                hidden(false);
                fadeState_ = 4;
                continue;
            case 4:
                // With auto-hide off the tray stays in this state, shown for good.
                if (autoHide && !HoverTest())
                    fadeState_ = 5;
                return;
            case 5:
                duration_ = 200;
                elapsed_ = 0;
                // Flag 1 is set when the fade-out begins, not when it ends.
                hidden(true);
                fadeState_ = 6;
                continue;
            case 6: {
                elapsed_ += static_cast<std::int32_t>(dt);
                if (elapsed_ >= duration_) {
                    elapsed_ = duration_;
                    fadeState_ = 7;
                }
                const std::int32_t c = elapsed_ * 256 / duration_;
                place(c);
                // Here c counts towards hidden, so the rest is the part still visible, which state
                // 1 takes as its starting point.
                remainder_ = 256 - c;
                // Comes after the test for the end, so a pointer that returns in the very last
                // frame of the fade-out still brings the tray back.
                if (!IsHiddenAndInactive() && HoverTest())
                    fadeState_ = 1;
                return;
            }
            case 7:
                duration_ = 1000;
                elapsed_ = 0;
                place(256);
                transparency_ = 255;
                hidden(true);
                fadeState_ = 8;
                continue;
            case 8:
                // A tray whose task is inactive does not react to the pointer.
                if (!IsHiddenAndInactive() && HoverTest())
                    fadeState_ = 1;
                return;
            default:
                return;
        }
    }
}

// Ends the tray's frame. If nobody called GetAction, the input is evaluated here, so the owner
// still hears of it and the countdown runs on; the resulting action is dropped.
HRESULT CTWork_SystemTray::Step(std::uint32_t dt) {
    if (!polled_) {
        std::int32_t ignored = 0;
        if (const HRESULT hr = Poll(dt, false, &ignored); Failed(hr))
            return hr;
    }
    // The fade stands still while the task is not drawn and goes on from the same point
    // afterwards.
    if (node_->IsDrawEnabled())
        RunFade(dt);
    // Opens the next frame for GetAction, so a caller that wants this frame's action has to ask
    // before Step.
    polled_ = false;
    return S_OK;
}

// Draws the two layers and then all buttons as one batch of sprites. After a failure the remaining
// drawing is skipped, but the scene is still closed.
HRESULT CTWork_SystemTray::Draw() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    HRESULT hr = g_Graphics.BeginScene();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::int32_t t = std::clamp(transparency_, 0, 255);
    const auto visible = static_cast<std::uint32_t>(255 - t);
    const std::uint32_t back = std::min<std::uint32_t>(g_SystemInf.GetWindowOpacity(), 255);
    // The first layer combines the user's window opacity with the fade, the second just fades.
    // With back 128 and visible 127 the first gets 128 * 127 / 255 = 63.
    const std::uint32_t opacity[2] = {back * visible / 255, visible};
    for (int i = 0; i < 2 && Succeeded(hr); ++i) {
        layers_[i].SetPosition(kX + offsetX_, kY + offsetY_);
        layers_[i].SetOpacity(opacity[i]);
        hr = layers_[i].Draw(&g_Graphics, nullptr);
    }
    if (Succeeded(hr))
        hr = sprites_.SetTexture(g_TrayVideo);
    if (Succeeded(hr))
        hr = sprites_.SetBlendMode(0);
    const ISkipStateHost& host = SkipStateHost();
    for (std::int32_t i = 0; i < kTrayButtonCount && Succeeded(hr); ++i) {
        SButton& b = buttons_[i];
        if (b.item == nullptr || !Exists(i))
            continue;
        bool on = false;
        if (i == kTrayAuto)
            on = host.GetAutoMode();
        else if (i == kTraySkip)
            on = host.GetSkipMode();
        else if (i == kTrayPin)
            on = !g_SystemInf.IsTrayAutoHide();
        // The on bit is renewed from the current modes for each frame and the button state beside
        // it is kept, so a mode changed elsewhere shows without a message to the tray. The pin is
        // on while auto-hide is off.
        b.visual = (b.visual & ~kOn) | (on ? kOn : 0);
        std::uint32_t state = b.visual & 0x3;
        // Overrides the drawn state alone; b.visual keeps its own, which shows again once the
        // button is usable.
        if (b.item->IsDisabled() || !b.item->IsLayerActive())
            state = kDisable;
        const SButtonSpec& s = kButtons[i];
        const SCell cell = on && i == kTrayPin ? kPinOnCells[state] : s.cells[state];
        // For button 0 in the Select state the cell {0, 237} of size 46 x 24 gives the source
        // rectangle 0, 237, 46, 261. The draw offset {7, -4} then places it relative to the item,
        // as the picture is not the same size as the clickable area.
        const gpu::Rect source{cell.u, cell.v, cell.u + s.size.u, cell.v + s.size.v};
        hr = sprites_.AddQuad(b.item->GetAbsoluteX() + offsetX_ + s.draw.u,
                              b.item->GetAbsoluteY() + offsetY_ + s.draw.v, &source,
                              static_cast<std::uint16_t>(visible));
    }
    if (Succeeded(hr))
        hr = sprites_.Draw(&g_Graphics, nullptr);
    // Must follow every successful BeginScene, so it runs whatever hr says; an earlier drawing
    // error is the one returned.
    const HRESULT ended = g_Graphics.EndScene();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(ended))
        return ReportFailedCall(SRCLOC, ended);
    return S_OK;
}

// Records what happened to a button and changes its look, but starts no action itself;
// ComputeAction picks the click up at the next poll.
std::int32_t CTWork_SystemTray::OnNotify(GsUIF::SNotify* note) {
    auto* b = note->item != nullptr ? static_cast<SButton*>(note->item->GetOwnerData()) : nullptr;
    if (b == nullptr)
        return 0;
    const auto look = [&](std::uint32_t visual) {
        b->visual = ReplaceButtonStatus(b->visual, visual);
    };
    switch (note->code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            look(kSelect);
            // Set by keyboard focus as well as by the pointer, so from here on hover_ means the
            // focused button.
            hover_ = b->id;
            break;
        case GsUIF::kNotifyPressed:
            look(kHold);
            break;
        case GsUIF::kNotifyPointerOff:
            // The pointer leaving changes just the look. hover_ stays until the focus is lost.
            look(kReady);
            break;
        case GsUIF::kNotifyFocusLost:
            look(kReady);
            hover_ = -1;
            break;
        case GsUIF::kNotifyGettingFocus:
            PlaySound(0);
            break;
        case GsUIF::kNotifyClicked:
            look(kSelect);
            clicked_ = b->id;
            // 1 marks a pointer click, 0 below a decision by key; ComputeAction chooses the action
            // code by it and gives up the focus after a key.
            clickVariant_ = 1;
            break;
        case GsUIF::kNotifyDecide:
            look(kReady);
            clicked_ = b->id;
            clickVariant_ = 0;
            break;
        case GsUIF::kNotifyCancel:
            PlaySound(2);
            return 1;
        default:
            break;
    }
    return 0;
}

std::int32_t CTWork_SystemTray::PanelProc(CItem* item, std::uint32_t message, void* payload,
                                          void* user) {
    auto* self = static_cast<CTWork_SystemTray*>(user);
    // Before the user data is set and during the destruction there is no tray to ask, so the
    // default handling applies.
    if (self == nullptr || self->dying_)
        return GsUIF::ItemFormProc(item, message, payload, user);
    switch (message) {
        case GsUIF::kMsgFocusLost:
        case GsUIF::kMsgFocusGot:
            return 0;
        case GsUIF::kMsgNotify:
            return payload != nullptr ? self->OnNotify(static_cast<GsUIF::SNotify*>(payload)) : 0;
        case GsUIF::kMsgInitialFocus:
            if (payload != nullptr) {
                auto* offer = static_cast<GsUIF::SInitialFocusPayload*>(payload);
                // Entering forwards offers the top usable button, entering backwards the bottom
                // one, or null if none can take the focus.
                offer->target = self->GetEdgeItem(offer->backwards == 0);
            }
            return 0;
        case GsUIF::kMsgNavigate:
            if (auto* nav = static_cast<GsUIF::SNavigatePayload*>(payload);
                nav != nullptr && nav->candidate == nullptr && self->node_ != nullptr) {
                STrayFocusReport report{};
                report.sender = self->node_;
                report.kind = tray_action::kFocusLeaves;
                report.value = DirectionOf(nav->kind);
                (void)self->node_->NotifyParent(TaskMessage::ChildReport,
                                                &report);  // the answer word counts
                // The owner's answer is taken as it is; if it writes none, the candidate stays
                // null.
                nav->candidate = report.answer;
                return 0;
            }
            break;
        default:
            break;
    }
    return GsUIF::ItemFormProc(item, message, payload, user);
}

// Reacts to changes of the move or draw state and ignores other codes, as well as tasks whose work
// is not a tray.
HRESULT CTWork_SystemTray::NodeNotify(CTaskInfo* task, std::uint32_t code, void*) {
    if (code != TaskMessage::MoveState && code != TaskMessage::DrawState)
        return S_OK;
    if (auto* work = task != nullptr ? dynamic_cast<CTWork_SystemTray*>(task->GetWork()) : nullptr)
        work->UpdateActivity();
    return S_OK;
}

// Reports a failed lookup itself, so the functions below just pass the result on.
HRESULT GetSystemTrayWork(CTaskInfo* node, CTWork_SystemTray** out) {
    const HRESULT hr = GetTaskWork(node, out);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

TaskResult SystemTrayMove(CTaskInfo* task) {
    return RunTaskWork<CTWork_SystemTray>(
        task, SRCLOC, [](CTWork_SystemTray& w) { return w.Step(TheFrameTimer().GetFrameDelta()); });
}

TaskResult SystemTrayDraw(CTaskInfo* task) {
    return RunTaskWork<CTWork_SystemTray>(task, SRCLOC, [](CTWork_SystemTray& w) {
        if (const HRESULT hr = w.Draw(); Failed(hr))
            ReportHResultError(SRCLOC, hr);  // a missed frame, not fatal
        return S_OK;
    });
}

// Creates the task, attaches the work, links it to the parent and then runs Setup. A panel id of 0
// is refused here, a null control by Setup.
HRESULT CreateSystemTray(CTaskInfo** slot, CTaskInfo* parent, const SSystemTrayParam* param) {
    if (param == nullptr || param->panelId == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_SystemTray> alloc;
    auto* work =
        node ? dynamic_cast<CTWork_SystemTray*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        // The task is not linked yet and can be released at once; after LinkTask a failure merely
        // disables it.
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&SystemTrayMove, nullptr);
    node->SetDrawFunc(&SystemTrayDraw, nullptr);
    node->SetMovePriority(param->movePriority);
    node->SetDrawPriority(param->drawPriority);
    LinkTask(parent, node);
    const HRESULT hr = work->Setup(node, param->control, param->panelId, param->saveLoad);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        DisableTask(node);
        return hr;
    }
    return S_OK;
}

// Loads the picture into the system texture and copies it into a new video texture. Repeated calls
// return at once while the video texture exists.
HRESULT LoadSystemTrayTexture() {
    if (g_TrayVideo != nullptr)
        return S_OK;
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, "Wnd.arc", "SystemTray.4ag", nullptr);
    if (Failed(hr)) {
        ReleaseSystemTrayTexture();
        return ReportFailedCall(SRCLOC, hr);
    }
    hr = Load4agImage(&g_TraySystem, nullptr, file.GetHandle(), 0, true, 0, 0, 0, "SystemTray.4ag",
                      nullptr, 0);
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, "Wnd.arc", "SystemTray.4ag");
    gpu::SurfaceDesc level{};
    hr = g_TraySystem.GetLevelDesc(&level);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CVTexture* video = nullptr;
    hr = g_Graphics.CreateTexture(&video, level.width, 1, 0, false, "");
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = video->AttachSystemTexture(&g_TraySystem);
    if (Succeeded(hr))
        hr = video->UpdateFromSystemTexture(true);
    if (Failed(hr)) {
        (void)g_Graphics.DeleteTexture(video);  // made just now, so known
        return ReportFailedCall(SRCLOC, hr);
    }
    // Published after the last step that can fail, so no half-filled texture becomes visible to
    // Setup.
    g_TrayVideo = video;
    return S_OK;
}

// Can be called without a loaded texture. The layers of existing trays were given this texture in
// Setup, so those trays must be gone or no longer drawn.
void ReleaseSystemTrayTexture() {
    if (g_TrayVideo != nullptr) {
        if (CGraphics* g = g_TrayVideo->GetGraphics())
            (void)g->DeleteTexture(g_TrayVideo);  // false only for a texture it does not know
        g_TrayVideo = nullptr;
    }
    g_TraySystem.Term();
}

CVTexture* GetSystemTrayTexture() {
    return g_TrayVideo;
}

// A missing node is an error here, as the caller needs an action; the setters below answer it with
// S_FALSE, which still counts as success.
HRESULT GetSystemTrayAction(CTaskInfo* node, std::int32_t* action, bool noClickCancel) {
    if (node == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NO_TASK;
    }
    CTWork_SystemTray* work = nullptr;
    HRESULT hr = GetSystemTrayWork(node, &work);
    if (Succeeded(hr))
        hr = work->GetAction(action, noClickCancel);
    return hr;
}

HRESULT SetSystemTrayEnabled(CTaskInfo* node, bool enable) {
    if (node == nullptr)
        return S_FALSE;
    CTWork_SystemTray* work = nullptr;
    const HRESULT hr = GetSystemTrayWork(node, &work);
    if (Succeeded(hr))
        work->SetEnabled(enable);
    return hr;
}

HRESULT SetSystemTrayButtons(CTaskInfo* node, std::uint32_t mask) {
    if (node == nullptr)
        return S_FALSE;
    CTWork_SystemTray* work = nullptr;
    const HRESULT hr = GetSystemTrayWork(node, &work);
    if (Succeeded(hr))
        work->SetButtons(mask);
    return hr;
}

HRESULT SetSystemTraySkipEnabled(CTaskInfo* node, bool enable) {
    if (node == nullptr)
        return S_FALSE;
    CTWork_SystemTray* work = nullptr;
    const HRESULT hr = GetSystemTrayWork(node, &work);
    if (Succeeded(hr))
        work->SetSkipEnabled(enable);
    return hr;
}

HRESULT SetSystemTrayCountdown(CTaskInfo* node, std::uint32_t ms) {
    if (node == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NO_TASK;
    }
    CTWork_SystemTray* work = nullptr;
    const HRESULT hr = GetSystemTrayWork(node, &work);
    if (Succeeded(hr))
        work->SetCountdown(ms);
    return hr;
}

bool IsSystemTrayCountdownRunning(CTaskInfo* node) {
    CTWork_SystemTray* work = nullptr;
    return node != nullptr && Succeeded(GetSystemTrayWork(node, &work)) &&
           work->IsCountdownRunning();
}

// Looks at the task's states alone; a tray switched off by SetSystemTrayEnabled still counts as
// active.
bool IsSystemTrayActive(CTaskInfo* node) {
    return node != nullptr && node->IsMoveEnabled() && node->IsDrawEnabled();
}

CItem* GetSystemTrayEdgeItem(CTaskInfo* node, bool forward) {
    CTWork_SystemTray* work = nullptr;
    return node != nullptr && Succeeded(GetSystemTrayWork(node, &work)) ? work->GetEdgeItem(forward)
                                                                        : nullptr;
}

// The node just proves that a tray exists; the texture is shared, so this affects every tray.
// g_TrayVideo stays set, so the picture comes back through ResumeSystemTrayTexture, not through
// another load.
HRESULT SuspendSystemTrayTexture(CTaskInfo* node) {
    CTWork_SystemTray* work = nullptr;
    if (const HRESULT hr = GetSystemTrayWork(node, &work); Failed(hr))
        return hr;
    if (g_TrayVideo == nullptr)
        return HR_NOT_READY;
    return g_TrayVideo->RequestTemporaryRelease();
}

HRESULT ResumeSystemTrayTexture(CTaskInfo* node) {
    CTWork_SystemTray* work = nullptr;
    if (const HRESULT hr = GetSystemTrayWork(node, &work); Failed(hr))
        return hr;
    if (g_TrayVideo == nullptr)
        return HR_NOT_READY;
    return g_TrayVideo->Restore();
}

// Null goes back to RequestSystemSe.
void SetSystemTraySoundFunc(TraySoundFunc func) {
    g_Sound = func;
}

// Clears the module's globals and those of the popup menu together. Existing trays are not
// destroyed by it.
void ResetTrayState() {
    ReleaseSystemTrayTexture();
    SetSystemTraySoundFunc(nullptr);
    GsMenu::ReleaseMenuResources();
    GsMenu::SetMenuSoundFunc(nullptr);
}

}  // namespace talvenia::engine
