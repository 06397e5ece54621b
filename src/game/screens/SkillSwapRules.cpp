/*
 * Keeps the swap candidates for one grid row and exchanges them with the cells of a character's
 * god beast. SelectTypeRow fills slots_ with learned sorvane numbers sorted by skill id, and
 * Refill turns a window of those numbers into the beast's own skill references in shown_. Scroll
 * moves that window; Swap writes to the grid, then patches slots_ and shown_ in place without a
 * new sort. SelectTypeRow has to run first, because Swap takes its grid row from row_.
 */
#include "game/screens/SkillSwapRules.h"

#include <algorithm>

#include "game/data/SkillBullet.h"
#include "game/screens/StatusValues.h"

namespace talvenia::game {

namespace {

// The skill of a learned entry; null for a number below 1 (asked of the
// sorvane list it would be reported) or one that teaches nothing.
const CSkillInfo* LearnedSkill(CCharaInfo& chara, std::int32_t n) {
    return n >= 1 ? TUtilityGetLearningSkill(chara, n) : nullptr;
}

}  // namespace

CSkillRef* FindBeastSkillEntry(const CGodBeastInfo& beast, const CSkillInfo* skill) {
    const std::uint32_t number = beast.GetNumber();
    if (skill == nullptr || number < 1 || number > kPlayerBeasts)
        return nullptr;
    // The search stays inside the run of this beast's number and compares id words, not CSkillInfo
    // addresses, so a skill obtained from another list still matches.
    const std::uint32_t run = SkillBullet().GetRunLength(number);
    for (std::uint32_t i = 0; i < run; ++i) {
        CSkillRef* entry =
            SkillBullet().GetSkil(static_cast<std::int32_t>(number), static_cast<std::int32_t>(i));
        if (entry != nullptr && entry->GetSkill() != nullptr &&
            SkillIdWord(*entry->GetSkill()) == SkillIdWord(*skill))
            return entry;
    }
    return nullptr;
}

bool IsSkillInGrid(const CGodBeastInfo& beast, std::int32_t id) {
    for (std::int32_t cell = 0; cell < 9; ++cell) {
        // Cells are walked row by row: cell 5 is row 1, column 2.
        const CSkillRef* ref = beast.GetSkillCell(cell / 3, cell % 3);
        if (ref != nullptr && SkillIdWord(*ref->GetSkill()) == id)
            return true;
    }
    return false;
}

std::int32_t FindLearnedEntry(CCharaInfo& chara, std::int32_t id) {
    const CGodBeastInfo* beast = chara.GetGodBeast();
    if (beast == nullptr)
        return -1;
    const std::uint32_t count = beast->CountSorvanes();
    for (std::uint32_t i = 0; i < count; ++i) {
        // The result is the sorvane number itself, not its position i, so it can go straight into
        // slots_.
        const auto n = static_cast<std::int32_t>(beast->GetSorvaneSlot(i));
        const CSkillInfo* skill = LearnedSkill(chara, n);
        if (skill != nullptr && SkillIdWord(*skill) == id)
            return n;
    }
    return -1;
}

bool CSkillSwapList::SelectTypeRow(CCharaInfo& chara, std::int32_t row, bool force) {
    if (row == row_ && !force)
        return false;
    row_ = row;
    offset_ = 0;
    std::fill(std::begin(slots_), std::end(slots_), 0);
    column_ = -1;
    std::int32_t ids[kSlots] = {};
    std::int32_t count = 0;
    if (const CGodBeastInfo* beast = chara.GetGodBeast()) {
        const std::uint32_t learned = beast->CountSorvanes();
        for (std::uint32_t i = 0; i < learned && count < kSlots; ++i) {
            const auto n = static_cast<std::int32_t>(beast->GetSorvaneSlot(i));
            const CSkillInfo* skill = LearnedSkill(chara, n);
            if (skill == nullptr || GetSkillTypeColumn(*skill) != row ||
                IsSkillInGrid(*beast, SkillIdWord(*skill)))
                continue;
            ids[count] = SkillIdWord(*skill);
            slots_[count++] = n;
        }
    }
    // Equal ids keep the learned order.
    std::int32_t order[kSlots];
    for (std::int32_t i = 0; i < count; ++i)
        order[i] = i;
    // Positions are sorted because ids runs parallel to slots_. Slots {4, 7, 9} with ids {30, 10,
    // 30} give order {1, 0, 2} and end as {7, 4, 9}.
    std::stable_sort(order, order + count,
                     [&ids](std::int32_t a, std::int32_t b) { return ids[a] < ids[b]; });
    std::int32_t sorted[kSlots] = {};
    for (std::int32_t i = 0; i < count; ++i)
        sorted[i] = slots_[order[i]];
    std::copy(sorted, sorted + count, slots_);
    Refill(chara, 0);
    return true;
}

std::int32_t CSkillSwapList::Listed() const {
    std::int32_t n = 0;
    // Zero ends the list, while the -1 a swap may leave still counts, so entries after it stay
    // reachable.
    while (n < kSlots && slots_[n] != 0)
        ++n;
    return n;
}

void CSkillSwapList::Refill(CCharaInfo& chara, std::int32_t offset) {
    offset_ = std::clamp(offset, 0, kMaxOffset);
    for (CSkillRef& entry : shown_)
        entry.Clear();
    const CGodBeastInfo* beast = chara.GetGodBeast();
    if (beast == nullptr)
        return;
    // A slot without a skill (a swapped-in skill never learned, an entry
    // that teaches nothing) keeps its place as an empty window.
    const std::int32_t count = std::min(kVisible, std::max(Listed() - offset_, 0));
    // With 10 listed and offset 5, count is 5; an offset at or past the end gives 0 and leaves the
    // windows cleared above.
    for (std::int32_t i = 0; i < count; ++i)
        if (const CSkillRef* entry =
                FindBeastSkillEntry(*beast, LearnedSkill(chara, slots_[offset_ + i])))
            shown_[i] = *entry;
}

void CSkillSwapList::Scroll(CCharaInfo& chara, std::int32_t direction) {
    // The bound is the fixed kMaxOffset, not the list's length; CanScrollDown knows the length,
    // and with 10 listed it turns false at offset 2.
    Refill(chara, direction < 0 ? std::max(offset_ - 1, 0) : std::min(offset_ + 1, kMaxOffset));
}

bool CSkillSwapList::Swap(CCharaInfo& chara, std::int32_t column, std::int32_t r) {
    CGodBeastInfo* beast = chara.GetGodBeast();
    const CSkillRef* candidate = Shown(r);
    CSkillRef* cell = beast != nullptr ? beast->GetSkillCell(row_, column) : nullptr;
    if (cell == nullptr || candidate == nullptr || offset_ + r >= kSlots)
        return false;
    // The shown entry, not the slot, names the skill: after a swap the slot
    // may hold -1 for a skill that was never learned.
    const CSkillRef* incoming = FindBeastSkillEntry(*beast, candidate->GetSkill());
    if (incoming == nullptr)
        return false;
    // The outgoing skill must be read before the cell is overwritten, since afterwards the cell
    // yields the incoming one.
    const CSkillInfo* outgoing = cell->GetSkill();
    const std::int32_t learned = FindLearnedEntry(chara, SkillIdWord(*outgoing));
    const CSkillRef* back = FindBeastSkillEntry(*beast, outgoing);
    *cell = *incoming;
    // A -1 stored here finds no skill at the next Refill, so a never-learned skill shows in its
    // window only until then.
    slots_[offset_ + r] = learned;
    if (back != nullptr)
        shown_[r] = *back;
    else
        shown_[r].Clear();
    return true;
}

}  // namespace talvenia::game
