/*
 * Decides and carries out moves of characters between party units and reserve rows. A slot is a
 * group with an item: a unit's group with a role, or kPartyEditReserve with a row.
 * CanExchangeSlots answers without changing anything, while MoveBetweenSlots makes its own checks
 * and then changes the units. ApplyDrop chooses the roles for units in all-rounder mode, calls
 * MoveBetweenSlots and then gives a place to units without one. The units must be set through
 * LoadUnits or SetUnit first.
 */
#include "game/screens/PartyEditRules.h"

#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game {

using slg::CSLGCharacter;
using slg::CSLGPlace;
using slg::CSLGUnit;

namespace {

CSLGPlace* PlaceOf(const CSLGUnit* unit) {
    return unit->GetPlace(slg::kCurrent);
}

std::int32_t PlaceId(const CSLGPlace* place) {
    // Places are compared by point number, not by pointer.
    return place ? place->GetPointNumber() : -1;
}

// In all-rounder mode every role shows the unit's one character.
CSLGCharacter* SlotChara(const CSLGUnit* unit, std::int32_t role) {
    return unit->IsEnabled() ? unit->GetFirstChara() : unit->GetChara(role);
}

bool IsGroupUnit(std::int32_t group) {
    return group >= 0 && group < kPartyEditUnits;
}

}  // namespace

bool IsInParty(CSLGCharacter* chara) {
    return chara && chara->GetUnitId() >= 0;
}

bool IsFixedChara(CSLGCharacter* chara) {
    return chara && chara->HasFlagsA(kPartyCharaFixed);
}

bool IsUnitClosed(const CSLGUnit* unit) {
    // A missing unit counts as closed, so a unit that passes this test can be used without a null
    // check.
    return !unit || unit->TestFlag(kPartyUnitDisabled | kPartyUnitLocked);
}

void CPartyEditRules::LoadUnits() {
    // Groups count from 0 and party units from 1.
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g)
        units_[g] = slg::SLGUnitCtrl().GetPartyUnit(g + 1);
}

void CPartyEditRules::SetUnit(std::int32_t group, CSLGUnit* unit) {
    if (IsGroupUnit(group))
        units_[group] = unit;
}

CSLGUnit* CPartyEditRules::Unit(std::int32_t group) const {
    return IsGroupUnit(group) ? units_[group] : nullptr;
}

CSLGCharacter* CPartyEditRules::RowChara(std::int32_t row) const {
    // Null also for a row outside the list or when no list is set.
    return rows_ && row >= 0 && row < rowCount_ ? rows_[row] : nullptr;
}

CSLGPlace* CPartyEditRules::ScreenPlace() const {
    return requestPlace_ ? requestPlace_ : slg::SLGCtrl().defaultPlace;
}

bool CPartyEditRules::UnitPlacesAllow(const CSLGUnit* target, const CSLGUnit* picked) const {
    const CSLGPlace* t = PlaceOf(target);
    const CSLGPlace* p = PlaceOf(picked);
    const std::int32_t screen = PlaceId(ScreenPlace());
    // Two placed units must stand at the same place. If only the picked unit has one, the target
    // must be empty or the screen's place must be the picked unit's; if only the target has one,
    // the screen must be there. With the picked unit at 4 and an unplaced target holding two
    // characters, the move passes only on the screen of place 4.
    if (t && p)
        return PlaceId(t) == PlaceId(p);
    if (p)
        return target->CountCharas() == 0 || screen == PlaceId(p);
    if (t)
        return screen == PlaceId(t);
    return true;
}

bool CPartyEditRules::ReserveMayEnter(const CSLGUnit* target, std::int32_t role,
                                      CSLGCharacter* reserve) const {
    // A fixed character cannot be pushed out of its slot.
    if (!reserve || IsFixedChara(SlotChara(target, role)))
        return false;
    const CSLGPlace* t = PlaceOf(target);
    if (t && requestPlace_ && PlaceId(t) != PlaceId(requestPlace_))
        return false;
    if (IsInParty(reserve))
        return false;
    // A unit without a place takes anyone free; PlaceUnplacedUnits gives it a place after the
    // drop.
    return !t || PlaceId(t) == PlaceId(ScreenPlace());
}

bool CPartyEditRules::TakePart(std::int32_t targetGroup, std::int32_t pickedGroup,
                               CSLGUnit** target, CSLGUnit** picked) const {
    const bool targetIsUnit = targetGroup != kPartyEditReserve;
    const bool pickedIsUnit = pickedGroup != kPartyEditReserve;
    // Two reserve rows have nothing to exchange. On success a null output means the reserve side,
    // and the callers rely on that to tell the cases apart.
    if (!targetIsUnit && !pickedIsUnit)
        return false;
    *target = targetIsUnit ? Unit(targetGroup) : nullptr;
    *picked = pickedIsUnit ? Unit(pickedGroup) : nullptr;
    return (!targetIsUnit || !IsUnitClosed(*target)) && (!pickedIsUnit || !IsUnitClosed(*picked));
}

bool CPartyEditRules::CanExchangeSlots(std::int32_t targetGroup, std::int32_t targetItem,
                                       std::int32_t pickedGroup, std::int32_t pickedItem) const {
    CSLGUnit* target = nullptr;
    CSLGUnit* picked = nullptr;
    if (!TakePart(targetGroup, pickedGroup, &target, &picked))
        return false;
    const bool targetIsUnit = target != nullptr, pickedIsUnit = picked != nullptr;
    if (targetIsUnit && pickedIsUnit) {
        if (!UnitPlacesAllow(target, picked))
            return false;
        // Within one unit the exchange only changes roles, so even fixed characters may take part.
        if (target == picked)
            return true;
        return !IsFixedChara(SlotChara(target, targetItem)) &&
               !IsFixedChara(SlotChara(picked, pickedItem));
    }
    if (targetIsUnit)
        return ReserveMayEnter(target, targetItem, RowChara(pickedItem));
    CSLGCharacter* moving = SlotChara(picked, pickedItem);
    if (!moving || IsFixedChara(moving) || moving->TestFlagsA(kPartyCharaKeepsParty))
        return false;
    const CSLGPlace* p = PlaceOf(picked);
    return !(p && requestPlace_ && PlaceId(p) != PlaceId(requestPlace_));
}

// Roles are used as given, so for a unit in all-rounder mode the caller must pass its first role
// index, as ApplyDrop does.
bool CPartyEditRules::MoveBetweenSlots(std::int32_t targetGroup, std::int32_t targetItem,
                                       std::int32_t pickedGroup, std::int32_t pickedItem) {
    CSLGUnit* target = nullptr;
    CSLGUnit* picked = nullptr;
    if (!TakePart(targetGroup, pickedGroup, &target, &picked))
        return false;
    const bool targetIsUnit = target != nullptr, pickedIsUnit = picked != nullptr;
    if (targetIsUnit && pickedIsUnit) {
        if (!UnitPlacesAllow(target, picked))
            return false;
        if (target != picked && (IsFixedChara(target->GetChara(targetItem)) ||
                                 IsFixedChara(picked->GetChara(pickedItem))))
            return false;
        (void)slg::MoveRoles(target, targetItem, picked, pickedItem);
        return true;
    }
    if (targetIsUnit) {
        CSLGCharacter* reserve = RowChara(pickedItem);
        if (!ReserveMayEnter(target, targetItem, reserve))
            return false;
        // The slot is emptied before the reserve character is set into it.
        if (target->GetChara(targetItem))
            (void)target->SetChara(nullptr, targetItem);
        (void)target->SetChara(reserve, targetItem);
        return true;
    }
    CSLGCharacter* moving = picked->GetChara(pickedItem);
    if (!moving || IsFixedChara(moving) || moving->TestFlagsA(kPartyCharaKeepsParty))
        return false;
    // Unlike the mark test, the selected place counts here without a request
    // place too.
    if (const CSLGPlace* p = PlaceOf(picked); p && PlaceId(p) != PlaceId(ScreenPlace()))
        return false;
    CSLGCharacter* row = RowChara(targetItem);
    (void)picked->SetChara(nullptr, pickedItem);
    // A free character in the target row takes the vacated role, which makes the drop a swap. The
    // test against moving is needed because that character has just left its unit and could
    // otherwise be put straight back.
    if (row && row != moving && !IsInParty(row))
        (void)picked->SetChara(row, pickedItem);
    return true;
}

void CPartyEditRules::ApplyDrop(std::int32_t targetGroup, std::int32_t targetItem,
                                std::int32_t pickedGroup, std::int32_t pickedItem) {
    CSLGUnit* target = Unit(targetGroup);
    CSLGUnit* picked = Unit(pickedGroup);
    const bool targetIsUnit = targetGroup != kPartyEditReserve;
    const bool pickedIsUnit = pickedGroup != kPartyEditReserve;
    // On a unit in all-rounder mode, any role the drop hits means the one role its character
    // holds.
    auto roleOf = [](const CSLGUnit* unit, std::int32_t role) {
        return unit && unit->IsEnabled() ? unit->GetFirstRoleIndex() : role;
    };
    if (targetIsUnit && pickedIsUnit && target && picked) {
        if (!picked->IsEnabled()) {
            (void)MoveBetweenSlots(targetGroup, roleOf(target, targetItem), pickedGroup,
                                   pickedItem);
        } else if (target->IsEnabled()) {
            (void)MoveBetweenSlots(targetGroup, target->GetFirstRoleIndex(), pickedGroup,
                                   picked->GetFirstRoleIndex());
        } else {
            // Read before the move, which fills the slot. If the slot was empty, the picked unit
            // gives up its one character and leaves all-rounder mode; if not, it receives the
            // other character in exchange and stays in it.
            const bool targetWasEmpty = target->GetChara(targetItem) == nullptr;
            if (MoveBetweenSlots(targetGroup, targetItem, pickedGroup,
                                 picked->GetFirstRoleIndex()) &&
                targetWasEmpty)
                (void)picked->SetEnabled(false);
        }
    } else if (pickedIsUnit && picked) {
        if (!picked->IsEnabled())
            (void)MoveBetweenSlots(kPartyEditReserve, targetItem, pickedGroup, pickedItem);
        else if (MoveBetweenSlots(kPartyEditReserve, targetItem, pickedGroup,
                                  picked->GetFirstRoleIndex()))
            (void)picked->SetEnabled(false);
    } else if (targetIsUnit && target) {
        (void)MoveBetweenSlots(targetGroup, roleOf(target, targetItem), kPartyEditReserve,
                               pickedItem);
    }
    // Runs after a refused drop too; units that are empty or already placed are passed over.
    PlaceUnplacedUnits();
}

void CPartyEditRules::PlaceUnplacedUnits() {
    CSLGPlace* selected = slg::SLGCtrl().defaultPlace;
    for (CSLGUnit* unit : units_) {
        if (!unit || unit->CountCharas() == 0 || PlaceOf(unit))
            continue;
        if (selected)
            (void)slg::mcrSLGVisitUnit(unit, selected, 0);
        // The IP is set to 0 after the visit, and also when no place is selected and the unit
        // stays without one.
        unit->SetIP(0);
    }
}

}  // namespace talvenia::game
