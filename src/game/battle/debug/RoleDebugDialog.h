#pragma once
// The developer's role change: the three positions of a battle side
// reordered by hand, each member shown with its mana, HP and the skills of
// its three rows; a double-click opens the skill editor on the member's
// skill of the selected row. Each move tells the members their new role at
// once; only OK writes the side's new order back.
#include <cstdint>

#include "platform/dialog/Dlgframe.h"
#include "platform/dialog/DrawLB.h"

namespace talvenia::game::battle {

class CFlowChar;

inline constexpr int kRoleDialogTemplate = 210;
inline constexpr int kRoleListId = 1187;
inline constexpr int kMoveDownId = 1136;
inline constexpr int kMoveUpId = 1289;

enum class RoleRowKind : std::int32_t { NotFilled = 0, Empty = 1, Character = 2 };

struct SRoleRow {
    RoleRowKind kind = RoleRowKind::NotFilled;
    std::int32_t start = 0;    // 1..3
    std::int32_t current = 0;  // 1..3
    CFlowChar* chara = nullptr;
};

class CChangeRoleDlg : public dialog::CDlgframeStd {
public:
    explicit CChangeRoleDlg(CFlowChar* const (&slots)[3]);
    ~CChangeRoleDlg() override = default;

    // Runs the dialog on a side's three slots; after OK each row's member
    // goes to the slot of its new position and the answer is true.
    static bool Open(CFlowChar* (&slots)[3]);
    static const dialog::DialogTemplate& Template();

    void OnInitFrame(dialog::CDialog& window, dialog::CGdiFont& font) override;
    void OnDestroy(dialog::CDialog&) override { list_.Detach(); }
    std::intptr_t OnCommand(dialog::CDialog& window, dialog::Control* control, int id,
                            int code) override;
    std::intptr_t OnMessage(dialog::CDialog& window, std::uint32_t message, std::uint64_t wparam,
                            std::intptr_t lparam) override;

    // Moves the selected row down or up (nothing without a selection or at an end).
    void Move(dialog::CDialog& window, bool down);
    void UpdateButtons(dialog::CDialog& window);
    // Opens the skill editor on the selected row's member's skill of that row.
    void EditSkill(dialog::CDialog& window);
    // Each row's member into the slot of its current position.
    void WriteBack(CFlowChar* (&slots)[3]) const;

    std::int32_t Count() const { return count_; }
    const SRoleRow& Row(int i) const { return rows_[i]; }

private:
    void SetPosition(SRoleRow& row, std::int32_t position);
    void DrawRow(dialog::DrawItemRecord* record) const;

    dialog::CDrawLB list_;
    std::int32_t count_ = 0;
    SRoleRow rows_[3];
};

}  // namespace talvenia::game::battle
