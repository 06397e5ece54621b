/*
 * Saves and restores the player's parties, advances the map's time and answers small questions
 * about units, as free functions over the state behind SLGCtrl, SLGUnitCtrl and SLGPlaceCtrl. A
 * push writes each party into its own record; a pop first empties all parties and then refills
 * them one by one from those records. Units and characters are walked as linked lists through
 * sideNext and listNext. A blocked link is kept twice, as a pointer in the linkBlocked slots of
 * both places and as a bit on the node that joins them. The gauge list and the tick counter at the
 * end work without the model.
 */
#include "game/world/model/SlgOps.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/data/GrowthInfo.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

HRESULT MissingParty(const char* tag) {
    return lib::ReportHr(
        E_FAIL, SRCLOC, ReportLevel::Error,
        text::Cp932("%s - 部隊 [%s] が、存在しません。未初期化の可能性があります。"), tag, "");
}

// Builds word w from single bytes, lowest first, so neither the alignment of pushRecord nor the
// host's byte order matters. Word 1 covers bytes 4 to 7, and the bytes 78 56 34 12 there read as
// 0x12345678.
std::uint32_t RecordWord(const CSLGUnit& u, std::size_t w) {
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        v |= std::uint32_t{u.pushRecord[4 * w + b]} << (8 * b);
    }
    return v;
}

// Slot k of the record's names (0-2 roles, 3-7 places), ending at its
// field's last byte when the record lacks the NUL.
void RecordName(const CSLGUnit& u, std::size_t slot, char (&out)[kNameCapacity]) {
    // The names follow the two leading words, hence the 8. The first place name, slot 3, starts at
    // 8 + 3 * kNameCapacity.
    std::memcpy(out, u.pushRecord + 8 + kNameCapacity * slot, kNameCapacity);
    out[kNameCapacity - 1] = '\0';
}

// Seats up to three characters by recorded name; an empty name leaves its role vacant. The first
// failure returns at once and the roles filled before it stay filled. It counts on the caller
// having emptied every party's roles beforehand.
HRESULT PopRoles(CSLGUnitCtrl& units, CSLGUnit& u) {
    for (int role = 0; role < 3; ++role) {
        char name[kNameCapacity];
        RecordName(u, static_cast<std::size_t>(role), name);
        if (name[0] == '\0') {
            continue;
        }
        int outside = 0;
        CSLGCharacter* c = units.FindCharacterByName(name, false, &outside);
        if (!c) {
            return lib::ReportHr(
                E_FAIL, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - キャラクタ [%s] が、存在しません。削除された可能性があります。"),
                "SLGPopUnitState", name);
        }
        // A character found outside is moved inside before being seated, so a failed move ends the
        // pop with this role untouched.
        if (outside) {
            if (const HRESULT hr = units.SetPlayerCharacterInSide(c); Failed(hr)) {
                return lib::ReportHr(
                    hr, SRCLOC, ReportLevel::Error,
                    text::Cp932(
                        "%s - キャラクタ [%s] をインサイドに移動させることが出来ませんでした。"),
                    "SLGPopUnitState", name);
            }
        }
        if (const HRESULT hr = u.SetChara(c, role); Failed(hr)) {
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - キャラクタ [%s] を %s の第 %d ロールへ配置出来ませんでした。"),
                "SLGPopUnitState", name, u.name, role);
        }
    }
    return S_OK;
}

// Resolves all five names before it writes anything, so an unknown place fails with the unit's
// place fields unchanged. Name slots 3 to 7 become found[0] to found[4], which the kPrevious to
// kDestination constants index.
HRESULT PopPlaces(CSLGUnit& u) {
    CSLGPlace* found[5] = {};
    for (std::size_t k = 0; k < 5; ++k) {
        char name[kNameCapacity];
        RecordName(u, 3 + k, name);
        if (name[0] == '\0') {
            continue;
        }
        found[k] = SLGPlaceCtrl().FindPlace(name);
        if (!found[k]) {
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - 拠点 [%s] が見つかりません。SlgMap "
                                             "により世界が変更されている可能性があります。"),
                                 "SLGPopUnitState", name);
        }
    }
    u.SetPlace(found[kPrevious]);
    u.places[kOrigin] = found[kOrigin];
    u.places[kNext] = found[kNext];
    u.places[kDestination] = found[kDestination];
    // A party with no recorded current place succeeds without a visit.
    return found[kCurrent] ? mcrSLGVisitUnit(&u, found[kCurrent], 2) : S_OK;
}

}  // namespace

// Stops at the first missing party: the parties before it already have fresh records, the later
// ones keep their old ones.
HRESULT SLGPushUnitState() {
    for (int n = 1; n <= kPartyCount; ++n) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        if (!u) {
            return MissingParty("SLGPushUnitState");
        }
        u->FillPushRecord();
    }
    return S_OK;
}

// Works in two passes, so that a character who changed party since the push is free again before
// any party claims them. The first pass also finds a missing party before a record is decoded.
// Nothing is rolled back: a failure in the second pass leaves the parties after it empty.
HRESULT SLGPopUnitState() {
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnitCtrl& units = SLGUnitCtrl();
    if (ctrl.temporaryUnit && !ctrl.temporaryUnit->IsEnemy()) {
        ctrl.SetTemporaryUnit(nullptr);
        ctrl.moveTargetPlace = nullptr;
    }
    CSLGUnit* parties[kPartyCount] = {};
    for (int n = 1; n <= kPartyCount; ++n) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        if (!u) {
            return MissingParty("SLGPopUnitState");
        }
        (void)mcrSLGLeaveUnit(u);
        for (int role = 0; role < 3; ++role) {
            (void)u->SetChara(nullptr, role);
        }
        parties[n - 1] = u;
    }
    for (CSLGUnit* u : parties) {
        // Replaces the whole flag word instead of merging it, so bits set since the push are
        // dropped.
        u->stateFlags = RecordWord(*u, 1);
        u->SetIP(static_cast<int>(RecordWord(*u, 0)));
        if (const HRESULT hr = PopRoles(units, *u); Failed(hr)) {
            return hr;
        }
        if (u->IsEnabled()) {
            (void)u->SetEnabled(true);
        }
        if (const HRESULT hr = PopPlaces(*u); Failed(hr)) {
            return hr;
        }
    }
    return S_OK;
}

namespace {

// Walks one side from its first unit; a null first does nothing. A unit off the map's places or
// with the exclusion flag neither gains IP nor recovers.
void UnitTimeStep(CSLGUnit* first, int bonus, int amount) {
    for (CSLGUnit* u = first; u; u = u->sideNext) {
        if (u->IsOnMapPlace() && !u->TestFlag(unitbit::kExcludedFromTime)) {
            u->AddIPFromCharacters(bonus, amount);
            u->ApplyPlaceRecovery(amount);
        }
    }
}

// Reaching the goal swaps the training bit for the done bit, so later steps leave at the first
// test. The sum is not cut to the goal: progress 8 with goal 10 and amount 5 hands 13 to
// SetTrainingProgress.
void ProgressTraining(CSLGCharacter& c, int amount) {
    if ((c.slgFlags & charabit::kTraining) == 0) {
        return;
    }
    const int progress = c.GetTrainingProgress() + amount;
    c.SetTrainingProgress(progress);
    if (progress >= c.GetTrainingGoal()) {
        c.slgFlags = (c.slgFlags & ~charabit::kTraining) | charabit::kTrainingDone;
    }
}

// Repeats the recovery rather than scaling the divisor, so each round starts from what the one
// before left. A count of zero or less does nothing.
void Recover(CSLGCharacter& c, int count, int divisor) {
    for (int i = 0; i < count; ++i) {
        c.RecoverHp(divisor);
        c.RecoverBeastSkills(divisor);
    }
}

}  // namespace

void SLGClearAllPlaceInfo() {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGUnit* u = units.GetFirstPlayerUnit(); u; u = u->sideNext) {
        for (CSLGCharacter* c : u->roles) {
            if (c) {
                c->SetPlaceInfo(nullptr);
            }
        }
        std::fill(std::begin(u->places), std::end(u->places), nullptr);
    }
    // inside and outside serve as list heads, so each walk begins at the head's listNext.
    for (CSLGCharacter* head : {&units.player.inside, &units.player.outside}) {
        for (CSLGCharacter* c = head->listNext; c; c = c->listNext) {
            c->SetPlaceInfo(nullptr);
        }
    }
}

namespace {

// The slot depends on the direction: a may hold b in slot 0 while b holds a in slot 3. Null must
// not be passed as to, since it would match the first empty slot.
int LinkSlot(const CSLGPlace& from, const CSLGPlace* to) {
    for (int i = 0; i < kPlaceLinks; ++i) {
        if (from.neighbours[i] == to) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Sets or clears the block on both ends, because GetNextPointList tests only the slots of the
// place being left. Without a node on the link it returns S_OK and changes nothing.
HRESULT SLGPlaceRouteProtection(bool on, CSLGPlace* a, CSLGPlace* b) {
    if (!a || !b) {
        return E_INVALIDARG;
    }
    const int i = LinkSlot(*a, b);
    const int j = LinkSlot(*b, a);
    if (i < 0 || j < 0) {
        return E_FAIL;
    }
    SSLGNode* node = a->point ? a->point->links[i] : nullptr;
    if (!node) {
        return S_OK;
    }
    // The slot keeps the blocked neighbour's address and not just a flag, because MakePlaceList
    // carries a block over by that neighbour's name.
    a->linkBlocked[i] = on ? b : nullptr;
    b->linkBlocked[j] = on ? a : nullptr;
    node->linkFlags = static_cast<std::int32_t>(
        on ? static_cast<std::uint32_t>(node->linkFlags) | kLinkBlockedBit
           : static_cast<std::uint32_t>(node->linkFlags) & ~kLinkBlockedBit);
    return S_OK;
}

// The slots are emptied even for a place without a point. A node is met from both of its ends, and
// clearing its bit a second time changes nothing.
void SLGPlaceRouteProtectionClear() {
    CSLGPlace* places = SLGPlaceCtrl().GetPlaces();
    for (int k = 0; places && k < SLGPlaceCtrl().GetPlaceCount(); ++k) {
        CSLGPlace& p = places[k];
        std::fill(std::begin(p.linkBlocked), std::end(p.linkBlocked), nullptr);
        if (!p.point) {
            continue;
        }
        for (SSLGNode* node : p.point->links) {
            if (node) {
                node->linkFlags = static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(node->linkFlags) & ~kLinkBlockedBit);
            }
        }
    }
}

// Derives the node bits from linkBlocked and only sets them; opening a link is left to the two
// functions above.
void SLGCheckTrafficProtectionNode() {
    CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
    CSLGPlace* places = ctrl.GetPlaces();
    for (int k = 0; places != nullptr && k < ctrl.GetPlaceCount(); ++k) {
        CSLGPlace& place = places[k];
        if (place.point == nullptr)
            continue;
        const int links = std::min(place.CountNeighbourLinks(), kPlaceLinks);
        for (int i = 0; i < links; ++i) {
            if (place.linkBlocked[i] != nullptr && place.point->links[i] != nullptr)
                place.point->links[i]->linkFlags = static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(place.point->links[i]->linkFlags) | kLinkBlockedBit);
        }
    }
}

// Does not ask whether the training was done, so an unfinished one is ended and rewarded as well.
// Bits and counters go before the growth, and stay cleared even if ApplyGrowth fails.
HRESULT SLGFinishTraining(CSLGCharacter* character) {
    if (!character) {
        return E_INVALIDARG;
    }
    character->slgFlags &= ~(charabit::kTraining | charabit::kTrainingDone);
    character->SetTrainingProgress(0);
    character->SetTrainingGoal(0);
    return ApplyGrowth(*character, 0, true);
}

// Player units step first and enemy units last. Characters without HP make no training progress,
// and the outside list is not walked.
void SLGAdvanceTime(int amount) {
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnitCtrl& units = SLGUnitCtrl();
    UnitTimeStep(units.GetFirstPlayerUnit(), ctrl.moveIPBonusPlayer, amount);
    for (CSLGCharacter* c = units.GetFirstPlayerCharacter(); c; c = c->listNext) {
        if (c->GetHp() > 0) {
            ProgressTraining(*c, amount);
        }
    }
    CSLGPlace* places = SLGPlaceCtrl().GetPlaces();
    for (int i = 0; places && i < SLGPlaceCtrl().GetPlaceCount(); ++i) {
        places[i].AdvanceSummons(amount);
    }
    UnitTimeStep(units.GetFirstEnemyUnit(), ctrl.moveIPBonusEnemy, amount);
}

// The first walk skips characters who have a place, while the outside walk does not look at it.
void SLGRecoverReserveCharacters(int count, int divisorA, int divisorB) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGCharacter* c = units.GetFirstPlayerCharacter(); c; c = c->listNext) {
        if (!c->place) {
            Recover(*c, count, divisorA);
        }
    }
    for (CSLGCharacter* c = units.GetFirstOutsideCharacter(); c; c = c->listNext) {
        Recover(*c, count, divisorB);
    }
}

// Swaps only an enemy a with a non-enemy b. A null on either side prevents the swap, so a lone
// enemy given as a stays in slot 0.
void SLGSetBattlePair(CSLGUnit* a, CSLGUnit* b) {
    const bool swap = a && a->IsEnemy() && b && !b->IsEnemy();
    SLGCtrl().battleUnits[0] = swap ? b : a;
    SLGCtrl().battleUnits[1] = swap ? a : b;
}

// Spends first and checks afterwards, giving back just the overdraft. With 30 mana and an amount
// of 50 the balance falls to -20, 20 are returned, and the 30 are still gone.
HRESULT SLGSpendManaChecked(int amount) {
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.SpendMana(amount);
    if (ctrl.mana < 0) {
        ctrl.GiveMana(-ctrl.mana);
        return E_FAIL;
    }
    return S_OK;
}

bool SLGIsHostileToMap(const CSLGUnit* unit, int owner) {
    return unit && SLGCtrl().IsHostile(unit->owner, owner);
}

// A place loses its point when its scene is released, so a unit standing there does not count. IP
// equal to the place's is enough.
bool SLGUnitReachesPlaceIP(const CSLGUnit* unit) {
    const CSLGPlace* place = unit ? unit->places[kCurrent] : nullptr;
    return place && place->point && unit->GetIP() >= place->GetIP();
}

CSLGUnit* SLGFindUnitReachingPlaceIP() {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGUnit* first : {units.GetFirstPlayerUnit(), units.GetFirstEnemyUnit()}) {
        for (CSLGUnit* u = first; u; u = u->sideNext) {
            if (SLGUnitReachesPlaceIP(u)) {
                return u;
            }
        }
    }
    return nullptr;
}

int SLGCountUnitsReachingPlaceIP() {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    int n = 0;
    for (CSLGUnit* first : {units.GetFirstEnemyUnit(), units.GetFirstPlayerUnit()}) {
        for (CSLGUnit* u = first; u; u = u->sideNext) {
            n += SLGUnitReachesPlaceIP(u) ? 1 : 0;
        }
    }
    return n;
}

// Unmarks the entries before the pointers are dropped, or they would still claim to be listed. The
// assignment then restores the defaults, count 0 and mode 3.
void CGaugeEntryList::Reset() {
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (entries_[i]) {
            entries_[i]->inList = false;
        }
    }
    *this = CGaugeEntryList{};
}

// The list does not own the entry, and Reset writes through the pointer, so the entry must live
// until then. Duplicates are not detected; a second Add of the same entry takes another slot.
HRESULT CGaugeEntryList::Add(SGaugeEntry* entry) {
    if (count_ >= kCapacity) {
        return E_OUTOFMEMORY;
    }
    entries_[count_++] = entry;
    entry->inList = true;
    return S_OK;
}

// An index past the count gives 0, which cannot be told from an entry whose value is 0.
int CGaugeEntryList::EntryValue(std::uint32_t index) const {
    return index < count_ && entries_[index] ? entries_[index]->value : 0;
}

// ticks_ holds the ticks of this call alone, while the leftover milliseconds carry over. A
// remainder of 50 plus 100 ms makes 150, which is 2 ticks and a remainder of 18.
bool CTickAccumulator::AddTickTime(std::uint32_t ms) {
    remainder_ += ms;
    ticks_ = remainder_ / kTickMs;
    remainder_ %= kTickMs;
    return ticks_ > 0;
}

// AddTickTime already leaves the remainder below kTickMs, so the modulo does not change it.
std::uint32_t CTickAccumulator::ResetTickTime() {
    const std::uint32_t old = remainder_ % kTickMs;
    ticks_ = 0;
    remainder_ = 0;
    return old;
}

}  // namespace talvenia::game::slg
