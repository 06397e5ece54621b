/*
 * Keeps a menu's entries in a vector addressed by position and owns the submenus that hang from
 * them. Entries go in and out as plain struct copies, so a submenu pointer travels with each copy
 * while ownership stays with the menu that stores it. Whatever drops or replaces a stored submenu
 * pointer therefore deletes the submenu first.
 */
#include "engine/ui/Menu.h"

#include <new>

#include "lib/report/Report.h"

namespace talvenia::engine::GsMenu {

namespace {

// A separator may not carry a submenu. InsertItem and SetItem check this before touching the
// vector, and CreateSubMenu applies the same rule itself.
bool Storable(const GsMenuEntry* entry) {
    return entry != nullptr && !((entry->flags & kSeparator) && entry->subMenu != nullptr);
}

}  // namespace

CMenu::~CMenu() {
    Clear();
}

HRESULT CMenu::InsertItem(std::uint32_t position, const GsMenuEntry* entry) {
    if (!Storable(entry))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Growing the vector can throw. Nothing has been stored then, so the submenu still belongs to
    // the caller.
    try {
        if (position < entries_.size())
            entries_.insert(entries_.begin() + position, *entry);
        else
            entries_.push_back(*entry);
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

HRESULT CMenu::SetItem(std::uint32_t position, const GsMenuEntry* entry) {
    if (!Storable(entry))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (position >= entries_.size())
        return ReportErrorHr(SRCLOC, HR_NOT_FOUND);
    GsMenuEntry& stored = entries_[position];
    // An entry fetched with GetItem, changed and written back carries the same submenu pointer,
    // and the comparison keeps that submenu alive.
    if (stored.subMenu != entry->subMenu)
        delete stored.subMenu;
    stored = *entry;
    return S_OK;
}

HRESULT CMenu::GetItem(std::uint32_t position, GsMenuEntry* entry) const {
    if (entry == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (position >= entries_.size())
        return ReportErrorHr(SRCLOC, HR_NOT_FOUND);
    *entry = entries_[position];
    return S_OK;
}

HRESULT CMenu::RemoveItem(std::uint32_t position) {
    if (position >= entries_.size())
        return ReportErrorHr(SRCLOC, S_FALSE);
    // erase drops only the pointer, so the submenu goes first. Later entries then move down one
    // position.
    delete entries_[position].subMenu;
    entries_.erase(entries_.begin() + position);
    return S_OK;
}

HRESULT CMenu::CreateSubMenu(std::uint32_t position, CMenu** out) {
    if (position >= entries_.size())
        return ReportErrorHr(SRCLOC, HR_NOT_FOUND);
    GsMenuEntry& e = entries_[position];
    if (e.flags & kSeparator)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CMenu* menu = new (std::nothrow) CMenu;
    if (menu == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // The old submenu is deleted only once the new one exists, so a failed allocation leaves the
    // entry as it was.
    delete e.subMenu;
    e.subMenu = menu;
    if (out != nullptr)
        *out = menu;
    return S_OK;
}

HRESULT CMenu::EnableItem(std::uint32_t id, bool enable) {
    // Entries with id 0 can be greyed only by position, through EnableItemAt. An id that matches
    // nothing still gives S_OK.
    if (id == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (GsMenuEntry& e : entries_)
        if (e.id == id)
            e.flags = enable ? e.flags & ~kGreyed : e.flags | kGreyed;
    return S_OK;
}

HRESULT CMenu::EnableItemAt(std::uint32_t position, bool enable) {
    if (position >= entries_.size())
        return ReportErrorHr(SRCLOC, HR_NOT_FOUND);
    GsMenuEntry& e = entries_[position];
    e.flags = enable ? e.flags & ~kGreyed : e.flags | kGreyed;
    return S_OK;
}

HRESULT CMenu::CheckItem(std::uint32_t id, bool check) {
    if (id == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    for (GsMenuEntry& e : entries_) {
        if (e.id != id || !(e.flags & kCheckable) || (e.flags & kSeparator) || e.subMenu)
            continue;
        // Flags 0x40 become 0xC0 when checked and 0x40 again when cleared.
        e.flags = check ? e.flags | kChecked : e.flags & ~kChecked;
    }
    return S_OK;
}

void CMenu::Clear() {
    for (GsMenuEntry& e : entries_)
        delete e.subMenu;
    entries_.clear();
}

}  // namespace talvenia::engine::GsMenu
