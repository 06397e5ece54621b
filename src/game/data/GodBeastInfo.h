#pragma once
// A god beast, embedded in every character: its "GodBeast.bin" record, a
// 3 x 3 grid of skill references (one row per skill type) with a selected
// column per row, and the sorvanes it has learned.
#include <cstdint>

#include "game/data/SkillInfo.h"

namespace talvenia::game {

inline constexpr std::uint32_t kGodBeasts = 58;
inline constexpr std::uint32_t kLearnedSorvanes = 120;

class CGodBeastInfo : public ILsBinaryLoader {
public:
    CGodBeastInfo() { Clear(); }

    std::uint32_t GetRecordSize() override { return 62; }
    const char* GetArchiveName() override { return kInfoArchive; }
    const char* GetArchiveNameForNumber() override { return kInfoArchive; }
    HRESULT ReadRecords(os::FileHandle h) override;
    // The record with selections and learned sorvanes, then the nine cells.
    HRESULT WriteToSave(os::FileHandle h) override;
    // A number above 58, a filled cell without a number or a selection
    // outside -1..2 is damage: 0x8007049C.
    HRESULT ReadFromSave(os::FileHandle h) override;
    // Not supported: logs "error", E_NOTIMPL.
    HRESULT Assign(const ILsBinaryLoader& other) override;

    void Clear();
    void CopyFrom(const CGodBeastInfo& other) { *this = other; }
    // The selections and the learned sorvanes of another beast.
    void CopyLearningFrom(const CGodBeastInfo& other);

    std::uint32_t GetNumber() const { return number_; }
    std::int32_t GetValueA() const { return valueA_; }
    const char* GetName() const { return name_; }
    // 1 to 5.
    std::int32_t GetClass() const { return class_; }
    std::int32_t GetValueC() const { return valueC_; }
    std::int32_t GetValueD() const { return valueD_; }
    std::int32_t GetValueE() const { return valueE_; }

    // Null when empty or outside the grid.
    const CSkillRef* GetSkillCell(std::int32_t row, std::int32_t column) const;
    CSkillRef* GetSkillCell(std::int32_t row, std::int32_t column);
    const CSkillRef* GetSelectedCell(std::int32_t row) const;
    CSkillRef* GetSelectedCell(std::int32_t row);
    // -1: none (also for a row outside the grid).
    std::int32_t GetSelectedColumn(std::int32_t row) const;
    void SelectSkill(std::int32_t row, std::int32_t column);
    // Null for a row without a selection.
    const CSkillInfo* GetSelectedSkill(std::int32_t row) const;
    // A fresh reference to the skill of that 0-based local index of this
    // beast's set; outside the set the cell is left empty, E_INVALIDARG.
    HRESULT SetCell(std::int32_t row, std::int32_t column, std::int32_t localIndex);
    // Places a skill of this beast's set (1-based local id) in the first
    // free cell of its type's row; S_FALSE when the row was full.
    // 0x8007000D for a beast without a set, E_INVALIDARG for an id outside
    // it or a type outside 1..3.
    HRESULT AddSkill(std::int32_t localId);
    // Every filled cell: one recovery step, or the fraction set to 0.
    void RecoverSkills(std::int32_t divisor);
    void ClearSkillFractions();

    bool AddSorvane(std::uint32_t n);
    bool CanLearnSorvane(std::uint32_t n) const;
    std::uint32_t CountSorvanes() const;
    // 0 from 120 on.
    std::uint32_t GetSorvaneSlot(std::uint32_t i) const {
        return i < kLearnedSorvanes ? sorvanes_[i] : 0;
    }

private:
    template <class Io>
    HRESULT SerializeRecord(Io io, bool saved);

    std::uint32_t number_;
    std::int32_t valueA_;
    std::int32_t class_;
    char name_[32];
    std::int32_t valueC_;
    std::int32_t valueD_;
    std::int32_t valueE_;
    std::int32_t selected_[3];
    std::uint32_t sorvanes_[kLearnedSorvanes];
    CSkillRef grid_[9];
};

// Record n - 1 of "GodBeast.bin"; n below 1 is reported, E_INVALIDARG.
HRESULT TUtilityGodBreastData(CGodBeastInfo& beast, std::int32_t n);
// Switches to player beast n (1..15) keeping the grid's layout, selections
// and learned sorvanes; a cell whose skill the new set lacks stays empty.
HRESULT ChangeGodBeast(CGodBeastInfo& beast, std::int32_t n);

}  // namespace talvenia::game
