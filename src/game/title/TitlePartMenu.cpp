/*
 * Builds the title's popup menu from a static row table, opens it, and carries the picked command
 * back into the title's state machine. OpenSystemMenu rebuilds menu_ on each call and opens it as
 * menuTask_. While it is up, SystemMenuOpen handles the input that closes it and Notify answers
 * the popup's reports. The closing report puts the command into slot_ and the title into
 * kMenuCommand, where RunMenuCommand carries it out. The helpers for sound switches, screen mode
 * and opening take what they need as arguments or from global settings, not from the title's work.
 */
#include "game/title/TitlePartMenu.h"

#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskInfo.h"
#include "engine/tray/PopupMenu.h"
#include "engine/ui/UIFControl.h"
#include "game/title/TitlePart.h"
#include "game/title/TitlePartWork.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/window/Window.h"

namespace talvenia::game {

namespace {

constexpr std::int32_t kCellWidth = 111;
constexpr std::uint16_t kMenuContainerId = 100;
constexpr std::uint32_t kMenuDrawPriority = 0xFE000006;
constexpr std::int32_t kEntryOffsetX = 17;
constexpr std::int32_t kEntryOffsetY = 2;

// Rows appear in the menu in this order. The four sound rows need consecutive ids, because
// CheckSoundSwitches and FlipSoundSwitch work with an offset from the first one. The id -1 row
// must stay last, as InsertRows has no other end condition.
constexpr STitleMenuRow kMenuRows[] = {
    {kMenuMusic, 0, 64, 111, 16, 1, nullptr},
    {kMenuSe, 0, 80, 111, 16, 1, nullptr},
    {kMenuVoice, 0, 96, 111, 16, 1, nullptr},
    {kMenuSystemSound, 0, 112, 111, 16, 1, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr},
    {kMenuSettings, 0, 128, 111, 16, 0, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr},
    {kMenuScreenMode, 0, 160, 111, 16, 0, nullptr},
    {-1, 0, 0, 0, 0, 0, nullptr},
};

GsMenuEntry EntryOf(const STitleMenuRow& row, CVTexture* texture) {
    GsMenuEntry entry{};
    if (row.id == 0 && row.subTable == nullptr) {
        entry.flags = GsMenu::kSeparator;
        return entry;
    }
    entry.id = static_cast<std::uint32_t>(row.id);
    entry.flags = row.checkable != 0 ? GsMenu::kCheckable : 0;
    entry.image = texture;
    // The pictures of a row lie side by side in columns 111 wide. For the music row at (0, 64) the
    // cells are (111, 64), (222, 64), (222, 64) and (0, 64), so the second and third share one
    // picture and the table's own position is the fourth.
    entry.cells[0] = {row.x + kCellWidth, row.y};
    entry.cells[1] = {row.x + 2 * kCellWidth, row.y};
    entry.cells[2] = {row.x + 2 * kCellWidth, row.y};
    entry.cells[3] = {row.x, row.y};
    entry.width = row.width;
    entry.height = row.height;
    entry.offsetX = kEntryOffsetX;
    entry.offsetY = kEntryOffsetY;
    return entry;
}

HRESULT InsertRows(GsMenu::CMenu* menu, const STitleMenuRow* rows, CVTexture* texture) {
    for (const STitleMenuRow* row = rows; row->id != -1; ++row) {
        if (const HRESULT hr = InsertTitleMenuItem(menu, row, texture); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

}  // namespace

const STitleMenuRow* TitleMenuTable() {
    return kMenuRows;
}

// Inserts one row and, for a submenu row, its whole sub-table: InsertRows calls back here for each
// sub-row, so tables can nest to any depth. A table that reached itself through subTable would
// never end.
HRESULT InsertTitleMenuItem(GsMenu::CMenu* menu, const STitleMenuRow* row, CVTexture* texture) {
    if (!menu || !row) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const GsMenuEntry entry = EntryOf(*row, texture);
    if (const HRESULT hr = menu->InsertItem(0xFFFFFFFFu, &entry); Failed(hr))
        return hr;
    if (row->id != 0 || row->subTable == nullptr)
        return S_OK;
    GsMenu::CMenu* sub = nullptr;
    // The new item was appended, so it is the last one and its index is the count less one.
    if (const HRESULT hr = menu->CreateSubMenu(menu->GetItemCount() - 1, &sub); Failed(hr))
        return hr;
    return InsertRows(sub, row->subTable, texture);
}

HRESULT BuildTitleMenu(GsMenu::CMenu* menu, CVTexture* texture) {
    if (!menu || !texture) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The same menu object is filled again at each opening, so without this the rows would pile
    // up.
    menu->Clear();
    if (const HRESULT hr = InsertRows(menu, kMenuRows, texture); Failed(hr))
        return hr;
    // Check marks and the enabled state are set by id, which works only once the rows exist.
    if (const HRESULT hr = CheckSoundSwitches(menu, kMenuMusic); Failed(hr))
        return hr;
    if (const HRESULT hr = menu->EnableItem(kMenuScreenMode, !IsFullScreenOnly()); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CheckSoundSwitches(GsMenu::CMenu* menu, std::int32_t first) {
    if (menu == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The order must match the ids first to first + 3, since the loop pairs on[i] with first + i.
    const bool on[] = {g_SystemInf.IsPlayBgm(), g_SystemInf.IsPlaySe(), g_SystemInf.IsPlayVoice(),
                       g_SystemInf.IsPlaySystem()};
    for (std::int32_t i = 0; i < 4; ++i) {
        if (const HRESULT hr = menu->CheckItem(static_cast<std::uint32_t>(first + i), on[i]);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

void FlipSoundSwitch(std::int32_t index, bool (*playAllPending)()) {
    // Music and sound effects break out to reach playAllPending below, while voices and system
    // sounds return at once. An index outside 0 to 3 changes nothing.
    switch (index) {
        case 0:
            g_SystemInf.SetPlayBgm(!g_SystemInf.IsPlayBgm());
            break;
        case 1:
            g_SystemInf.SetPlaySe(!g_SystemInf.IsPlaySe());
            break;
        case 2:
            g_SystemInf.SetPlayVoice(!g_SystemInf.IsPlayVoice());
            return;
        case 3:
            g_SystemInf.SetPlaySystem(!g_SystemInf.IsPlaySystem());
            return;
        default:
            return;
    }
    if (playAllPending != nullptr)
        (void)playAllPending();  // an object that cannot start stays pending
}

void PostScreenModeSwitch() {
    if (!window::PostMessage(kMsgSwitchScreenMode))
        Report(SRCLOC, ReportLevel::Warning, "the screen mode switch was not posted");
}

HRESULT OpenSystemMenuAt(CTaskInfo** slot, CTaskInfo* parent, GsMenu::CMenu* menu, std::int32_t x,
                         std::int32_t y, bool focusFirst) {
    (void)CVFS::WindowToScreen(&x, &y);  // off the picture: unchanged
    GsMenuOpenParam request{};
    request.x = x;
    request.y = y;
    request.control = &GsUIF::g_UIControl;
    request.containerId = kMenuContainerId;
    request.movePriority = 0;
    request.drawPriority = kMenuDrawPriority;
    request.focusFirst = focusFirst ? 1 : 0;
    request.menu = menu;
    if (const HRESULT hr = GsMenu::OpenPopupMenu(slot, parent, &request); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_Title::OpenSystemMenu() {
    // The menu pictures come from the second texture, so LoadPictures must have run;
    // BuildTitleMenu refuses a null texture.
    if (const HRESULT hr = BuildTitleMenu(&menu_, textures_[1].Get()); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // With mouse_ at 0 the menu was asked for by key, so its first entry gets the focus.
    return OpenSystemMenuAt(&menuTask_, node_, &menu_, input_.mouseX, input_.mouseY, mouse_ == 0);
}

// Runs on each Move while the menu is up. It does not change the state itself: the title leaves
// kSystemMenuOpen when the popup's closing report reaches Notify.
HRESULT CTWork_Title::SystemMenuOpen() {
    const std::uint32_t pressed = input_.pressed;
    if ((pressed & (title_cmd::kRightButton | title_cmd::kMenu)) == 0 ||
        !GsMenu::IsPopupMenu(menuTask_))
        return S_OK;
    // A right click on a focused entry is the popup's own.
    if ((pressed & title_cmd::kMenu) != 0 || !GsMenu::HasPopupMenuFocus(menuTask_)) {
        mouse_ = 0;
        GsMenu::ClosePopupMenu(menuTask_);
    }
    return S_OK;
}

// The return value is an answer to the popup: S_FALSE to a close request keeps it open, and S_OK
// lets it close. Reports from a sender other than menuTask_ get S_OK and have no effect.
HRESULT CTWork_Title::Notify(std::uint32_t code, void* payload) {
    if (code != TaskMessage::ChildReport)
        return S_OK;
    if (!payload) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    const auto* report = static_cast<const TaskReport*>(payload);
    if (!report->sender || report->sender != menuTask_)
        return S_OK;
    if (report->kind == GsMenu::kPopupCloseRequest) {
        // The popup asks before closing itself: a right-button release over
        // a focused entry keeps it open (kSystemMenuOpen closes beside it).
        const bool keep =
            report->value == GsUIF::kCmdRightButton && GsMenu::HasPopupMenuFocus(menuTask_);
        return keep ? S_FALSE : S_OK;
    }
    if (report->kind != GsMenu::kPopupClosed)
        return S_OK;
    // slot_ carries the menu command here, not a save slot; RunMenuCommand reads it on the next
    // Move.
    slot_ = static_cast<std::int32_t>(report->value);
    menuTask_ = nullptr;
    (void)SetState(kMenuCommand);  // a valid state: cannot fail
    return S_OK;
}

HRESULT CTWork_Title::RunMenuCommand() {
    switch (slot_) {
        case kMenuMusic:
        case kMenuSe:
        case kMenuVoice:
        case kMenuSystemSound:
            // The ids start at 1 and the switch indices at 0, so kMenuVoice, 3, becomes index 2.
            FlipSoundSwitch(slot_ - kMenuMusic, TitleSound().playAllPending);
            break;
        case kMenuSettings:
            if (rootItem_)
                rootItem_->SetEnable(false);
            TheFrameTimer().SetStarted();
            return SetState(kSettingsScreen);
        case kMenuScreenMode:
            PostScreenModeSwitch();
            break;
        // A value that is no command, such as from a menu closed without a pick, just returns to
        // the buttons.
        default:
            break;
    }
    return SetState(kEnterMenu);
}

}  // namespace talvenia::game
