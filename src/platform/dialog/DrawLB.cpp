/*
 * Puts an object in front of a list box's own procedure and feeds it items that are plain values.
 * Attach saves the old procedure, messages then pass through WindowProc to it, and Detach, also
 * run on WM_DESTROY and by the destructor, puts it back.
 */
#include "platform/dialog/DrawLB.h"

namespace talvenia::dialog {

bool CDrawLB::Attach(Control* listBox, MeasureFunction measure, DrawFunction draw,
                     std::intptr_t user) {
    if (listBox == nullptr)
        return false;
    // First, so that attaching the same list again saves its own procedure and not the lambda set
    // below.
    Detach();
    list_ = listBox;
    previous_ = std::move(list_->proc);
    list_->proc = [this](Control& c, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
        return WindowProc(c, m, w, l);
    };
    list_->userData = reinterpret_cast<std::intptr_t>(this);
    measure_ = std::move(measure);
    draw_ = std::move(draw);
    user_ = user;
    return true;
}

void CDrawLB::Detach() {
    if (list_ == nullptr)
        return;
    Control* list = list_;
    // Cleared early, so a Detach reached again during the reset returns at once.
    list_ = nullptr;
    CallControlProc(previous_, *list, LB_RESETCONTENT, 0, 0);
    list->proc = std::move(previous_);
    previous_ = nullptr;
    list->userData = 0;
}

std::intptr_t CDrawLB::WindowProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                  std::intptr_t lparam) {
    // A copy, since Detach moves previous_ away and the message must still be passed on.
    const ControlProc previous = previous_;
    if (message == WM_DESTROY)
        Detach();
    return CallControlProc(previous, c, message, wparam, lparam);
}

int CDrawLB::AddItem(std::intptr_t value) {
    if (list_ == nullptr)
        return -1;
    const std::intptr_t index = CallControlProc(list_->proc, *list_, LB_ADDSTRING, 0, value);
    // Also turns error codes below -1 into -1.
    if (index < 0)
        return -1;
    CallControlProc(list_->proc, *list_, LB_SETITEMDATA, static_cast<std::uint64_t>(index), value);
    return static_cast<int>(index);
}

void CDrawLB::OnMeasureItem(MeasureItemRecord* record) {
    if (record != nullptr && measure_)
        measure_(record, record->itemHeight);
}

void CDrawLB::OnDrawItem(DrawItemRecord* record) {
    if (record != nullptr && draw_)
        draw_(record, context_, record->itemData);
}

}  // namespace talvenia::dialog
