// The story's system functions: the tray's actions, the popup menu with its
// back points, the two questions and the chains that open the save, load,
// settings and backlog screens and come back to the waiting command.
#include <cstdio>

#include "engine/advwindow/AdvWindow.h"
#include "engine/backlog/Backlog.h"
#include "engine/dialog/Dest.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/effect/Fade.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/PngPicture.h"
#include "engine/save/AutoSave.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskFailure.h"
#include "engine/tray/SystemTray.h"
#include "game/adv/AdvMenu.h"
#include "game/adv/AdvMenuStyle.h"
#include "game/adv/AdvPart.h"
#include "game/adv/AdvScreens.h"
#include "game/adv/AdvWork.h"
#include "game/title/TitlePart.h"
#include "game/title/TitlePartMenu.h"
#include "game/title/TitleScreens.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr char kMenuArchive[] = "wnd.arc";
constexpr char kMenuPicture[] = "MenuItemAdv.png";
// The menu picture is laid out in columns of this width; AdvSetMenuItemImages steps from column to
// column with it.
constexpr std::int32_t kCellWidth = 111;
constexpr std::int32_t kEntryOffsetX = 17;
constexpr std::int32_t kEntryOffsetY = 2;
// Index of the back-point header in kNormalItems, counting from 0 with separators included: save
// 0, load 1, separator 2, header 3. It has to change with that table.
constexpr std::uint32_t kBackHeaderPosition = 3;
// Left click, right click, decide, cancel, window show and hide.
constexpr std::uint32_t kShowUiMask = 0x10183;
// Has to stay equal to the array size in FormatBackQuestion's signature, or AdvAskBack no longer
// compiles.
constexpr std::size_t kQuestionBufferBytes = 100;

// Id 0 is kept for separators and sub-menu headers, and -1 ends a table. The back points (3 to 5)
// and the sound switches (6 to 9) must each stay consecutive, because AdvMenuCommand turns them
// into indices by subtraction.
enum : std::int32_t {
    kIdSave = 1,
    kIdLoad = 2,
    kIdBack1 = 3,
    kIdBack3 = 5,
    kIdMusic = 6,
    kIdSe = 7,
    kIdVoice = 8,
    kIdSystemSound = 9,
    kIdConfig = 10,
    kIdTitle = 11,
    kIdScreenMode = 12,
    kIdHideUi = 13,
    kIdBacklog = 14,
};

// One row for each possible back point. The image position here is only a start value:
// AdvBuildMenu replaces it for the rows that hold a point and removes the others.
constexpr SAdvMenuItem kBackItems[] = {
    {kIdBack1, 0, 1, 111, 16, 0, nullptr},
    {kIdBack1 + 1, 0, 1, 111, 16, 0, nullptr},
    {kIdBack3, 0, 1, 111, 16, 0, nullptr},
    {-1, 0, 0, 0, 0, 0, nullptr},
};

#define ADV_SOUND_ITEMS                                                          \
    {kIdMusic, 0, 64, 111, 16, 1, nullptr}, {kIdSe, 0, 80, 111, 16, 1, nullptr}, \
        {kIdVoice, 0, 96, 111, 16, 1, nullptr}, {                                \
        kIdSystemSound, 0, 112, 111, 16, 1, nullptr                              \
    }
// Carries the closing -1 row, so it has to come last in a table. Row order is independent of the
// picture: hiding the windows (y 192) stands above the backlog (y 176).
#define ADV_TAIL_ITEMS                                                                          \
    {0, 0, 0, 0, 0, 0, nullptr}, {kIdConfig, 0, 128, 111, 16, 0, nullptr},                      \
        {0, 0, 0, 0, 0, 0, nullptr}, {kIdTitle, 0, 144, 111, 16, 0, nullptr},                   \
        {kIdScreenMode, 0, 160, 111, 16, 0, nullptr}, {kIdHideUi, 0, 192, 111, 16, 0, nullptr}, \
        {0, 0, 0, 0, 0, 0, nullptr}, {kIdBacklog, 0, 176, 111, 16, 0, nullptr}, {               \
        -1, 0, 0, 0, 0, 0, nullptr                                                              \
    }

// An id of 0 with a sub table makes a row that opens a sub-menu. Adding or removing a row above it
// moves kBackHeaderPosition.
constexpr SAdvMenuItem kNormalItems[] = {
    {kIdSave, 0, 16, 111, 16, 0, nullptr},
    {kIdLoad, 0, 32, 111, 16, 0, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr},
    {0, 0, 48, 111, 16, 0, kBackItems},
    {0, 0, 0, 0, 0, 0, nullptr},
    ADV_SOUND_ITEMS,
    ADV_TAIL_ITEMS,
};

// A scene replay offers no saving, loading or back points, so AdvBuildMenu stops before its
// back-point part for this table.
constexpr SAdvMenuItem kReplayItems[] = {
    ADV_SOUND_ITEMS,
    ADV_TAIL_ITEMS,
};

#undef ADV_SOUND_ITEMS
#undef ADV_TAIL_ITEMS

// Image y of a back point by situation (0 start, 1 choice, 2 mission) and
// its number within it (1..3).
std::int32_t BackPointImageY(std::uint32_t situation, std::uint32_t number) {
    // The start has a single image, so its number is ignored.
    if (situation == 0)
        return 208;
    // A number outside 1 to 3 takes the image of number 1. Situation 1 with number 3 gives 224 + 2
    // * 16 = 256, and situation 2 with number 1 gives 272.
    const std::uint32_t n = number >= 1 && number <= 3 ? number : 1;
    return (situation == 1 ? 224 : 272) + static_cast<std::int32_t>(n - 1) * 16;
}

// A screen chain's state: no frame time counted for the next frame.
CTWork_Adventure* ScreenStep(CTaskInfo* node, const CSourceLocation& where) {
    TheFrameTimer().RequestSkip();
    return StateWork(node, where);
}

// Moves to another state with Continue, which leaves the new state to the next frame. States that
// must go on within the same frame call SetMoveFunc themselves and return Repeat.
TaskResult Next(CTaskInfo* node, TaskFunc next) {
    node->SetMoveFunc(next, nullptr);
    return TaskResult::Continue;
}

// Pauses the story for an action and installs its first state.
void BeginAction(CTWork_Adventure& work, CTaskInfo* node, TaskFunc first) {
    // ResumeStory undoes these three steps (pause, disabled tray, busy flag), so every chain begun
    // here has to end there unless the story itself ends.
    work.PauseScenario();
    (void)SetSystemTrayEnabled(work.m_pTrayTask, false);
    work.m_bBusy = 1;
    node->SetMoveFunc(first, nullptr);
}

// The caller's style counts only while the player has automatic default selection switched on;
// otherwise every question gets the same plain style.
std::uint32_t QuestionStyle(std::uint32_t withDefault) {
    return g_SystemInf.GetAutoSelectDefault() ? withDefault : 0x101;
}

}  // namespace

// ---- the tray --------------------------------------------------------------

std::int32_t CTWork_Adventure::OnTrayNotify(TaskReport* message) {
    // The return value is 0 in each case; answers travel back inside the message. Auto and skip
    // mode exclude each other here: switching either one clears the other.
    ISkipStateHost& skip = SkipStateHost();
    switch (message->kind) {
        case tray_action::kAuto: {
            std::uint32_t wait = 0;
            if (skip.GetAutoMode()) {
                skip.SetAutoMode(false);
            } else {
                skip.SetAutoMode(true);
                // The wait grows with the message's length: a base of 1000, a progress of 20 and
                // 50 per character would give 2000. Switching auto mode off reports 0.
                wait = g_SystemInf.GetPageWaitBase() +
                       static_cast<std::uint32_t>(GetMessageProgress()) *
                           g_SystemInf.GetPageWaitPerChar();
            }
            message->value = wait;
            skip.SetSkipMode(false);
            break;
        }
        case tray_action::kSkip:
            skip.SetSkipMode(!skip.GetSkipMode());
            skip.SetAutoMode(false);
            break;
        // These get only the sound here. HandleMenuInput later picks up the action and opens the
        // screen or hides the windows.
        case tray_action::kHideWindows:
        case tray_action::kPin:
        case tray_action::kSave:
        case tray_action::kSaveByPointer:
        case tray_action::kLoad:
        case tray_action::kLoadByPointer:
        case tray_action::kHistory:
        case tray_action::kHistoryByPointer:
        case tray_action::kSettings:
        case tray_action::kSettingsByPointer:
            break;
        // A focus query and not a click, so it returns before the sound. The answer field is
        // written only if the message carries a value and a choice task exists; the cast relies on
        // this kind arriving as an STrayFocusReport.
        case tray_action::kFocusLeaves:
            if (message->value != 0 && m_pDestTask != nullptr)
                static_cast<STrayFocusReport*>(message)->answer =
                    GetDestEdgeItem(m_pDestTask, false);
            return 0;
        default:
            return 0;
    }
    (void)RequestSystemSe(1);  // a missing sound is no fault of the story
    return 0;
}

// Called by a waiting command with the handler it wants to come back to. True means the input was
// dealt with here and the command should return *result; false means it may go on with its own
// proceeding.
bool CTWork_Adventure::HandleMenuInput(HRESULT* result, std::uint8_t* proceed,
                                       std::uint32_t trayArgument, ScriptCommandHandler after,
                                       std::uint32_t afterValue) {
    if (result == nullptr || proceed == nullptr) {
        ReportHResultError(SRCLOC, E_INVALIDARG);
        return true;
    }
    // Only a zero value is supported, so the value stored with the handler further down is 0 on
    // this path.
    if (afterValue != 0) {
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s",
                  text::Cp932("fnMenuAfter2 を使用する項目はまだ実装してません"));
        *result = ReportFailedCall(SRCLOC, E_INVALIDARG);
        return true;
    }
    // Tray actions count only while the tray is alive, moving and drawn. The action is still
    // fetched when it is not, so failures and consumed input are reported either way.
    const bool allowed =
        IsTaskAlive(m_pTrayTask) && m_pTrayTask->IsMoveEnabled() && m_pTrayTask->IsDrawEnabled();
    std::int32_t code = 0;
    if (const HRESULT hr = GetTrayAction(trayArgument, &code); Failed(hr)) {
        *result = hr;
        return true;
    }
    if (code == tray_action::kConsumed) {
        *result = S_OK;
        return true;
    }
    // In auto mode the command is held while the countdown runs or a voice still plays; the
    // default case below uses this.
    const bool autoHold = SkipStateHost().GetAutoMode() &&
                          (IsSystemTrayCountdownRunning(m_pTrayTask) || IsVoicePlaying(0));
    if (allowed && code != 0) {
        // Codes 4 to 7 and 9 to 18 belong to the story. Another code, such as 8, ends here with
        // S_OK, so the waiting command does not take it as a request to proceed.
        const bool story = (code >= 4 && code <= 7) || (code >= 9 && code <= 18);
        if (!story) {
            *result = S_OK;
            return true;
        }
    }
    // Set again on each call that gets this far, then handed to the screens and questions that the
    // action leads to. Code 10 stores 1, code 11 stores 0.
    m_bShortcut =
        allowed && (code == 10 || code == 12 || code == 14 || code == 16 || code == 18) ? 1 : 0;
    const std::uint32_t style = AdvMenuStyleOfMode(m_bSceneReplay != 0);
    // Keeps the command's handler before the story is paused, since ResumeStory needs it to put
    // the command back.
    auto begin = [&](TaskFunc first) {
        m_fnMenuAfter = after;
        m_nMenuAfterValue = afterValue;
        BeginAction(*this, m_pTask, first);
    };
    // A tray that is not allowed to act counts as no action, which leads to the default case and
    // its proceed check.
    const std::int32_t act = allowed ? code : 0;
    switch (act) {
        case tray_action::kHideWindows:
            begin(&AdvHideUi);
            (void)CancelModesByClick();
            break;
        case tray_action::kSettings:
        case tray_action::kSettingsByPointer:
            begin(&AdvBeginConfig);
            (void)CancelModesByClick();
            break;
        case tray_action::kSave:
        case tray_action::kSaveByPointer:
            // Where the mode's style lacks saving, nothing opens, but the click still cancels the
            // modes and is used up. Loading below works the same way.
            if ((style & kAdvMenuSave) != 0)
                begin(&AdvBeginSave);
            (void)CancelModesByClick();
            break;
        case tray_action::kLoad:
        case tray_action::kLoadByPointer:
            if ((style & kAdvMenuLoad) != 0)
                begin(&AdvBeginLoad);
            (void)CancelModesByClick();
            break;
        case tray_action::kHistory:
        case tray_action::kHistoryByPointer:
            begin(&AdvBeginBacklog);
            break;
        case tray_action::kMenu:
        case tray_action::kMenuByRightButton:
            // The comparison tells the menu how it was called: true for kMenu, false for the right
            // button.
            if (const HRESULT hr = OpenPopupMenu(code == tray_action::kMenu, after, afterValue);
                Failed(hr)) {
                *result = hr;
                return true;
            }
            (void)CancelModesByClick();
            break;
        // OnTrayNotify does the switching for these two; here the action is only kept from
        // proceeding the text.
        case tray_action::kAuto:
        case tray_action::kSkip:
            break;
        default:
            // Without a hold the command goes on by itself. With one, only an explicit request
            // from the player gets through; otherwise the call ends as handled and the command
            // keeps waiting.
            if (!autoHold || IsProceedRequested())
                return false;
            break;
    }
    *result = S_OK;
    return true;
}

// ---- the popup menu --------------------------------------------------------

HRESULT AdvSetMenuItemImages(GsMenuEntry* entry, std::int32_t x, std::int32_t y) {
    // Picks an entry's four cells from the three picture columns; cells 1 and 2 share the third.
    // For x 0 and y 16 they lie at (111, 16), (222, 16), (222, 16) and (0, 16).
    if (entry == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    entry->cells[0] = {x + kCellWidth, y};
    entry->cells[1] = {x + 2 * kCellWidth, y};
    entry->cells[2] = {x + 2 * kCellWidth, y};
    entry->cells[3] = {x, y};
    return S_OK;
}

// Appends one table row. Id 0 without a sub table becomes a separator, id 0 with one becomes a
// header whose rows are added by recursion, and any other id is a plain item.
HRESULT AdvAddMenuItem(GsMenu::CMenu* menu, const SAdvMenuItem* item, CVTexture* texture) {
    if (menu == nullptr || item == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    GsMenuEntry entry{};
    if (item->id == 0 && item->subTable == nullptr) {
        entry.flags = GsMenu::kSeparator;
        return menu->InsertItem(0xFFFFFFFFu, &entry);
    }
    entry.id = static_cast<std::uint32_t>(item->id);
    entry.flags = item->checkable != 0 ? GsMenu::kCheckable : 0;
    // The third back point starts greyed; AdvBuildMenu clears the flag when a point fills the row.
    if (item->id == kIdBack3)
        entry.flags |= GsMenu::kGreyed;
    entry.image = texture;
    (void)AdvSetMenuItemImages(&entry, item->x, item->y);
    entry.width = item->width;
    entry.height = item->height;
    entry.offsetX = kEntryOffsetX;
    entry.offsetY = kEntryOffsetY;
    if (const HRESULT hr = menu->InsertItem(0xFFFFFFFFu, &entry); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // From here on the row is a header, because separators have already returned.
    if (item->id != 0)
        return S_OK;
    GsMenu::CMenu* sub = nullptr;
    // The header was appended just now, so the last index is its own.
    if (const HRESULT hr = menu->CreateSubMenu(menu->GetItemCount() - 1, &sub); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (const SAdvMenuItem* row = item->subTable; row->id != -1; ++row)
        if (const HRESULT hr = AdvAddMenuItem(sub, row, texture); Failed(hr))
            return hr;
    return S_OK;
}

// Builds the rows anew on each call, so the sound marks, the screen-mode row and the back points
// match the state at that moment. OpenPopupMenu relies on this and calls it before every opening.
HRESULT AdvBuildMenu(GsMenu::CMenu* menu, CVTexture* texture, bool replay) {
    if (menu == nullptr || texture == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    menu->Clear();
    for (const SAdvMenuItem* row = replay ? kReplayItems : kNormalItems; row->id != -1; ++row)
        if (const HRESULT hr = AdvAddMenuItem(menu, row, texture); Failed(hr))
            return hr;
    if (const HRESULT hr = game::CheckSoundSwitches(menu, kIdMusic); Failed(hr))
        return hr;
    // Greyed out where only full screen is possible, as there is nothing to switch to.
    if (const HRESULT hr = menu->EnableItem(kIdScreenMode, !game::IsFullScreenOnly()); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (replay)
        return S_OK;
    GsMenuEntry header{};
    // A missing header is reported but still gives S_OK: the rest of the menu stays usable, just
    // without filled back points.
    if (Failed(menu->GetItem(kBackHeaderPosition, &header)) || header.subMenu == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    GsMenu::CMenu* sub = header.subMenu;
    const std::uint32_t count = CountAutoSaves();
    // i is both the auto save's index and the row's position, and row i carries id 3 + i.
    // AdvMenuCommand depends on this to get from the chosen id back to the save.
    for (std::uint32_t i = 0; i < count; ++i) {
        SAutoSaveEntry point{};
        if (const HRESULT hr = GetAutoSaveEntry(i, &point); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        GsMenuEntry entry{};
        if (const HRESULT hr = sub->GetItem(i, &entry); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The entry is a local record, so the cleared flag and the new image take effect only
        // through SetItem.
        entry.flags &= ~GsMenu::kGreyed;
        (void)AdvSetMenuItemImages(&entry, 0, BackPointImageY(point.situation, point.number));
        if (const HRESULT hr = sub->SetItem(i, &entry); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Removes the rows without a point from the end, so the positions still to be visited do not
    // shift. With three slots and one point, rows 2 and 1 go and row 0 stays; with no point the
    // sub-menu ends up empty.
    for (std::uint32_t i = kAutoSaveSlots; i > count; --i)
        if (const HRESULT hr = sub->RemoveItem(i - 1); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Drops the earlier texture first, so a repeated call starts over. The picture has to be decoded
// before the texture is created, because the texture takes its size from it.
HRESULT CTWork_Adventure::LoadMenu() {
    DeleteMenuTexture(*this);
    CArchiveReader file;
    if (const HRESULT hr = OpenArchiveMember(&file, kMenuArchive, kMenuPicture, nullptr);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr =
            LoadPngFromHandle(&m_menuPicture, nullptr, file.GetHandle(), 0, true, nullptr, nullptr);
        Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, kMenuArchive, kMenuPicture);
    if (const HRESULT hr = g_Graphics.CreateTexture(m_pMenuTexture.Receive(g_Graphics),
                                                    m_menuPicture.GetSize(), 1, 0, false, "");
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = m_pMenuTexture->AttachSystemTexture(&m_menuPicture); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Attaching pairs the pictures only: without an upload the first menu of
    // a session would show empty rows until some screen's restore.
    if (const HRESULT hr = m_pMenuTexture->UpdateFromSystemTexture(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The rows hold the texture pointer, so the menu is built only once the new texture is
    // complete.
    return AdvBuildMenu(&m_menu, m_pMenuTexture.Get(), m_bSceneReplay != 0);
}

// Opens the menu for a waiting command. The choice arrives in AdvMenuCommand through
// m_nMenuResult.
HRESULT CTWork_Adventure::OpenPopupMenu(bool byKey, ScriptCommandHandler after,
                                        std::uint32_t afterValue) {
    m_fnMenuAfter = after;
    m_nMenuAfterValue = afterValue;
    if (const HRESULT hr = AdvBuildMenu(&m_menu, m_pMenuTexture.Get(), m_bSceneReplay != 0);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = game::OpenSystemMenuAt(
            &m_pPopupTask, m_pTask, &m_menu, GlobalInput().MouseX(), GlobalInput().MouseY(), byKey);
        Failed(hr))
        return hr;
    // Pausing comes after the menu has opened, so a failed opening does not leave the story paused
    // with its tray disabled.
    PauseScenario();
    (void)SetSystemTrayEnabled(m_pTrayTask, false);
    return S_OK;
}

// ---- resume ----------------------------------------------------------------

TaskResult ResumeStory(CTWork_Adventure& work, CTaskInfo* node) {
    // The common way back for every chain whose story goes on: it reverses the pause, gives the
    // waiting command its handler again and reinstalls the normal running step.
    work.ResumeScenario();
    (void)SetSystemTrayEnabled(work.m_pTrayTask, true);
    // Without a saved handler there is no command to return to and the scenario keeps the one it
    // has. Otherwise ResumeSavedHandler is installed with the saved handler as its argument.
    if (work.m_pScenarioTask != nullptr && work.m_fnMenuAfter != nullptr) {
        if (const HRESULT hr =
                SetScenarioHandler(work.m_pScenarioTask, &ResumeSavedHandler, work.m_fnMenuAfter);
            Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
    }
    // Cleared so that a later resume cannot install the handler of a command that is long
    // finished.
    work.m_fnMenuAfter = nullptr;
    work.m_nMenuAfterValue = 0;
    work.m_bBusy = 0;
    node->SetMoveFunc(&AdvanceStep, &AdvRunning);
    return TaskResult::Continue;
}

// Turns the chosen menu id into the next state. Sound switches, the screen mode and unknown ids
// need no screen, so they leave the switch and resume the story at once.
TaskResult AdvMenuCommand(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    auto playPending = [] { return AdvSound::GetSoundManager().PlayAllPending(); };
    switch (work->m_nMenuResult) {
        case kIdSave:
            return Next(node, &AdvBeginSave);
        case kIdLoad:
            return Next(node, &AdvBeginLoad);
        case kIdBack1:
        case kIdBack1 + 1:
        case kIdBack3:
            // Id 4, the second row, gives index 1. Only the index is kept; AdvAskBack and
            // AdvBackLoad each look the entry up again.
            work->m_nBackIndex = static_cast<std::uint32_t>(work->m_nMenuResult - kIdBack1);
            return Next(node, &AdvAskBack);
        case kIdMusic:
        case kIdSe:
        case kIdVoice:
        case kIdSystemSound:
            // The distance from kIdMusic selects the switch: voice, id 8, gives 2.
            game::FlipSoundSwitch(work->m_nMenuResult - kIdMusic, playPending);
            break;
        case kIdConfig:
            return Next(node, &AdvBeginConfig);
        case kIdTitle:
            return Next(node, &AdvAskToTitle);
        case kIdScreenMode:
            game::PostScreenModeSwitch();
            break;
        case kIdHideUi:
            return Next(node, &AdvHideUi);
        case kIdBacklog:
            // Repeat instead of Next's Continue starts the backlog chain within this frame.
            node->SetMoveFunc(&AdvBeginBacklog, nullptr);
            return TaskResult::Repeat;
        default:
            break;
    }
    return ResumeStory(*work, node);
}

// ---- questions -------------------------------------------------------------

TaskResult AdvAskToTitle(CTaskInfo* node) {
    // Reuses m_nMenuResult for the dialog's answer, so the menu id it held is gone afterwards. The
    // dialog gets the address of the work's member because the answer is read only in the next
    // state.
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    const bool replay = work->m_bSceneReplay != 0;
    const char* text = replay ? text::Cp932("シーン選択へ戻ります。よろしいですか？")
                              : text::Cp932("タイトルへ戻ります。よろしいですか？");
    const HRESULT hr = CreateQueryDialogInter(
        nullptr, &work->m_nMenuResult, reinterpret_cast<char*>(&work->m_bShortcut), text,
        text::Cp932("はい"), text::Cp932("キャンセル"), QuestionStyle(0x121), replay ? 11 : 7);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // S_FALSE counts as a yes: the answer is set by hand and AdvTitleQueryResult goes on as if the
    // player had agreed.
    if (hr == S_FALSE)
        work->m_nMenuResult = 1;
    return Next(node, &AdvTitleQueryResult);
}

TaskResult AdvTitleQueryResult(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Zero is the refusal and brings the story back; any other answer leaves for the title or, in
    // a replay, the scene selection.
    if (work->m_nMenuResult != 0)
        return Next(node, &AdvBeginToTitle);
    return ResumeStory(*work, node);
}

// A digit in code page 932's full width; above 9 gives 9.
const char* GetFullWidthDigit(std::uint32_t n) {
    // Filled on the first call and kept until the program ends, so the pointers from Cp932 must
    // stay valid that long.
    static const char* const kDigits[10] = {text::Cp932("０"), text::Cp932("１"), text::Cp932("２"),
                                            text::Cp932("３"), text::Cp932("４"), text::Cp932("５"),
                                            text::Cp932("６"), text::Cp932("７"), text::Cp932("８"),
                                            text::Cp932("９")};
    return kDigits[n > 9 ? 9 : n];
}

// The start is named without a number; the other situations also say how many points back they
// lie. snprintf cuts a longer text to 99 bytes and a terminator.
HRESULT FormatBackQuestion(const SAutoSaveEntry& point, char (&out)[100]) {
    const char* name = GetAutoSaveSituationName(point.situation);
    if (point.situation == 0)
        std::snprintf(out, sizeof out, text::Cp932("%sに戻ります。よろしいですか？"), name);
    else
        std::snprintf(out, sizeof out, text::Cp932("%sつ前の%sに戻ります。よろしいですか？"),
                      GetFullWidthDigit(point.number), name);
    return S_OK;
}

TaskResult AdvAskBack(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    SAutoSaveEntry point{};
    // The menu offers only rows that hold a point, so a failing lookup here is treated as fatal.
    if (const HRESULT hr = GetAutoSaveEntry(work->m_nBackIndex, &point); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    char question[kQuestionBufferBytes] = {};
    (void)FormatBackQuestion(point, question);
    const HRESULT hr = CreateQueryDialogInter(
        nullptr, &work->m_nMenuResult, reinterpret_cast<char*>(&work->m_bShortcut), question,
        text::Cp932("はい"), text::Cp932("キャンセル"), QuestionStyle(0x111), 5);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // As in AdvAskToTitle, S_FALSE stands for a yes.
    if (hr == S_FALSE)
        work->m_nMenuResult = 1;
    return Next(node, &AdvBackQueryResult);
}

TaskResult AdvBackQueryResult(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_nMenuResult != 0)
        return Next(node, &AdvBackLoad);
    return ResumeStory(*work, node);
}

// Loads a back point without the load screen: it checks the slot and then joins the load chain at
// AdvLoadReturn.
TaskResult AdvBackLoad(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    SAutoSaveEntry point{};
    if (const HRESULT hr = GetAutoSaveEntry(work->m_nBackIndex, &point); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // Slot 0 means that the entry has no save behind it; the story goes on instead of loading.
    if (point.slot == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return ResumeStory(*work, node);
    }
    // A damaged back point is the player's to hear about, not a reason to
    // end the program: the story goes on where it was.
    if (const HRESULT hr = VerifyLocalSaveSlot(point.slot); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ShowSlotReadFailure(point.slot);
        return ResumeStory(*work, node);
    }
    // Takes the place of the load screen's result, so AdvLoadResult sees a chosen slot. No screen
    // was opened, so the textures need not have been released; ReturnFromScreen checks for that.
    work->m_nMenuResult = static_cast<std::int32_t>(point.slot);
    return Next(node, &AdvLoadReturn);
}

// ---- the screen chains ----------------------------------------------------
//
// Each screen runs as a root task of its own: Begin, Open (the screen, then
// the story's textures released), Return (restored), and a resume. Every
// state but the resume counts no frame time for the next frame.

namespace {

TaskResult BeginScreen(CTaskInfo* node, const CSourceLocation& where, TaskFunc next) {
    if (ScreenStep(node, where) == nullptr)
        return TaskResult::Error;
    return Next(node, next);
}

// The screen is started before the textures go, so a failed start is reported with the story's
// textures still in place. The next state is the one that returns from the screen.
template <class Open>
TaskResult OpenScreen(CTaskInfo* node, const CSourceLocation& where, Open start, TaskFunc next) {
    CTWork_Adventure* work = ScreenStep(node, where);
    if (work == nullptr)
        return TaskResult::Error;
    if (const HRESULT hr = start(*work); Failed(hr))
        return FatalTask(where, hr, nullptr);
    if (const HRESULT hr = work->ReleaseTextures(false); Failed(hr))
        return FatalTask(where, hr, nullptr);
    return Next(node, next);
}

TaskResult ReturnFromScreen(CTaskInfo* node, const CSourceLocation& where, TaskFunc next) {
    CTWork_Adventure* work = ScreenStep(node, where);
    if (work == nullptr)
        return TaskResult::Error;
    // The back-point path arrives here without a release, and then there is nothing to restore.
    if (work->m_bTexturesReleased != 0) {
        if (const HRESULT hr = work->RestoreTextures(false); Failed(hr))
            return FatalTask(where, hr, nullptr);
    }
    // A null next state resumes the story right here, which is what the settings chain uses.
    return next != nullptr ? Next(node, next) : ResumeStory(*work, node);
}

// The resume of the save and backlog chains runs in the frame of its delay.
TaskResult ResumeAgain(CTaskInfo* node, const CSourceLocation& where) {
    CTWork_Adventure* work = StateWork(node, where);
    if (work == nullptr)
        return TaskResult::Error;
    (void)ResumeStory(*work, node);
    return TaskResult::Repeat;
}

}  // namespace

TaskResult AdvBeginSave(CTaskInfo* node) {
    return BeginScreen(node, SRCLOC, &AdvPrepareSave);
}

TaskResult AdvPrepareSave(CTaskInfo* node) {
    if (ScreenStep(node, SRCLOC) == nullptr)
        return TaskResult::Error;
    // The scene is captured in a state before AdvOpenSave, because that one starts the save screen
    // and releases the story's textures.
    if (const HRESULT hr = AdvScreens().CaptureSaveScene(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return Next(node, &AdvOpenSave);
}

TaskResult AdvOpenSave(CTaskInfo* node) {
    return OpenScreen(
        node, SRCLOC,
        [](CTWork_Adventure& work) { return AdvScreens().MakeSaveInter(work.m_bShortcut != 0, 0); },
        &AdvSaveReturn);
}

TaskResult AdvSaveReturn(CTaskInfo* node) {
    return ReturnFromScreen(node, SRCLOC, &AdvSaveResumeDelay);
}

TaskResult AdvSaveResumeDelay(CTaskInfo* node) {
    // Returning Repeat directly, not through Next, is what keeps the delay and the resume in one
    // frame.
    node->SetMoveFunc(&AdvSaveResume, nullptr);
    return TaskResult::Repeat;
}

TaskResult AdvSaveResume(CTaskInfo* node) {
    return ResumeAgain(node, SRCLOC);
}

TaskResult AdvBeginLoad(CTaskInfo* node) {
    CTWork_Adventure* work = ScreenStep(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The choices stop being drawn before the load screen opens. AdvLoadResult shows them again
    // only if nothing was loaded; otherwise they stay hidden through the fade.
    if (IsTaskAlive(work->m_pDestTask))
        DisableTaskDraw(work->m_pDestTask);
    return Next(node, &AdvOpenLoad);
}

TaskResult AdvOpenLoad(CTaskInfo* node) {
    return OpenScreen(
        node, SRCLOC,
        [](CTWork_Adventure& work) {
            // The screen gets the address of the result, which AdvLoadResult reads after the
            // return; -1 there means that nothing was chosen.
            return AdvScreens().MakeLoadInter(&work.m_nMenuResult, work.m_bShortcut != 0);
        },
        &AdvLoadReturn);
}

TaskResult AdvLoadReturn(CTaskInfo* node) {
    return ReturnFromScreen(node, SRCLOC, &AdvLoadResultDelay);
}

// Goes through Next, so the result is read one frame after the return, unlike the delays of the
// save and backlog chains.
TaskResult AdvLoadResultDelay(CTaskInfo* node) {
    return Next(node, &AdvLoadResult);
}

TaskResult AdvLoadResult(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_nMenuResult == -1) {
        if (IsTaskAlive(work->m_pDestTask))
            SetTaskVisible(work->m_pDestTask, true);
        return ResumeStory(*work, node);
    }
    // The story is about to end, so the waiting command must not be put back. The fade covers the
    // screen before AdvEndToLoad takes over.
    work->m_fnMenuAfter = nullptr;
    work->m_nMenuAfterValue = 0;
    if (const HRESULT hr =
            CreateFadeTask(&work->m_pFadeTask, node, HandOverFadeTime(), 0, 0, 0, 0, 0xFFFFFFFFu);
        Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return Next(node, &AdvEndToLoad);
}

TaskResult AdvBeginConfig(CTaskInfo* node) {
    return BeginScreen(node, SRCLOC, &AdvOpenConfig);
}

TaskResult AdvOpenConfig(CTaskInfo* node) {
    return OpenScreen(
        node, SRCLOC,
        [](CTWork_Adventure& work) { return game::StartConfigScreen(&work.m_bShortcut); },
        &AdvConfigReturn);
}

// Needs no delay state: with no next state given, the story resumes in the step that restores the
// textures.
TaskResult AdvConfigReturn(CTaskInfo* node) {
    return ReturnFromScreen(node, SRCLOC, nullptr);
}

TaskResult AdvBeginBacklog(CTaskInfo* node) {
    return BeginScreen(node, SRCLOC, &AdvOpenBacklog);
}

// Follows the save chain's pattern, but without a capture before the screen opens.
TaskResult AdvOpenBacklog(CTaskInfo* node) {
    return OpenScreen(
        node, SRCLOC,
        [](CTWork_Adventure& work) { return AdvScreens().MakeRecordInter(work.m_bShortcut != 0); },
        &AdvBacklogReturn);
}

TaskResult AdvBacklogReturn(CTaskInfo* node) {
    return ReturnFromScreen(node, SRCLOC, &AdvBacklogResumeDelay);
}

TaskResult AdvBacklogResumeDelay(CTaskInfo* node) {
    node->SetMoveFunc(&AdvBacklogResume, nullptr);
    return TaskResult::Repeat;
}

TaskResult AdvBacklogResume(CTaskInfo* node) {
    return ResumeAgain(node, SRCLOC);
}

// ---- hidden interface ------------------------------------------------------

TaskResult AdvHideUi(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // The argument reads the opposite way to the method's name: false hides the interface, and
    // true in AdvUiHiddenWait brings it back.
    if (const HRESULT hr = work->SetUiHidden(false); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return Next(node, &AdvUiHiddenWait);
}

TaskResult AdvUiHiddenWait(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    // Continue without a new state keeps this one installed, so the check repeats each frame until
    // one of the buttons in the mask is pressed.
    if (!SkipStateHost().IsPressed(kShowUiMask))
        return TaskResult::Continue;
    if (const HRESULT hr = work->SetUiHidden(true); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // Goes through a state of its own, which puts a frame between the press that shows the windows
    // and the resume.
    return Next(node, &AdvShowUiResume);
}

TaskResult AdvShowUiResume(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    return ResumeStory(*work, node);
}

}  // namespace talvenia::AdvPart
