/*
 * Reads a character's values for one level and puts them on the character. ApplyGrowth settles the
 * level, has LoadGrowth fetch the record into a local object, and only then calls the setters, so
 * a failed read ends before any value is set. A level above 99 ends both functions with S_OK and
 * nothing read.
 */
#include "game/data/GrowthInfo.h"

#include <algorithm>
#include <cstdio>

namespace talvenia::game {

HRESULT CGrowthInfo::ReadRecords(os::FileHandle h) {
    lib::TableFieldReader io(*this, h);
    return io.Record([&] {
        io(level_);
        io(maxHp_);
        io(attack_);
        io(defence_);
        io(intellect_);
        io(resistance_);
        io(trainingCost_);
    });
}

HRESULT CGrowthInfo::Assign(const ILsBinaryLoader&) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

namespace {

std::int32_t EffectiveLevel(IBaseCharaInfo& character, std::int32_t level) {
    // Level 0 or below asks for the next level: a character at 12 gives 13.
    return level < 1 ? static_cast<std::int32_t>(character.GetLevel()) + 1 : level;
}

}  // namespace

HRESULT LoadGrowth(IBaseCharaInfo& character, std::int32_t level, CGrowthInfo& growth) {
    char member[128];
    const char* name = character.GetDataName();
    const int n = std::snprintf(member, sizeof member, "Growth%s.bin", name != nullptr ? name : "");
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof member)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    level = EffectiveLevel(character, level);
    if (level > static_cast<std::int32_t>(kMaxLevel))
        return S_OK;
    // Records count from 0, so level 1 is record 0.
    const HRESULT hr = growth.LoadTableFromArchive(member, static_cast<std::uint32_t>(level - 1));
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error : %s, level=%d", member, level);
    return S_OK;
}

HRESULT ApplyGrowth(IBaseCharaInfo& character, std::int32_t level, bool halfHeal) {
    level = EffectiveLevel(character, level);
    if (level > static_cast<std::int32_t>(kMaxLevel))
        return S_OK;
    CGrowthInfo growth;
    if (const HRESULT hr = LoadGrowth(character, level, growth); Failed(hr))
        return hr;
    character.SetLevel(static_cast<std::uint32_t>(level));
    character.SetMaxHpBase(growth.GetMaxHp());
    // Read back after the new base is set, because the HP below is limited by what the getter
    // reports, not by the table value.
    const std::int32_t max = character.GetMaxHp();
    // Half is rounded up: a maximum of 101 gives 5100 / 100 = 51, so 20 HP become 71 and 60 HP
    // stop at 101.
    character.SetHp(halfHeal ? std::min(character.GetHp() + (max * 50 + 50) / 100, max) : max);
    character.SetAttack(growth.GetAttack());
    character.SetDefence(growth.GetDefence());
    character.SetIntellect(growth.GetIntellect());
    character.SetResistance(growth.GetResistance());
    character.SetTrainingCost(growth.GetTrainingCost());
    return S_OK;
}

}  // namespace talvenia::game
