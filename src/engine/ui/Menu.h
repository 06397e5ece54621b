#pragma once
// Menus as plain data: an ordered list of entries with command ids, flags,
// label graphics and optional submenus. Screens build and adjust them and
// hand them to the popup menu, which shows one and reports the chosen id.
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::engine {

class CVTexture;

namespace GsMenu {
class CMenu;
}

// One entry, copied in and out of a menu by value.
struct GsMenuEntry {
    struct SCell {
        std::int32_t u, v;
    };
    std::uint32_t id;  // 0 is left for "nothing chosen"
    std::uint32_t flags;
    CVTexture* image;  // null: no label is drawn
    SCell cells[4];    // normal, highlighted, pressed, greyed
    std::int32_t width, height;
    std::int32_t offsetX, offsetY;
    GsMenu::CMenu* subMenu;  // owned by the menu holding the entry
};

namespace GsMenu {

inline constexpr std::uint32_t kSeparator = 0x10;
inline constexpr std::uint32_t kGreyed = 0x20;
inline constexpr std::uint32_t kCheckable = 0x40;
inline constexpr std::uint32_t kChecked = 0x80;

// Positions at or beyond the count are past the end; every failure is
// reported with "error".
class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    std::uint32_t GetItemCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    // Past the end appends (owners pass -1); the menu takes the submenu.
    HRESULT InsertItem(std::uint32_t position, const GsMenuEntry* entry);
    // A different submenu replaces (and deletes) the stored one.
    HRESULT SetItem(std::uint32_t position, const GsMenuEntry* entry);
    HRESULT GetItem(std::uint32_t position, GsMenuEntry* entry) const;
    // Past the end gives 1, nothing changed.
    HRESULT RemoveItem(std::uint32_t position);
    // A new empty submenu in place of the entry's (out may be null).
    HRESULT CreateSubMenu(std::uint32_t position, CMenu** out);
    // Every entry of this menu with the id, not those of submenus.
    HRESULT EnableItem(std::uint32_t id, bool enable);
    HRESULT EnableItemAt(std::uint32_t position, bool enable);
    // Only checkable entries without a submenu that are no separators.
    HRESULT CheckItem(std::uint32_t id, bool check);
    void Clear();

private:
    std::vector<GsMenuEntry> entries_;
};

}  // namespace GsMenu
}  // namespace talvenia::engine
