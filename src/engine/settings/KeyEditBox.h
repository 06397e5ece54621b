#pragma once
// An edit control of a dialog that captures one key or game-pad input
// instead of text: the key pressed while it has the focus becomes its key
// and its text the key's name.
#include <cstdint>

#include "engine/save/KeyAssign.h"
#include "platform/dialog/Dialog.h"

namespace talvenia::engine {

// Sets the box's key: lParam is a const SKeyBinding*.
constexpr std::uint32_t kKeyEditSetKey = 0x8001;
constexpr std::uint32_t kKeyEditPadTimer = 1;
constexpr std::uint32_t kKeyEditPadPollMs = 50;
constexpr std::uint32_t kPadInputs = 64;
constexpr std::uint32_t kPadSlots = 16;

// Reads pad n's 64 input states; false when pad n does not exist.
using PadReader = bool (*)(void* context, std::uint32_t pad, bool states[kPadInputs]);

class CKeyEditBox {
public:
    CKeyEditBox() = default;
    virtual ~CKeyEditBox() { Detach(); }
    CKeyEditBox(const CKeyEditBox&) = delete;
    CKeyEditBox& operator=(const CKeyEditBox&) = delete;

    // Modifier mask: bit 0 Ctrl, 1 Shift, 2 Alt are held as modifiers
    // instead of being captured alone. With pads the box polls them every
    // 50 ms while it has the focus.
    bool Attach(dialog::CDialog& page, int id, std::uint32_t modifierMask, PadReader pads = nullptr,
                void* padContext = nullptr);
    bool Detach();

    const SKeyBinding& Key() const { return key_; }
    // One poll of the pads while the box has the focus (the page's 50 ms
    // timer, kKeyEditPadTimer).
    void PollPads();

private:
    std::intptr_t Proc(dialog::Control& c, std::uint32_t m, std::uint64_t w, std::intptr_t l);
    void Capture(const SKeyBinding& key, bool notify);
    void KeyDown(std::uint8_t vk);

    dialog::CDialog* page_ = nullptr;
    int id_ = 0;
    dialog::ControlProc previous_;
    std::uint32_t mask_ = 0;
    SKeyBinding key_ = SKeyBinding::None();
    bool ctrl_ = false, shift_ = false, alt_ = false;
    PadReader pads_ = nullptr;
    void* padContext_ = nullptr;
};

}  // namespace talvenia::engine
