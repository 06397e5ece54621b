/*
 * Runs the modal settings dialog on a working copy and decides what reaches the live settings.
 * ShowSettingsSheet fills a CSettingWork and a callback table, and the dialog procedure sends page
 * changes, resets, OK and Cancel through that table. OK stores the work into the record and ends
 * with 1, after which ApplySystemInf makes it global, tells the tasks and saves. Any other result
 * ends in RestoreSystemInf, which copies the record back. Sound is the exception: it changes while
 * the sheet is open, so Cancel has to undo it. Optional hooks connect pads, cursor, wheel and
 * input.
 */
#include "engine/settings/SettingsSheet.h"

#include <string>

#include "engine/save/SystemInfFile.h"
#include "engine/settings/SettingWork.h"
#include "engine/settings/SettingsPages.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/VoiceDucking.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/DialogUtil.h"
#include "platform/dialog/GdiFont.h"
#include "platform/dialog/ListPropSheet.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::engine {

namespace {

using dialog::CDialog;
using lib::Report;
using lib::ReportLevel;

// Lies above WM_APP so that the page list's notifications cannot be taken for a system message
// such as WM_COMMAND in the same procedure.
constexpr std::uint32_t kPageNotify = dialog::WM_APP + 0x100;

// The local static is built on first use, so the hooks can be set or read before this file's other
// statics exist. Each hook may be empty, and its callers test it before the call.
SSettingsSheetHooks& Hooks() {
    static SSettingsSheetHooks hooks;
    return hooks;
}

bool Error(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return false;
}

// A yes/no question over the sheet, "no" the default.
bool Ask(CDialog& sheet, const char* text) {
    // Anything other than a yes, including a box that was dismissed, counts as no, so callers can
    // treat false as "change nothing".
    return dialog::ShowMessageBox(
               sheet.Window(), text, "Talvenia",
               dialog::MB_YESNO | dialog::MB_ICONQUESTION | dialog::MB_DEFBUTTON2) == dialog::IDYES;
}

// Callbacks: (sheet window, number, work) -> whether to go on.
using SheetCallback = bool (*)(CDialog&, std::int32_t, CSettingWork*);

// Only the game's own sound has mixer lines worth putting back.
void CaptureSheetMixer(CSettingWork* work) {
    if (!work->standalone && SoundOutputAvailable)
        CaptureMixer(&work->mixer);
}

// Runs from Create before the first page is selected, because a page shows the work's mirror as
// soon as it is created. The keys come from the global assignment and replace whatever
// ShowSettingsSheet had put into the work.
bool SettingsSheetInit(CDialog&, std::int32_t, CSettingWork* work) {
    LoadSettingWork(work, *work->record, kAllPages, true);
    if (!work->keys.Assign(&g_KeyAssignInfo))
        return Error(SRCLOC);
    CaptureSheetMixer(work);
    return true;
}

// Runs for OK and Cancel alike, from WM_DESTROY. Cancel has used the captured mixer by then, so it
// can be released here.
bool SettingsSheetDestroy(CDialog&, std::int32_t, CSettingWork* work) {
    ReleaseMixer(&work->mixer);
    if (SoundOutputAvailable && !work->standalone)
        AdvSound::GetSoundManager().ApplyVolumeToAll();
    return true;
}

// Returning false keeps the sheet open with the work untouched, as when the user answers no. The
// question is skipped in configuration mode even if its confirm flag is set.
bool SettingsSheetApply(CDialog& sheet, std::int32_t, CSettingWork* work) {
    if (work->mirror.confirm[9] && !IsConfigurationMode() &&
        !Ask(sheet, text::Cp932("設定を確定します。\nよろしいですか？")))
        return false;
    StoreSettingWork(*work);
    if (!g_KeyAssignInfo.Assign(&work->keys))
        return Error(SRCLOC);
    // Read from the record, not from the mirror, so this has to follow StoreSettingWork.
    if (Hooks().setWheelStep)
        Hooks().setWheelStep(work->record->GetWheelSensitivity());
    return true;
}

void RestoreOpeningSound(const CSettingWork& work, CSystemInf* record) {
    for (std::uint32_t bit = 0; bit < 4; ++bit)
        record->SetSoundFlag(bit, work.openingPlay[bit]);
    for (std::uint32_t c = 0; c < kVolumeChannels; ++c)
        record->SetVolume(c, static_cast<std::int32_t>(work.openingVolume[c]));
}

// Only sound needs undoing here: the other settings live in the work's mirror, which is dropped
// with the sheet. The mixer has to be put back before WM_DESTROY releases it.
bool SettingsSheetCancel(CDialog& sheet, std::int32_t, CSettingWork* work) {
    if (work->mirror.confirm[10] &&
        !Ask(sheet, text::Cp932("設定の変更内容を破棄して設定を終了します。\nよろしいですか？")))
        return false;
    RestoreOpeningSound(*work, work->record);
    RestoreMixerWaveOut(work->mixer);
    return true;
}

// A negative page means all pages; otherwise the mask holds just that page's bit. Defaults go into
// the work, not the record, so a reset can still be cancelled. The caller reloads the page
// afterwards to make the controls show the new mirror.
bool SettingsSheetReset(CDialog& sheet, std::int32_t page, CSettingWork* work) {
    if (!Ask(sheet,
             page < 0 ? text::Cp932("全ての設定を初期状態に戻します。\nよろしいですか？")
                      : text::Cp932("現在のページの設定を初期状態に戻します。\nよろしいですか？")))
        return false;
    CSystemInf defaults;
    SetDefaults(&defaults);
    const std::uint32_t mask = page < 0 ? kAllPages : PageMask(page);
    LoadSettingWork(work, defaults, mask, false);
    if ((mask & PageMask(kPageKeys)) != 0)
        SetDefaultKeyAssign(&work->keys);
    if ((mask & PageMask(kPageSound)) != 0) {
        // Heard at once, as a moved bar is.
        for (std::uint32_t bit = 0; bit < 4; ++bit)
            g_SystemInf.SetSoundFlag(bit, defaults.GetSoundFlag(bit));
        for (std::uint32_t c = 0; c < 4; ++c)
            g_SystemInf.SetVolume(c, static_cast<std::int32_t>(defaults.GetVolume(c)));
        // The earlier capture is released before a new one is taken into the same place. In a
        // standalone sheet, or without sound output, nothing is captured again.
        ReleaseMixer(&work->mixer);
        CaptureSheetMixer(work);
        AdvSound::GetSoundManager().ApplyVolumeToAll();
        AdvSound::GetSoundManager().PlayAllPending();
    }
    return true;
}

bool SettingsPageCreated(CDialog&, std::int32_t, CSettingWork*) {
    return true;
}

// Its result answers the list's request to leave a page: false makes the procedure return 1, which
// refuses the change.
bool SettingsSheetCheck(CDialog&, std::int32_t, CSettingWork* work) {
    return work != nullptr ? true : Error(SRCLOC);
}

// Indexes into CSettingsSheet::callbacks. kCallbacks stays last because it gives the table its
// size, here 7.
enum ECallback { kInit, kDestroy, kApply, kCancel, kReset, kPageCreated, kCheck, kCallbacks };

// State of one open sheet. The dialog window keeps references to this object in its procedure and
// script handler, and the pages hold the work pointer, so both must outlive the window.
class CSettingsSheet {
public:
    dialog::CListPropSheet list;
    std::int32_t firstPage = -1;
    SheetCallback callbacks[kCallbacks] = {};
    CSettingWork* work = nullptr;
    // Kept as a member because the heading control goes on using the font's handle after Create
    // returns.
    dialog::CGdiFont headingFont;
    bool active = false;
    // Filled in at WM_DESTROY, so it is meaningful only after the modal loop has ended.
    std::int32_t currentPage = -1;

    // An empty slot counts as success, so a callback that isn't set never blocks closing or a page
    // change.
    bool Call(ECallback which, CDialog& sheet, std::int32_t number) {
        return callbacks[which] != nullptr ? callbacks[which](sheet, number, work) : true;
    }

    std::intptr_t Proc(CDialog& sheet, std::uint32_t m, std::uint64_t w, std::intptr_t l);

private:
    void Create(CDialog& sheet);
    void PageChanged(CDialog& sheet, const dialog::PageNotification& n);
    // Script steps naming a control the sheet lacks go to the page shown.
    bool ForwardStep(CDialog& sheet, const dialog::ScriptStep& step);
};

// Builds the sheet in a fixed order: the list, its pages, the init callback, then the first
// selection. Without the list there is nothing to fill, so that failure ends the setup; the others
// are reported and the rest goes on.
void CSettingsSheet::Create(CDialog& sheet) {
    if (sheet.Owner() != nullptr)
        dialog::CenterWindowOnParent(sheet);
    else
        dialog::CenterWindowOnScreen(sheet, false);
    if (!headingFont.Create(16, text::Cp932("ＭＳ ゴシック"), 700) ||
        !sheet.SetItemFont(kSheetHeading, headingFont.Handle()))
        Error(SRCLOC);
    if (!list.Create(sheet, kSheetTree, kSheetPages, kSettingsPageArea, kPageNotify)) {
        Error(SRCLOC);
        return;
    }
    for (const SSettingsSheetPage& row : SettingsPageTable()) {
        dialog::PageDescription d;
        d.id = static_cast<std::uint32_t>(row.id);
        d.parent = row.parent;
        d.name = row.title;
        // Counts bytes, not characters: in CP932 a two-kanji title gives 4.
        d.nameLength = static_cast<std::uint32_t>(std::char_traits<char>::length(row.title));
        d.templateId = row.dialogId;
        d.pageProc = row.proc;
        // This is how a page procedure reaches the shared work, so the pointer has to be set
        // before the page is added.
        d.userValue = reinterpret_cast<std::intptr_t>(work);
        if (!list.AddPage(&d))
            Error(SRCLOC);
    }
    if (!Call(kInit, sheet, 0))
        Error(SRCLOC);
    // The first page comes from the settings file: an id without a row
    // opens the first row instead of no page at all.
    const std::int32_t first =
        FindSettingsPage(firstPage) != nullptr ? firstPage : SettingsPageTable().front().id;
    if (!list.SelectPage(first))
        Error(SRCLOC);
    sheet.SetFocus(list.Tree());
    sheet.SetScriptHandler(
        [this](CDialog& d, const dialog::ScriptStep& step) { return ForwardStep(d, step); });
}

// True means the page has taken the step; false leaves it to the sheet. If both have a control
// with the same number, the sheet's own wins. A key step follows the focus instead, and goes to
// the page only while the page has a focused control.
bool CSettingsSheet::ForwardStep(CDialog& sheet, const dialog::ScriptStep& step) {
    CDialog* page = list.PageWindow();
    if (page == nullptr)
        return false;
    // A pad step names a pad, not a control: the sheet's clock runs the page's poll.
    const bool named = step.verb != "page" && step.verb != "capture" && step.verb != "close" &&
                       step.verb != "key" && step.verb != "pad";
    if ((named && step.id != 0 && sheet.Item(step.id) == nullptr &&
         page->Item(step.id) != nullptr) ||
        (step.verb == "key" && page->Focus() != nullptr)) {
        dialog::ApplyStep(*page, step);
        return true;
    }
    return false;
}

void CSettingsSheet::PageChanged(CDialog& sheet, const dialog::PageNotification& n) {
    const SSettingsSheetPage* row = FindSettingsPage(n.newId);
    if (row == nullptr)
        return;
    // Every page stands at the top level: the path is its title.
    sheet.SetItemText(kSheetHeading, row->title);
    sheet.EnableItem(kSheetResetPage, (row->flags & 1u) != 0);
    if (CDialog* page = list.PageWindow()) {
        for (const SSettingsTooltip& t : row->tooltips) {
            for (const int id : {t.control, t.second}) {
                // A second id of 0 is skipped, and so is an id the page has no control for.
                if (dialog::Control* c = id != 0 ? page->Item(id) : nullptr)
                    c->tooltip = t.text;
            }
        }
    }
    Call(kPageCreated, sheet, n.newId);
}

std::intptr_t CSettingsSheet::Proc(CDialog& sheet, std::uint32_t m, std::uint64_t w,
                                   std::intptr_t l) {
    std::intptr_t result = 0;
    // The list sees messages first while a page is shown. Before the first page exists,
    // WM_INITDIALOG among others goes straight to the switch.
    if (list.PageWindow() != nullptr && list.HandleOwnerMessage(sheet, m, w, l, &result))
        return result;
    switch (m) {
        case dialog::WM_INITDIALOG:
            Create(sheet);
            return 1;
        case kPageNotify: {
            const auto* n = reinterpret_cast<const dialog::PageNotification*>(l);
            // Code 1 asks before the old page is left, and a return of 0 allows it. Code 2 reports
            // that the new page is in place.
            if (n->code == 1)
                return Call(kCheck, sheet, n->oldId) ? 0 : 1;
            if (n->code == 2)
                PageChanged(sheet, *n);
            return 0;
        }
        case dialog::WM_ACTIVATE:
            active = dialog::LowWord(w) != 0;
            return 0;
        case dialog::WM_COMMAND: {
            if (dialog::HighWord(w) != dialog::BN_CLICKED)
                return 0;
            switch (dialog::LowWord(w)) {
                case dialog::IDOK:
                    // The sheet closes only if the callback agrees. The value given to End is what
                    // ShowSettingsSheet later reads: 1 to apply, 0 to restore.
                    if (Call(kApply, sheet, 0))
                        sheet.End(1);
                    return 1;
                case dialog::IDCANCEL:
                    if (Call(kCancel, sheet, 0))
                        sheet.End(0);
                    return 1;
                case kSheetResetAll:
                    if (Call(kReset, sheet, -1))
                        list.ReloadPage();
                    return 1;
                case kSheetResetPage:
                    if (Call(kReset, sheet, list.GetCurrentPageId()))
                        list.ReloadPage();
                    return 1;
                default:
                    return 0;
            }
        }
        case dialog::WM_DESTROY:
            // The page id is read before the list is cleared, since ShowSettingsSheet stores it as
            // the page to open next time.
            currentPage = list.GetCurrentPageId();
            Call(kCheck, sheet, currentPage);
            Call(kDestroy, sheet, currentPage);
            list.Clear();
            return 0;
        default:
            return 0;
    }
}

void AcquirePads(bool acquire) {
    if (Hooks().acquirePads)
        Hooks().acquirePads(acquire);
}

}  // namespace

// Replaces the whole set: a hook left empty in the new set is no longer called, even if it was set
// before.
void SetSettingsSheetHooks(SSettingsSheetHooks hooks) {
    Hooks() = std::move(hooks);
}

// The hook, if there is one, overrules the record. With neither hook nor record the answer is
// false.
bool SettingsPadsAtStart(const CSystemInf* record) {
    if (Hooks().padsAtStart)
        return Hooks().padsAtStart();
    return record != nullptr && record->GetUseGamePad();
}

// May return null, either because no hook is set or because the hook has nothing to give, so
// callers must test the result.
input::IGamePadSystem* SettingsPadSystem() {
    return Hooks().padSystem ? Hooks().padSystem() : nullptr;
}

const input::CursorImage* SettingsCursorPicture(std::uint32_t shape) {
    return Hooks().cursorPicture ? Hooks().cursorPicture(shape) : nullptr;
}

bool ShowSettingsSheet(platform::WindowHandle owner, CSystemInf* record, CKeyAssignInfo* keys,
                       bool standalone) {
    // Record and keys come as a pair: both given, or both null to edit the global settings. One
    // without the other is refused before anything is changed.
    if ((record == nullptr) != (keys == nullptr))
        return Error(SRCLOC);
    // Has to come before FindDialogTemplate, which looks up the sheet's template below.
    RegisterSettingsTemplates();
    CSettingsSheet sheet;
    CSettingWork work;
    work.standalone = standalone;
    work.record = record != nullptr ? record : &g_SystemInf;
    // Pads are let go while the sheet runs. Each way out after this point has to call
    // AcquirePads(true) again.
    AcquirePads(false);
    // The Keys page starts from the global assignment all the same (init).
    if (keys != nullptr)
        work.keys.Assign(keys);
    sheet.firstPage = work.record->GetLastSettingsPage();
    sheet.callbacks[kInit] = &SettingsSheetInit;
    sheet.callbacks[kDestroy] = &SettingsSheetDestroy;
    sheet.callbacks[kApply] = &SettingsSheetApply;
    sheet.callbacks[kCancel] = &SettingsSheetCancel;
    sheet.callbacks[kReset] = &SettingsSheetReset;
    sheet.callbacks[kPageCreated] = &SettingsPageCreated;
    sheet.callbacks[kCheck] = &SettingsSheetCheck;
    sheet.work = &work;

    const dialog::DialogTemplate* t = dialog::FindDialogTemplate(kSettingsSheetDialog);
    if (t == nullptr) {
        AcquirePads(true);
        return Error(SRCLOC);
    }
    // Declared after sheet and work so that it is destroyed before them; its procedure uses both
    // through the captured reference.
    CDialog window(
        *t,
        [&sheet](CDialog& d, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
            return sheet.Proc(d, m, w, l);
        },
        owner);
    const int result = dialog::RunModal(window);
    AcquirePads(true);
    // Set after OK and Cancel alike, and before the record is copied to the global settings, so
    // the copy carries the page too.
    work.record->SetLastSettingsPage(sheet.currentPage);
    if (result == 1) {
        if (!ApplySystemInf(work.record, &work.keys))
            return Error(SRCLOC);
        return true;
    }
    RestoreSystemInf(work.record);
    return false;
}

// A null argument, or the global object itself, leaves that global as it is. The globals are
// updated first because the input binding, cursor shape and screen saver steps below read them. A
// failure on the way returns before the save.
bool ApplySystemInf(const CSystemInf* record, const CKeyAssignInfo* keys) {
    if (record != nullptr && record != &g_SystemInf)
        g_SystemInf = *record;
    if (keys != nullptr && keys != &g_KeyAssignInfo && !g_KeyAssignInfo.Assign(keys))
        return Error(SRCLOC);
    lib::IInputBinder* input = Hooks().input ? Hooks().input() : nullptr;
    if (!ApplyKeyAssignToInput(input, &g_KeyAssignInfo))
        return Error(SRCLOC);
    if (Hooks().setClassCursor)
        Hooks().setClassCursor(g_SystemInf.GetCursorShape());
    window::SetScreenSaverInhibited(g_SystemInf.IsKeepDisplayOn());
    if (CTaskController* tasks = GetTaskController()) {
        const HRESULT hr = tasks->Broadcast(kTaskMessageSettingsApplied, nullptr);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    }
    RefreshBgmFadeTime();
    // The save runs with configuration mode off, and the mode is then put back as it was found.
    // The save's result is dropped on purpose: the settings are already in effect, so the call
    // still succeeds.
    const bool configuring = IsConfigurationMode();
    if (configuring)
        EndConfigurationMode();
    static_cast<void>(SaveSystemInf());
    if (configuring)
        BeginConfigurationMode();
    return true;
}

// Undoes what was changed live when the sheet edited a separate record. The volumes are applied
// again after the copy because the sheet's own pass, at WM_DESTROY, ran before it.
bool RestoreSystemInf(const CSystemInf* record) {
    if (record == nullptr)
        return Error(SRCLOC);
    if (record != &g_SystemInf)
        g_SystemInf = *record;
    AdvSound::GetSoundManager().ApplyVolumeToAll();
    return true;
}

}  // namespace talvenia::engine
