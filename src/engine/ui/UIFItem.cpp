/*
 * Implements the items of the tree: their links, flags, positions and focus calls, and the default
 * procedure that forms fall back on. A message goes to the item's current procedure together with
 * its user data, and notifications climb from parent to parent while the default procedure passes
 * them on. Children are kept sorted by id, and disabled state and absolute positions are pushed
 * down the tree whenever they change. Handlers may delete items, so code that must go on after a
 * message holds a CItemWatch, which the control clears when the item goes.
 */
#include "engine/ui/UIFItem.h"

#include <algorithm>
#include <new>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/ui/UIFControl.h"
#include "lib/report/Report.h"

namespace talvenia::engine::GsUIF {

namespace {

bool Refuse(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return false;
}

// The order of children_. The binary searches depend on it, so an item's id must not change while
// it is linked.
bool IdBelow(const CItem* item, std::uint16_t id) {
    return item->GetId() < id;
}

// Moves the focus by the direction commands of the repeat word.
void NavigateByKeys(CItem* item, const SInputPayload& input) {
    static constexpr struct {
        std::uint32_t command;
        std::uint32_t code;
    } kSearches[] = {
        {kCmdUp, 0x003},    {kCmdDown, 0x103},      {kCmdLeft, 0x203},
        {kCmdRight, 0x303}, {kCmdNextGroup, 0x603}, {kCmdPrevGroup, 0x703},
    };
    std::uint32_t code = 0;
    // The table order is the priority: with up and left both in the repeat word, up wins.
    for (const auto& s : kSearches) {
        if (input.repeat & s.command) {
            code = s.code;
            break;
        }
    }
    CControl* control = item->GetControl();
    if (code == 0 || control == nullptr)
        return;
    CItem* candidate = item->GetNeighbour(code);
    // Both watches start before the parent is asked, as its handler may delete either item.
    CItemWatch keepItem(item);
    CItemWatch keepCandidate(candidate);
    // The parent gets the search code with its low two bits cleared, so 0x103 goes out as 0x100.
    SNavigatePayload navigate{code - 3, candidate, item};
    item->NotifyParent(kMsgNavigate, &navigate);
    if (!keepItem.Alive())
        return;
    // The parent may have put another candidate into the payload, and that one is used as it
    // stands. The candidate found here is dropped if it was deleted meanwhile.
    CItem* target = navigate.candidate;
    if (target == candidate && !keepCandidate.Alive())
        target = nullptr;
    control->SetFocusItem(target, false);
}

}  // namespace

bool HitsRectangle(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top,
                   std::int32_t width, std::int32_t height) {
    return CVFS::HitTest(g_ScreenFit, x, y, left, top, width, height);
}

// Stores the form as user data, which SendMessage then passes to the procedure with each later
// message. Without a form the answer is 0, on which CreateItem deletes the item.
std::int32_t AdoptForm(CItem* item, void* form) {
    if (item == nullptr || form == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    item->SetUserData(form);
    return 1;
}

std::int32_t SendNotify(CItem* item, SNotify& record) {
    return item->NotifyParent(kMsgNotify, &record);
}

// The watch has to exist before the message goes out. The answer is written even if the item was
// deleted, so callers look at the return value before using the item.
bool NotifySurvives(CItem* item, SNotify& record, std::int32_t* answer) {
    CItemWatch keep(item);
    const std::int32_t a = SendNotify(item, record);
    if (answer != nullptr)
        *answer = a;
    return keep.Alive();
}

std::int32_t ItemFormProc(CItem* item, std::uint32_t message, void* payload, void*) {
    if (item == nullptr)
        return 0;
    switch (message) {
        case kMsgCreate:
            return 1;
        case kMsgInput:
            if (payload != nullptr)
                NavigateByKeys(item, *static_cast<const SInputPayload*>(payload));
            return 0;
        case kMsgHitTest: {
            if (payload == nullptr)
                return 0;
            const auto* p = static_cast<const SHitTestPayload*>(payload);
            return HitsRectangle(p->x, p->y, item->GetAbsoluteX(), item->GetAbsoluteY(),
                                 item->GetWidth(), item->GetHeight())
                       ? 1
                       : 0;
        }
        case kMsgNotify:
        case kMsgInitialFocus:
        case kMsgNavigate:
            // With default procedures in between, the message climbs until an ancestor's own
            // procedure answers it. Without a parent the answer is 0.
            return item->NotifyParent(message, payload);
        default:
            return 0;
    }
}

// ---- the item ---------------------------------------------------------------

CItem::CItem() : proc_(&ItemFormProc) {}

CItem::~CItem() {
    // Set before any handler runs: from here on AddChild refuses new children, and DestroyItem
    // does not delete the item a second time.
    state_ |= kDying;
    CControl* control = control_;
    if (control != nullptr && control->focus_ == this) {
        // The parent (code 8) or the item may refuse; the notifications go
        // out, but a deleted item must not stay the focus.
        control->SetFocusItem(nullptr, false);
        control->DropFocusOf(this);
    }
    // Sent while the parent and the children are still linked, so the form's last message finds
    // the tree around it intact.
    SendMessage(kMsgDestroy, nullptr);
    // Deleting the children can still send notifications here, and these must reach the default
    // procedure, since the form's procedure has had its Destroy.
    proc_ = &ItemFormProc;
    DestroyChildren();
    if (control != nullptr)
        control->ForgetItem(this);
    if (parent_ != nullptr) {
        // The item takes itself out of its parent's children, so a plain delete is enough to
        // remove a whole subtree. DestroyChildren depends on this to come to an end.
        const std::size_t at = parent_->IndexOf(this);
        if (at < parent_->children_.size())
            parent_->children_.erase(parent_->children_.begin() + static_cast<std::ptrdiff_t>(at));
        parent_ = nullptr;
    }
}

std::int32_t CItem::SendMessage(std::uint32_t message, void* payload) {
    return proc_(this, message, payload, user_);
}

std::int32_t CItem::NotifyParent(std::uint32_t message, void* payload) {
    return parent_ != nullptr ? parent_->SendMessage(message, payload) : 0;
}

void CItem::SetProc(GsUIFFormProc proc) {
    // proc_ is never null, so SendMessage can call it without a check.
    proc_ = proc != nullptr ? proc : &ItemFormProc;
}

bool CItem::SetUserFlag1(bool on) {
    const bool was = GetUserFlag1();
    desc_.flags = on ? desc_.flags | kUserFlag1 : desc_.flags & ~kUserFlag1;
    return was;
}

bool CItem::SetUserFlag2(bool on) {
    const bool was = GetUserFlag2();
    desc_.flags = on ? desc_.flags | kUserFlag2 : desc_.flags & ~kUserFlag2;
    return was;
}

void CItem::SetEnable(bool enable) {
    if (enable) {
        desc_.flags &= ~kDisabled;
    } else {
        // The focus is offered up before the item counts as disabled. The parent may refuse, and
        // the item then stays the focus, but FeedInput sends a disabled item no command words.
        ReleaseFocus();
        desc_.flags |= kDisabled;
    }
    UpdateDisabledState();
}

bool CItem::SetFocus(bool byPointer) {
    if (control_ == nullptr)
        return Refuse(SRCLOC);
    return control_->SetFocusItem(this, byPointer);
}

bool CItem::IsFocused() const {
    return control_ != nullptr && control_->focus_ == this;
}

bool CItem::ReleaseFocus() {
    // Not having the focus counts as success.
    if (!IsFocused())
        return true;
    return control_->SetFocusItem(nullptr, false);
}

bool CItem::SetCapture() {
    if (control_ == nullptr)
        return Refuse(SRCLOC);
    return control_->SetCapture(this);
}

bool CItem::ReleaseCapture() {
    if (control_ == nullptr)
        return Refuse(SRCLOC);
    return control_->ReleaseCapture(this);
}

void CItem::RequestPointerRefresh() {
    if (control_ != nullptr)
        control_->RequestPointerRefresh();
}

bool CItem::SetPosition(std::int32_t x, std::int32_t y) {
    desc_.x = x;
    desc_.y = y;
    // The position is relative to the parent. An item without one counts from 0, 0, and AddChild
    // works it out again when the item is linked.
    if (parent_ != nullptr)
        UpdateAbsolutePosition(parent_->absX_, parent_->absY_);
    else
        UpdateAbsolutePosition(0, 0);
    return true;
}

bool CItem::SetSize(std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0)
        return Refuse(SRCLOC);
    // Nothing is passed down, because children are placed from the item's top left corner and not
    // from its size.
    desc_.width = width;
    desc_.height = height;
    return true;
}

bool CItem::AddChild(CItem* child) {
    // Only an item that belongs to a control takes children, so a tree grows from the root
    // downwards and a new child arrives without children of its own.
    if (control_ == nullptr || (state_ & kDying) != 0)
        return Refuse(SRCLOC);
    if (child == nullptr || child == this)
        return Refuse(SRCLOC);
    // An item that is already linked is refused, which also keeps an ancestor from being added
    // below its own descendant.
    if (child->control_ != nullptr || child->parent_ != nullptr)
        return Refuse(SRCLOC);
    // One search gives both the duplicate check and the place. With ids 2, 5 and 9, id 7 goes in
    // before 9 and a second 5 is refused.
    const auto at = std::lower_bound(children_.begin(), children_.end(), child->GetId(), IdBelow);
    if (at != children_.end() && (*at)->GetId() == child->GetId())
        return Refuse(SRCLOC);
    try {
        // The insertion comes before any field of the child changes, so if it fails the child is
        // still unlinked and the caller can delete it.
        children_.insert(at, child);
    } catch (const std::bad_alloc&) {
        return Refuse(SRCLOC);
    }
    child->parent_ = this;
    child->control_ = control_;
    if (IsDisabled())
        child->state_ |= kInheritedDisabled;
    else
        child->state_ &= ~kInheritedDisabled;
    child->UpdateDisabledState();
    child->UpdateAbsolutePosition(absX_, absY_);
    return true;
}

// Finds the place by id and then compares the pointer, so another item with the same id is not
// taken for this one. The number of children means not found.
std::size_t CItem::IndexOf(const CItem* child) const {
    const auto at = std::lower_bound(children_.begin(), children_.end(), child->GetId(), IdBelow);
    if (at == children_.end() || *at != child)
        return children_.size();
    return static_cast<std::size_t>(at - children_.begin());
}

CItem* CItem::GetChildAt(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

CItem* CItem::GetFirstChild() const {
    return children_.empty() ? nullptr : children_.front();
}

CItem* CItem::GetLastChild() const {
    return children_.empty() ? nullptr : children_.back();
}

CItem* CItem::FindChild(std::uint16_t id) const {
    const auto at = std::lower_bound(children_.begin(), children_.end(), id, IdBelow);
    return at != children_.end() && (*at)->GetId() == id ? *at : nullptr;
}

void CItem::DestroyChildren() {
    // Each child leaves the set as it goes.
    while (!children_.empty())
        delete children_.front();
}

bool CItem::IsDisabled() const {
    // Own and inherited disabling are separate bits, so enabling a parent again does not enable a
    // child that was disabled itself.
    return (desc_.flags & kDisabled) != 0 || (state_ & kInheritedDisabled) != 0;
}

bool CItem::IsLayerActive() const {
    return control_ != nullptr && control_->IsLayerActive(layer_);
}

bool CItem::IsSelectable() const {
    return control_ != nullptr && (desc_.flags & kFocusable) != 0 && !IsDisabled() &&
           IsLayerActive();
}

void CItem::UpdateDisabledState() {
    struct Walk {
        static void Bits(CItem* item) {
            const bool disabled = item->IsDisabled();
            for (CItem* c : item->children_) {
                // Each level hands down its own result. When a panel is enabled again, a child
                // that carries kDisabled loses the inherited bit but still passes it on to its
                // children.
                if (disabled)
                    c->state_ |= kInheritedDisabled;
                else
                    c->state_ &= ~kInheritedDisabled;
                Bits(c);
            }
        }
    };
    Walk::Bits(this);
    // The one focus item, when it lies below and is now disabled through
    // its parent, gives the focus up.
    CItem* focus = control_ != nullptr ? control_->focus_ : nullptr;
    // This item itself is left out, because SetEnable has already asked it to release the focus.
    if (focus == nullptr || focus == this || (focus->state_ & kInheritedDisabled) == 0)
        return;
    // Climbs from the focus item to see whether it lies below this one. A focus elsewhere in the
    // tree is left alone.
    for (const CItem* p = focus->parent_; p != nullptr; p = p->parent_) {
        if (p == this) {
            focus->ReleaseFocus();
            return;
        }
    }
}

void CItem::UpdateAbsolutePosition(std::int32_t baseX, std::int32_t baseY) {
    // A parent at 100 and a child with x 20 give 120, which then becomes the base for the child's
    // own children.
    absX_ = baseX + desc_.x;
    absY_ = baseY + desc_.y;
    for (CItem* c : children_)
        c->UpdateAbsolutePosition(absX_, absY_);
}

// ---- watches and remembered focus -----------------------------------------

CItemWatch::CItemWatch(CItem* item)
    : control_(item != nullptr ? item->GetControl() : nullptr), item_(item) {
    // Watches form a linked list in the control, the newest first. A watch on an item without a
    // control is not listed, so ForgetItem does not clear it.
    if (control_ != nullptr) {
        next_ = control_->watches_;
        control_->watches_ = this;
    }
}

CItemWatch::~CItemWatch() {
    if (control_ == nullptr)
        return;
    // Walks the links themselves, so the first watch and a later one are removed in the same way
    // and watches may end in any order.
    for (CItemWatch** w = &control_->watches_; *w != nullptr; w = &(*w)->next_) {
        if (*w == this) {
            *w = next_;
            return;
        }
    }
}

void CItemFocus::SetIndex(std::uint16_t id) {
    // While locked, setting and clearing are both ignored without telling the caller.
    if (!locked_)
        index_ = id;
}

void CItemFocus::ClearIndex() {
    if (!locked_)
        index_ = -1;
}

}  // namespace talvenia::engine::GsUIF
