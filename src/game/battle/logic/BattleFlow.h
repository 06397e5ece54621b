#pragma once
// One side of the battle model as the timing flow and a presentation's
// snapshot build it from a unit: up to four character copies, their
// statuses and flow characters, and the side record.
#include <cstdint>

#include "game/battle/logic/FlowChar.h"

namespace talvenia::game::slg {
class CSLGUnit;
}

namespace talvenia::game::battle {

inline constexpr int kSlots = 4;  // positions 1 to 3 and the set-up
inline constexpr int kSetUpSlot = 3;

struct SFlowSideStorage {
    CCharaInfo charas[kSlots];
    CFlowCharStatus statuses[kSlots];
    CFlowChar flows[kSlots];
    // The unit's members the copies are written back into.
    CCharaInfo* sources[kSlots] = {};
};

struct SFlowSide {
    CFlowChar* members[kSlots] = {};
    bool single = false;
    std::int32_t poolIp = 0;
    std::uint16_t aiRoutine = 0;
    SFlowSideStorage* storage = nullptr;

    CFlowChar* At(std::int32_t position) const {
        return position >= 1 && position <= kSlots ? members[position - 1] : nullptr;
    }
};

// Fills side from unit: a single unit's one character stands in positions 1
// to 3 (one copy, one status); otherwise members 1 to 3, each may be
// absent. Charge bases come from the charge-mana record (2 without one).
void BuildFlowSide(SFlowSideStorage& storage, slg::CSLGUnit* unit, bool homeA,
                   std::int32_t chargeRecord, SFlowSide& side);

// Charges the living members of positions 1 to 3 by their charge.
void ChargeSide(const SFlowSide& side);
// Every side's new charge bases from a charge-mana record, by position.
void TakeChargeRecord(const SFlowSide& side, std::int32_t record);

}  // namespace talvenia::game::battle
