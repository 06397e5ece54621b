/*
 * Keeps one god beast: its table record, a 3 by 3 grid of skill cells, the chosen column of each
 * row and the sorvanes it has learned. Skills are looked up by beast number, so the number has to
 * be set, and the skill tables filled, before cells are set or read from a save. Loading a table
 * record wipes the learned state, whereas a save carries it, with the cells after the record.
 * Changing to another beast therefore copies the old one first and rebuilds the grid afterwards.
 */
#include "game/data/GodBeastInfo.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "game/data/GameTables.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

bool InGrid(std::int32_t row, std::int32_t column) {
    return row >= 0 && row < 3 && column >= 0 && column < 3;
}

// The skill sorvane n of player beast number beast teaches, or null.
const CSkillInfo* TaughtSkill(std::uint32_t beast, std::uint32_t n) {
    // SkillSorvaneList clamps its index, so without this check a beast number past the last would
    // quietly use the last beast's list. Numbers count from 1 and indexes from 0: beast 3 with
    // sorvane 5 reads list 2, entry 4, and a local skill of 7 there becomes index 6.
    if (beast < 1 || beast > kPlayerBeasts || n < 1)
        return nullptr;
    const CSkillSorvane* entry = SkillSorvaneList(beast - 1).GetAt(n - 1);
    if (entry == nullptr || entry->GetLocalSkill() < 1)
        return nullptr;
    return FindSkill(beast, entry->GetLocalSkill() - 1);
}

}  // namespace

template <class Io>
HRESULT CGodBeastInfo::SerializeRecord(Io io, bool saved) {
    // The same list runs for reading and writing, so its order is the file format. Table records
    // end before the selections and sorvanes, which only a save has.
    return io.Record([&] {
        io(number_);
        io(valueA_);
        io.String(name_);
        io(class_);
        io(valueC_);
        io(valueD_);
        io(valueE_);
        if (saved) {
            io(selected_);
            io(sorvanes_);
        }
    });
}

void CGodBeastInfo::Clear() {
    number_ = 0;
    valueA_ = 0;
    class_ = 0;
    std::memset(name_, 0, sizeof name_);
    valueC_ = valueD_ = valueE_ = 0;
    // Minus one means no choice, since 0 is a real column.
    std::fill(std::begin(selected_), std::end(selected_), -1);
    std::fill(std::begin(sorvanes_), std::end(sorvanes_), 0u);
    for (CSkillRef& cell : grid_)
        cell.Clear();
}

// Leaves the grid out on purpose: its cells refer to skills of the other beast's set and have to
// be looked up again for this one.
void CGodBeastInfo::CopyLearningFrom(const CGodBeastInfo& other) {
    std::copy(std::begin(other.selected_), std::end(other.selected_), selected_);
    std::copy(std::begin(other.sorvanes_), std::end(other.sorvanes_), sorvanes_);
}

HRESULT CGodBeastInfo::ReadRecords(os::FileHandle h) {
    const HRESULT hr = SerializeRecord(lib::TableFieldReader(*this, h), false);
    // The record holds no learned state, so it is reset here, and this happens even when the read
    // failed.
    std::fill(std::begin(selected_), std::end(selected_), -1);
    std::fill(std::begin(sorvanes_), std::end(sorvanes_), 0u);
    for (CSkillRef& cell : grid_)
        cell.Clear();
    return hr;
}

HRESULT CGodBeastInfo::WriteToSave(os::FileHandle h) {
    if (const HRESULT hr = SerializeRecord(lib::TableFieldWriter(*this, h), true); Failed(hr))
        return hr;
    for (const CSkillRef& cell : grid_)
        if (const HRESULT hr = cell.WriteSave(h); Failed(hr))
            return hr;
    return S_OK;
}

HRESULT CGodBeastInfo::ReadFromSave(os::FileHandle h) {
    if (const HRESULT hr = SerializeRecord(lib::TableFieldReader(*this, h), true); Failed(hr))
        return hr;
    // Checked before the cells are read, because they are looked up through number_. Valid
    // selections are -1 to 2.
    const bool badSelection = std::any_of(std::begin(selected_), std::end(selected_),
                                          [](std::int32_t s) { return s < -1 || s > 2; });
    if (number_ > kGodBeasts || badSelection)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                        "error : beast=%u, selections=%d,%d,%d", number_, selected_[0],
                        selected_[1], selected_[2]);
    // A cell of a beast without a number finds no set and is refused.
    for (CSkillRef& cell : grid_)
        if (const HRESULT hr = cell.ReadSave(h, number_); Failed(hr))
            return hr;
    return S_OK;
}

HRESULT CGodBeastInfo::Assign(const ILsBinaryLoader&) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

const CSkillRef* CGodBeastInfo::GetSkillCell(std::int32_t row, std::int32_t column) const {
    if (!InGrid(row, column))
        return nullptr;
    // Cells lie row by row: row 2, column 1 is cell 7. An empty cell is reported as null, just
    // like a position outside the grid.
    const CSkillRef& cell = grid_[row * 3 + column];
    return cell.IsEmpty() ? nullptr : &cell;
}

CSkillRef* CGodBeastInfo::GetSkillCell(std::int32_t row, std::int32_t column) {
    return const_cast<CSkillRef*>(std::as_const(*this).GetSkillCell(row, column));
}

const CSkillRef* CGodBeastInfo::GetSelectedCell(std::int32_t row) const {
    const std::int32_t column = GetSelectedColumn(row);
    return column < 0 ? nullptr : GetSkillCell(row, column);
}

CSkillRef* CGodBeastInfo::GetSelectedCell(std::int32_t row) {
    return const_cast<CSkillRef*>(std::as_const(*this).GetSelectedCell(row));
}

std::int32_t CGodBeastInfo::GetSelectedColumn(std::int32_t row) const {
    return row >= 0 && row < 3 ? selected_[row] : -1;
}

void CGodBeastInfo::SelectSkill(std::int32_t row, std::int32_t column) {
    // Column -1 is let through to clear the choice. The cell may be empty; GetSelectedCell then
    // returns null.
    if (row >= 0 && row < 3 && column >= -1 && column < 3)
        selected_[row] = column;
}

const CSkillInfo* CGodBeastInfo::GetSelectedSkill(std::int32_t row) const {
    const CSkillRef* cell = GetSelectedCell(row);
    return cell != nullptr ? cell->GetSkill() : nullptr;
}

HRESULT CGodBeastInfo::SetCell(std::int32_t row, std::int32_t column, std::int32_t localIndex) {
    if (!InGrid(row, column))
        return E_INVALIDARG;
    CSkillRef& cell = grid_[row * 3 + column];
    const CSkillInfo* skill = FindSkill(number_, localIndex);
    // Init runs even when no skill was found, so E_INVALIDARG does not mean that the cell was left
    // alone.
    cell.Init(skill);
    return skill != nullptr ? S_OK : E_INVALIDARG;
}

HRESULT CGodBeastInfo::AddSkill(std::int32_t localId) {
    if (number_ < 1 || number_ > kSkillSets)
        return HR_INVALID_DATA;
    // Widened before subtracting, so the lowest 32-bit value can't overflow.
    const CSkillInfo* skill = FindSkill(number_, static_cast<std::int64_t>(localId) - 1);
    if (skill == nullptr)
        return E_INVALIDARG;
    // Skill types 1 to 3 choose rows 0 to 2.
    const std::int32_t row = skill->GetType() - 1;
    if (row < 0 || row > 2)
        return E_INVALIDARG;
    for (std::int32_t column = 0; column < 3; ++column) {
        CSkillRef& cell = grid_[row * 3 + column];
        if (!cell.IsEmpty())
            continue;
        cell.Init(skill);
        // The first skill of a row becomes its choice at once; later ones leave the choice as it
        // is.
        if (column == 0)
            selected_[row] = 0;
        return S_OK;
    }
    // The row is full. S_FALSE counts as success, so a Failed() test won't notice it.
    return S_FALSE;
}

void CGodBeastInfo::RecoverSkills(std::int32_t divisor) {
    for (CSkillRef& cell : grid_)
        cell.Recover(divisor);
}

void CGodBeastInfo::ClearSkillFractions() {
    for (CSkillRef& cell : grid_)
        if (!cell.IsEmpty())
            cell.ClearFraction();
}

bool CGodBeastInfo::AddSorvane(std::uint32_t n) {
    for (std::uint32_t& entry : sorvanes_) {
        // Testing for equality before testing for a free entry also refuses n = 0, which matches
        // the first free entry. From 4, 9, 0, adding 9 returns false and adding 2 gives 4, 9, 2.
        if (entry == n)
            return false;
        if (entry == 0) {
            entry = n;
            return true;
        }
    }
    return false;
}

bool CGodBeastInfo::CanLearnSorvane(std::uint32_t n) const {
    const CSkillInfo* skill = TaughtSkill(number_, n);
    if (skill == nullptr)
        return false;
    for (const std::uint32_t entry : sorvanes_) {
        if (entry == 0)
            return true;
        // Different sorvanes can teach the same skill, so the skill records are compared as well
        // as the numbers.
        if (entry == n || TaughtSkill(number_, entry) == skill)
            return false;
    }
    return true;
}

std::uint32_t CGodBeastInfo::CountSorvanes() const {
    std::uint32_t n = 0;
    // The list is filled from the front, so the first 0 ends it. The bound has to be tested before
    // the entry is read.
    while (n < kLearnedSorvanes && sorvanes_[n] != 0)
        ++n;
    return n;
}

HRESULT TUtilityGodBreastData(CGodBeastInfo& beast, std::int32_t n) {
    // Numbers start at 1 and records at 0; without this check, 0 would turn into a huge unsigned
    // index.
    if (n < 1) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("神獣データのインデックスが不正です %d"), n);
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    }
    const HRESULT hr =
        beast.LoadTableFromArchive("GodBeast.bin", static_cast<std::uint32_t>(n - 1));
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT ChangeGodBeast(CGodBeastInfo& beast, std::int32_t n) {
    if (n < 1 || n > static_cast<std::int32_t>(kPlayerBeasts))
        return E_INVALIDARG;
    // Returning early keeps the learned state, which a reload of the same record would wipe.
    if (static_cast<std::uint32_t>(n) == beast.GetNumber())
        return S_OK;
    // Has to be copied before the load, because ReadRecords clears the grid, selections and
    // sorvanes.
    const CGodBeastInfo old = beast;
    if (const HRESULT hr = TUtilityGodBreastData(beast, n); Failed(hr))
        return hr;
    // Each filled cell keeps its place and takes the new beast's skill with the same local number.
    // The result is ignored because the new set may have no such skill.
    for (std::int32_t row = 0; row < 3; ++row)
        for (std::int32_t column = 0; column < 3; ++column)
            if (const CSkillRef* cell = old.GetSkillCell(row, column))
                (void)beast.SetCell(row, column, cell->GetSkill()->GetLocalId() - 1);
    beast.CopyLearningFrom(old);
    return S_OK;
}

}  // namespace talvenia::game
