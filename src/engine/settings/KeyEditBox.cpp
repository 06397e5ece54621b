/*
 * Turns one control of a dialog page into a key catcher by putting Proc in front of the control's
 * own procedure. Key messages go through KeyDown and pad inputs through PollPads, and both end in
 * Capture, which stores the binding and shows its name. Attach and Detach bracket this: the
 * procedure and the pad timer that Attach installs are taken away again by Detach.
 */
#include "engine/settings/KeyEditBox.h"

#include "engine/save/KeyNames.h"
#include "platform/input/VirtualKey.h"

namespace talvenia::engine {

namespace {
constexpr std::uint8_t kF10 = 0x79;
}  // namespace

bool CKeyEditBox::Attach(dialog::CDialog& page, int id, std::uint32_t modifierMask, PadReader pads,
                         void* padContext) {
    // Lets go of an earlier control first, so the box can be attached again; if the new control is
    // missing, the box stays detached.
    Detach();
    if (page.Item(id) == nullptr)
        return false;
    page_ = &page;
    id_ = id;
    mask_ = modifierMask;
    pads_ = pads;
    padContext_ = padContext;
    // The installed procedure holds this, so the box must stay at its address until Detach.
    previous_ = page.SetControlProc(id, [this](dialog::Control& c, std::uint32_t m, std::uint64_t w,
                                               std::intptr_t l) { return Proc(c, m, w, l); });
    if (pads_ != nullptr)
        page.SetTimer(kKeyEditPadTimer, kKeyEditPadPollMs);
    return true;
}

bool CKeyEditBox::Detach() {
    if (page_ == nullptr)
        return true;
    // pads_ tells whether Attach started the timer, so it is cleared only after this test.
    if (pads_ != nullptr)
        page_->KillTimer(kKeyEditPadTimer);
    if (page_->Item(id_) != nullptr)
        page_->SetControlProc(id_, previous_);
    page_ = nullptr;
    previous_ = nullptr;
    mask_ = 0;
    pads_ = nullptr;
    return true;
}

void CKeyEditBox::Capture(const SKeyBinding& key, bool notify) {
    // Key and text are both set before EN_CHANGE goes out, because the page's handler reads them.
    // Needs an attached box.
    key_ = key;
    char name[64];
    GetKeyName(name, sizeof name, &key_);
    dialog::Control* c = page_->Item(id_);
    c->text = name;
    if (notify)
        page_->Command(*c, dialog::EN_CHANGE);
}

void CKeyEditBox::KeyDown(std::uint8_t vk) {
    const bool isCtrl = vk == vk::kControl, isShift = vk == vk::kShift, isAlt = vk == vk::kMenu;
    // With mask 1, Ctrl followed by A captures A with ctrl_ set; with mask 0, Ctrl itself is
    // captured as the key.
    if ((isCtrl && (mask_ & 1u) != 0) || (isShift && (mask_ & 2u) != 0) ||
        (isAlt && (mask_ & 4u) != 0)) {
        (isCtrl ? ctrl_ : isShift ? shift_ : alt_) = true;
        return;
    }
    Capture(SKeyBinding::Key(vk, ctrl_, shift_, alt_), true);
}

void CKeyEditBox::PollPads() {
    if (pads_ == nullptr || page_ == nullptr || page_->Focus() != page_->Item(id_))
        return;
    for (std::uint32_t pad = 0; pad < kPadSlots; ++pad) {
        bool states[kPadInputs] = {};
        if (!pads_(padContext_, pad, states))
            continue;
        for (std::uint32_t input = 0; input < kPadInputs; ++input) {
            if (!states[input])
                continue;
            const SKeyBinding key = SKeyBinding::Pad(static_cast<std::uint8_t>(pad + 1),
                                                     static_cast<std::uint8_t>(input));
            // A held input is seen at every poll; comparing it with key_ makes it notify once. The
            // lowest pad and input win.
            if (key.code != key_.code || key.device != key_.device)
                Capture(key, true);
            return;
        }
    }
}

std::intptr_t CKeyEditBox::Proc(dialog::Control& c, std::uint32_t m, std::uint64_t w,
                                std::intptr_t l) {
    switch (m) {
        case kKeyEditSetKey:
            // Silent: a page that sets the key itself gets no EN_CHANGE for it.
            if (l != 0)
                Capture(*reinterpret_cast<const SKeyBinding*>(l), false);
            return 0;
        case dialog::WM_GETDLGCODE:
            // Claims Tab, Enter and the arrows, which the dialog would otherwise use for moving
            // and closing.
            return dialog::DLGC_WANTALLKEYS | dialog::DLGC_WANTCHARS | dialog::DLGC_WANTARROWS;
        case dialog::WM_KEYDOWN:
            KeyDown(static_cast<std::uint8_t>(w));
            return 0;
        case dialog::WM_SYSKEYDOWN:
            // Alt and F10 can be assigned like any key.
            if (w == vk::kMenu || w == kF10)
                KeyDown(static_cast<std::uint8_t>(w));
            return 0;
        case dialog::WM_KEYUP:
        case dialog::WM_SYSKEYUP:
            // A modifier let go is no longer held for the next key.
            if (w == vk::kControl)
                ctrl_ = false;
            else if (w == vk::kShift)
                shift_ = false;
            else if (w == vk::kMenu)
                alt_ = false;
            return dialog::CallControlProc(previous_, c, m, w, l);
        case dialog::WM_CHAR:
            return 0;  // the text changes only when a key is captured
        case dialog::WM_DESTROY: {
            // Detach clears previous_, so a copy is kept to pass the message on.
            const dialog::ControlProc previous = previous_;
            Detach();
            return dialog::CallControlProc(previous, c, m, w, l);
        }
        default:
            return dialog::CallControlProc(previous_, c, m, w, l);
    }
}

}  // namespace talvenia::engine
