#pragma once
// The story's popup menu: a table of records per mode, each table ending at
// id -1. Id 0 without a sub-table is a separator, with one a submenu header.
// Every picture is a row of "MenuItemAdv.png" (state pictures at x + 111,
// x + 222, x + 222 and x).
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "engine/save/AutoSave.h"
#include "engine/ui/Menu.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

struct SAdvMenuItem {
    std::int32_t id;
    std::int32_t x, y, width, height;
    std::uint8_t checkable;
    const SAdvMenuItem* subTable;
};

HRESULT AdvBuildMenu(engine::GsMenu::CMenu* menu, engine::CVTexture* texture, bool replay);
HRESULT AdvAddMenuItem(engine::GsMenu::CMenu* menu, const SAdvMenuItem* item,
                       engine::CVTexture* texture);
HRESULT AdvSetMenuItemImages(engine::GsMenuEntry* entry, std::int32_t x, std::int32_t y);
// A full-width digit of code page 932; above 9 gives 9.
const char* GetFullWidthDigit(std::uint32_t n);
// The question before going back to an automatic save.
HRESULT FormatBackQuestion(const engine::SAutoSaveEntry& point, char (&out)[100]);

}  // namespace talvenia::AdvPart
