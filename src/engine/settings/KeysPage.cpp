// The Keys page: every binding of the sheet's key table grouped by command,
// a key edit box and the assign and delete buttons.
#include <algorithm>

#include "engine/save/KeyNames.h"
#include "engine/settings/SettingWork.h"
#include "engine/settings/SettingsSheet.h"
#include "engine/settings/SettingsPages.h"
#include "engine/tables/KeyCommandTable.h"
#include "lib/report/Report.h"
#include "platform/dialog/Controls.h"
#include "platform/dialog/DialogScript.h"
#include "platform/window/Window.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using dialog::CDialog;
using dialog::Control;
using lib::Report;
using lib::ReportLevel;

constexpr int kList = 1117, kHelp = 1119, kAssign = 1120, kKeyLabel = 1158, kKeyBox = 1153,
              kCommand = 1157, kDelete = 1154;

const char* DefaultHelp() {
    return text::Cp932(
        "１．上記一覧から割り当て先のキー設定を選択。\n２．「キー」エディットボックスをクリックして"
        "、"
        "割り当てたいキーを直接押す。\n３．「割り当て」ボタンをクリック。");
}

// A command without a key still has an entry in the table, with this empty binding, so that it
// keeps a row to select.
bool IsPlaceholder(const SKeyBinding& b) {
    return b.KeyValue() == kNoKey;
}

// Rows are the table's entries in order; the first row of a command shows
// its label.
void FillList(CDialog& page, const CKeyAssignInfo& keys) {
    Control& list = *page.Item(kList);
    list.rows.clear();
    // A label is shown where the command differs from the row above: entries of commands A, A, B
    // give "A", "", "B". This relies on the table keeping a command's entries together.
    std::uint32_t previous = kNoCommand;
    int index = 0;
    for (const SKeyAssignEntry& e : keys.Entries()) {
        const char* label = e.command != previous ? GetKeyLabel(e.command) : "";
        previous = e.command;
        const int row = dialog::InsertRow(list, index, label, index);
        char name[64];
        if (IsPlaceholder(e.binding))
            std::snprintf(name, sizeof name, "%s", text::Cp932("<未設定>"));
        else
            GetKeyName(name, sizeof name, &e.binding);
        dialog::SetCellText(list, row, 1, name);
        ++index;
    }
}

// Shows which command holds the key now. Assign is enabled only for a real key that no command
// holds, so a key in use must first be deleted from its command.
void UpdateCommand(CDialog& page, const CKeyAssignInfo& keys, const SKeyBinding& b) {
    const std::uint32_t command = IsPlaceholder(b) ? kNoCommand : keys.GetCommandOfKey(b);
    page.SetItemText(kCommand, GetKeyLabel(command));
    page.EnableItem(kAssign, !IsPlaceholder(b) && command == kNoCommand);
}

void NoSelection(CDialog& page) {
    page.SetItemText(kHelp, DefaultHelp());
    for (const int id : {kKeyBox, kKeyLabel, kAssign, kDelete})
        page.EnableItem(id, false);
}

void SelectionChanged(CDialog& page, CSettingWork& work, int row) {
    const auto& entries = work.keys.Entries();
    // Row -1 means nothing is selected and clears the page quietly; a row past the end is also
    // reported.
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) {
        if (row >= 0)
            Report(SRCLOC, ReportLevel::Error, "error");
        NoSelection(page);
        return;
    }
    const SKeyAssignEntry e = entries[static_cast<std::size_t>(row)];
    // The box copies the binding while the message is handled, so the address of a local is
    // enough. No EN_CHANGE follows, which is why UpdateCommand is called here directly.
    page.SendItem(kKeyBox, kKeyEditSetKey, 0, reinterpret_cast<std::intptr_t>(&e.binding));
    UpdateCommand(page, work.keys, e.binding);
    page.SetItemText(kHelp, GetKeyHelp(e.command));
    // A placeholder row has no key to delete.
    page.EnableItem(kDelete, !IsPlaceholder(e.binding));
    page.EnableItem(kKeyBox, true);
    page.EnableItem(kKeyLabel, true);
}

void SelectAt(CDialog& page, CSettingWork& work, int row) {
    Control& list = *page.Item(kList);
    dialog::SelectRow(list, row);
    page.SetFocus(&list);
    SelectionChanged(page, work, row);
}

// Gives the key in the box to the selected command as a further binding. A command that so far had
// only its placeholder loses that entry first, so the unset row does not stay beside the real key.
void Assign(CDialog& page, CSettingWork& work) {
    const int row = dialog::SelectedRow(*page.Item(kList));
    if (row < 0 || static_cast<std::size_t>(row) >= work.keys.Count()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // A copy, since the table is changed below while the entry's command is still needed.
    const SKeyAssignEntry e = work.keys.Entries()[static_cast<std::size_t>(row)];
    // RemoveCommand is called only for a placeholder row; FindFirst then checks that nothing of
    // the command is left. A failure is reported and the key is added all the same.
    if (IsPlaceholder(e.binding) &&
        (!work.keys.RemoveCommand(e.command) || work.keys.FindFirst(e.command) != nullptr))
        Report(SRCLOC, ReportLevel::Error, "error");
    const SKeyBinding key = work.keyEditBox.Key();
    const SKeyAssignEntry* added = work.keys.Add(e.command, &key);
    if (added == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        // The placeholder may already be gone although the key was not added, so the rows are
        // rebuilt from the table.
        FillList(page, work.keys);
        return;
    }
    // Rows follow the table's order, so the entry's index is also its row.
    const int at = work.keys.IndexOfKey(*added);
    FillList(page, work.keys);
    dialog::SelectRow(*page.Item(kList), at);
    page.EnableItem(kAssign, false);
    page.EnableItem(kDelete, true);
    // The key now belongs to this command, so this shows the command's label and keeps Assign
    // disabled.
    UpdateCommand(page, work.keys, key);
}

void Delete(CDialog& page, CSettingWork& work) {
    int row = dialog::SelectedRow(*page.Item(kList));
    if (row < 0 || static_cast<std::size_t>(row) >= work.keys.Count()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // A copy: the binding is passed to RemoveKey and the command is needed after the entry has
    // gone.
    const SKeyAssignEntry e = work.keys.Entries()[static_cast<std::size_t>(row)];
    if (!work.keys.RemoveKey(&e.binding)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    if (work.keys.FindFirst(e.command) == nullptr) {
        // The command keeps a row: its placeholder.
        const SKeyBinding none = SKeyBinding::None();
        // The placeholder can land at another index than the deleted key, so the row to select is
        // looked up again.
        const SKeyAssignEntry* placeholder = work.keys.Add(e.command, &none);
        if (placeholder != nullptr)
            row = work.keys.IndexOfKey(*placeholder);
    }
    FillList(page, work.keys);
    // Deleting the last of ten rows leaves row 9 with a count of 9, so row 8 is selected. An empty
    // table gives -1, which SelectionChanged treats as no selection.
    row = std::min(row, static_cast<int>(work.keys.Count()) - 1);
    SelectAt(page, work, row);
}

// Opens every pad there is for the page, from the input object's pad
// system when it has one (a failing pad is reported).
void OpenPads(CSettingWork& work) {
    input::IGamePadSystem* system = SettingsPadSystem();
    // Only a system created here is owned by padSystem; one that comes from the input object is
    // borrowed, and ClosePads leaves it alone.
    if (system == nullptr) {
        work.padSystem = window::CreateGamePadSystem();
        system = work.padSystem.get();
    }
    // Limited to kPadSlots, the size of work.pads; without any system no pad is opened.
    const std::uint32_t count = system != nullptr ? std::min(system->Count(), kPadSlots) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!work.pads[i].Create(system, i))
            Report(SRCLOC, ReportLevel::Error, "error");
}

void ClosePads(CSettingWork& work) {
    // The pads let go of their system before the one owned here is destroyed.
    for (lib::CJoyStick& pad : work.pads)
        pad.Detach();
    work.padSystem.reset();
}

// The key box's pad reader: the page's pads and what a script holds.
bool ReadPad(void* context, std::uint32_t pad, bool states[kPadInputs]) {
    // The context is the CSettingWork that WM_INITDIALOG hands to Attach. For a pad that does not
    // exist states is left untouched; PollPads passes it in cleared.
    auto& work = *static_cast<CSettingWork*>(context);
    bool exists = false;
    if (pad < kPadSlots && work.pads[pad].Attached()) {
        std::uint8_t state[lib::kJoyInputs] = {}, analog[lib::kJoyInputs] = {};
        exists = work.pads[pad].GetState(state, analog);
        for (std::uint32_t i = 0; exists && i < kPadInputs; ++i)
            states[i] = state[i] != 0;
    }
    // An input held by a script counts even where no real pad is attached, and makes that pad
    // exist for the poll.
    for (std::uint32_t i = 0; i < kPadInputs; ++i)
        if (dialog::IsScriptedPadHeld(pad, i))
            exists = states[i] = true;
    return exists;
}

std::intptr_t KeysProc(CDialog& page, std::uint32_t message, std::uint64_t wparam,
                       std::intptr_t lparam) {
    auto* work = reinterpret_cast<CSettingWork*>(page.UserValue());
    // Messages that arrive before the page has its work are ignored.
    if (work == nullptr)
        return 0;
    switch (message) {
        case dialog::WM_INITDIALOG: {
            // Game pads as the program started: the page polls its own.
            const bool pads = SettingsPadsAtStart(work->record);
            if (pads)
                OpenPads(*work);
            // With mask 0, Ctrl, Shift and Alt can each be assigned as keys of their own. A null
            // reader means that no poll timer is started.
            work->keyEditBox.Attach(page, kKeyBox, 0, pads ? &ReadPad : nullptr, work);
            Control& list = *page.Item(kList);
            dialog::InsertColumn(list, 0, {text::Cp932("コマンド"), 150, 0});
            dialog::InsertColumn(list, 1, {text::Cp932("キー"), 200, 0});
            FillList(page, work->keys);
            for (const int id : {kAssign, kDelete, kKeyBox, kKeyLabel})
                page.EnableItem(id, false);
            page.SetItemText(kCommand, GetKeyLabel(kNoCommand));
            page.SetItemText(kHelp, DefaultHelp());
            return 1;
        }
        case dialog::WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const dialog::NotifyHeader*>(lparam);
            if (hdr->id != kList)
                return 0;
            const auto* n = reinterpret_cast<const dialog::ListViewNotify*>(lparam);
            // The notice also comes for the row that loses the selection; the test of the new
            // state lets only the newly selected row through.
            if (hdr->code == dialog::LVN_ITEMCHANGED && (n->newState & dialog::LVIS_SELECTED) != 0)
                SelectionChanged(page, *work, n->item);
            else if (hdr->code == dialog::NM_CLICK && n->item < 0) {
                // A click beside the rows has item -1 and drops the selection, so that Assign and
                // Delete have no row left to act on.
                dialog::SelectRow(*page.Item(kList), -1);
                NoSelection(page);
            }
            return 0;
        }
        case dialog::WM_COMMAND: {
            const int id = dialog::LowWord(wparam);
            const std::uint16_t code = dialog::HighWord(wparam);
            // Sent by the box's Capture for a pressed key or pad input; by then Key() already
            // returns the new binding.
            if (id == kKeyBox && code == dialog::EN_CHANGE) {
                page.EnableItem(kAssign, !page.GetItemText(kKeyBox).empty());
                UpdateCommand(page, work->keys, work->keyEditBox.Key());
            } else if (id == kAssign && code == dialog::BN_CLICKED) {
                Assign(page, *work);
            } else if (id == kDelete && code == dialog::BN_CLICKED) {
                Delete(page, *work);
            }
            return 0;
        }
        case dialog::WM_TIMER:
            if (wparam == kKeyEditPadTimer) {
                work->keyEditBox.PollPads();
                return 1;
            }
            return 0;
        case dialog::WM_DESTROY:
            // Detaching the box stops its timer before the pads it polls are closed. If the box
            // has already detached itself, this does nothing.
            work->keyEditBox.Detach();
            ClosePads(*work);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

dialog::DialogProc KeysPageProc() {
    return &KeysProc;
}

}  // namespace talvenia::engine
