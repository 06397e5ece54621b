#pragma once
// The title's system menu: the four sound switches with check marks, the
// settings screen and the window / full-screen switch, each entry a picture
// cut from the title's second texture.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/ui/Menu.h"
#include "lib/base/HResult.h"

namespace talvenia::game {

// One row of a menu table: id -1 ends a table; id 0 with a sub-table is a
// submenu, without one a separator. x and y are the row's cell in the
// texture.
struct STitleMenuRow {
    std::int32_t id;
    std::int32_t x, y, width, height;
    std::int32_t checkable;
    const STitleMenuRow* subTable;
};

enum TitleMenuCommand : std::int32_t {
    kMenuMusic = 1,
    kMenuSe = 2,
    kMenuVoice = 3,
    kMenuSystemSound = 4,
    kMenuSettings = 5,
    kMenuScreenMode = 6,
};

const STitleMenuRow* TitleMenuTable();

HRESULT InsertTitleMenuItem(GsMenu::CMenu* menu, const STitleMenuRow* row, CVTexture* texture);
// Empties the menu, inserts the table, then sets the check marks from the
// settings and greys the screen-mode entry while only full screen is
// possible.
HRESULT BuildTitleMenu(GsMenu::CMenu* menu, CVTexture* texture);

// The main window's window / full-screen switch message.
constexpr std::uint32_t kMsgSwitchScreenMode = 0x8000;

// What the system menus of the title and of the story share. The four sound
// switches are the entries first .. first + 3: music, sound effects, voices
// and system sounds.
HRESULT CheckSoundSwitches(GsMenu::CMenu* menu, std::int32_t first);
// Flips switch index (0..3, in the order above); music and sound effects then
// start the sound objects that waited while they were off.
void FlipSoundSwitch(std::int32_t index, bool (*playAllPending)());
// Posts kMsgSwitchScreenMode; a refusal is logged.
void PostScreenModeSwitch();
// Opens menu as a popup under parent at a window position, mapped onto the
// 800x600 screen; focusFirst highlights the first entry (opened by key).
HRESULT OpenSystemMenuAt(CTaskInfo** slot, CTaskInfo* parent, GsMenu::CMenu* menu, std::int32_t x,
                         std::int32_t y, bool focusFirst);

}  // namespace talvenia::game
