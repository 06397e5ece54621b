/*
 * Runs a map unit: who fills its three roles, where it stands, how much IP it has and what it may
 * do there. A move takes the unit off the old place's list with mcrSLGLeaveUnit(), then
 * mcrSLGVisitUnit() files it on the new one and calls SetPlace() to shift the remembered places
 * and settle orders. SetChara() fills and empties roles, and emptying the last one also takes the
 * unit off the map.
 */
#include "game/world/model/SlgUnit.h"

#include <algorithm>
#include <cstring>

#include "game/world/model/ListLinks.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

void CSLGUnit::SetIP(int v) {
    ip = std::clamp(v, -kIPLimit, kIPLimit);
}

// Adds in 64 bits so that an extreme d cannot overflow before the clamp: 4900 plus 300 ends at
// 5000.
void CSLGUnit::AddIP(int d) {
    SetIP(static_cast<int>(
        std::clamp<long long>(static_cast<long long>(ip) + d, -kIPLimit, kIPLimit)));
}

// Charges the IP of the place just left, which SetPlace() has put in kPrevious. With none
// remembered the current place is charged, and with neither the pool becomes 0. Clearing kPrevious
// keeps one departure from being charged twice.
void CSLGUnit::PayIPForMove() {
    const CSLGPlace* left = places[kPrevious] ? places[kPrevious] : places[kCurrent];
    if (left) {
        AddIP(-left->GetIP());
    } else {
        SetIP(0);
    }
    waitCount = 0;
    places[kPrevious] = nullptr;
}

void CSLGUnit::PayIPForWait() {
    if (places[kCurrent]) {
        // Three quarters of the place's IP, rounded towards zero: 1001 costs 75075 / 100 = 750.
        // The flat charge off the map equals that of a place with IP 1000.
        AddIP(-(places[kCurrent]->GetIP() * 75 / 100));
    } else {
        AddIP(-750);
    }
    ++waitCount;
}

bool CSLGUnit::HasOpposingUnits() const {
    const CSLGPlace* here = places[kCurrent];
    if (!here) {
        return false;
    }
    const auto& others = IsEnemy() ? here->playerUnits : here->enemyUnits;
    return std::any_of(std::begin(others), std::end(others), [](const CSLGUnit* u) {
        return u && (u->stateFlags & unitbit::kAIMoved) == 0;
    });
}

// Leaves the place's unit lists alone; mcrSLGVisitUnit() fills those. A repeated call with the
// same place would overwrite kPrevious with it, which is why mcrSLGVisitUnit() compares first.
void CSLGUnit::SetPlace(CSLGPlace* place) {
    places[kPrevious] = places[kCurrent];
    places[kCurrent] = place;
    if (!place) {
        for (CSLGCharacter* c : roles) {
            if (c) {
                c->SetPlaceInfo(nullptr);
            }
        }
        UnlinkOrder();
        return;
    }
    // Being back at the origin ends a return order. An advance order survives, and kNext is kept
    // as its goal.
    if (place == places[kOrigin]) {
        stateFlags &= ~unitbit::kReturnOrder;
        if ((stateFlags & unitbit::kAdvanceOrder) == 0) {
            places[kNext] = nullptr;
            stateFlags &= ~unitbit::kOrderPending;
        }
    }
    // Opponents here hold back all of this block: an advance order stays open until a later
    // SetPlace() finds its goal without them. It runs after the origin test, which needs the old
    // origin; a place of nonzero kind then becomes the new origin unless a return order is still
    // running.
    if (!HasOpposingUnits()) {
        if (place == places[kNext]) {
            places[kNext] = nullptr;
            stateFlags &= ~(unitbit::kAdvanceOrder | unitbit::kOrderPending);
        }
        if (place->point && (stateFlags & unitbit::kReturnOrder) == 0 && place->point->kind != 0) {
            places[kOrigin] = place;
        }
    }
    for (CSLGCharacter* c : roles) {
        if (c) {
            c->SetPlaceInfo(place);
        }
    }
    if (!IsOnOrderChain()) {
        SLGUnitCtrl().OrderHead().AppendOrder(this);
    }
}

int CSLGUnit::CountCharas() const {
    return static_cast<int>(std::count_if(std::begin(roles), std::end(roles),
                                          [](const CSLGCharacter* c) { return c != nullptr; }));
}

int CSLGUnit::CountActiveCharas() const {
    return static_cast<int>(std::count_if(std::begin(roles), std::end(roles),
                                          [](CSLGCharacter* c) { return c && c->GetHp() > 0; }));
}

CSLGCharacter* CSLGUnit::GetFirstChara() const {
    const int role = GetFirstRoleIndex();
    return role < 0 ? nullptr : roles[role];
}

// A unit without kEnabled reports no first role even when its roles are filled, so GetFirstChara()
// gives null for it too.
int CSLGUnit::GetFirstRoleIndex() const {
    if ((stateFlags & unitbit::kEnabled) == 0) {
        return -1;
    }
    for (int r = 0; r < 3; ++r) {
        if (roles[r]) {
            return r;
        }
    }
    return -1;
}

// Characters without HP count neither in the sum nor in the divisor: 100, 51 and a fallen one
// average 151 / 2 = 75.
int CSLGUnit::GetAverageCharacterIP() const {
    int sum = 0;
    int n = 0;
    for (CSLGCharacter* c : roles) {
        if (c && c->GetHp() > 0) {
            sum += c->GetIp();
            ++n;
        }
    }
    return n == 0 ? 0 : sum / n;
}

void CSLGUnit::AddIPFromCharacters(int base, int factor) {
    const long long x = static_cast<long long>(base) + GetAverageCharacterIP();
    // A negative x counts as 0: base -20 with an average of 75 and factor 3 adds 165, while base
    // -100 adds nothing.
    const long long gain = x < 0 ? 0 : static_cast<long long>(factor) * x;
    SetIP(static_cast<int>(std::clamp<long long>(ip + gain, -kIPLimit, kIPLimit)));
}

void CSLGUnit::DistributeIP() {
    const int n = CountCharas();
    if (n < 1) {
        return;
    }
    for (CSLGCharacter* c : roles) {
        if (c) {
            // Fallen characters get a share too, and the remainder is dropped: 1000 among three
            // gives 333 each. The pool itself stays unchanged.
            c->slgValue = ip / n;
        }
    }
}

bool CSLGUnit::CanBeEnabled() const {
    return CountCharas() == 1 && (stateFlags & unitbit::kAllRounder) != 0;
}

HRESULT CSLGUnit::SetEnabled(bool on) {
    // Cleared before the checks, so a failed call leaves the unit disabled. When enabling
    // succeeds, CanBeEnabled() has made sure that last is the only character.
    stateFlags &= ~unitbit::kEnabled;
    CSLGCharacter* last = nullptr;
    for (CSLGCharacter* c : roles) {
        if (c) {
            last = c;
        }
    }
    if (!last) {
        return E_FAIL;
    }
    last->SetLeaderBit(false);
    if (!on) {
        return S_OK;
    }
    if (!CanBeEnabled()) {
        return E_FAIL;
    }
    last->SetLeaderBit(true);
    stateFlags |= unitbit::kEnabled;
    return S_OK;
}

HRESULT CSLGUnit::SwapCharas(int roleA, int roleB) {
    if (roleA < 0 || roleA > 2 || roleB < 0 || roleB > 2) {
        return E_FAIL;
    }
    std::swap(roles[roleA], roles[roleB]);
    if (roles[roleA]) {
        roles[roleA]->SetUnitRole(roleA);
    }
    if (roles[roleB]) {
        roles[roleB]->SetUnitRole(roleB);
    }
    return S_OK;
}

// A filled role is refused, so replacing a character takes two calls, the first with null. No
// other unit is searched for the character; empty its old role beforehand, as MoveRoles() does.
HRESULT CSLGUnit::SetChara(CSLGCharacter* character, int role) {
    if (role < 0 || role >= 3) {
        return lib::ReportHr(
            E_FAIL, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - 指定されたロール番号が最大値を超えています。(%d (Max:%d))"),
            "CSLGUnit::SetChara", role, 3);
    }
    if (character) {
        if (roles[role]) {
            return lib::ReportHr(
                E_FAIL, SRCLOC, ReportLevel::Error,
                text::Cp932(
                    "%s - 指定された位置にすでに他のキャラクタがいます。(set : %s Role : %d )"),
                "CSLGUnit::SetChara", character->GetDisplayName(), role);
        }
        character->SetUnitId(unitID);
        character->SetUnitRole(role);
        character->SetPlaceInfo(places[kCurrent]);
        roles[role] = character;
        if (!IsOnOrderChain()) {
            SLGUnitCtrl().OrderHead().AppendOrder(this);
        }
        return S_OK;
    }
    if (CSLGCharacter* old = roles[role]) {
        old->SetUnitId(-1);
        old->SetUnitRole(-1);
        old->SetLeaderBit(false);
        old->SetPlaceInfo(nullptr);
        roles[role] = nullptr;
    }
    // Losing the last character takes the unit off the map. mcrSLGLeaveUnit() must come first
    // because it finds the place through kCurrent, which SetPlace(nullptr) empties.
    if (CountCharas() == 0) {
        (void)mcrSLGLeaveUnit(this);
        SetPlace(nullptr);
        SetIP(0);
        stateFlags &= ~unitbit::kEnabled;
        UnlinkOrder();
    }
    return S_OK;
}

HRESULT CSLGUnit::LeaveChara(CSLGCharacter* character) {
    for (int r = 0; r < 3; ++r) {
        if (!character || roles[r] != character) {
            continue;
        }
        if (const HRESULT hr = SetChara(nullptr, r); Failed(hr)) {
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - SetChara() に失敗しました。(set : %s Role : %d )"),
                "CSLGUnit::LeaveChara", character->GetDisplayName(), r);
        }
    }
    return S_OK;
}

void CSLGUnit::ApplyPlaceRecovery(int steps) {
    const int base = places[kCurrent] ? places[kCurrent]->GetRecoveryBase(false) : 0;
    if (base <= 0) {
        return;
    }
    const CSLGCtrl& ctrl = SLGCtrl();
    const int c = IsEnemy() ? ctrl.recoverITEnemy : ctrl.recoverITPlayer;
    // The side's setting is subtracted from the base, with 1 as the floor: base 10 and setting 4
    // give 6, base 10 and setting 12 give 1.
    const int divisor = std::max(base - c, 1);
    for (CSLGCharacter* ch : roles) {
        if (!ch) {
            continue;
        }
        for (int i = 0; i < steps; ++i) {
            ch->RecoverHp(divisor);
            ch->RecoverBeastSkills(divisor);
        }
    }
}

// Roles and places are copied as pointers, so both units then name the same characters, which are
// not told. The list links stay this unit's own, since taking the source's would corrupt both
// chains. pushRecord is not copied.
void CSLGUnit::CopyUnit(const CSLGUnit& from) {
    CSLGUnit* const links[4] = {sideNext, sidePrev, orderNext, orderPrev};
    unitID = from.unitID;
    std::memcpy(name, from.name, sizeof name);
    moveAI = from.moveAI;
    tableValueA = from.tableValueA;
    waitCount = from.waitCount;
    turnValue = from.turnValue;
    bounty = from.bounty;
    std::memcpy(unitValues, from.unitValues, sizeof unitValues);
    owner = from.owner;
    ip = from.ip;
    stateFlags = from.stateFlags;
    std::copy(std::begin(from.roles), std::end(from.roles), roles);
    std::copy(std::begin(from.places), std::end(from.places), places);
    std::memcpy(reserved4, from.reserved4, sizeof reserved4);
    std::memcpy(drawFactors, from.drawFactors, sizeof drawFactors);
    drawAlpha = from.drawAlpha;
    stationing = from.stationing;
    sideNext = links[0];
    sidePrev = links[1];
    orderNext = links[2];
    orderPrev = links[3];
}

bool CSLGUnit::CanEditParty() const {
    return (stateFlags & unitbit::kLockEdit) == 0 && !HasOpposingUnits();
}

bool CSLGUnit::CanSwapSkills() const {
    return places[kCurrent] && (stateFlags & unitbit::kLockSkillSwap) == 0 &&
           std::any_of(std::begin(roles), std::end(roles),
                       [](CSLGCharacter* c) { return c && c->IsStoryCharacter(); });
}

bool CSLGUnit::CanTrainHere() const {
    const CSLGPlace* here = places[kCurrent];
    if (!here || (stateFlags & unitbit::kLockTraining) != 0 || here->GetKind() < 1 ||
        here->GetKind() > 3 || HasOpposingUnits()) {
        return false;
    }
    return std::any_of(std::begin(roles), std::end(roles), [](CSLGCharacter* c) {
        return c && c->GetTrainerLevel() > 0 && c->GetTrainerNumber() > 0;
    });
}

bool CSLGUnit::CanBuildHere() const {
    const CSLGPlace* here = places[kCurrent];
    if (!here || !here->point || (stateFlags & unitbit::kLockBuilding) != 0 || HasOpposingUnits()) {
        return false;
    }
    const int allowed = std::min<int>(here->point->artifactSlots, kArtifactSlots);
    bool free = false;
    for (int j = 0; j < allowed; ++j) {
        free = free || here->nodeValues[j] == 0;
    }
    if (!free) {
        return false;
    }
    // One and the same character must pass both ranges; a level from one and a type from another
    // do not add up.
    return std::any_of(std::begin(roles), std::end(roles), [](CSLGCharacter* c) {
        return c && c->GetArchitectLevel() >= 1 && c->GetArchitectLevel() <= 10 &&
               c->GetArchitectType() >= 1 && c->GetArchitectType() <= 6;
    });
}

bool CSLGUnit::CanVisitNeighbour() const {
    const CSLGPlace* here = places[kCurrent];
    if (!here || HasOpposingUnits()) {
        return false;
    }
    int count = 0;
    (void)here->GetNextPointList(&count, nullptr, nullptr, true, IsEnemy());
    return count > 0;
}

bool CSLGUnit::CanEnergyJump() const {
    const CSLGPlace* here = places[kCurrent];
    return here && !HasOpposingUnits() && here->HasJumpArtifact() &&
           SLGPlaceCtrl().CountJumpPlaces(kPlayerOwner) > 1;
}

namespace {
using SideLinks = SListLinks<CSLGUnit, &CSLGUnit::sideNext, &CSLGUnit::sidePrev>;
using OrderLinks = SListLinks<CSLGUnit, &CSLGUnit::orderNext, &CSLGUnit::orderPrev>;
}  // namespace

// The side list and the order chain use separate link fields, so a unit can be in both, and
// leaving one does not disturb the other.
void CSLGUnit::Unlink() {
    SideLinks::Unlink(*this);
}
void CSLGUnit::Append(CSLGUnit* other) {
    SideLinks::Append(*this, other);
}
void CSLGUnit::UnlinkOrder() {
    OrderLinks::Unlink(*this);
}
void CSLGUnit::AppendOrder(CSLGUnit* other) {
    OrderLinks::Append(*this, other);
}
void CSLGUnit::InsertOrderBefore(CSLGUnit* other) {
    OrderLinks::InsertBefore(*this, other);
}
int CSLGUnit::CountFollowing() const {
    return SideLinks::CountFollowing(*this);
}

// Only takes the unit off the place's list. places[kCurrent] keeps its value, so the caller has to
// settle that afterwards. A unit on no place gives S_OK.
HRESULT mcrSLGLeaveUnit(CSLGUnit* unit) {
    if (!unit) {
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - \"lpUnit\" に (null) が指定されました。"),
                             "mcrSLGLeaveUnit");
    }
    if (CSLGPlace* here = unit->places[kCurrent]) {
        here->RemoveUnit(unit);
    }
    return S_OK;
}

// Files the unit on the new place first, so a refusal returns before its own fields change. The
// old place's list is not touched; call mcrSLGLeaveUnit() beforehand. A null place takes the unit
// off the map.
HRESULT mcrSLGVisitUnit(CSLGUnit* unit, CSLGPlace* place, int mode) {
    if (!unit) {
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("\"lpUnit\" に (null) が指定されました。"));
    }
    if (place) {
        const HRESULT hr = unit->IsEnemy() ? place->AddEnemyUnit(unit) : place->AddPlayerUnit(unit);
        if (Failed(hr)) {
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s - %s", "mcrSLGVisitUnit",
                                 place->GetName());
        }
    }
    const bool changed = unit->places[kCurrent] != place;
    if (changed) {
        unit->SetPlace(place);
        // With kPrevious cleared, a following PayIPForMove() charges the new place rather than the
        // old one.
        unit->places[kPrevious] = nullptr;
    }
    if ((changed && mode == 0) || mode == 1) {
        for (CSLGCharacter* c : unit->roles) {
            if (c) {
                c->SetHpRecoveryCarry(0.0f);
                c->ClearBeastSkillFractions();
            }
        }
    }
    return S_OK;
}

// Exchanges two roles, either of which may be empty. When single-character units on P and Q swap,
// both empty out and leave the map, then A joins Q and B joins P, so each character stays on its
// place.
HRESULT MoveRoles(CSLGUnit* unitA, int roleA, CSLGUnit* unitB, int roleB) {
    if (!unitA || !unitB || roleA < 0 || roleA > 2 || roleB < 0 || roleB > 2) {
        return E_FAIL;
    }
    if (unitA == unitB) {
        return unitA->SwapCharas(roleA, roleB);
    }
    CSLGCharacter* a = unitA->roles[roleA];
    CSLGCharacter* b = unitB->roles[roleB];
    if ((unitA->CountCharas() == 0 && unitB->CountCharas() == 0) || (!a && !b)) {
        return S_OK;
    }
    for (CSLGCharacter* c : {a, b}) {
        if (c) {
            c->SetLeaderBit(false);
        }
    }
    // Read before the roles are emptied, because SetChara(nullptr) on the last character clears
    // kEnabled and kCurrent.
    const bool enabledA = (unitA->stateFlags & unitbit::kEnabled) != 0;
    const bool enabledB = (unitB->stateFlags & unitbit::kEnabled) != 0;
    CSLGPlace* const hereA = unitA->places[kCurrent];
    CSLGPlace* const hereB = unitB->places[kCurrent];
    CSLGPlace* const originA = unitA->places[kOrigin];
    CSLGPlace* const originB = unitB->places[kOrigin];
    // Both roles are emptied before either is filled, since SetChara() refuses an occupied role.
    if (Failed(unitB->SetChara(nullptr, roleB)) || Failed(unitA->SetChara(nullptr, roleA)) ||
        Failed(unitB->SetChara(a, roleB)) || Failed(unitA->SetChara(b, roleA))) {
        return E_FAIL;
    }
    // The enabled state goes with the character: A takes it over from B if A now holds exactly one
    // character and has kAllRounder.
    if (enabledB && unitA->CanBeEnabled()) {
        (void)unitA->SetEnabled(true);
    }
    if (enabledA && unitB->CanBeEnabled()) {
        (void)unitB->SetEnabled(true);
    }
    // A unit that received a character off the map joins the other's place.
    auto join = [](CSLGUnit* unit, CSLGCharacter* got, CSLGPlace* place, CSLGPlace* origin) {
        if (!got || unit->places[kCurrent] || !place) {
            return;
        }
        // SetPlace() may set its own origin, so the other unit's is written over it. As kCurrent
        // then equals place, the visit files the unit in the list without a second SetPlace(), and
        // mode 2 keeps the recovery carries.
        unit->SetPlace(place);
        unit->places[kOrigin] = origin;
        (void)mcrSLGLeaveUnit(unit);
        (void)mcrSLGVisitUnit(unit, place, 2);
    };
    join(unitA, b, hereB, originB);
    join(unitB, a, hereA, originA);
    return S_OK;
}

// Bytes 0-3 hold ip, 4-7 the state bits, then come eight name fields, roles in slots 0-2 and
// places in 3-7; the first place name starts at 8 + 3 * 65 = 203. Zeroing first leaves an empty
// name for a missing role or place.
void CSLGUnit::FillPushRecord() {
    std::fill_n(pushRecord, kPushRecordSize, 0);
    const std::uint32_t head[2] = {static_cast<std::uint32_t>(ip), stateFlags};
    for (std::size_t w = 0; w < 2; ++w) {
        for (std::size_t b = 0; b < 4; ++b) {
            pushRecord[4 * w + b] = static_cast<std::uint8_t>(head[w] >> (8 * b));
        }
    }
    auto put = [&](std::size_t slot, const char* text) {
        if (text) {
            CopyName(reinterpret_cast<char*>(pushRecord + 8 + kNameCapacity * slot), kNameCapacity,
                     text);
        }
    };
    for (std::size_t role = 0; role < 3; ++role) {
        put(role, roles[role] ? roles[role]->GetDisplayName() : nullptr);
    }
    for (std::size_t place = 0; place < 5; ++place) {
        put(3 + place, places[place] ? places[place]->GetName() : nullptr);
    }
}

// The first matching test wins, so an enemy with both kFlag2 and kEnabled gives 9, not 6. For
// player units kFlag1 and kFlag2 have no effect.
int SLGGetUnitMarkType(const CSLGUnit* unit) {
    if (!unit) {
        return 0;
    }
    if (unit->IsEnemy()) {
        if (unit->TestFlag(unitbit::kFlag2)) {
            return 9;
        }
        if (unit->IsEnabled()) {
            return 6;
        }
        if (unit->TestFlag(unitbit::kFlag1)) {
            return 8;
        }
        return unit->TestFlag(unitbit::kAIMoved) ? 7 : 4;
    }
    if (unit->IsEnabled()) {
        return 2;
    }
    return unit->TestFlag(unitbit::kAIMoved) ? 3 : 1;
}

}  // namespace talvenia::game::slg
