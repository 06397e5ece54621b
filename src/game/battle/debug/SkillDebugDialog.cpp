/*
 * Edits a skill record through a list of rows with one small editor control laid over the current
 * line. F2 or a double-click posts kEditLineMessage, StartEdit makes an edit field or a choice box
 * for the row, and the editor writes into that row and hands the focus back to the list. Losing
 * the focus posts kDropEditorMessage, and the dialog then destroys the editor. Rows and editors
 * work on working_, which OnInitDialog copies from the skill and OnOK copies back.
 */
#include "game/battle/debug/SkillDebugDialog.h"

#include <cstring>

#include "game/battle/debug/DebugDialogDraw.h"

#include "lib/report/Report.h"
#include "lib/reportbox/MessageBoxes.h"
#include "platform/dialog/Choosers.h"
#include "platform/input/VirtualKey.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::game::battle {

namespace {

using dialog::CDialog;
using dialog::Control;
using dialog::ControlKind;
using dialog::Rect;

constexpr int kListFontHeight = 20;
constexpr int kEditorFontHeight = 12;
// The 20-pixel list font with one pixel above and below, matching the offset of 1 in DrawLine.
constexpr int kLineHeight = 22;
// With entries of 16 pixels (kEditorFontHeight + 4) the box has room for six whole ones.
constexpr int kChoiceBoxHeight = 100;
constexpr std::uint32_t kReadOnlyText = 0x808080;

std::vector<dialog::FileFilter> SkillFilters() {
    return {{text::Cp932("スキルファイル（*.sk）"), "*.sk"},
            {text::Cp932("全てのファイル（*.*）"), "*.*"}};
}

// One description serves both dialogs: saving may name a new file, loading needs an existing one.
dialog::FileChoice SkillFileChoice(const CSkillInfo& skill, bool save) {
    dialog::FileChoice c;
    c.filters = SkillFilters();
    c.defaultExtension = "sk";
    c.initialName = skill.GetName();
    c.maxLength = 1024;
    c.save = save;
    c.mustExist = !save;
    return c;
}

}  // namespace

// --- the in-place editors ---

CDlgframeCtrl::~CDlgframeCtrl() {
    // The window is set only once Create has succeeded, so without it there is nothing to undo.
    if (window_ == nullptr)
        return;
    if (Control* c = window_->Item(id_)) {
        // The old procedure goes back before the control is removed, so that messages sent during
        // the removal no longer reach this object, which is being destroyed.
        c->proc = std::move(previous_);
        window_->RemoveControl(id_, nullptr);
    }
}

bool CDlgframeCtrl::Create(CDialog& window, int id, ControlKind kind, const Rect& pixels,
                           std::uint32_t serial) {
    dialog::ControlTemplate t = dialog::MakeControl(id, kind, "", {});
    Control* c = window.AddControl(t, pixels);
    if (c == nullptr)
        return false;
    // These are set before the procedure is replaced, since WindowProc and Handle use them from
    // the first message on.
    window_ = &window;
    id_ = id;
    serial_ = serial;
    // The lambda keeps this object's address and calls the virtual WindowProc, so the derived
    // editor sees the messages first and passes on what it leaves through CallPrevious.
    previous_ =
        window.SetControlProc(id, [this](Control& control, std::uint32_t m, std::uint64_t w,
                                         std::intptr_t l) { return WindowProc(control, m, w, l); });
    return true;
}

// The control is looked up by its id each time, so one that is gone gives null instead of a stale
// pointer.
Control* CDlgframeCtrl::Handle() const {
    return window_ != nullptr ? window_->Item(id_) : nullptr;
}

std::intptr_t CDlgframeCtrl::WantsKey(Control& c, std::uint64_t key, std::intptr_t lparam) const {
    const std::intptr_t wants = CallPrevious(c, dialog::WM_GETDLGCODE, key, lparam);
    // Without this flag the dialog would take Enter as OK and Escape as Cancel while a field is
    // being edited. Other keys keep the control's own answer.
    return key == vk::kReturn || key == vk::kEscape ? wants | dialog::DLGC_WANTALLKEYS : wants;
}

// This is also how an editor ends: the lost focus posts the drop message, so the object still
// exists when the caller goes on.
void CDlgframeCtrl::ReturnFocus() const {
    if (window_ != nullptr)
        window_->SetFocus(window_->Item(kFieldListId));
}

std::intptr_t CDlgframeCtrl::WindowProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                        std::intptr_t lparam) {
    if (message == dialog::WM_GETDLGCODE)
        return WantsKey(c, wparam, lparam);
    if (message == dialog::WM_KILLFOCUS && window_ != nullptr)
        // Not at once: the control is still answering this message.
        window_->Post(kDropEditorMessage, serial_, 0);
    return CallPrevious(c, message, wparam, lparam);
}

std::intptr_t CFocusEdit::WindowProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                     std::intptr_t lparam) {
    if (message != dialog::WM_KEYDOWN || row_ == nullptr ||
        (wparam != vk::kReturn && wparam != vk::kEscape))
        return CDlgframeCtrl::WindowProc(c, message, wparam, lparam);
    // Escape leaves without touching the row.
    if (wparam == vk::kEscape) {
        ReturnFocus();
        return 0;
    }
    if (row_->kind == SkillRowKind::Number) {
        std::int32_t value = 0;
        bool percent = false;
        // Text that is no number or is out of range changes nothing, and the row takes value and
        // percent mark together.
        if (!ParseSkillNumber(*row_, c.text, &value, &percent))
            return 0;  // the edit stays
        row_->value = value;
        row_->percent = percent;
        ReturnFocus();
    } else if (row_->kind == SkillRowKind::Text && row_->text != nullptr &&
               c.text.size() <= row_->maxLength) {
        // The extra byte is the terminator, so the field must hold maxLength + 1 bytes. Text lands
        // in working_ at once, while numbers and choices wait in their rows for ApplySkillRows. A
        // text that is too long leaves the editor open.
        std::memcpy(row_->text, c.text.c_str(), c.text.size() + 1);
        ReturnFocus();
    }
    return 0;
}

std::intptr_t CFocusCombobox::WindowProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                         std::intptr_t lparam) {
    if (message != dialog::WM_KEYDOWN)
        return CDlgframeCtrl::WindowProc(c, message, wparam, lparam);
    if (wparam == vk::kReturn) {
        Store();
    } else if (wparam == vk::kEscape) {
        ReturnFocus();
    } else if (wparam == vk::kUp || wparam == vk::kDown) {
        // Moving through the dropped list chooses nothing yet.
        const int next = c.listSelection + (wparam == vk::kUp ? -1 : 1);
        // The selection is set by message because the list's own key handling would notify
        // LBN_SELCHANGE, which OnCommand takes as a choice. Steps past either end are ignored;
        // with nothing selected (-1), Down goes to entry 0.
        if (next >= 0 && next < static_cast<int>(c.items.size()))
            CallPrevious(c, dialog::LB_SETCURSEL, static_cast<std::uint64_t>(next), 0);
    } else {
        return CDlgframeCtrl::WindowProc(c, message, wparam, lparam);
    }
    return 0;
}

void CFocusCombobox::Store() const {
    const Control* c = Handle();
    if (c == nullptr || row_ == nullptr || c->listSelection < 0)
        return;
    // Positions count from 1: the first entry, list index 0, is stored as 1.
    row_->position = c->listSelection + 1;
    ReturnFocus();
}

std::intptr_t CDrawLBEditor::WindowProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                        std::intptr_t lparam) {
    // The function keys have consecutive virtual key codes.
    constexpr std::uint64_t kF2 = vk::kF1 + 1;
    // Posted, so the list finishes with the click or key below before StartEdit reads its
    // selection.
    if (message == dialog::WM_LBUTTONDBLCLK || (message == dialog::WM_KEYDOWN && wparam == kF2))
        c.dialog->Post(kEditLineMessage, 0, reinterpret_cast<std::intptr_t>(&c));
    return CDrawLB::WindowProc(c, message, wparam, lparam);
}

// --- the dialog ---

CModifySkillDlg::CModifySkillDlg(CSkillInfo* skill) : skill_(skill) {}

// The editor points into rows_, which is declared after editor_ and would otherwise be destroyed
// before it.
CModifySkillDlg::~CModifySkillDlg() {
    editor_.reset();
}

const dialog::DialogTemplate& CModifySkillDlg::Template() {
    static const dialog::DialogTemplate t = [] {
        using dialog::MakeControl;
        auto ok = MakeControl(dialog::IDOK, ControlKind::Button, "OK", {214, 244, 270, 258});
        ok.isDefault = true;
        return dialog::MakeTemplate(
            text::Cp932("スキルの修正"), 340, 264,
            {MakeControl(kFieldListId, ControlKind::ListBox, "", {6, 6, 334, 236}),
             MakeControl(kSaveSkillId, ControlKind::Button, text::Cp932("保存(&S)..."),
                         {6, 244, 66, 258}),
             MakeControl(kLoadSkillId, ControlKind::Button, text::Cp932("読込(&L)..."),
                         {70, 244, 130, 258}),
             MakeControl(kCopySkillId, ControlKind::Button, text::Cp932("コピー(&C)"),
                         {134, 244, 194, 258}),
             ok,
             MakeControl(dialog::IDCANCEL, ControlKind::Button, text::Cp932("キャンセル"),
                         {276, 244, 334, 258})});
    }();
    return t;
}

// A null skill gives the same answer as Cancel. The constructor does not check, and OnInitDialog
// reads through the pointer.
int CModifySkillDlg::Open(CSkillInfo* skill) {
    if (skill == nullptr)
        return 0;
    CModifySkillDlg dlg(skill);
    return dlg.DoModal(Template(), nullptr);
}

void CModifySkillDlg::OnInitDialog(CDialog& window) {
    window_ = &window;
    window::SetTextInput(true);
    editor_.reset();
    // The copy comes before the rows are filled, because the text rows point into working_ itself.
    working_ = *skill_;
    rows_ = MakeSkillRows();
    FillSkillRows(rows_, working_);
    listFont_.Create(kListFontHeight, text::Cp932("ＭＳ ゴシック"), 0);
    editorFont_.Create(kEditorFontHeight, text::Cp932("ＭＳ ゴシック"), 0);
    window.SetItemFont(kFieldListId, listFont_.Handle());
    list_.Attach(
        window.Item(kFieldListId),
        [](dialog::MeasureItemRecord* r, int) { r->itemHeight = kLineHeight; },
        [this](dialog::DrawItemRecord* r, std::intptr_t, std::intptr_t) { DrawLine(r); },
        reinterpret_cast<std::intptr_t>(this));
    // A fixed line height is asked once, as the list is made.
    if (Control* list = window.Item(kFieldListId))
        list->itemHeight = kLineHeight;
    // The list is not reordered, so line number and row index are the same, and StartEdit relies
    // on that.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        list_.AddItem(static_cast<std::intptr_t>(i));
}

void CModifySkillDlg::OnDestroy(CDialog&) {
    // The editor goes first, while its window is still there to give up the control.
    editor_.reset();
    list_.Detach();
    window::SetTextInput(false);
    window_ = nullptr;
}

void CModifySkillDlg::OnOK(CDialog& window) {
    // The rows are the source here: a number or text typed but not confirmed with Enter is not
    // among them. If the check fails the dialog stays open and the skill keeps its old contents.
    ApplySkillRows(rows_, working_);
    if (!working_.CheckConsistency()) {
        lib::MsgBox(nullptr, dialog::MB_OK | dialog::MB_ICONWARNING, nullptr, "%s",
                    text::Cp932("スキルの設定が不正です。"));
        return;
    }
    *skill_ = working_;
    window.End(1);
}

std::intptr_t CModifySkillDlg::OnCommand(CDialog& window, Control*, int id, int code) {
    switch (id) {
        case kSaveSkillId:
            Save(window);
            return 1;
        case kLoadSkillId:
            Load(window);
            return 1;
        case kCopySkillId:
            Copy();
            return 1;
        case kEditorChoiceId:
            // A mouse choice stores at once. The cast gives null when no editor is open or when it
            // is a text field.
            if (code == dialog::LBN_SELCHANGE)
                if (auto* box = dynamic_cast<CFocusCombobox*>(editor_.get()))
                    box->Store();
            return 1;
        default:
            return 0;
    }
}

std::intptr_t CModifySkillDlg::OnMessage(CDialog& window, std::uint32_t message,
                                         std::uint64_t wparam, std::intptr_t lparam) {
    switch (message) {
        case dialog::WM_MEASUREITEM: {
            auto* r = reinterpret_cast<dialog::MeasureItemRecord*>(lparam);
            if (r->controlId == kFieldListId)
                list_.OnMeasureItem(r);
            return 1;
        }
        // Two owner-drawn lists share this message, so the control id decides who draws. The
        // choice box needs no measure answer, as StartEdit sets its item height.
        case dialog::WM_DRAWITEM: {
            auto* r = reinterpret_cast<dialog::DrawItemRecord*>(lparam);
            if (r->controlId == kFieldListId)
                list_.OnDrawItem(r);
            else if (r->controlId == kEditorChoiceId)
                DrawChoiceEntry(r);
            return 1;
        }
        case kEditLineMessage:
            StartEdit(window);
            return 1;
        case kDropEditorMessage:
            // A drop message can arrive after its editor has been replaced. If one for serial 4 is
            // still queued when editor 5 is open, the numbers differ and editor 5 stays.
            if (editor_ != nullptr && wparam == editorSerial_)
                editor_.reset();
            return 1;
        default:
            return 0;
    }
}

void CModifySkillDlg::DrawLine(dialog::DrawItemRecord* r) {
    if (r == nullptr || r->painter == nullptr || r->itemData < 0 ||
        static_cast<std::size_t>(r->itemData) >= rows_.size())
        return;
    const SSkillRow& row = rows_[static_cast<std::size_t>(r->itemData)];
    const LineColours colours = ColoursOf(*r);
    // The grey replaces the state's text colour even on a selected line; the background still
    // follows the state.
    const std::uint32_t ink = row.readOnly ? kReadOnlyText : colours.text;
    r->painter->Fill(r->rect, colours.back);
    DebugTextOut(*r->painter, r->rect.left + 1, r->rect.top + 1, r->rect, SkillRowLabelText(row),
                 ink);
    // The value column takes the right three fifths: on a line from 0 to 500 it starts at 500 -
    // 300 + 1 = 201.
    const int x = r->rect.right - r->rect.Width() * 3 / 5 + 1;
    DebugTextOut(*r->painter, x, r->rect.top + 1, r->rect, SkillRowValueText(row), ink);
}

void CModifySkillDlg::DrawChoiceEntry(dialog::DrawItemRecord* r) {
    // The entries carry only an index; the table comes from the open editor's row. While StartEdit
    // is still filling the box there is no editor_ yet, so a draw request then does nothing.
    const CDlgframeCtrl* box = editor_.get();
    if (r == nullptr || r->painter == nullptr || box == nullptr || box->Row() == nullptr)
        return;
    const auto& table = SkillChoiceTable(box->Row()->table);
    if (r->itemData < 0 || static_cast<std::size_t>(r->itemData) >= table.size())
        return;
    const LineColours colours = ColoursOf(*r);
    r->painter->Fill(r->rect, colours.back);
    DebugTextOut(*r->painter, r->rect.left + 1, r->rect.top, r->rect,
                 table[static_cast<std::size_t>(r->itemData)].name, colours.text);
}

void CModifySkillDlg::StartEdit(CDialog& window) {
    Control* list = window.Item(kFieldListId);
    if (list == nullptr || list->listSelection < 0 ||
        static_cast<std::size_t>(list->listSelection) >= rows_.size())
        return;
    // The editor keeps this pointer, so rows_ must not be reallocated while one is open.
    SSkillRow* row = &rows_[static_cast<std::size_t>(list->listSelection)];
    if (row->readOnly)
        return;
    // The old editor has to go before the new one is made: both may use the same control id, and
    // its destructor removes the control by that id.
    editor_.reset();
    const Rect line = dialog::ListBoxItemRect(*list, list->listSelection);
    const Rect inner{line.left + 1, line.top + 1, line.right - 1, line.bottom - 1};
    // Lines up with the value column in DrawLine: for a line from 0 to 500 the inner width is 498,
    // three fifths of it is 298, and 499 - 298 is again 201.
    Rect place{inner.right - inner.Width() * 3 / 5, inner.top, inner.right, inner.bottom};
    const std::uint32_t serial = ++editorSerial_;
    if (row->kind == SkillRowKind::Choice) {
        auto box = std::make_unique<CFocusCombobox>(*this, row);
        // The box drops below its line, over the lines that follow.
        place.bottom = place.top + kChoiceBoxHeight;
        if (!box->Create(window, kEditorChoiceId, ControlKind::ListBox, place, serial))
            return;
        Control* c = box->Handle();
        c->itemHeight = kEditorFontHeight + 4;
        const auto& table = SkillChoiceTable(row->table);
        for (std::size_t i = 0; i < table.size(); ++i)
            dialog::CallControlProc(c->proc, *c, dialog::LB_ADDSTRING, 0,
                                    static_cast<std::intptr_t>(i));
        // Back from the 1-based position to the list's index.
        dialog::CallControlProc(c->proc, *c, dialog::LB_SETCURSEL,
                                static_cast<std::uint64_t>(row->position - 1), 0);
        editor_ = std::move(box);
    } else {
        auto edit = std::make_unique<CFocusEdit>(*this, row);
        if (!edit->Create(window, kEditorEditId, ControlKind::Edit, place, serial))
            return;
        Control* c = edit->Handle();
        if (row->kind == SkillRowKind::Number) {
            // A value of 15 with the percent mark opens as "15%", so confirming it unchanged keeps
            // the mark.
            c->text = std::to_string(row->value) + (row->percent ? "%" : "");
        } else {
            // Typing stops at the field's size in bytes; the Enter handler compares the length
            // again before it copies.
            dialog::CallControlProc(c->proc, *c, dialog::EM_LIMITTEXT, row->maxLength, 0);
            c->text = row->text != nullptr ? row->text : "";
        }
        editor_ = std::move(edit);
    }
    window.SetItemFont(editor_->Handle()->id, editorFont_.Handle());
    // The focus comes last, when editor_ already owns the new control and a drop message would
    // find its serial.
    window.SetFocus(editor_->Handle());
}

void CModifySkillDlg::Save(CDialog&) {
    // The rows are applied first, so that both the suggested file name and the written record
    // carry the current edits. The consistency check is left to OK.
    ApplySkillRows(rows_, working_);
    std::string chosen;
    if (!dialog::ChooseFile(nullptr, SkillFileChoice(working_, true), &chosen))
        return;
    // The chooser answers in CP932, while the file calls take UTF-8.
    const std::string path = text::Cp932ToUtf8(chosen);
    if (!os::DeleteFile(path.c_str())) {
        // The error is read at once, before another call can replace it. A file that did not exist
        // is the normal case for a new name; a missing folder goes on too and shows up when the
        // file is created.
        const std::uint32_t error = os::GetLastError();
        if (error != os::ERROR_FILE_NOT_FOUND && error != os::ERROR_PATH_NOT_FOUND)
            return;
    }
    os::ScopedHandle file(os::CreateFile(path.c_str(), os::kAccessWrite, os::kShareNone,
                                         os::FileDisposition::CreateAlways));
    if (file.Get() == os::kInvalidFile) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    (void)working_.WriteToSave(file.Get());  // the writer reports its own failure
}

void CModifySkillDlg::Load(CDialog&) {
    std::string chosen;
    if (!dialog::ChooseFile(nullptr, SkillFileChoice(working_, false), &chosen))
        return;
    const std::string path = text::Cp932ToUtf8(chosen);
    os::ScopedHandle file(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                         os::FileDisposition::OpenExisting));
    if (file.Get() == os::kInvalidFile) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // A damaged file leaves the working copy as it was, not half read.
    CSkillInfo read = working_;
    if (Failed(read.ReadFromSave(file.Get()))) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // An open editor would still show the old value and could write it over the loaded one.
    editor_.reset();
    working_ = read;
    // The rows are filled again from the loaded record; the skill itself changes when OK is
    // pressed.
    FillSkillRows(rows_, working_);
}

void CModifySkillDlg::Copy() {
    // The line is made from the rows, so it includes edits not yet applied to working_.
    const std::string line = SkillClipboardText(rows_);
    // The line goes in as an argument, since percent signs in it would be read as format marks.
    lib::Report(SRCLOC, ReportLevel::Information, "%s", line.c_str());
    (void)window::SetClipboardText(text::Cp932ToUtf8(line));  // no clipboard: nothing placed
}

}  // namespace talvenia::game::battle
