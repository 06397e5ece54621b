#pragma once
// One node of the widget tree: a rectangle relative to its parent with an
// id, flags, navigation links, a message procedure and children ordered by
// id. Items draw nothing; their owners learn what happens through messages.
// Deleting an item deletes its subtree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ui/UIFTypes.h"

namespace talvenia::engine::GsUIF {

class CItem {
public:
    CItem();
    // Gives up the focus (the notifications go out, but no answer keeps a
    // dying item focused), sends Destroy, deletes the children and leaves
    // the parent.
    virtual ~CItem();
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    std::int32_t SendMessage(std::uint32_t message, void* payload);
    // 0 without a parent.
    std::int32_t NotifyParent(std::uint32_t message, void* payload);

    // Null installs ItemFormProc, not the form class's procedure.
    void SetProc(GsUIFFormProc proc);
    GsUIFFormProc GetProc() const { return proc_; }
    void SetUserData(void* data) { user_ = data; }
    void* GetUserData() const { return user_; }
    void* GetOwnerData() const { return desc_.ownerData; }

    // The item's own layer only; -1 means every layer.
    void SetLayer(std::int32_t layer) { layer_ = layer; }
    std::int32_t GetLayer() const { return layer_; }

    // Flags 0x100 and 0x200; the setters return the previous value.
    bool SetUserFlag1(bool on);
    bool SetUserFlag2(bool on);
    bool GetUserFlag1() const { return (desc_.flags & kUserFlag1) != 0; }
    bool GetUserFlag2() const { return (desc_.flags & kUserFlag2) != 0; }

    // Disabling takes the focus away first; the subtree's inherited state
    // follows either way.
    void SetEnable(bool enable);
    bool SetFocus(bool byPointer);
    bool IsFocused() const;
    bool ReleaseFocus();
    bool SetCapture();
    bool ReleaseCapture();
    // The next FeedInput tests the pointer again even if it did not move.
    void RequestPointerRefresh();

    bool SetPosition(std::int32_t x, std::int32_t y);
    bool SetSize(std::int32_t width, std::int32_t height);

    bool AddChild(CItem* child);
    std::size_t GetChildCount() const { return children_.size(); }
    CItem* GetChildAt(std::size_t index) const;  // in id order
    CItem* GetFirstChild() const;
    CItem* GetLastChild() const;
    CItem* FindChild(std::uint16_t id) const;
    void DestroyChildren();

    bool IsDisabled() const;
    bool IsLayerActive() const;
    bool IsSelectable() const;

    // Navigation: the search code's bits 8-11 give the kind (0-3 the up,
    // down, left and right links, 4/5 next/previous sibling, 6/7 next/
    // previous group), the low byte the filter (0x1 selectable, 0x2 not
    // disabled, 0x4 no wrap-around).
    CItem* GetNeighbour(std::uint32_t code);
    void SetLinkUp(std::uint32_t link) { desc_.linkUp = link; }
    void SetLinkDown(std::uint32_t link) { desc_.linkDown = link; }
    void SetLinkLeft(std::uint32_t link) { desc_.linkLeft = link; }
    void SetLinkRight(std::uint32_t link) { desc_.linkRight = link; }

    void UpdateDisabledState();
    void UpdateAbsolutePosition(std::int32_t baseX, std::int32_t baseY);

    CControl* GetControl() const { return control_; }
    CItem* GetParent() const { return parent_; }
    const GsUIFFormClass* GetFormClass() const { return formClass_; }
    const GsUIFItemDesc& GetDesc() const { return desc_; }
    std::uint16_t GetId() const { return desc_.id; }
    std::uint32_t GetFlags() const { return desc_.flags; }
    std::int32_t GetAbsoluteX() const { return absX_; }
    std::int32_t GetAbsoluteY() const { return absY_; }
    std::int32_t GetWidth() const { return desc_.width; }
    std::int32_t GetHeight() const { return desc_.height; }

private:
    friend class CControl;

    static constexpr std::uint32_t kInheritedDisabled = 0x1;
    static constexpr std::uint32_t kDying = 0x2;

    std::size_t IndexOf(const CItem* child) const;
    std::uint32_t Link(std::uint32_t direction) const;
    CItem* FollowLink(std::uint32_t direction, std::uint32_t filter);
    CItem* NextSibling(std::uint32_t filter);
    CItem* PreviousSibling(std::uint32_t filter);
    CItem* NextGroup(std::uint32_t filter);
    CItem* PreviousGroup(std::uint32_t filter);

    CControl* control_ = nullptr;
    CItem* parent_ = nullptr;
    const GsUIFFormClass* formClass_ = nullptr;
    GsUIFItemDesc desc_{};
    std::uint32_t state_ = 0;
    std::int32_t absX_ = 0, absY_ = 0;
    GsUIFFormProc proc_;
    void* user_ = nullptr;
    std::vector<CItem*> children_;  // ascending id
    std::int32_t layer_ = -1;
};

// Keeps track of an item across a message: cleared when the item is
// deleted meanwhile, so an operation can tell that its item went away.
class CItemWatch {
public:
    explicit CItemWatch(CItem* item);
    ~CItemWatch();
    CItemWatch(const CItemWatch&) = delete;
    CItemWatch& operator=(const CItemWatch&) = delete;

    CItem* Get() const { return item_; }
    bool Alive() const { return item_ != nullptr; }

private:
    friend class CControl;
    CControl* control_;
    CItem* item_;
    CItemWatch* next_ = nullptr;
};

// A remembered focus position of an owner: an item id, or none (-1).
class CItemFocus {
public:
    CItemFocus() = default;
    virtual ~CItemFocus() = default;

    // Both do nothing while locked.
    void SetIndex(std::uint16_t id);
    void ClearIndex();
    void Lock() { locked_ = true; }
    void Unlock() { locked_ = false; }
    bool IsLocked() const { return locked_; }
    bool HasIndex() const { return static_cast<std::uint32_t>(index_) <= 0xFFFF; }
    std::uint16_t GetIndex() const { return static_cast<std::uint16_t>(index_ & 0xFFFF); }

private:
    std::int32_t index_ = -1;
    bool locked_ = false;
};

// The procedure of the "Item" class and the fallback of every form:
// Create answers 1, Input moves the focus by the direction commands, HitTest
// tests the item's rectangle, Notify, InitialFocus and Navigate go to the
// parent.
std::int32_t ItemFormProc(CItem* item, std::uint32_t message, void* payload, void* user);

// Sends a notification record to the item's parent (its answer).
std::int32_t SendNotify(CItem* item, SNotify& record);
// The same for the forms, which must not touch themselves once their item
// was deleted by the parent's handler: false then.
bool NotifySurvives(CItem* item, SNotify& record, std::int32_t* answer = nullptr);

// Create and Destroy of a form kept as its item's user data: a null form
// refuses the creation ("error").
std::int32_t AdoptForm(CItem* item, void* form);
template <class Form>
std::int32_t DropForm(CItem* item, Form* form) {
    delete form;
    if (item != nullptr)
        item->SetUserData(nullptr);
    return 0;
}

// The item's rectangle hit by a window point, through the screen fit.
bool HitsRectangle(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top,
                   std::int32_t width, std::int32_t height);

}  // namespace talvenia::engine::GsUIF
