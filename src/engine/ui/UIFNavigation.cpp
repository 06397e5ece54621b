// Focus navigation: the four links of an item, the structural searches
// among siblings and through the tree, and the root's choice of the first
// focus. The searches only read the tree.
#include <cstddef>

#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "lib/report/Report.h"

namespace talvenia::engine::GsUIF {

namespace {

// Filter bits from the low byte of a search code; they combine, so 0x3 asks for an item that is
// both selectable and not disabled.
constexpr std::uint32_t kFilterSelectable = 0x1;
constexpr std::uint32_t kFilterEnabled = 0x2;
constexpr std::uint32_t kFilterNoWrap = 0x4;

constexpr std::uint32_t kKindNextSibling = 4;
constexpr std::uint32_t kKindPreviousSibling = 5;
constexpr std::uint32_t kKindNextGroup = 6;
constexpr std::uint32_t kKindPreviousGroup = 7;

// Link chains longer than this are taken for a loop.
constexpr std::uint32_t kLinkStepLimit = 65536;

// A zero filter accepts the item untested; with both bits set it must pass both tests.
bool Matches(const CItem* c, std::uint32_t filter) {
    if ((filter & kFilterSelectable) && !c->IsSelectable())
        return false;
    return !((filter & kFilterEnabled) && c->IsDisabled());
}

// Reports the caller's location and gives null, so a search can refuse a malformed link in one
// return statement.
CItem* Refused(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return nullptr;
}

}  // namespace

std::uint32_t CItem::Link(std::uint32_t direction) const {
    switch (direction) {
        case 0:
            return desc_.linkUp;
        case 1:
            return desc_.linkDown;
        case 2:
            return desc_.linkLeft;
        default:
            return desc_.linkRight;
    }
}

// The parent check comes first because the link and sibling searches use parent_ without testing
// it, so a root has no neighbours. Example: code 0x603 gives kind 6 and filter 0x3, the next group
// start that is selectable and not disabled.
CItem* CItem::GetNeighbour(std::uint32_t code) {
    if (parent_ == nullptr)
        return nullptr;
    const std::uint32_t kind = (code >> 8) & 0xF;
    const std::uint32_t filter = code & 0xFF;
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
            return FollowLink(kind, filter);
        case kKindNextSibling:
            return NextSibling(filter);
        case kKindPreviousSibling:
            return PreviousSibling(filter);
        case kKindNextGroup:
            return NextGroup(filter);
        case kKindPreviousGroup:
            return PreviousGroup(filter);
        default:
            return nullptr;
    }
}

// The upper 16 bits of the link choose how the lower 16 are read: 0 is a sibling's id, 2 a
// structural search, 3 stays on this item. 1 is reported as an error, and larger values give null
// quietly.
CItem* CItem::FollowLink(std::uint32_t direction, std::uint32_t filter) {
    const std::uint32_t link = Link(direction);
    switch (link >> 16) {
        case 0: {
            CItem* c = parent_->FindChild(static_cast<std::uint16_t>(link & 0xFFFF));
            // Items that fail the filter pass the search on through their own link in the same
            // direction. Coming back to this item ends the chain and returns it even if it fails
            // the filter. A loop among other siblings would not end by itself, hence the step
            // limit.
            for (std::uint32_t step = 0; step < kLinkStepLimit; ++step) {
                if (c == nullptr)
                    return nullptr;
                if (Matches(c, filter) || c == this)
                    return c;
                const std::uint32_t next = c->Link(direction);
                // Only plain id links continue a chain. A skipped item with another kind of link
                // ends it: the focus stays here, or the answer is null with the no-wrap bit.
                if ((next >> 16) != 0)
                    return (filter & kFilterNoWrap) ? nullptr : this;
                c = parent_->FindChild(static_cast<std::uint16_t>(next & 0xFFFF));
            }
            return Refused(SRCLOC);
        }
        case 1:
            return Refused(SRCLOC);
        case 2: {
            std::uint32_t kind;
            switch (link & 0xFFFF) {
                case 0:
                    kind = kKindNextSibling;
                    break;
                case 1:
                    kind = kKindPreviousSibling;
                    break;
                case 4:
                    kind = kKindNextGroup;
                    break;
                case 5:
                    kind = kKindPreviousGroup;
                    break;
                default:
                    return Refused(SRCLOC);
            }
            // The kind is 4 to 7 here, so the call cannot come back into FollowLink. Example: link
            // 0x00020004 with filter 0x1 becomes code 0x601.
            return GetNeighbour(kind << 8 | filter);
        }
        case 3:
            return this;
        default:
            return nullptr;
    }
}

// Looks behind this item, then wraps to the start of the list. For the third of four children the
// order is 4, 1, 2; if none matches, the item itself is returned without being tested.
CItem* CItem::NextSibling(std::uint32_t filter) {
    const std::vector<CItem*>& s = parent_->children_;
    const std::size_t me = parent_->IndexOf(this);
    for (std::size_t i = me + 1; i < s.size(); ++i)
        if (Matches(s[i], filter))
            return s[i];
    if (filter & kFilterNoWrap)
        return nullptr;
    for (std::size_t i = 0; i < me && i < s.size(); ++i)
        if (Matches(s[i], filter))
            return s[i];
    return this;
}

CItem* CItem::PreviousSibling(std::uint32_t filter) {
    const std::vector<CItem*>& s = parent_->children_;
    const std::size_t me = parent_->IndexOf(this);
    // The index is unsigned, so it is tested before it is decremented; the body sees me - 1 down
    // to 0 and the loop does not run for a first child.
    for (std::size_t i = me; i-- > 0;)
        if (Matches(s[i], filter))
            return s[i];
    if (filter & kFilterNoWrap)
        return nullptr;
    // Visits the last child down to me + 1. With four children and me at 1 that is 3, then 2.
    for (std::size_t i = s.size(); i-- > me + 1;)
        if (Matches(s[i], filter))
            return s[i];
    return this;
}

// A pre-order walk from here on that never wraps: a flag-0x2 item always
// starts a group, a flag-0x4 item when it is a first child or was not the
// first item looked at after entering or leaving a container.
CItem* CItem::NextGroup(std::uint32_t filter) {
    CItem* container;
    std::size_t cursor;
    // An item with children is searched inside first; a leaf goes on with its next sibling.
    if (!children_.empty()) {
        container = this;
        cursor = 0;
    } else {
        container = parent_;
        cursor = parent_->IndexOf(this) + 1;
    }
    // Starting from a leaf counts as fresh too. From child 0, a kGroupHead item at 1 is passed
    // over, while another one at 2 starts a group.
    bool fresh = true;
    for (;;) {
        // A loop, since the container left may itself be the last child of its parent. The
        // position is looked up before container is overwritten.
        while (cursor >= container->children_.size()) {
            CItem* up = container->parent_;
            if (up == nullptr)
                return nullptr;
            cursor = up->IndexOf(container) + 1;
            container = up;
            fresh = true;
        }
        CItem* c = container->children_[cursor];
        const std::uint32_t f = c->desc_.flags;
        const bool starts = (f & kGroupStop) || ((f & kGroupHead) && (cursor == 0 || !fresh));
        if (starts && Matches(c, filter))
            return c;
        fresh = false;
        if (!c->children_.empty()) {
            container = c;
            cursor = 0;
            fresh = true;
        } else {
            ++cursor;
        }
    }
}

// The reverse walk, each container after its children. A matching item
// after a group start is remembered, so a start that does not match gives
// the group's first matching item.
CItem* CItem::PreviousGroup(std::uint32_t filter) {
    CItem* container = parent_;
    CItem* cursor = nullptr;
    // True while the cursor stands on a container reached from its first child. Without it the
    // walk would descend into the same children again and not end.
    bool revisit = false;
    // One step back from c: its previous sibling, or after the first child
    // the container itself (whose children were seen); false past the root.
    auto back = [&](CItem* c) {
        if (container->children_.front() == c) {
            cursor = container;
            container = container->parent_;
            revisit = true;
            return container != nullptr;
        }
        cursor = container->children_[container->IndexOf(c) - 1];
        revisit = false;
        return true;
    };
    // The walk starts one step back, so this item is not a candidate itself.
    if (!back(this))
        return nullptr;
    CItem* fallback = nullptr;
    for (;;) {
        CItem* c = cursor;
        // Goes down to the last child and tests again, as that child may have children of its own.
        // The container is examined later, on the way back.
        if (!c->children_.empty() && !revisit) {
            container = c;
            cursor = c->children_.back();
            continue;
        }
        const bool first = container->children_.front() == c;
        const std::uint32_t f = c->desc_.flags;
        // Here kGroupHead counts only on a first child. Example: for a start S that fails the
        // filter, then matching A and B, a walk from behind B remembers B, then A, and returns A
        // at S.
        if ((f & kGroupStop) || ((f & kGroupHead) && first)) {
            if (Matches(c, filter))
                return c;
            if (fallback != nullptr)
                return fallback;
        } else if (Matches(c, filter)) {
            fallback = c;
        }
        if (!back(c))
            return nullptr;
    }
}

// ---- the first focus -------------------------------------------------------

namespace {

void OfferInitialFocus(CItem* root, CItem* target, bool backwards) {
    CControl* control = root->GetControl();
    if (target == nullptr || control == nullptr)
        return;
    // The handler may delete the target or put another item into the offer. An unchanged target
    // that was deleted must not reach SetFocusItem, so it is watched across the message.
    CItemWatch keep(target);
    SInitialFocusPayload offer{static_cast<std::uint8_t>(backwards ? 1 : 0), target};
    target->SendMessage(kMsgInitialFocus, &offer);
    if (offer.target == target && !keep.Alive())
        return;
    control->SetFocusItem(offer.target, false);
}

// The first child, or the first selectable group start after it.
CItem* FirstSelectable(CItem* root) {
    CItem* first = root->GetFirstChild();
    if (first == nullptr)
        return nullptr;
    return first->IsSelectable() ? first : first->GetNeighbour(0x603);
}

}  // namespace

// The first branch that fits wins when several command bits are set; with none of them no focus is
// offered.
void ChooseInitialFocus(CItem* root, std::uint32_t repeat) {
    if (repeat & (kCmdNextGroup | kCmdRight | kCmdDown)) {
        OfferInitialFocus(root, FirstSelectable(root), false);
    } else if (repeat & (kCmdUp | kCmdLeft)) {
        // 0x503 is the previous sibling, selectable and not disabled, with wrap-around. From the
        // first of three matching children it therefore gives the third.
        CItem* t = FirstSelectable(root);
        if (t != nullptr)
            OfferInitialFocus(root, t->GetNeighbour(0x503), true);
    } else if (repeat & kCmdPrevGroup) {
        CItem* p = root->GetLastChild();
        if (p == nullptr)
            return;
        // Goes down to the deepest last item, where a backwards walk through the tree begins.
        while (p->GetLastChild() != nullptr)
            p = p->GetLastChild();
        CItem* t;
        if (p->IsSelectable()) {
            t = p;
            if ((p->GetFlags() & kGroupStop) == 0) {
                // 0x701 looks for the previous group start with the selectable filter alone. The
                // result replaces the last item only if both share a parent; otherwise the last
                // item keeps the offer.
                CItem* q = p->GetNeighbour(0x701);
                if (q == nullptr)
                    return;
                if (q->GetParent() == p->GetParent())
                    t = q;
            }
        } else {
            t = p->GetNeighbour(0x701);
        }
        OfferInitialFocus(root, t, true);
    }
}

}  // namespace talvenia::engine::GsUIF
