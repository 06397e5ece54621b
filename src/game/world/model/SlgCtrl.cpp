/*
 * Holds the strategy map's running state and builds the model's global objects. Each turn step
 * raises the turn counters and moves part of the pending mana into the usable mana, at a rate
 * worked out from the places held. Changes of place ownership go through the hostility rule
 * between the two owners' states, which also gives the signed income and the count of places
 * taken. The accessors at the end return members of one static model, so the first call to one of
 * them builds the whole model.
 */
#include "game/world/model/SlgCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "game/data/PartyTable.h"
#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// The reset's allegiance of owners 0-47 before 2 and 47 are forced to 1.
constexpr int kDefaultOwnerState[kOwnerCount] = {
    0, 0, 1, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Limits upwards only; a negative value passes through unchanged.
int Capped(int v) {
    return std::min(v, kCounterLimit);
}

// Adds without leaving the counter range.
int CappedAdd(int a, int b) {
    // The sum is formed in 64 bits, so two large ints cannot overflow before the limit is applied.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::min<long long>(sum, kCounterLimit));
}

}  // namespace

CSLGCtrl::CSLGCtrl() {
    // Reset would not do here: it calls SLGUnitCtrl(), which would enter Model() again while its
    // static object is still being built.
    ResetFields();
}

void CSLGCtrl::ClearControlStatistics() {
    // totalTurnCount is left alone, so events timed on the total are not disturbed when a
    // mission's figures are cleared.
    turnCount = 0;
    statCounterA = statCounterB = statCounterC = 0;
    placesTakenCount = 0;
    statCounterE = 0;
    manaGainedTotal = 0;
}

void CSLGCtrl::ClearMissionStatistics() {
    ClearControlStatistics();
    CSLGUnitCtrl& units = SLGUnitCtrl();
    // The two lists start with a head that stands for no character, so each walk begins at
    // listNext.
    for (CSLGCharacter* list : {&units.player.inside, &units.player.outside})
        for (CSLGCharacter* c = list->listNext; c != nullptr; c = c->listNext)
            c->ClearMissionCounters();
}

void CSLGCtrl::Reset() {
    ClearMissionStatistics();
    ResetFields();
}

void CSLGCtrl::ResetFields() {
    ClearControlStatistics();
    controlFlags = 0;
    turnCount = totalTurnCount = 0;
    moveIPBonusPlayer = moveIPBonusEnemy = 0;
    recoverITPlayer = recoverITEnemy = 0;
    manaGainedTotal = 0;
    manaRate = manaRateBase = 0;
    manaFraction = 0.0f;
    std::memset(mapSceneFile, 0, sizeof mapSceneFile);
    mapBgm = 7;
    defaultPlace = nullptr;
    // The look-at point of a map the player scrolled stays with that map.
    std::fill(std::begin(cameraTarget), std::end(cameraTarget), 0.0f);
    cameraVector[0] = 0.0f;
    cameraVector[1] = 680.0f;
    cameraVector[2] = 375.0f;
    // The division turns radians into degrees: atan2(680, 375) is about 1.067, which gives a pitch
    // of about 61.1.
    cameraAngles[0] = static_cast<float>(std::atan2(680.0, 375.0) / 0.017453289);
    cameraAngles[1] = 180.0f;
    cameraAngles[2] = 0.0f;
    // The camera's derived distance: its eye sits at the offset from a zero
    // look-at point.
    cameraDistance =
        std::sqrt(cameraVector[0] * cameraVector[0] + cameraVector[1] * cameraVector[1] +
                  cameraVector[2] * cameraVector[2]);
    temporaryUnit = nullptr;
    moveTargetPlace = nullptr;
    std::memset(temporaryUnitHP, 0, sizeof temporaryUnitHP);
    arrivalResult = 0;
    battleResult = -1;
    battlePartner = nullptr;
    battleUnits[0] = battleUnits[1] = nullptr;
    battleValue = 0;
    std::memset(pendingEsoFile, 0, sizeof pendingEsoFile);
    std::memset(pendingEsoSection, 0, sizeof pendingEsoSection);
    pendingEsoPlace = nullptr;
    std::memset(pendingCameraAnim, 0, sizeof pendingCameraAnim);
    cameraAnimIndex = 0;
    playerDisplayOwner = 2;
    std::memcpy(ownerState, kDefaultOwnerState, sizeof ownerState);
    ownerState[2] = 1;
    ownerState[kPlayerOwner] = 1;
    ownerFlags[0] = ownerFlags[1] = 0;
    missionID = 0;
    missionStartView = 0;
    teamEditOffered = 0;
    std::memset(scratch, 0, sizeof scratch);
}

int CSLGCtrl::GetOwnerState(int owner) const {
    // An owner out of range reads as state 0, which IsHostile treats as hostile to states 1 to 3.
    return owner >= 0 && owner < kOwnerCount ? ownerState[owner] : 0;
}

void CSLGCtrl::SetOwnerState(int owner, int state) {
    if (owner >= 0 && owner < kOwnerCount && state >= 0 && state < 5) {
        ownerState[owner] = state;
    }
}

// The relation is the same in both directions: 0 opposes 1, 2 and 3; 3 opposes 0, 1 and 2; 1 and 2
// oppose 0 and 3. State 4 opposes none, and two owners in the same state are never hostile. A new
// state needs its case here and on the opposing side.
bool CSLGCtrl::IsHostile(int ownerA, int ownerB) const {
    if (ownerA == ownerB) {
        return false;
    }
    const int a = GetOwnerState(ownerA);
    const int b = GetOwnerState(ownerB);
    switch (a) {
        case 0:
            return b >= 1 && b <= 3;
        case 3:
            return b >= 0 && b <= 2;
        case 1:
        case 2:
            return b == 0 || b == 3;
        default:
            return false;
    }
}

bool CSLGCtrl::TestOwnerFlag(int n) const {
    // Two 32-bit words cover the 48 owners: owner 47 is bit 15 of word 1.
    return n >= 0 && n < kOwnerCount && (ownerFlags[n / 32] & (1u << (n % 32))) != 0;
}

void CSLGCtrl::SetOwnerFlag(int n, bool on) {
    if (n < 0 || n >= kOwnerCount) {
        return;
    }
    const std::uint32_t bit = 1u << (n % 32);
    ownerFlags[n / 32] = on ? ownerFlags[n / 32] | bit : ownerFlags[n / 32] & ~bit;
}

// The player's places show playerDisplayOwner. Another owner shows as itself only once its owner
// flag is set, and as 1 until then; no place gives 0.
int CSLGCtrl::GetDisplayOwner(const CSLGPlace* place) const {
    if (!place) {
        return 0;
    }
    if (place->owner == kPlayerOwner) {
        return playerDisplayOwner;
    }
    return TestOwnerFlag(place->owner) ? place->owner : 1;
}

int CSLGCtrl::ChangePlaceOwner(int* change, int newOwner, CSLGPlace* place, bool force1,
                               bool force2) const {
    if (!place) {
        return 0;
    }
    const int kind = place->GetKind();
    if (kind < 1 || kind > 3) {
        return 0;
    }
    const int oldOwner = place->owner;
    // Without hostility the owner changes only when forced, and the result is 0 with change left
    // unwritten, so a caller must set its variable beforehand.
    if (!IsHostile(oldOwner, newOwner)) {
        if (force1 || force2) {
            place->owner = newOwner;
        }
        return 0;
    }
    place->owner = newOwner;
    const int b = GetOwnerState(newOwner);
    const int c = GetOwnerState(oldOwner);
    int result = 0;
    int delta = 0;
    // Only moves between state 1 and states 0 or 3 count. A place of value 300 taken by a state 1
    // owner from a state 0 owner gives 300 and a change of 1; losing it again gives -300 and -1.
    // Other hostile pairs change the owner but give 0.
    if ((b == 0 || b == 3) && c == 1) {
        result = -place->value;
        delta = -1;
    } else if (b == 1 && (c == 0 || c == 3)) {
        result = place->value;
        delta = 1;
    }
    if (change) {
        *change = delta;
    }
    return result;
}

// Keeps only the net number of places taken; the signed value goes back to the caller. A null unit
// acts as owner 0.
int CSLGCtrl::SLGAddVisitIncome(const CSLGUnit* unit, CSLGPlace* place) {
    int change = 0;
    const int result = ChangePlaceOwner(&change, unit ? unit->owner : 0, place, false, false);
    placesTakenCount += change;
    return result;
}

// Mana moves once per turn rather than once per call, so advancing three turns equals three single
// advances.
void CSLGCtrl::SLGAdvanceTurnCounters(int count) {
    for (int i = 0; i < count; ++i) {
        turnCount = CappedAdd(turnCount, 1);
        totalTurnCount = CappedAdd(totalTurnCount, 1);
        ManaStep();
    }
}

void CSLGCtrl::ManaStep() {
    if (manaPending == 0 || mana == kCounterLimit) {
        return;
    }
    // The fraction carries over between turns. With a rate of 150 and 10 pending, the first step
    // has 1.5, moves 1 and keeps 0.5; the second has 2.0 and moves 2, leaving 7 pending.
    manaFraction += static_cast<float>(manaRate) / 100.0f;
    const int c = static_cast<int>(manaFraction);
    if (c <= 0) {
        return;
    }
    if (c < manaPending) {
        manaPending -= c;
        mana += c;
        manaFraction -= static_cast<float>(c);
    } else {
        // The last of the pending mana goes over whole and the leftover fraction is dropped, so
        // the next gain starts from zero.
        mana += manaPending;
        manaPending = 0;
        manaFraction = 0.0f;
    }
    if (mana > kCounterLimit) {
        // What does not fit under the limit returns to pending and can flow again once mana has
        // been spent.
        manaPending += mana - kCounterLimit;
        mana = kCounterLimit;
        manaFraction = 0.0f;
    }
}

void CSLGCtrl::AddMana(int n) {
    // The gain waits in manaPending and reaches mana through ManaStep, while the statistic counts
    // it at once.
    manaPending += n;
    manaGainedTotal += n;
}

void CSLGCtrl::SetManaRate(int n) {
    manaRate = Capped(n);
}

void CSLGCtrl::GetManaValues(int* pending, int* current, int* rate) const {
    if (pending) {
        *pending = manaPending;
    }
    if (current) {
        *current = mana;
    }
    if (rate) {
        *rate = manaRate;
    }
}

void CSLGCtrl::SetManaValues(int pending, int current, int rate) {
    manaPending = Capped(pending);
    mana = Capped(current);
    manaRate = Capped(rate);
}

void CSLGCtrl::GetTurnCounts(int* turns, int* total) const {
    if (turns) {
        *turns = turnCount;
    }
    if (total) {
        *total = totalTurnCount;
    }
}

void CSLGCtrl::SetTurnCounts(int turns, int total) {
    turnCount = Capped(turns);
    totalTurnCount = Capped(total);
}

// Rebuilds the rate from manaRateBase and the artifact income of places whose owner is in state 1
// or 4, so a repeated call does not add up. The 64-bit sum is held between 0 and the limit, which
// makes a negative sum a rate of 0.
void CSLGCtrl::mcrSLGCheckChangeMana(CSLGPlaceCtrl& places) {
    long long sum = manaRateBase;
    for (int l = 0; l < places.CountLists(); ++l) {
        for (const CSLGPlace& place : places.GetList(l).places) {
            const int state = GetOwnerState(place.owner);
            if (state == 1 || state == 4) {
                sum += place.SumArtifactIncome();
            }
        }
    }
    SetManaRate(static_cast<int>(std::clamp<long long>(sum, 0, kCounterLimit)));
}

void CSLGCtrl::mcrSLGCheckAddMoveIP(const CSLGPlaceCtrl& places) {
    moveIPBonusPlayer = places.SumType3ValuePlayer();
    moveIPBonusEnemy = places.SumType3ValueEnemy();
}

void CSLGCtrl::mcrSLGCheckAddRecoverIT(const CSLGPlaceCtrl& places) {
    recoverITPlayer = places.SumType4ValuePlayer();
    recoverITEnemy = places.SumType4ValueEnemy();
}

HRESULT CSLGCtrl::SetMissionID(int id) {
    // Stored before the load, so the id stays set even when the party table fails to load and the
    // error is returned.
    missionID = id;
    if (id > 0) {
        if (const HRESULT hr = LoadMissonEMPartyInfo(static_cast<std::uint32_t>(id)); Failed(hr)) {
            return lib::ReportHr(hr, SRCLOC, lib::ReportLevel::Error,
                                 text::Cp932("%s - LoadMissonEMPartyInfo() の実行に失敗しました。"),
                                 "CSLGCtrl::SetMissionID");
        }
    }
    return S_OK;
}

void CSLGCtrl::SetTemporaryUnit(CSLGUnit* unit) {
    if (!unit) {
        if (temporaryUnit) {
            temporaryUnit->stateFlags &= ~unitbit::kMarked;
            temporaryUnit = nullptr;
            std::memset(temporaryUnitHP, 0, sizeof temporaryUnitHP);
        }
        return;
    }
    temporaryUnit = unit;
    unit->stateFlags |= unitbit::kMarked;
    for (int r = 0; r < 3; ++r) {
        CSLGCharacter* c = unit->roles[r];
        // An empty role is recorded as -1 for both number and HP.
        temporaryUnitHP[r].characterNumber = c ? c->GetCharaNumber() : -1;
        temporaryUnitHP[r].hp = c ? c->GetHp() : -1;
    }
}

void CSLGCtrl::RestoreTemporaryUnitHP() {
    if (!temporaryUnit) {
        return;
    }
    for (CSLGCharacter* c : temporaryUnit->roles) {
        // Matches by character number, not by role slot, so characters who changed places within
        // the unit still get their own HP back. One without a record keeps its present HP.
        for (const auto& record : temporaryUnitHP) {
            if (c && record.characterNumber == c->GetCharaNumber()) {
                c->SetHp(record.hp);
                break;
            }
        }
    }
}

void CSLGCtrl::GetCamera(float* vector, float* target) const {
    for (int i = 0; i < 3; ++i) {
        vector[i] = cameraVector[i];
        target[i] = cameraTarget[i];
    }
}

void CSLGCtrl::SetCamera(const float* point, const float* target) {
    for (int i = 0; i < 3; ++i) {
        // The camera is stored as an offset from the look-at point. An eye at (10, 690, 375)
        // looking at (10, 10, 0) is kept as (0, 680, 375), and GetCamera returns that offset, not
        // the eye.
        cameraVector[i] = point[i] - target[i];
        cameraTarget[i] = target[i];
    }
}

namespace {

// Built together, in this order, for the life of the process.
struct SModel {
    // Members are built in this order and destroyed in reverse, so the event stack is cleared
    // after the units are gone and its clearing must not reach into them.
    CSLGCtrl ctrl;
    CSLGEventStack events;
    CSLGPlaceCtrl places;
    CSLGRouteSearch route;
    CSLGUnitCtrl units;
};

SModel& Model() {
    // Built on the first call; a member's constructor must not call the accessors below, since
    // that would enter this initialisation again.
    static SModel model;
    return model;
}

}  // namespace

CSLGCtrl& SLGCtrl() {
    return Model().ctrl;
}
CSLGPlaceCtrl& SLGPlaceCtrl() {
    return Model().places;
}
CSLGRouteSearch& SLGRouteSearch() {
    return Model().route;
}
CSLGEventStack& SLGEventStack() {
    return Model().events;
}
CSLGUnitCtrl& SLGUnitCtrl() {
    return Model().units;
}

}  // namespace talvenia::game::slg
