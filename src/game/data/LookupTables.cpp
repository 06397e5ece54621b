/*
 * Answers two table lookups, one throwing for a bad role and one using the difficulty the engine
 * reports.
 */
#include "game/data/LookupTables.h"

#include "engine/save/LocalSave.h"

namespace talvenia::game {

std::uint8_t CChargeMana::GetRoleByte(std::uint32_t role) const {
    if (role >= 3)
        throw E_INVALIDARG;
    return mana_[role];
}

std::int32_t COrihalconName::GetMaxHpBonus() const {
    return GetMaxHpBonusAt(engine::GetDifficulty());
}

}  // namespace talvenia::game
