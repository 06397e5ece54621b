/*
 * Turns a unit into the working side of a battle: character copies, a status attached to each copy
 * and a flow character for each filled position. The side only points into the storage, so the
 * storage must outlive it and stay in place. Charge bases are set while building and can be
 * replaced later from another record; charging then adds each member's computed charge to its
 * mana.
 */
#include "game/battle/logic/BattleFlow.h"

#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::battle {

namespace {

// The charge base of a position from a record; 2 without the record.
std::int32_t ChargeBase(std::int32_t record, std::int32_t position) {
    // Positions count from 1 and role bytes from 0, so position 3 reads byte 2; a negative record
    // means none.
    if (record < 0 || position < 1 || position > 3)
        return 2;
    const CChargeMana* row = ChargeManaArray().GetAt(static_cast<std::uint32_t>(record));
    return row != nullptr ? row->GetRoleByte(static_cast<std::uint32_t>(position - 1)) : 2;
}

void SetChargeBase(CFlowChar& f, std::int32_t base) {
    f.chargeBase = base;
    f.RecomputeCharge();
    // On a single side the three positions share one status, so it is left with the base written
    // last, that of position 3.
    if (CFlowCharStatus* status = f.Status(); status != nullptr) {
        status->chargeBase = base;
        status->Recompute();
    }
}

void PlaceMember(SFlowSideStorage& storage, int slot, CCharaInfo* source, bool homeA,
                 std::int32_t record, SFlowSide& side) {
    storage.charas[slot] = *source;
    storage.sources[slot] = source;
    storage.statuses[slot].Attach(&storage.charas[slot]);
    CFlowChar& f = storage.flows[slot];
    f.Reset();
    f.SetUp(&storage.statuses[slot], slot + 1, slot);
    f.homeA = homeA ? 1 : 0;
    // Side A starts as the offence, so both flags begin equal.
    f.offence = homeA ? 1 : 0;
    SetChargeBase(f, ChargeBase(record, slot + 1));
    side.members[slot] = &f;
}

}  // namespace

void BuildFlowSide(SFlowSideStorage& storage, slg::CSLGUnit* unit, bool homeA, std::int32_t record,
                   SFlowSide& side) {
    side = SFlowSide();
    side.storage = &storage;
    // All four slots are cleared before the null check, so a null unit leaves an empty side with
    // nothing attached from an earlier build.
    for (int i = 0; i < kSlots; ++i) {
        storage.sources[i] = nullptr;
        storage.statuses[i].Attach(nullptr);
        storage.flows[i].Reset();
    }
    if (unit == nullptr)
        return;
    side.aiRoutine = static_cast<std::uint16_t>(unit->tableValueA & 0xFFFF);
    // Both conditions are needed: a flagged unit with two characters is built member by member
    // below.
    side.single = (unit->stateFlags & slg::unitbit::kEnabled) != 0 && unit->CountCharas() == 1;
    if (side.single) {
        storage.charas[0] = *unit->GetFirstChara();
        storage.sources[0] = unit->GetFirstChara();
        storage.statuses[0].Attach(&storage.charas[0]);
        for (int slot = 0; slot < 3; ++slot) {
            CFlowChar& f = storage.flows[slot];
            f.SetUp(&storage.statuses[0], slot + 1, slot);
            f.homeA = homeA ? 1 : 0;
            f.offence = homeA ? 1 : 0;
            SetChargeBase(f, ChargeBase(record, slot + 1));
            side.members[slot] = &f;
        }
        for (int slot = 0; slot < 3; ++slot)
            for (int k = 0; k < 3; ++k)
                storage.flows[slot].trio[k] = &storage.flows[k];
        return;
    }
    // Members keep their slot: with only slots 0 and 2 filled, positions 1 and 3 are set and
    // position 2 stays null.
    for (int slot = 0; slot < 3; ++slot)
        if (CCharaInfo* member = unit->GetChara(slot); member != nullptr)
            PlaceMember(storage, slot, member, homeA, record, side);
}

void ChargeSide(const SFlowSide& side) {
    for (int p = 1; p <= 3; ++p) {
        CFlowChar* f = side.At(p);
        if (f == nullptr || f->IsDefeated() || f->HasStatus(statusbit::kNoManaCharge))
            continue;
        // A single side's three share their mana: charged once.
        if (side.single && p > 1)
            break;
        // For a single side this is position 1's charge, whatever bases positions 2 and 3 hold.
        f->AddBattleMana(f->charge);
    }
}

void TakeChargeRecord(const SFlowSide& side, std::int32_t record) {
    for (int p = 1; p <= 3; ++p)
        if (CFlowChar* f = side.At(p); f != nullptr)
            SetChargeBase(*f, ChargeBase(record, p));
}

}  // namespace talvenia::game::battle
