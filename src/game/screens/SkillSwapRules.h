#pragma once
// The skill swap screen's candidates and the swap itself, model only: which
// learned skills a row of the god beast grid is offered, in which order, the
// eight of them on show, and the exchange that writes a candidate's skill
// straight into a grid cell (no undo). A learned entry is a sorvane number
// the beast has learned; its skill comes from the beast's sorvane list.
#include <cstdint>

#include "game/data/CharaInfo.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/SkillInfo.h"

namespace talvenia::game {

// The beast's own reference of a skill: among the skill references of its
// number, the first whose skill has the same id; null for none (no skill,
// a beast outside the player beasts, an id its set lacks).
CSkillRef* FindBeastSkillEntry(const CGodBeastInfo& beast, const CSkillInfo* skill);
// Whether one of the nine cells holds a skill of that id.
bool IsSkillInGrid(const CGodBeastInfo& beast, std::int32_t id);
// The first learned entry whose skill has the id; -1 for none.
std::int32_t FindLearnedEntry(CCharaInfo& chara, std::int32_t id);

class CSkillSwapList {
public:
    static constexpr std::int32_t kSlots = 120, kVisible = 8, kMaxOffset = kSlots - 9;

    // Builds the list of a type row: the learned skills of that row's type
    // the grid does not hold, by id, equal ids in learned order. The row that
    // is already selected is kept unless forced; false when nothing changed.
    // A character without a god beast gets an empty list.
    bool SelectTypeRow(CCharaInfo& chara, std::int32_t row, bool force);
    // The eight shown entries from an offset; clears the shown selection.
    void Refill(CCharaInfo& chara, std::int32_t offset);
    // One step up (negative) or down, then a refill.
    void Scroll(CCharaInfo& chara, std::int32_t direction);
    bool CanScrollUp() const { return offset_ > 0; }
    bool CanScrollDown() const { return Listed() - offset_ > kVisible; }
    // Cell (selected row, column) takes shown entry r's skill; the skill it
    // held stands in r's place (its learned entry, or -1 when it has none).
    // False, and nothing written, when the cell or the entry is empty.
    bool Swap(CCharaInfo& chara, std::int32_t column, std::int32_t r);

    // Slots in use: learned entries, and -1 for a swapped-in skill that was
    // never learned.
    std::int32_t Listed() const;
    std::int32_t Slot(std::int32_t i) const { return i >= 0 && i < kSlots ? slots_[i] : 0; }
    // Shown entry i; null for an empty window.
    const CSkillRef* Shown(std::int32_t i) const {
        return i >= 0 && i < kVisible && !shown_[i].IsEmpty() ? &shown_[i] : nullptr;
    }
    std::int32_t GetRow() const { return row_; }
    std::int32_t GetOffset() const { return offset_; }
    std::int32_t GetColumn() const { return column_; }
    void SetColumn(std::int32_t column) { column_ = column; }

private:
    std::int32_t offset_ = 0;
    std::int32_t row_ = -1;
    // Learned entries kept whole: a number past 16 bits must not wrap into
    // another sorvane.
    std::int32_t slots_[kSlots] = {};
    std::int32_t column_ = -1;
    CSkillRef shown_[kVisible];
};

}  // namespace talvenia::game
