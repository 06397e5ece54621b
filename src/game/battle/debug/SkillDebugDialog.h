#pragma once
// The developer's skill editor: one skill record as 87 labelled rows edited
// in place, saved to or loaded from a skill file ("*.sk", the record as save
// data holds it), copied to the clipboard as one tab-separated line. OK
// writes the rows back into the skill once the record's consistency check
// passes; Save and Load work on a working copy only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/SkillInfo.h"
#include "platform/dialog/Dlgframe.h"
#include "platform/dialog/DrawLB.h"
#include "platform/dialog/GdiFont.h"

namespace talvenia::game {

struct SkillFieldAccess {
    // The 32-bit field row (1..63) shows; null for the text rows and past them.
    static std::int32_t* Field(CSkillInfo& skill, std::int32_t row);
    static char* Name(CSkillInfo& skill) { return skill.name_; }
    static char* AnimationName(CSkillInfo& skill) { return skill.animationName_; }
    static std::uint32_t& Flags(CSkillInfo& skill) { return skill.flags_; }
};

}  // namespace talvenia::game

namespace talvenia::game::battle {

inline constexpr int kSkillDialogTemplate = 212;
inline constexpr int kFieldListId = 1187;
inline constexpr int kEditorEditId = 301;
inline constexpr int kEditorChoiceId = 302;
inline constexpr int kSaveSkillId = 1289;
inline constexpr int kLoadSkillId = 1290;
inline constexpr int kCopySkillId = 1291;
inline constexpr int kSkillRows = 87;
// Rows with their own meaning (1-based).
inline constexpr int kMaterialRow = 11;
inline constexpr int kForceRow = 12;
inline constexpr int kFirstFlagRow = 65;
// The private message that asks the dialog to edit the list's current line.
inline constexpr std::uint32_t kEditLineMessage = dialog::WM_APP + 1;
// The one that drops an editor that lost the focus (wparam: its serial).
inline constexpr std::uint32_t kDropEditorMessage = dialog::WM_APP + 2;

enum class SkillRowKind : std::int32_t { Number = 1, Choice = 2, Text = 3 };

struct SSkillChoice {
    const char* name;  // CP932
    std::int32_t value;
};

struct SSkillRow {
    const char* label = "";  // CP932; "%%" shows as one percent sign
    SkillRowKind kind = SkillRowKind::Number;
    bool readOnly = false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t percentMode = 0;  // 0 none; 2: may also be entered as a percentage
    std::int32_t percentMinimum = 0;
    std::int32_t percentMaximum = 0;
    bool percent = false;
    std::int32_t value = 0;
    std::int32_t table = 0;     // choices: 1..11
    std::int32_t position = 1;  // choices: 1-based in the table
    char* text = nullptr;       // texts: the working copy's own field
    std::size_t maxLength = 0;  // texts: bytes without the terminator
    std::uint32_t flagBit = 0;  // flag rows: the bit of the flag word
};

// Choice table 1..11; empty for another number.
const std::vector<SSkillChoice>& SkillChoiceTable(std::int32_t table);
// The 87 rows as they start, before a skill fills them.
std::vector<SSkillRow> MakeSkillRows();
// Fills the rows from the skill (texts point into it). A choice value not in
// its table is reported and takes the first entry.
void FillSkillRows(std::vector<SSkillRow>& rows, CSkillInfo& skill);
// Writes the rows into the skill; the percent marks of rows 11 and 12 set
// bits 1 and 2 of the flag word and are never cleared here.
void ApplySkillRows(const std::vector<SSkillRow>& rows, CSkillInfo& skill);
// What a line shows right of its label (CP932).
std::string SkillRowValueText(const SSkillRow& row);
// The number editor's text: true when it is valid and within the row's range.
bool ParseSkillNumber(const SSkillRow& row, const std::string& text, std::int32_t* value,
                      bool* percent);
// The clipboard line (CP932), at most 1023 bytes.
std::string SkillClipboardText(const std::vector<SSkillRow>& rows);
// The label as drawn: "%%" becomes "%".
std::string SkillRowLabelText(const SSkillRow& row);

class CModifySkillDlg;

// A control made at run time whose procedure is replaced, the previous one
// kept; removed with the object.
class CDlgframeCtrl {
public:
    CDlgframeCtrl(CModifySkillDlg& owner, SSkillRow* row) : owner_(owner), row_(row) {}
    virtual ~CDlgframeCtrl();
    CDlgframeCtrl(const CDlgframeCtrl&) = delete;
    CDlgframeCtrl& operator=(const CDlgframeCtrl&) = delete;

    virtual std::intptr_t WindowProc(dialog::Control& c, std::uint32_t message,
                                     std::uint64_t wparam, std::intptr_t lparam);
    virtual const char* ClassName() const = 0;

    // False when the control could not be made.
    bool Create(dialog::CDialog& window, int id, dialog::ControlKind kind,
                const dialog::Rect& pixels, std::uint32_t serial);
    dialog::Control* Handle() const;
    SSkillRow* Row() const { return row_; }

protected:
    std::intptr_t CallPrevious(dialog::Control& c, std::uint32_t message, std::uint64_t wparam,
                               std::intptr_t lparam) const {
        return dialog::CallControlProc(previous_, c, message, wparam, lparam);
    }
    // Enter and Escape reach the editor.
    std::intptr_t WantsKey(dialog::Control& c, std::uint64_t key, std::intptr_t lparam) const;
    void ReturnFocus() const;

    CModifySkillDlg& owner_;
    SSkillRow* row_;
    dialog::CDialog* window_ = nullptr;
    int id_ = 0;
    std::uint32_t serial_ = 0;
    dialog::ControlProc previous_;
};

class CFocusEdit : public CDlgframeCtrl {
public:
    using CDlgframeCtrl::CDlgframeCtrl;
    std::intptr_t WindowProc(dialog::Control& c, std::uint32_t message, std::uint64_t wparam,
                             std::intptr_t lparam) override;
    const char* ClassName() const override { return "EDIT"; }
};

// The choice box: a dropped-down list of the row's table.
class CFocusCombobox : public CDlgframeCtrl {
public:
    using CDlgframeCtrl::CDlgframeCtrl;
    std::intptr_t WindowProc(dialog::Control& c, std::uint32_t message, std::uint64_t wparam,
                             std::intptr_t lparam) override;
    const char* ClassName() const override { return "COMBOBOX"; }
    // Stores the selected entry and gives the focus back to the list.
    void Store() const;
};

// The field list: F2 and a double-click ask for an edit of the current line.
class CDrawLBEditor : public dialog::CDrawLB {
public:
    std::intptr_t WindowProc(dialog::Control& c, std::uint32_t message, std::uint64_t wparam,
                             std::intptr_t lparam) override;
};

class CModifySkillDlg : public dialog::CDlgframe {
public:
    explicit CModifySkillDlg(CSkillInfo* skill);
    ~CModifySkillDlg() override;

    // Runs the dialog on the skill: 1 after OK (the skill changed), 0 after
    // Cancel, 2 when the window was closed.
    static int Open(CSkillInfo* skill);
    static const dialog::DialogTemplate& Template();

    void OnInitDialog(dialog::CDialog& window) override;
    void OnDestroy(dialog::CDialog& window) override;
    void OnOK(dialog::CDialog& window) override;
    bool CanClose(dialog::CDialog&) override { return true; }
    void OnClose(dialog::CDialog& window) override { window.End(2); }
    std::intptr_t OnCommand(dialog::CDialog& window, dialog::Control* control, int id,
                            int code) override;
    std::intptr_t OnMessage(dialog::CDialog& window, std::uint32_t message, std::uint64_t wparam,
                            std::intptr_t lparam) override;

    // The edit of the list's current line (a read-only or missing row: none).
    void StartEdit(dialog::CDialog& window);
    void Save(dialog::CDialog& window);
    void Load(dialog::CDialog& window);
    void Copy();
    void DropEditor() { editor_.reset(); }

    const std::vector<SSkillRow>& Rows() const { return rows_; }
    std::vector<SSkillRow>& Rows() { return rows_; }
    const CSkillInfo& Working() const { return working_; }
    CDlgframeCtrl* Editor() const { return editor_.get(); }
    dialog::CDialog* Window() const { return window_; }
    CDrawLBEditor& List() { return list_; }

private:
    void DrawLine(dialog::DrawItemRecord* record);
    void DrawChoiceEntry(dialog::DrawItemRecord* record);

    dialog::CGdiFont listFont_;
    dialog::CGdiFont editorFont_;
    CDrawLBEditor list_;
    std::unique_ptr<CDlgframeCtrl> editor_;
    std::uint32_t editorSerial_ = 0;
    std::vector<SSkillRow> rows_;
    CSkillInfo working_;
    CSkillInfo* skill_;
    dialog::CDialog* window_ = nullptr;
};

}  // namespace talvenia::game::battle
