/*
 * Holds one character: the values read from the game's table, what play changes on top of them,
 * and the beast the character may own. Serialize moves the fields for both the table and the save
 * form, while the beast follows in a save as a separate record. The stat getters compute their
 * result on each call from the stored base and the names in the orihalcon slots, so changing a
 * slot needs no stat update; only the trainer and architect levels are stored results, refreshed
 * by GiveOrihalconName. Orihalcon and filter numbers count from 1 and are looked up in global
 * arrays, which have to be loaded first.
 */
#include "game/data/CharaInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/data/GameTables.h"
#include "lib/table/SaveRecordIo.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) {
    return std::min(std::max(v, low), high);
}

// A stat: base clamped, the bonus added, clamped again.
std::int32_t Effective(std::int32_t base, std::int32_t bonus, std::int32_t high) {
    // The base is clamped before the bonus is added, so a base of -20 with a bonus of 30 gives 30,
    // not 10. At the other end 480 + 100 gives 500 when high is 500.
    return Clamp(Clamp(base, 0, high) + bonus, 0, high);
}

template <std::size_t N>
void CopyText(char (&to)[N], const char* text) {
    // Clearing the whole array removes the rest of a longer earlier text and, with the copy
    // limited to N - 1, guarantees the terminator. A null text leaves the field empty. The text
    // must not lie in the same array, because it would be wiped before it is copied.
    std::memset(to, 0, N);
    if (text != nullptr)
        std::strncpy(to, text, N - 1);
}

// Character number 1 is record 0. Number 0 is caught here because subtracting 1 would wrap to the
// largest unsigned value.
const CFilterIndex* FilterRecordOf(std::uint32_t number) {
    return number >= 1 ? FilterIndexArray().GetAt(number - 1) : nullptr;
}

}  // namespace

// One field list for both forms: save data holds the table record's fields
// and, between them, what play changes.
template <class Io>
HRESULT CCharaInfo::Serialize(Io io, bool saved) {
    // The order of these calls is the file layout, so a field moved or inserted here no longer
    // matches existing tables or saves. A new field that play changes belongs in a saved branch
    // and also in ResetPlayState.
    return io.Record([&] {
        io(number_);
        io(subNumber_);
        io(storyIndex_);
        io.String(name_);
        io(level_);
        io(hp_);
        if (saved)
            io(maxHpBase_);
        io(attack_);
        io(defence_);
        io(intellect_);
        io(resistance_);
        io(ip_);
        io(mana_);
        io(charaId_);
        io(beastNumber_);
        io(type_);
        io(trainingCost_);
        io(param3_);
        io(param4_);
        io(param5_);
        io(colours_);
        if (saved) {
            io(placeNumber_);
            io(unitId_);
            io(unitRole_);
        }
        io(flagsA_);
        io(flagsB_);
        io(extraA_);
        io(extraB_);
        io(extraC_);
        io(portraitSet_);
        io(portraitCount_);
        io.String(dataName_);
        io.String(shortName_);
        if (!saved) {
            // What play changes starts over with every file record.
            maxHpBase_ = hp_;
            // This also clears the beast, so a character read from the table starts without one.
            ResetPlayState();
            return;
        }
        io(orihalcon_);
        io.String(placeName_);
        io.String(reserved_);
        io(trainerLevel_);
        io(architectLevel_);
        io(counters_);
        io(hpRecoveryCarry_);
        io(trainingProgress_);
        io(trainingGoal_);
    });
}

// Empties the table values and then the play state. crc_ is not among the fields reset.
void CCharaInfo::Clear() {
    number_ = 0;
    subNumber_ = 0;
    storyIndex_ = 0;
    std::memset(name_, 0, sizeof name_);
    level_ = 0;
    hp_ = maxHpBase_ = attack_ = defence_ = intellect_ = resistance_ = ip_ = mana_ = 0;
    charaId_ = beastNumber_ = 0;
    type_ = trainingCost_ = param3_ = param4_ = param5_ = 0;
    std::fill(std::begin(colours_), std::end(colours_), 0);
    flagsA_ = flagsB_ = 0;
    extraA_ = extraB_ = extraC_ = 0;
    portraitSet_ = portraitCount_ = 0;
    std::memset(dataName_, 0, sizeof dataName_);
    std::memset(shortName_, 0, sizeof shortName_);
    ResetPlayState();
}

void CCharaInfo::ResetPlayState() {
    // These three start at -1, while the levels and training values below start at 0.
    unitId_ = unitRole_ = placeNumber_ = -1;
    std::memset(reserved_, 0, sizeof reserved_);
    std::memset(placeName_, 0, sizeof placeName_);
    std::fill(std::begin(orihalcon_), std::end(orihalcon_), std::uint16_t{0});
    beast_.Clear();
    trainerLevel_ = architectLevel_ = 0;
    counters_ = SMissionCounters();
    hpRecoveryCarry_ = 0.0f;
    trainingProgress_ = trainingGoal_ = 0;
}

void CCharaInfo::CopyValues(const CCharaInfo& other) {
    // The assignment below would replace crc_ as well, so this object's own value is kept aside
    // and put back.
    const std::uint16_t crc = crc_;
    *this = other;
    crc_ = crc;
}

HRESULT CCharaInfo::ReadRecords(os::FileHandle h) {
    return Serialize(lib::TableFieldReader(*this, h), false);
}

HRESULT CCharaInfo::WriteToSave(os::FileHandle h) {
    // A failure in the field list is returned as HR_DAMAGED_DATA, whatever code it had. The same
    // holds when reading.
    if (Failed(Serialize(lib::TableFieldWriter(*this, h), true)))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    lib::CSaveRecordIo io;
    io.Begin();
    try {
        // The number goes ahead of the beast so that the reader knows whether a beast record
        // follows. Byte, optional record and checksum have to keep the order that ReadFromSave
        // expects.
        const auto number = static_cast<std::uint8_t>(beast_.GetNumber());
        io.WriteValue(h, number);
        if (number > 0)
            if (const HRESULT hr = beast_.WriteToSave(h); Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        io.WriteCrc(h);
    } catch (std::int32_t step) {
        // The save record calls signal a failure by throwing an integer step, which becomes a
        // result code here.
        return lib::SaveRecordFailed(SRCLOC, step);
    }
    return S_OK;
}

HRESULT CCharaInfo::ReadFromSave(os::FileHandle h) {
    if (Failed(Serialize(lib::TableFieldReader(*this, h), true)))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    lib::CSaveRecordIo io;
    io.Begin();
    try {
        std::uint8_t number = 0;
        io.ReadValue(h, number);
        // The byte only decides whether a beast follows; the beast's values come from its own
        // record. Clearing it otherwise keeps a beast from before the load from staying with this
        // character.
        if (number < 1)
            beast_.Clear();
        else if (const HRESULT hr = beast_.ReadFromSave(h); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        io.ReadCheckCrc(h);
    } catch (std::int32_t step) {
        return lib::SaveRecordFailed(SRCLOC, step);
    }
    return S_OK;
}

HRESULT CCharaInfo::Assign(const ILsBinaryLoader&) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

template <class F>
void CCharaInfo::ForEachOrihalcon(F&& f) {
    for (std::uint32_t i = 0; i < kOrihalconSlots; ++i)
        if (const COrihalconName* record = GetOrihalconName(i))
            f(*record);
}

const COrihalconName* CCharaInfo::GetOrihalconName(std::uint32_t i) {
    const std::uint16_t slot = GetOrihalconSlot(i);
    // Read as signed, so a slot holding 0 or 0xFFFF (-1) counts as empty, and number 1 is record
    // 0.
    const auto number = static_cast<std::int16_t>(slot);
    // A number past the table (from a save) counts as an empty slot.
    return number > 0 ? OrihalconNameArray().GetAt(static_cast<std::uint32_t>(number - 1))
                      : nullptr;
}

std::int32_t CCharaInfo::ClampedBonus(std::int32_t (COrihalconName::*get)() const) {
    std::int32_t bonus = 0;
    ForEachOrihalcon(
        [&](const COrihalconName& r) { bonus = Clamp(bonus + (r.*get)(), -500, 500); });
    return bonus;
}

std::int32_t CCharaInfo::GetAttackBonus() {
    return ClampedBonus(&COrihalconName::GetAttackBonus);
}
std::int32_t CCharaInfo::GetDefenceBonus() {
    return ClampedBonus(&COrihalconName::GetDefenceBonus);
}
std::int32_t CCharaInfo::GetIntellectBonus() {
    return ClampedBonus(&COrihalconName::GetIntellectBonus);
}
std::int32_t CCharaInfo::GetResistanceBonus() {
    return ClampedBonus(&COrihalconName::GetResistanceBonus);
}

std::int32_t CCharaInfo::GetColourBonus(std::uint32_t i) {
    std::int32_t bonus = 0;
    // Clamped name by name like the stat bonuses, but to 100 either way.
    ForEachOrihalcon(
        [&](const COrihalconName& r) { bonus = Clamp(bonus + r.GetColourBonus(i), -100, 100); });
    return bonus;
}

std::int32_t CCharaInfo::GetMaxHpBonus() {
    std::int32_t bonus = 0;
    // A plain sum: unlike the stat bonuses, the HP, mana and IP bonuses have no limit here.
    ForEachOrihalcon([&](const COrihalconName& r) { bonus += r.GetMaxHpBonus(); });
    return bonus;
}

std::int32_t CCharaInfo::GetManaBonus() {
    std::int32_t bonus = 0;
    ForEachOrihalcon([&](const COrihalconName& r) { bonus += r.GetManaBonus(); });
    return bonus;
}

std::int32_t CCharaInfo::GetIpBonus() {
    std::int32_t bonus = 0;
    ForEachOrihalcon([&](const COrihalconName& r) { bonus += r.GetIpBonus(); });
    return bonus;
}

std::int32_t CCharaInfo::GetAttack() {
    return Effective(attack_, GetAttackBonus(), 500);
}
std::int32_t CCharaInfo::GetDefence() {
    return Effective(defence_, GetDefenceBonus(), 500);
}
std::int32_t CCharaInfo::GetIntellect() {
    return Effective(intellect_, GetIntellectBonus(), 500);
}
std::int32_t CCharaInfo::GetResistance() {
    return Effective(resistance_, GetResistanceBonus(), 500);
}

std::int32_t CCharaInfo::GetColour(std::uint32_t i) {
    // The index is checked before colours_ is read; one past the end gives 0.
    return i < kColours ? Effective(colours_[i], GetColourBonus(i), 1000) : 0;
}

// The beast is a member of the character, so the pointer is valid only as long as the character
// and must not be deleted. Null means the character has none, and the beast getters below turn
// that into -1 or null.
CGodBeastInfo* CCharaInfo::GetBeastInfo() {
    return beast_.GetNumber() >= 1 ? &beast_ : nullptr;
}

std::int32_t CCharaInfo::GetBeastClass() {
    const CGodBeastInfo* beast = GetBeastInfo();
    return beast != nullptr ? beast->GetClass() : -1;
}

std::int32_t CCharaInfo::GetSelectedColumn(std::int32_t row) {
    const CGodBeastInfo* beast = GetBeastInfo();
    return beast != nullptr ? beast->GetSelectedColumn(row) : -1;
}

const CSkillInfo* CCharaInfo::GetSelectedSkill(std::int32_t row) {
    const CGodBeastInfo* beast = GetBeastInfo();
    return beast != nullptr ? beast->GetSelectedSkill(row) : nullptr;
}

std::int32_t CCharaInfo::GetSelectedUses(std::int32_t row) {
    const CSkillRef* cell = GetBeastSkill(row);
    // -1 means there is no such cell, which callers can tell apart from a cell with 0 uses.
    return cell != nullptr ? cell->GetUses() : -1;
}

std::int32_t CCharaInfo::GetCellUses(std::int32_t row, std::int32_t column) {
    const CSkillRef* cell = GetBeastCell(row, column);
    return cell != nullptr ? cell->GetUses() : -1;
}

CSkillRef* CCharaInfo::GetBeastSkill(std::int32_t row) {
    CGodBeastInfo* beast = GetBeastInfo();
    return beast != nullptr ? beast->GetSelectedCell(row) : nullptr;
}

CSkillRef* CCharaInfo::GetBeastCell(std::int32_t row, std::int32_t column) {
    CGodBeastInfo* beast = GetBeastInfo();
    return beast != nullptr ? beast->GetSkillCell(row, column) : nullptr;
}

bool CCharaInfo::ChangeHp(std::int32_t delta, bool keepAlive) {
    if (keepAlive) {
        // The largest loss allowed leaves 1 HP: with 30 HP the limit is -29, so a delta of -50
        // ends at 1. A character already at 0 gets a limit of 0 and stays there; keepAlive does
        // not revive.
        const std::int32_t lowest = -hp_ + (hp_ > 0 ? 1 : 0);
        delta = std::max(delta, lowest);
    }
    hp_ += delta;
    // The maximum is applied only to a gain and the floor of 0 only otherwise, so a loss does not
    // also cut HP down to the maximum.
    if (delta > 0)
        hp_ = std::min(hp_, GetMaxHp());
    else
        hp_ = std::max(hp_, 0);
    return hp_ > 0;
}

void CCharaInfo::RecoverHp(std::int32_t divisor) {
    const std::int32_t max = GetMaxHp();
    // A divisor of 0 means no recovery, and the test also keeps it out of the division below.
    if (divisor == 0 || hp_ >= max)
        return;
    // Fractions are carried between calls so that small rates are not lost. With a maximum of 250
    // and a divisor of 100 each call adds 2.5: the first gives 2 HP and keeps 0.5, the second
    // reaches 3.0 and gives 3. A carry of exactly 1 waits for the next call.
    hpRecoveryCarry_ += static_cast<float>(static_cast<double>(max) / divisor);
    if (hpRecoveryCarry_ > 1.0f) {
        const auto whole = static_cast<std::int32_t>(hpRecoveryCarry_);
        hp_ += whole;
        hpRecoveryCarry_ -= static_cast<float>(whole);
    }
    if (hp_ > max) {
        hp_ = max;
        // The fraction is dropped when recovery overshoots the maximum, so it does not count
        // towards a later recovery.
        hpRecoveryCarry_ = 0.0f;
    }
}

void CCharaInfo::GiveOrihalconName(std::uint32_t slot, std::uint16_t number) {
    if (slot >= kOrihalconSlots) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("指定されたオリハルコンネーム・クラス %d は不正です。"),
               static_cast<int>(slot));
        return;
    }
    const auto signedNumber = static_cast<std::int16_t>(number);
    // Number 0 passes and empties the slot. A refused number leaves the slot and both levels as
    // they were.
    if (signedNumber < 0 ||
        static_cast<std::uint32_t>(signedNumber) > OrihalconNameArray().GetCount()) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("指定されたオリハルコンネーム番号 %d は不正です。"), signedNumber);
        return;
    }
    orihalcon_[slot] = number;
    // Both levels are rebuilt from all slots, because the replaced name may have been the one that
    // gave the highest. If a level 3 name makes way for one without a level, the result drops to
    // the best of the remaining slots, or 0.
    trainerLevel_ = 0;
    architectLevel_ = 0;
    ForEachOrihalcon([&](const COrihalconName& r) {
        if (r.HasTrainerLevel())
            trainerLevel_ = std::max(trainerLevel_, r.GetTrainerLevel());
        if (r.HasArchitectLevel())
            architectLevel_ = std::max(architectLevel_, r.GetArchitectLevel());
    });
}

std::int32_t CCharaInfo::GetTrainerNumber() {
    const CFilterIndex* record = FilterRecordOf(number_);
    // A character without a filter record gets 0, the same as in GetArchitectType.
    return record != nullptr ? record->GetTrainerNumber() : 0;
}

std::int32_t CCharaInfo::GetArchitectType() {
    const CFilterIndex* record = FilterRecordOf(number_);
    return record != nullptr ? record->GetArchitectType() : 0;
}

std::uint32_t CCharaInfo::GetPortraitIndex() {
    // Characters 137 to 141 share the portrait indices 15 to 19 (137 - 122 = 15); the others use
    // their own number.
    return number_ >= 137 && number_ <= 141 ? number_ - 122 : number_;
}

void CCharaInfo::SetDataName(const char* text) {
    CopyText(dataName_, text);
}
void CCharaInfo::SetPlaceName(const char* text) {
    CopyText(placeName_, text);
}
void CCharaInfo::SetShortName(const char* text) {
    CopyText(shortName_, text);
}

void CCharaInfo::SetName(const char* text) {
    CopyText(name_, text);
}

void CCharaInfo::GetDataNameStem(char* destination, std::size_t capacity) {
    if (destination == nullptr || capacity == 0)
        return;
    // Cuts at the last underscore, so "abc_01_02" gives "abc_01" and a name without one is taken
    // whole.
    const char* last = std::strrchr(dataName_, '_');
    const std::size_t length =
        last != nullptr ? static_cast<std::size_t>(last - dataName_) : std::strlen(dataName_);
    // One byte is held back for the terminator, which memcpy does not add: with a capacity of 4,
    // "abc_01" becomes "abc".
    const std::size_t n = std::min(length, capacity - 1);
    std::memcpy(destination, dataName_, n);
    destination[n] = '\0';
}

}  // namespace talvenia::game
