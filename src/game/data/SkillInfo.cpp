/*
 * Moves skill records between table file, save data and memory, and keeps the use counts of the
 * references that point at them. One field list in Serialize serves file and save in both
 * directions; after a file read, DeriveMasks turns out-of-range values into mask bits, which a
 * later read from save leaves alone. FindSkill resolves a beast number and 0-based index to a
 * record, and CSkillRef stores that pointer without owning it, so the skill sets must outlive
 * their references.
 */
#include "game/data/SkillInfo.h"

#include <cstdlib>
#include <cstring>

#include "game/data/GameTables.h"
#include "lib/table/SaveRecordIo.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

bool Outside(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low || v > high;
}

}  // namespace

template <class Io>
HRESULT CSkillInfo::Serialize(Io io, bool saved) {
    // The order of these calls is the stored layout, for reading and writing alike; moving one
    // breaks existing tables and saves.
    return io.Record([&] {
        io(globalId_);
        io(localId_);
        io.String(name_);
        io(beastId_);
        io(level_);
        io(attribute_);
        io(maxUses_);
        io(cost_);
        io(steps_);
        io(targetLevel_);
        io(material_);
        io(force_);
        io(type_);
        io(ability_);
        io(flags_);
        io(timing_);
        io(bootName_);
        io(boot1_);
        io(boot2_);
        io(boot3_);
        io(boot4_);
        io(afterCondition_);
        io(afterArgument_);
        io(counterRate_);
        io(reverseRate_);
        io(fieldAttributes_);
        // Local copies: a save write puts the real masks out, while a save read fills these two
        // and drops them, keeping the stream in step.
        std::uint32_t masks[2] = {opponentMask_, allyMask_};
        for (SSide* side : {&opponent_, &ally_}) {
            io(side->target);
            io(side->duration);
            io(side->modifiers);
            io(side->poolIp);
            io(side->battleMana);
            io(side->chargeMana);
            io(side->skillUses);
            if (saved)
                io(masks[side == &opponent_ ? 0 : 1]);
        }
        io(damageHp_);
        io(limit_);
        io(descriptionId_);
        io(descriptionPages_);
        io.String(animationName_);
    });
}

// Zeroes the block from globalId_ through fieldMask_, leaving the base class part untouched. A new
// field must be declared between those two and stay plain data, or it is missed or corrupted.
void CSkillInfo::Clear() {
    std::memset(
        static_cast<void*>(&globalId_), 0,
        reinterpret_cast<const char*>(&fieldMask_ + 1) - reinterpret_cast<const char*>(&globalId_));
    attribute_ = -1;
    boot1_ = 2;
    boot3_ = 1;
}

// A value outside its range is a marker, not an amount: it sets its bit and becomes 0. For example
// 999 in field attribute 2 gives mask 4 and value 0. A second run on the same record would find
// the zeroes and lose the masks.
void CSkillInfo::DeriveMasks() {
    fieldMask_ = 0;
    for (std::uint32_t i = 0; i < 5; ++i)
        if (Outside(fieldAttributes_[i], -100, 100)) {
            fieldMask_ |= 1u << i;
            fieldAttributes_[i] = 0;
        }
    for (auto [side, mask] :
         {std::pair{&opponent_, &opponentMask_}, std::pair{&ally_, &allyMask_}}) {
        *mask = 0;
        for (std::uint32_t i = 0; i < 9; ++i) {
            const bool outside = i < 4 ? Outside(side->modifiers[i], -500, 500)
                                       : Outside(side->modifiers[i], -100, 200);
            // Both branches come to bit i: modifier 5 gives 0x10 << 1 = 0x20.
            if (outside) {
                *mask |= i < 4 ? 1u << i : 0x10u << (i - 4);
                side->modifiers[i] = 0;
            }
        }
    }
}

HRESULT CSkillInfo::ReadRecords(os::FileHandle h) {
    const HRESULT hr = Serialize(lib::TableFieldReader(*this, h), false);
    // The editor's names carry a suffix after the first "-".
    for (char* p = name_; *p != '\0'; p = const_cast<char*>(text::NextChar(p)))
        if (*p == '-') {
            *p = '\0';
            break;
        }
    DeriveMasks();
    return hr;
}

HRESULT CSkillInfo::WriteToSave(os::FileHandle h) {
    return Serialize(lib::TableFieldWriter(*this, h), true);
}

HRESULT CSkillInfo::ReadFromSave(os::FileHandle h) {
    // Saved modifiers already have their markers zeroed, so masks can't be derived from them; the
    // ones from the table read are kept.
    const std::uint32_t masks[2] = {opponentMask_, allyMask_};
    const HRESULT hr = Serialize(lib::TableFieldReader(*this, h), true);
    opponentMask_ = masks[0];
    allyMask_ = masks[1];
    return hr;
}

HRESULT CSkillInfo::Assign(const ILsBinaryLoader&) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

std::int32_t CSkillInfo::GetBoot(std::uint32_t n) const {
    switch (n) {
        case 1:
            return boot1_;
        case 2:
            return boot2_;
        case 3:
            return boot3_;
        case 4:
            return boot4_;
        default:
            return 0;
    }
}

// An attribute that went into the mask counts as 0 here, so this can return false while
// GetFieldAttributeMask is non-zero.
bool CSkillInfo::GetFieldAttributes(std::int32_t* destination) const {
    bool any = false;
    for (std::uint32_t i = 0; i < 5; ++i) {
        if (destination != nullptr)
            destination[i] = fieldAttributes_[i];
        any = any || fieldAttributes_[i] != 0;
    }
    return any;
}

std::int32_t CSkillInfo::GetEnemyDuration() const {
    return opponent_.duration < 0 ? -opponent_.duration : opponent_.duration;
}

std::int32_t CSkillInfo::GetAllyDuration() const {
    return ally_.duration < 0 ? -ally_.duration : ally_.duration;
}

bool CSkillInfo::CheckConsistency() const {
    const std::int32_t t = type_;
    const std::int32_t m = timing_;
    const auto g = static_cast<std::uint32_t>(opponent_.target);
    const bool setUp = (flags_ & kSkillSetUp) != 0;
    // Bit 0x40000000 is accepted in two target codes, for type 3 with set-up or timing 1.
    if ((g & 0x40000000u) != 0 &&
        !((g == 0x40000004u || g == 0x40001004u) && t == 3 && (setUp || m == 1)))
        return false;
    // Type 1 goes with timing 2 and type 2 with timing 3; type 3 takes neither of those timings.
    if ((t == 1 && m != 2) || (t == 2 && m != 3) || (t == 3 && (m == 2 || m == 3)))
        return false;
    if (t == 2 && !(g == 2 || (g & 0x2007u) != 0))
        return false;
    // Outside type 2, protect colours must include the skill's own: attribute 1 needs 0x40,
    // attribute 5 needs 0x400, and an attribute outside 1 to 5 fails.
    if (t != 2 && (flags_ & kSkillProtectMask) != 0) {
        const std::int32_t shift = attribute_ - 1;
        if (shift < 0 || shift > 4 || (flags_ & (0x40u << shift)) == 0)
            return false;
    }
    // An after-effect needs 10 as the timing, or as boot 3 of a set-up skill.
    if (m != 10 && !(setUp && boot3_ == 10) && (afterCondition_ != 0 || afterArgument_ != 0))
        return false;
    if (setUp && (m != 4 || (flags_ & kSkillManaLink) != 0 || damageHp_ != 0))
        return false;
    return true;
}

// The wide signed index lets a caller pass a 1-based id minus one: id 0 becomes -1 and gives null
// instead of wrapping.
const CSkillInfo* FindSkill(std::uint32_t beast, std::int64_t localIndex) {
    if (beast < 1 || beast > kSkillSets || localIndex < 0 || localIndex > 0xFFFFFFFF)
        return nullptr;
    return SkillSet(beast - 1).GetAt(static_cast<std::uint32_t>(localIndex));
}

// Whole codes are matched, not bits. 4097, 4098 and 4100 are 1, 2 and 4 with 0x1000 added, and
// give 8, 9, 10 beside 5, 6, 7.
std::int32_t GetTargetKindIndex(std::int32_t targetCode) {
    switch (static_cast<std::uint32_t>(targetCode)) {
        case 1:
            return 5;
        case 2:
            return 6;
        case 4:
        case 0x40000004:
            return 7;
        case 4097:
            return 8;
        case 4098:
            return 9;
        case 4100:
        case 0x40001004:
            return 10;
        case 8195:
        case 8199:
        case 40967:
            return 1;
        case 12291:
        case 12295:
            return 2;
        case 0x4000:
        case 0xC000:
            return 3;
        case 20480:
            return 4;
        default:
            return 0;
    }
}

std::int32_t GetSkillTypeColumn(const CSkillInfo& skill) {
    switch (skill.GetType()) {
        case 0:
            return -1;
        case 1:
            return 0;
        case 2:
            return 1;
        default:
            return 2;
    }
}

void CSkillRef::Init(const CSkillInfo* skill) {
    skill_ = skill;
    uses_ = skill != nullptr ? skill->GetMaxUses() : 0;
    fraction_ = 0.0f;
}

// The fraction stays as it is; Init is what resets it.
void CSkillRef::Refill() {
    if (skill_ != nullptr)
        uses_ = skill_->GetMaxUses();
}

void CSkillRef::Recover(std::int32_t divisor) {
    if (skill_ == nullptr || divisor == 0)
        return;
    const std::int32_t max = skill_->GetMaxUses();
    if (uses_ >= max)
        return;
    // With max 3, divisor 2 and no uses left, the first step makes 1.5, so one use and 0.5 kept;
    // the second makes 2.0, so two more and 0 kept.
    fraction_ += static_cast<float>(max) / static_cast<float>(divisor);
    if (fraction_ > 1.0f) {
        const auto whole = static_cast<std::int32_t>(fraction_);
        uses_ += whole;
        fraction_ -= static_cast<float>(whole);
    }
    // At an overshoot the leftover goes too, so no part of a use is carried beyond a full count.
    if (uses_ > max) {
        uses_ = max;
        fraction_ = 0.0f;
    }
}

HRESULT CSkillRef::WriteSave(os::FileHandle h) const {
    lib::CSaveRecordIo io;
    io.Begin();
    try {
        const std::int32_t id = skill_ != nullptr ? skill_->GetLocalId() : 0;
        // The id takes one byte; outside 1 to 255 it is written as 0, which reads back as an empty
        // reference.
        const std::uint8_t local = static_cast<std::uint8_t>(id > 0 && id < 256 ? id : 0);
        io.WriteValue(h, local);
        if (local > 0) {
            io.WriteValue(h, uses_);
            io.WriteValue(h, fraction_);
        }
        io.WriteCrc(h);
    } catch (std::int32_t step) {
        return lib::SaveRecordFailed(SRCLOC, step);
    }
    return S_OK;
}

HRESULT CSkillRef::ReadSave(os::FileHandle h, std::uint32_t beast) {
    lib::CSaveRecordIo io;
    io.Begin();
    try {
        std::uint8_t local = 0;
        io.ReadValue(h, local);
        if (local < 1) {
            Clear();
        } else {
            const CSkillInfo* skill = FindSkill(beast, local - 1);
            // Returns with uses, fraction and CRC still unread, so the file position is inside the
            // record.
            if (skill == nullptr)
                return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                                "error : skill=%u, beast=%u", local, beast);
            // Must precede the two reads, since it sets full uses and a zero fraction that the
            // saved values then replace.
            Init(skill);
            io.ReadValue(h, uses_);
            io.ReadValue(h, fraction_);
        }
        io.ReadCheckCrc(h);
    } catch (std::int32_t step) {
        return lib::SaveRecordFailed(SRCLOC, step);
    }
    return S_OK;
}

}  // namespace talvenia::game
