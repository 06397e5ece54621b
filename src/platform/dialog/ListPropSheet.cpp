/*
 * Swaps child dialogs in and out of one rectangle of an owner dialog as the selection in a tree
 * view moves. Create puts the tree and a blank page where two placeholder controls were, and
 * AddPage then hangs page records in the tree. The owner's procedure hands a selection change to
 * HandleOwnerMessage, which gets the record back from the tree item and calls SwitchPage; that
 * asks the page and the owner, destroys the old page window and builds the next. PageProc forwards
 * a window's messages to the procedure in current_, so current_ must match the window being built
 * or destroyed.
 */
#include "platform/dialog/ListPropSheet.h"

#include <cstdio>

#include "platform/dialog/Controls.h"
#include "platform/dialog/DialogReport.h"

namespace talvenia::dialog {

CListPropSheet::~CListPropSheet() {
    Clear();
}

Control* CListPropSheet::Tree() const {
    return owner_ != nullptr ? owner_->Item(treeId_) : nullptr;
}

// The page goes first, while owner_ and current_ still serve its WM_DESTROY and its detaching. The
// tree goes before pages_, since its items carry raw pointers to the records.
void CListPropSheet::Clear() {
    DestroyPageWindow();
    if (owner_ != nullptr && Tree() != nullptr)
        owner_->RemoveControl(treeId_, nullptr);
    pages_.clear();
    currentId_ = -1;
    current_ = nullptr;
    owner_ = nullptr;
}

bool CListPropSheet::Create(CDialog& owner, int treeId, int pageId, int blankTemplateId,
                            std::uint32_t notifyMessage) {
    Clear();
    Rect treeRect;
    if (!owner.RemoveControl(treeId, &treeRect)) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    ControlTemplate t;
    t.id = treeId;
    t.kind = ControlKind::TreeView;
    t.tabStop = true;
    Control* tree = owner.AddControl(t, treeRect);
    if (tree == nullptr) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    owner_ = &owner;
    treeId_ = treeId;
    // The tree passes everything on; on its destruction it gets its own
    // procedure back.
    tree->proc = [this](Control& c, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
        // A local copy, because assigning c.proc below replaces the very lambda that is running;
        // after that its captured this must not be used.
        const ControlProc previous = treePrevious_;
        if (m == WM_DESTROY)
            c.proc = previous;
        return CallControlProc(previous, c, m, w, l);
    };
    if (!owner.RemoveControl(pageId, &pageRect_)) {
        TALVENIA_DIALOG_ERROR();
        owner_ = nullptr;
        return false;
    }
    // Id 0 with a null record stands for the blank page shown before any selection.
    currentId_ = 0;
    current_ = nullptr;
    blankTemplate_ = blankTemplateId;
    if (!CreatePageWindow(nullptr)) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    message_ = notifyMessage;
    return true;
}

bool CListPropSheet::AddPage(const PageDescription* d) {
    // A parent has to be added before its children, and a second page with the same id is refused.
    // A negative parent other than -1 casts to a huge id that is not in the map, so it fails here
    // too.
    if (d == nullptr || d->id >= kMaxPageId || pages_.count(d->id) != 0 ||
        (d->parent != -1 && pages_.count(static_cast<std::uint32_t>(d->parent)) == 0)) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    auto record = std::make_unique<PageRecord>();
    record->description = *d;
    if (d->name != nullptr) {
        std::size_t n = 0;
        while (n < d->nameLength && n < kMaxPageName && d->name[n] != '\0')
            ++n;
        record->name.assign(d->name, n);
    }
    record->description.name = nullptr;  // the copy above is what is kept
    record->description.nameLength = static_cast<std::uint32_t>(record->name.size());
    Control* tree = Tree();
    std::string text = record->name;
    // The made-up label goes to the tree alone: page 7 without a name shows as "item 7", while its
    // stored name stays empty.
    if (d->name == nullptr) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "item %u", d->id);
        text = buffer;
    }
    const std::intptr_t parentItem =
        d->parent == -1 ? 0 : pages_[static_cast<std::uint32_t>(d->parent)]->treeItem;
    // The item keeps the record's address. Moving the unique_ptr into pages_ below does not move
    // the record, so the address holds until Clear.
    record->treeItem =
        tree != nullptr
            ? InsertTreeItem(*tree, parentItem, text, reinterpret_cast<std::intptr_t>(record.get()))
            : 0;
    if (record->treeItem == 0) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    pages_[d->id] = std::move(record);
    return true;
}

bool CListPropSheet::GetPage(PageDescription* d) const {
    if (d == nullptr)
        return false;
    const auto it = pages_.find(d->id);
    if (it == pages_.end())
        return false;
    *d = it->second->description;
    // Points into the record's own string, so the caller may use it until Clear drops the pages.
    d->name = it->second->name.c_str();
    return true;
}

// Moves the tree's selection and does not touch the page window itself; the page changes when the
// tree's notification comes to HandleOwnerMessage.
bool CListPropSheet::SelectPage(std::int32_t id) {
    Control* tree = Tree();
    if (tree == nullptr || pages_.empty())
        return false;
    const auto it = id == -1 ? pages_.begin() : pages_.find(static_cast<std::uint32_t>(id));
    if (it == pages_.end()) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    return SelectTreeItem(*tree, it->second->treeItem);
}

bool CListPropSheet::ReloadPage() {
    return SwitchPage(currentId_, true);
}

bool CListPropSheet::SwitchPage(std::int32_t id, bool forced) {
    if (!forced && id == currentId_)
        return true;
    const PageRecord* next = nullptr;
    if (id != -1) {
        const auto it = pages_.find(static_cast<std::uint32_t>(id));
        if (it == pages_.end()) {
            // Id 0 without a record is accepted when forced, so that ReloadPage can rebuild the
            // blank page straight after Create. Any other unknown id fails before anyone is
            // notified.
            if (id != 0 || !forced) {
                TALVENIA_DIALOG_ERROR();
                return false;
            }
        } else {
            next = it->second.get();
        }
    }
    PageNotification n;
    n.code = 1;
    n.sheet = this;
    n.newId = id;
    n.oldId = currentId_;
    n.newRecord = next;
    n.oldRecord = current_;
    // The page is asked before the owner, and its refusal spares the owner the question. A refusal
    // leaves window, id and record as they were and still returns true: false is kept for errors.
    if (page_ != nullptr && page_->Send(message_, 0, reinterpret_cast<std::intptr_t>(&n)) != 0)
        return true;
    if (owner_->Send(message_, 0, reinterpret_cast<std::intptr_t>(&n)) != 0)
        return true;
    // The old window must be gone before current_ changes, as its WM_DESTROY goes to the old
    // record's procedure; current_ must change before the new window is created, as its
    // WM_INITDIALOG goes to the new one's.
    DestroyPageWindow();
    currentId_ = id;
    current_ = next;
    if (!CreatePageWindow(next)) {
        TALVENIA_DIALOG_ERROR();
        return false;
    }
    n.code = 2;
    owner_->Send(message_, 0, reinterpret_cast<std::intptr_t>(&n));
    return true;
}

bool CListPropSheet::CreatePageWindow(const PageRecord* record) {
    const int templateId = record != nullptr ? record->description.templateId : blankTemplate_;
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (t == nullptr || owner_ == nullptr)
        return false;
    pageInitialised_ = false;
    page_ = std::make_unique<CDialog>(
        *t,
        [this](CDialog& page, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
            return PageProc(page, m, w, l);
        },
        owner_->Owner(), owner_);
    page_->MoveTo(pageRect_.left, pageRect_.top);
    owner_->AttachChild(page_.get());
    page_->Initialise(reinterpret_cast<std::intptr_t>(this));
    return true;
}

void CListPropSheet::DestroyPageWindow() {
    if (page_ == nullptr)
        return;
    // Taken out of page_ first, so PageWindow() already answers null while the page handles its
    // destruction.
    std::unique_ptr<CDialog> page = std::move(page_);
    page->Destroy();
    if (owner_ != nullptr)
        owner_->DetachChild(page.get());
    // At most two old pages are kept. Going from A through B and C to D leaves B and C here; A is
    // freed when C is retired.
    if (retired_.size() >= 2)
        retired_.erase(retired_.begin());
    retired_.push_back(std::move(page));
}

std::intptr_t CListPropSheet::PageProc(CDialog& page, std::uint32_t message, std::uint64_t wparam,
                                       std::intptr_t lparam) {
    // Until WM_INITDIALOG arrives, other messages are answered with 1 and kept from the page's
    // procedure. The sheet pointer in lparam goes into the window's user data, and the page's
    // procedure gets 0 in its place.
    if (!pageInitialised_) {
        if (message != WM_INITDIALOG)
            return 1;
        pageInitialised_ = true;
        page.SetWindowUserData(lparam);
        page.SetUserValue(current_ != nullptr ? current_->description.userValue : 0);
        return current_ != nullptr && current_->description.pageProc
                   ? current_->description.pageProc(page, message, wparam, 0)
                   : 0;
    }
    std::intptr_t result = 0;
    if (current_ == nullptr || !current_->description.pageProc) {
        if (current_ != nullptr)
            TALVENIA_DIALOG_ERROR();
    } else {
        result = current_->description.pageProc(page, message, wparam, lparam);
    }
    if (message == WM_DESTROY) {
        page.SetWindowUserData(0);
        page.SetUserValue(0);
    }
    return result;
}

bool CListPropSheet::HandleOwnerMessage(CDialog&, std::uint32_t message, std::uint64_t wparam,
                                        std::intptr_t lparam, std::intptr_t* result) {
    if (message == WM_ACTIVATE && page_ != nullptr) {
        page_->Send(message, wparam, lparam);
        return true;
    }
    if (message != WM_NOTIFY || lparam == 0)
        return false;
    const auto* header = reinterpret_cast<const NotifyHeader*>(lparam);
    if (header->id != treeId_ || header->code != TVN_SELCHANGINGA)
        return false;
    const auto* tv = reinterpret_cast<const TreeNotify*>(lparam);
    // The parameter is the record address AddPage gave the item. Without one the id becomes -1,
    // which SwitchPage takes as the blank page.
    const auto* record = reinterpret_cast<const PageRecord*>(tv->newParam);
    const std::int32_t id =
        record != nullptr ? static_cast<std::int32_t>(record->description.id) : -1;
    const bool ok = SwitchPage(id, false);
    if (!ok)
        TALVENIA_DIALOG_ERROR();
    // For this notification 0 lets the selection move and 1 holds it back.
    if (result != nullptr)
        *result = ok ? 0 : 1;
    return true;
}

}  // namespace talvenia::dialog
