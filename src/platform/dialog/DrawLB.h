#pragma once
// An owner-drawn list box taken over by the program: its items are values,
// measured and painted by two functions the owner gives.
#include <cstdint>
#include <functional>

#include "platform/dialog/Dialog.h"

namespace talvenia::dialog {

class CDrawLB {
public:
    using MeasureFunction = std::function<void(MeasureItemRecord* record, int itemHeight)>;
    using DrawFunction =
        std::function<void(DrawItemRecord* record, std::intptr_t context, std::intptr_t data)>;

    CDrawLB() = default;
    virtual ~CDrawLB() { Detach(); }
    CDrawLB(const CDrawLB&) = delete;
    CDrawLB& operator=(const CDrawLB&) = delete;

    // Subclasses the list box; false for none.
    bool Attach(Control* listBox, MeasureFunction measure, DrawFunction draw, std::intptr_t user);
    // Empties the list, restores its procedure and forgets it.
    void Detach();
    // Adds an item carrying the value as its data; its index, or -1.
    int AddItem(std::intptr_t value);
    void OnMeasureItem(MeasureItemRecord* record);
    void OnDrawItem(DrawItemRecord* record);

    Control* ListBox() const { return list_; }
    std::intptr_t UserValue() const { return user_; }
    void SetDrawContext(std::intptr_t context) { context_ = context; }

    virtual std::intptr_t WindowProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                     std::intptr_t lparam);

private:
    Control* list_ = nullptr;
    ControlProc previous_;
    MeasureFunction measure_;
    DrawFunction draw_;
    std::intptr_t user_ = 0;
    std::intptr_t context_ = 0;
};

}  // namespace talvenia::dialog
