/*
 * Runs a modal list of a side's three slots, in which the list's order stands for the new
 * positions. Each list item's data is an index into rows_, whose entries stay put, so moving an
 * item changes only the list and the two rows' current positions. Commands from the list and the
 * two arrow buttons lead to Move, EditSkill and UpdateButtons, while measure and draw messages
 * pass through list_ back to DrawRow. Throughout, the item at list index k holds the row whose
 * current position is k + 1.
 */
#include "game/battle/debug/RoleDebugDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/battle/debug/DebugDialogDraw.h"
#include "game/battle/debug/SkillDebugDialog.h"
#include "game/battle/logic/FlowChar.h"
#include "game/data/GodBeastInfo.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

using dialog::CDialog;
using dialog::Control;
using dialog::ControlKind;

// Four text lines of 12 pixels and 2 spare: DrawRow puts them at 1, 13, 25 and 37 from the top, so
// the last ends at 49 of 50.
constexpr int kLineHeight = 12 * 4 + 2;
// The skill reference of a member's grid row (0..2), or null.
CSkillRef* SkillOf(CFlowChar* chara, std::int32_t row) {
    if (chara == nullptr || !chara->IsPresent())
        return nullptr;
    CGodBeastInfo* beast = chara->Chara()->GetBeastInfo();
    return beast != nullptr ? beast->GetSelectedCell(row) : nullptr;
}

}  // namespace

// Positions count from 1, so slots[0] gives start and current 1. An empty slot still gets a row
// and can be moved like a member, which keeps count_ at 3.
CChangeRoleDlg::CChangeRoleDlg(CFlowChar* const (&slots)[3]) {
    for (int i = 0; i < 3; ++i) {
        SRoleRow& row = rows_[i];
        row.start = row.current = i + 1;
        row.chara = slots[i];
        row.kind = slots[i] != nullptr && slots[i]->IsPresent() ? RoleRowKind::Character
                                                                : RoleRowKind::Empty;
    }
    count_ = 3;
}

const dialog::DialogTemplate& CChangeRoleDlg::Template() {
    static const dialog::DialogTemplate t = [] {
        using dialog::MakeControl;
        // OK is built apart from the others because its default mark has to be set before it goes
        // into the list.
        auto ok = MakeControl(dialog::IDOK, ControlKind::Button, "OK", {226, 122, 280, 136});
        ok.isDefault = true;
        return dialog::MakeTemplate(
            text::Cp932("ロール・チェンジ"), 286, 142,
            {MakeControl(kRoleListId, ControlKind::ListBox, "", {6, 6, 220, 136}),
             MakeControl(kMoveUpId, ControlKind::Button, text::Cp932("上へ(&U)"),
                         {226, 6, 280, 20}),
             MakeControl(kMoveDownId, ControlKind::Button, text::Cp932("下へ(&D)"),
                         {226, 24, 280, 38}),
             ok});
    }();
    return t;
}

bool CChangeRoleDlg::Open(CFlowChar* (&slots)[3]) {
    CChangeRoleDlg dlg(slots);
    // Any answer but OK leaves the caller's slots as they were.
    if (dlg.DoModal(Template(), nullptr) != dialog::IDOK)
        return false;
    dlg.WriteBack(slots);
    return true;
}

// Move only swaps positions, so the three rows hold 1, 2 and 3 once each and every slot is
// written. With A, B, C and A moved down once, A has position 2 and B has 1, so the slots become
// B, A, C.
void CChangeRoleDlg::WriteBack(CFlowChar* (&slots)[3]) const {
    for (int i = 0; i < count_; ++i)
        if (rows_[i].current >= 1 && rows_[i].current <= 3)
            slots[rows_[i].current - 1] = rows_[i].chara;
}

void CChangeRoleDlg::OnInitFrame(CDialog& window, dialog::CGdiFont& font) {
    window.SetItemFont(kRoleListId, font.Handle());
    list_.Attach(
        window.Item(kRoleListId),
        [](dialog::MeasureItemRecord* r, int) { r->itemHeight = kLineHeight; },
        [this](dialog::DrawItemRecord* r, std::intptr_t, std::intptr_t) { DrawRow(r); },
        reinterpret_cast<std::intptr_t>(this));
    // Set directly too, because the list control exists before the measure callback is attached to
    // it.
    if (Control* list = window.Item(kRoleListId))
        list->itemHeight = kLineHeight;
    // The item's data is the row index, which DrawRow, Move and EditSkill use to find the row
    // again after the order has changed.
    for (int i = 0; i < count_; ++i)
        list_.AddItem(i);
    UpdateButtons(window);
}

std::intptr_t CChangeRoleDlg::OnCommand(CDialog& window, Control*, int id, int code) {
    if (id == kRoleListId) {
        if (code == dialog::LBN_SELCHANGE)
            UpdateButtons(window);
        else if (code == dialog::LBN_DBLCLK)
            EditSkill(window);
        return 1;
    }
    if (id == kMoveDownId || id == kMoveUpId) {
        Move(window, id == kMoveDownId);
        return 1;
    }
    return 0;
}

std::intptr_t CChangeRoleDlg::OnMessage(CDialog&, std::uint32_t message, std::uint64_t,
                                        std::intptr_t lparam) {
    if (message == dialog::WM_MEASUREITEM) {
        list_.OnMeasureItem(reinterpret_cast<dialog::MeasureItemRecord*>(lparam));
        return 1;
    }
    if (message == dialog::WM_DRAWITEM) {
        list_.OnDrawItem(reinterpret_cast<dialog::DrawItemRecord*>(lparam));
        return 1;
    }
    return 0;
}

// Without a selection (-1) both buttons go off. With three items, index 0 allows only down, 1 both
// and 2 only up. A list of one item or none leaves the buttons as they are.
void CChangeRoleDlg::UpdateButtons(CDialog& window) {
    const Control* list = window.Item(kRoleListId);
    if (list == nullptr || list->items.size() <= 1)
        return;
    const int s = list->listSelection;
    const int last = static_cast<int>(list->items.size()) - 1;
    window.EnableItem(kMoveDownId, s >= 0 && s < last);
    window.EnableItem(kMoveUpId, s > 0 && s <= last);
}

// The member is told only of a real change; a row without one just records its position.
void CChangeRoleDlg::SetPosition(SRoleRow& row, std::int32_t position) {
    if (row.chara != nullptr && row.current != position)
        row.chara->ChangePosition(position);  // its skill of that row, its role, its timing
    row.current = position;
}

void CChangeRoleDlg::Move(CDialog& window, bool down) {
    Control* list = window.Item(kRoleListId);
    if (list == nullptr)
        return;
    const int s = list->listSelection;
    const int other = down ? s + 1 : s - 1;
    // The rows are the list's items: a selection outside them, or a move past an end, is none.
    if (s < 0 || s >= count_ || other < 0 || other >= count_ ||
        static_cast<std::size_t>(std::max(s, other)) >= list->items.size())
        return;
    // List order and rows_ order part after the first move, so a list index has to go through the
    // item's data.
    const auto rowAt = [&](int index) -> SRoleRow* {
        const std::intptr_t data = list->items[static_cast<std::size_t>(index)];
        return data >= 0 && data < count_ ? &rows_[data] : nullptr;
    };
    SRoleRow* a = rowAt(s);
    SRoleRow* b = rowAt(other);
    if (a == nullptr || b == nullptr)
        return;
    // Both positions are read before either is set, or the second row would get its own position
    // back.
    const std::int32_t pa = a->current, pb = b->current;
    SetPosition(*a, pb);
    SetPosition(*b, pa);
    // The upper of the two items moves below the lower.
    const auto from = static_cast<std::uint64_t>(down ? s : other);
    // The data is read before the item goes. Down from 0 takes out item 0 and puts it back at 1;
    // up from 2 takes out item 1 and puts it back at 2, which lifts the selected one to 1.
    const std::intptr_t data = list->items[from];
    dialog::CallControlProc(list->proc, *list, dialog::LB_DELETESTRING, from, 0);
    dialog::CallControlProc(list->proc, *list, dialog::LB_INSERTSTRING, from + 1, data);
    // The selection follows the moved row, so pressing the button again moves the same member on.
    dialog::CallControlProc(list->proc, *list, dialog::LB_SETCURSEL,
                            static_cast<std::uint64_t>(other), 0);
    // Setting the selection by message brings no LBN_SELCHANGE from a list box, so the buttons are
    // refreshed here.
    UpdateButtons(window);
}

void CChangeRoleDlg::EditSkill(CDialog& window) {
    const Control* list = window.Item(kRoleListId);
    if (list == nullptr || list->listSelection < 0 ||
        static_cast<std::size_t>(list->listSelection) >= list->items.size())
        return;
    const std::intptr_t data = list->items[static_cast<std::size_t>(list->listSelection)];
    if (data < 0 || data >= count_)
        return;
    CFlowChar* chara = rows_[data].chara;
    // The item's data picks the member, but the list index picks the skill row. A member that
    // started first and now stands last has data 0 and index 2, and its skill of row 2 is opened.
    CSkillRef* ref = SkillOf(chara, list->listSelection);
    if (ref == nullptr || ref->GetSkill() == nullptr)
        return;
    // The reference points into the writable skill set: the developer edits that record.
    CModifySkillDlg::Open(const_cast<CSkillInfo*>(ref->GetSkill()));
    // The editor's answer is not looked at, so this runs after a cancel as well.
    chara->ChangePosition(chara->position);  // what it keeps of its skill, taken again
}

void CChangeRoleDlg::DrawRow(dialog::DrawItemRecord* r) const {
    if (r == nullptr || r->painter == nullptr || r->itemData < 0 || r->itemData >= count_)
        return;
    const SRoleRow& row = rows_[r->itemData];
    const LineColours colours = ColoursOf(*r);
    r->painter->Fill(r->rect, colours.back);
    const int x = r->rect.left + 1;
    char text[kDrawTextLimit + 2];
    // The formatted length tells an overflow even where the buffer cut it.
    const auto line = [&](int y, int n) {
        // A failed format counts as too long. The buffer holds 2049 characters and the end mark,
        // so a cut or failed text is passed on as 2049, one over the limit, and DebugTextOut
        // refuses it; 2048 still draws.
        const std::size_t shown = n < 0 ? sizeof text : static_cast<std::size_t>(n);
        DebugTextOut(*r->painter, x, y, r->rect,
                     std::string_view(text, std::min(shown, sizeof text - 1)), colours.text);
    };
    if (row.kind != RoleRowKind::Character || row.chara == nullptr || !row.chara->IsPresent()) {
        DebugTextOut(*r->painter, x, r->rect.top + 13, r->rect, text::Cp932("空"), colours.text);
        return;
    }
    CFlowChar* chara = row.chara;
    // The format call is an argument, so text is filled before the lambda reads it.
    line(r->rect.top + 1,
         std::snprintf(text, sizeof text, text::Cp932("%-20s マナ=%02d/%+03d HP=%06d/%06d"),
                       chara->Chara()->GetName(), chara->mana, chara->charge, chara->Hp(),
                       chara->MaxHp()));
    for (int i = 0; i < 3; ++i) {
        const CSkillRef* ref = SkillOf(chara, i);
        const CSkillInfo* skill = ref != nullptr ? ref->GetSkill() : nullptr;
        // A skill implies a reference, so the first branch may use both.
        line(r->rect.top + 13 + 12 * i,
             skill != nullptr
                 ? std::snprintf(text, sizeof text, text::Cp932("%20s 回数=%02d コスト=%02d"),
                                 skill->GetName(), ref->GetUses(), skill->GetCost())
                 : std::snprintf(text, sizeof text, "(no skill)"));
    }
}

}  // namespace talvenia::game::battle
