/*
 * Drives the item tree: builds and destroys it, keeps the focus, capture and current layer, and
 * turns a frame of input into messages. FeedInput settles the pointer first, which may move the
 * focus, and then sends the wheel and the command words to whatever has the focus by then.
 * Handlers may delete items or move the focus in the middle of a call, so SetFocusItem checks its
 * pointers again after the messages it sends. A linked item that goes away passes through
 * ForgetItem, which clears the pointers kept here. The root has to be built before other items can
 * be linked.
 */
#include "engine/ui/UIFControl.h"

#include <new>

#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine::GsUIF {

namespace {

// Reports at the caller's location and gives false, so a check can report and leave in one
// statement.
bool Refuse(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return false;
}

}  // namespace

CControl g_UIControl;

CControl::~CControl() {
    DestroyAll();
}

bool CControl::BuildRoot() {
    DestroyAll();
    CItem* root = new (std::nothrow) CItem;
    if (root == nullptr)
        return Refuse(SRCLOC);
    // The root has no parent to link it, so its control, class, layer and procedure are filled in
    // by hand. It is not sent Create.
    root->control_ = this;
    root->formClass_ = FindFormClass("root");
    root->desc_.width = kVirtualScreenWidth;
    root->desc_.height = kVirtualScreenHeight;
    root->desc_.creator = this;
    // IsLayerActive accepts -1 whatever the current layer is, so the root stays active under every
    // pushed layer.
    root->layer_ = -1;
    root->proc_ = &RootFormProc;
    root_ = root;
    return true;
}

CItem* CControl::CreateItem(CItem* parent, const char* className, const GsUIFItemDesc* desc,
                            void* param) {
    if (desc == nullptr) {
        Refuse(SRCLOC);
        return nullptr;
    }
    const GsUIFFormClass* formClass = FindFormClass(className);
    if (formClass == nullptr) {
        Refuse(SRCLOC);
        return nullptr;
    }
    CItem* item = new (std::nothrow) CItem;
    if (item == nullptr) {
        Refuse(SRCLOC);
        return nullptr;
    }
    item->desc_ = *desc;
    item->formClass_ = formClass;
    // A child shares its parent's layer, and an item directly under the root takes the current
    // one. Items made after PushLayer are thus active while those of the layer below rest.
    item->layer_ = parent != nullptr ? parent->layer_ : layer_;
    item->proc_ = formClass->proc != nullptr ? formClass->proc : &ItemFormProc;
    // Linking comes before Create so that the form's handler already has a parent and a control.
    // If the link is refused, the delete still sends Destroy to a procedure that never got Create.
    if (!LinkItem(parent, item)) {
        delete item;
        return nullptr;
    }
    if (item->SendMessage(kMsgCreate, param) == 0) {
        Refuse(SRCLOC);
        // The destructor also takes the item out of its parent's children.
        delete item;
        return nullptr;
    }
    return item;
}

bool CControl::LinkItem(CItem* parent, CItem* item) {
    if (item == nullptr || item->formClass_ == nullptr)
        return Refuse(SRCLOC);
    if (parent != nullptr && parent->control_ != this)
        return Refuse(SRCLOC);
    CItem* to = parent != nullptr ? parent : root_;
    if (to == nullptr)
        return Refuse(SRCLOC);
    return to->AddChild(item);
}

// Depth-first search that compares addresses and does not read item itself. DestroyItem relies on
// this: it looks at the item's state only after the item was found in the tree.
bool CControl::Reaches(const CItem* from, const CItem* item) const {
    if (from == item)
        return true;
    for (const CItem* c : from->children_)
        if (Reaches(c, item))
            return true;
    return false;
}

bool CControl::DestroyItem(CItem* item) {
    if (item == nullptr)
        return false;
    // An item already being torn down is not deleted twice.
    if (root_ == nullptr || !Reaches(root_, item) || (item->state_ & CItem::kDying) != 0)
        return Refuse(SRCLOC);
    delete item;
    return true;
}

void CControl::DestroyAll() {
    // A dying root is already being deleted further up the stack, so only the pointers are cleared
    // then.
    if (root_ != nullptr && (root_->state_ & CItem::kDying) == 0)
        delete root_;
    root_ = nullptr;
    focus_ = nullptr;
    capture_ = 0;
}

bool CControl::PushLayer() {
    // The layer must not become a counted value past -1, which IsLayerActive treats as active
    // everywhere. The step below is unsigned because adding 1 to 2147483647 would overflow a
    // signed integer.
    if (layer_ == -1)
        return Refuse(SRCLOC);
    layer_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(layer_) + 1);
    AfterLayerChange();
    return true;
}

bool CControl::PopLayer() {
    if (layer_ == 0)
        return Refuse(SRCLOC);
    --layer_;
    AfterLayerChange();
    return true;
}

void CControl::AfterLayerChange() {
    // A focus item on layer -1 passes this test and keeps the focus.
    if (focus_ != nullptr && !focus_->IsLayerActive())
        focus_->ReleaseFocus();
}

// Asks the old item's parent, tells the old item, asks the new item's parent, tells the new item,
// and only then stores the new focus. A non-zero answer at any of these steps refuses the change.
// Refused on the old item's side, the focus stays where it was; refused on the new item's side,
// nothing has the focus.
bool CControl::SetFocusItem(CItem* item, bool byPointer) {
    if (item != nullptr && item->control_ != this)
        return Refuse(SRCLOC);
    if (item != nullptr && (item->desc_.flags & kFocusable) == 0)
        item = nullptr;
    if (item == focus_)
        return true;
    // The capture ends here even if the change is refused further down.
    capture_ = 0;
    CItem* old = focus_;
    // The watch starts before the first message, since a handler of the old item may delete the
    // new one.
    CItemWatch keepNew(item);
    if (old != nullptr) {
        CItemWatch keepOld(old);
        if (old->parent_ != nullptr) {
            SFocusNotify losing{{kNotifyLosingFocus, old}, item, 0};
            if (old->parent_->SendMessage(kMsgNotify, static_cast<SNotify*>(&losing)) != 0)
                return false;
        }
        // A change made meanwhile (the old item deleted, say) stands.
        if (!keepOld.Alive() || focus_ != old)
            return false;
        if (old->SendMessage(kMsgFocusLost, item) != 0)
            return false;
        if (!keepOld.Alive() || focus_ != old)
            return false;
    }
    if (item != nullptr) {
        const auto pointer = static_cast<std::uint8_t>(byPointer ? 1 : 0);
        // The old item has already been told that it lost the focus, so failures from here on
        // leave no focus instead of going back to it.
        if (!keepNew.Alive()) {
            focus_ = nullptr;
            return false;
        }
        if (item->parent_ != nullptr) {
            SFocusNotify getting{{kNotifyGettingFocus, item}, old, pointer};
            if (item->parent_->SendMessage(kMsgNotify, static_cast<SNotify*>(&getting)) != 0 ||
                !keepNew.Alive()) {
                focus_ = nullptr;
                return false;
            }
        }
        SFocusGotPayload got{old, pointer};
        if (item->SendMessage(kMsgFocusGot, &got) != 0 || !keepNew.Alive()) {
            focus_ = nullptr;
            return false;
        }
    }
    // Until this line the new item does not count as focused, even inside its own FocusGot
    // handler, so a SetCapture made there is refused.
    focus_ = item;
    return true;
}

// The capture is a flag on the focus and not a pointer of its own, so only the focus item can take
// it, and a focus change ends it.
bool CControl::SetCapture(CItem* item) {
    if (item == nullptr || item != focus_)
        return false;
    capture_ = 1;
    return true;
}

bool CControl::ReleaseCapture(CItem* item) {
    if (item == nullptr || item != focus_)
        return false;
    capture_ = 0;
    return true;
}

void CControl::DropFocusOf(CItem* item) {
    if (focus_ == item) {
        focus_ = nullptr;
        capture_ = 0;
    }
}

void CControl::ForgetItem(CItem* item) {
    DropFocusOf(item);
    if (root_ == item)
        root_ = nullptr;
    // A cleared watch stays in the list, and its own destructor unlinks it. Several watches may
    // follow the same item, so the walk does not stop at the first match.
    for (CItemWatch* w = watches_; w != nullptr; w = w->next_)
        if (w->item_ == item)
            w->item_ = nullptr;
}

bool CControl::FeedInput(const CInputPlus* input, const std::int32_t* wheel) {
    if (input == nullptr || wheel == nullptr)
        return Refuse(SRCLOC);
    // Both overloads share one path: the device state is copied into a frame and handled there.
    SInputFrame frame;
    frame.held = input->CurrentKeys();
    frame.pressed = input->TriggeredKeys();
    frame.repeat = input->TestButtonMask(~0u);
    frame.released = input->TestMouseButtons(~0u);
    frame.x = input->MouseX();
    frame.y = input->MouseY();
    frame.moved = input->MouseMoved();
    return FeedInput(&frame, wheel);
}

bool CControl::FeedInput(const SInputFrame* frame, const std::int32_t* wheel) {
    if (frame == nullptr || wheel == nullptr)
        return Refuse(SRCLOC);
    const bool refresh = frame->moved || (frame->held & kCmdButtons) != 0 || refresh_ != 0;
    // Cleared before any message goes out, so a refresh requested by a handler during this frame
    // survives to the next one.
    refresh_ = 0;
    if (refresh) {
        std::uint8_t inside = 1;
        // Under capture no other item is looked up. The focus item's own hit test only decides
        // whether the pointer counts as inside.
        if (capture_ != 0 && focus_ != nullptr) {
            SHitTestPayload hit{frame->x, frame->y};
            inside = focus_->SendMessage(kMsgHitTest, &hit) != 0 ? 1 : 0;
        } else {
            // With nothing focusable under the pointer this is null, and SetFocusItem then takes
            // the focus away.
            CItem* under = root_ != nullptr ? FindItemAt(root_, frame->x, frame->y) : nullptr;
            if (under != focus_)
                SetFocusItem(under, true);
        }
        // The focus is read again, since the change above may have been refused or may have ended
        // with none.
        if (focus_ != nullptr) {
            SPointerPayload pointer{frame->x, frame->y, inside};
            focus_->SendMessage(kMsgPointer, &pointer);
        }
    }
    if (*wheel != 0) {
        if (CItem* target = focus_ != nullptr ? focus_ : root_) {
            SWheelPayload turn{*wheel, kLinesPerWheelNotch};
            target->SendMessage(kMsgWheel, &turn);
        }
    }
    if ((frame->held | frame->pressed | frame->repeat | frame->released) == 0)
        return true;
    // Read once more, because the pointer and wheel handlers may have moved the focus or deleted
    // the item.
    CItem* target = focus_ != nullptr ? focus_ : root_;
    if (target == nullptr || target->IsDisabled() || !target->IsLayerActive())
        return true;
    SInputPayload words{frame->held, frame->pressed, frame->repeat, frame->released};
    target->SendMessage(kMsgInput, &words);
    return true;
}

CItem* CControl::FindItemAt(CItem* item, std::int32_t x, std::int32_t y) {
    // A disabled item or one on an inactive layer hides its whole subtree from the pointer.
    if (item == nullptr || item->IsDisabled() || !item->IsLayerActive())
        return nullptr;
    SHitTestPayload hit{x, y};
    if (item->SendMessage(kMsgHitTest, &hit) == 0)
        return nullptr;
    return SearchAt(item, x, y);
}

// item is hit; tries its children in id order.
CItem* CControl::SearchAt(CItem* item, std::int32_t x, std::int32_t y) {
    CItem* found = nullptr;
    for (std::size_t i = 0; i < item->children_.size(); ++i) {
        CItem* c = item->children_[i];
        if (c->IsDisabled() || !c->IsLayerActive())
            continue;
        SHitTestPayload hit{x, y};
        if (c->SendMessage(kMsgHitTest, &hit) == 0)
            continue;
        if (CItem* below = SearchAt(c, x, y)) {
            // If a focusable panel with id 1 holds a button with id 5, a hit on the button gives
            // the panel. A hit child with nothing focusable in its subtree gives null, and the
            // search goes on with its next sibling.
            found = (c->desc_.flags & kFocusable) != 0 ? c : below;
            break;
        }
    }
    if (found == nullptr && (item->desc_.flags & kFocusable) != 0)
        return item;
    return found;
}

std::int32_t RootFormProc(CItem* item, std::uint32_t message, void* payload, void*) {
    switch (message) {
        case kMsgCreate:
        // The point is not looked at, so a search that starts at the root goes on to the children.
        case kMsgHitTest:
            return 1;
        case kMsgInput:
            if (item != nullptr && payload != nullptr)
                ChooseInitialFocus(item, static_cast<const SInputPayload*>(payload)->repeat);
            return 0;
        default:
            return 0;
    }
}

}  // namespace talvenia::engine::GsUIF
