/*
 * Turns a loaded map scene into a linked list of places and answers questions about their
 * artifacts, summons, units, neighbours and owners. MakePlaceList copies the scene's points and
 * nodes, joins them, and builds a new place array that takes over earlier state from the scene's
 * entry, matched by name. Releasing a scene only cuts the places' point pointers; the entry keeps
 * the state for the next load. Methods that need map data therefore test point first. A rebuild
 * replaces the place array, so remembered place addresses are moved to the new one before the old
 * is freed.
 */
#include "game/world/model/SlgPlace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/save/LocalSave.h"
#include "game/data/BuildingTables.h"
#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

// Copies at most capacity - 1 bytes and zeroes the rest of the field, so the result ends in a NUL
// and no old bytes remain. "abcdef" into 4 bytes becomes "abc". A null source gives an empty name;
// a capacity of 0 writes nothing.
void CopyName(char* dest, std::size_t capacity, const char* source) {
    if (capacity == 0) {
        return;
    }
    std::size_t n = 0;
    if (source) {
        while (n + 1 < capacity && source[n] != '\0') {
            ++n;
        }
        std::memcpy(dest, source, n);
    }
    std::memset(dest + n, 0, capacity - n);
}

// --- CSLGPlace ---

const char* CSLGPlace::GetName() const {
    // While the scene is released the point is gone, and the copy BindPoint made in the place
    // answers instead.
    return point ? point->name : name;
}

// Up to 900 gives 2, 901 to 1099 gives 1, and 1100 or more gives 0, so the default of 1000 from
// CopyPoint lands in band 1. The cast turns a negative ip into a huge one, which also gives 0, as
// does a place without a point.
int CSLGPlace::IPBand() const {
    if (!point) {
        return 0;
    }
    const auto ipValue = static_cast<std::uint32_t>(point->ip);
    if (ipValue <= 900) {
        return 2;
    }
    return ipValue < 1100 ? 1 : 0;
}

// The summoning bit is stripped, so a type still being summoned reads like a finished one;
// IsSummoning tells them apart. Past the last slot the result is 0 and only level is written,
// slotValue keeps the caller's value.
std::uint32_t CSLGPlace::GetArtifactSlot(std::uint32_t i, int* level, int* slotValue) const {
    if (i >= kArtifactSlots) {
        if (level) {
            *level = 0;
        }
        return 0;
    }
    if (level) {
        *level = artifacts[i].level;
    }
    if (slotValue) {
        *slotValue = artifacts[i].value;
    }
    return artifacts[i].typeWord & ~kSummoningBit;
}

// The type word holds the type and the summoning bit together, so the bit must be masked off
// before the table lookup. Null can mean a bad index, an empty slot or an unfinished summon. The
// sums below pass false, so that a summon counts for nothing until FinishSummon.
const CBuilding* CSLGPlace::GetArtifact(std::uint32_t i, bool includeSummoning) const {
    if (i >= kArtifactSlots || artifacts[i].typeWord == 0) {
        return nullptr;
    }
    if (!includeSummoning && (artifacts[i].typeWord & kSummoningBit) != 0) {
        return nullptr;
    }
    const auto type = static_cast<std::int32_t>(artifacts[i].typeWord & ~kSummoningBit);
    return FindBuilding(type, artifacts[i].level, engine::GetDifficulty());
}

// Overwrites whatever the slot held. The count starts at 0 and is carried towards limit by
// AdvanceSummons.
void CSLGPlace::StartSummon(int limit, std::uint32_t type, int level, int slotValue,
                            std::uint32_t slot) {
    if (slot >= kArtifactSlots) {
        return;
    }
    artifacts[slot] = {type | kSummoningBit, level, slotValue};
    summons[slot] = {0, limit};
}

// Counts on past the limit and ends nothing itself. With limit 10 and steps of 4 the count runs 4,
// 8, 12; IsSummonDone turns true at the third step, and the bit stays until FinishSummon clears
// it.
void CSLGPlace::AdvanceSummons(int d) {
    for (int i = 0; i < kArtifactSlots; ++i) {
        if ((artifacts[i].typeWord & kSummoningBit) != 0) {
            summons[i].count += d;
        }
    }
}

bool CSLGPlace::IsSummoning(std::uint32_t i) const {
    return i < kArtifactSlots && (artifacts[i].typeWord & kSummoningBit) != 0;
}

bool CSLGPlace::IsSummonDone(std::uint32_t i) const {
    return IsSummoning(i) && summons[i].count >= summons[i].limit;
}

// Only the bit and the counter go; type, level and value stay, which makes the slot an ordinary
// artifact from here on.
void CSLGPlace::FinishSummon(std::uint32_t i) {
    if (i >= kArtifactSlots) {
        return;
    }
    artifacts[i].typeWord &= ~kSummoningBit;
    summons[i] = {};
}

// Empties the slot and returns the mana cost, without crediting it to anyone. Building and
// architect are read before the slot is wiped. A slot still being summoned is emptied too but
// returns 0, because GetArtifact gives null for it.
int CSLGPlace::ReturnArtifact(std::uint32_t i) {
    if (i >= kArtifactSlots) {
        return 0;
    }
    const CBuilding* building = GetArtifact(i, false);
    const int architect = artifacts[i].value;
    artifacts[i] = {};
    summons[i] = {};
    // Only an architect type the record prices has a cost to give back.
    if (!building || architect < 1 || architect > 6) {
        return 0;
    }
    return building->GetManaCost(static_cast<std::uint32_t>(architect));
}

int CSLGPlace::SumArtifactIncome() const {
    int sum = 0;
    for (std::uint32_t i = 0; i < kArtifactSlots; ++i) {
        if (const CBuilding* b = GetArtifact(i, false)) {
            sum += b->GetManaIncome();
        }
    }
    return sum;
}

bool CSLGPlace::HasJumpArtifact() const {
    for (std::uint32_t i = 0; i < kArtifactSlots; ++i) {
        if (const CBuilding* b = GetArtifact(i, false); b && b->IsJumpArtifact()) {
            return true;
        }
    }
    return false;
}

int CSLGPlace::CountNeighbourLinks() const {
    return static_cast<int>(std::count_if(std::begin(neighbours), std::end(neighbours),
                                          [](const CSLGPlace* p) { return p != nullptr; }));
}

// Kinds other than 1 to 3 give 0, with or without artifacts. The floor of 1 applies only when
// artifacts are subtracted: kind 2 with artifacts worth 50 and 130 gives 170 - 180 = -10, raised
// to 1.
int CSLGPlace::GetRecoveryBase(bool subtractArtifacts) const {
    static constexpr int kBase[] = {0, 220, 170, 110};
    const int kind = GetKind();
    if (kind < 1 || kind > 3) {
        return 0;
    }
    int base = kBase[kind];
    if (subtractArtifacts) {
        for (std::uint32_t i = 0; i < kArtifactSlots; ++i) {
            if (const CBuilding* b = GetArtifact(i, false)) {
                base -= b->GetRecoverIT();
            }
        }
        base = std::max(base, 1);
    }
    return base;
}

// Fills a copy, so the artifacts' shares never pile up in the point itself. V, D and E come from
// the place, whose values survive a reload, and not from the point, which holds the scene's. On
// failure out is not written.
HRESULT CSLGPlace::GetNodeData(SSLGPoint* out) const {
    if (!out) {
        return E_INVALIDARG;
    }
    if (!point) {
        return HR_NOT_READY;
    }
    *out = *point;
    out->valueV = value;
    out->valueD = valueD;
    out->valueE = valueE;
    // Translates the building's order into the block's: element 0 goes to index 8, element 3 to
    // index 5. GetDominantElement reads blockB in the same order, so the two must change together.
    static constexpr int kElementSlot[5] = {8, 6, 4, 5, 7};
    static constexpr int kBonusSlot[4] = {0, 2, 1, 3};
    for (std::uint32_t i = 0; i < kArtifactSlots; ++i) {
        const CBuilding* b = GetArtifact(i, false);
        if (!b) {
            continue;
        }
        out->artifactUnitSum += b->GetExtraUnitValue();
        for (std::uint32_t e = 0; e < 5; ++e) {
            // Unit values go into both blocks, the bonuses below only into blockB.
            out->blockA[kElementSlot[e]] += b->GetUnitValue(e);
            out->blockB[kElementSlot[e]] += b->GetUnitValue(e);
        }
        for (std::uint32_t k = 0; k < 4; ++k) {
            out->blockB[kBonusSlot[k]] += b->GetBonus(k);
        }
    }
    return S_OK;
}

// The result 5 means no dominant element, for a missing point or five equal values. Otherwise the
// first of the largest wins: 3, 7, 7, 0, 0 gives 1. It reads the point directly, so artifacts do
// not count here.
int CSLGPlace::GetDominantElement() const {
    if (!point) {
        return 5;
    }
    const int e[5] = {point->blockB[8], point->blockB[6], point->blockB[4], point->blockB[5],
                      point->blockB[7]};
    if (std::all_of(e, e + 5, [&](int v) { return v == e[0]; })) {
        return 5;
    }
    return static_cast<int>(std::max_element(e, e + 5) - e);
}

// Keeps the list free of gaps and ascending by unitID. A unit already listed gives S_FALSE, which
// is no failure; a full list or a missing point gives E_FAIL.
HRESULT CSLGPlace::AddUnit(CSLGUnit* (&list)[kUnitsPerSide], CSLGUnit* unit) {
    if (!point) {
        return E_FAIL;
    }
    if (std::find(std::begin(list), std::end(list), unit) != std::end(list)) {
        return S_FALSE;
    }
    auto* slot = std::find(std::begin(list), std::end(list), nullptr);
    if (slot == std::end(list)) {
        return E_FAIL;
    }
    *slot = unit;
    // Moves the new unit down from the first empty slot: adding 4 to 2, 5, 9 ends as 2, 4, 5, 9.
    // slot[-1] cannot be null, because the slots before the first empty one are filled.
    for (; slot != std::begin(list) && slot[-1]->unitID > unit->unitID; --slot) {
        std::swap(slot[-1], slot[0]);
    }
    return S_OK;
}

// Searches both sides, so the caller need not know the unit's. The remaining units close up in
// their old order, which keeps the sorting AddUnit relies on; kept never overtakes the reading
// position, so writing during the walk is fine.
void CSLGPlace::RemoveUnit(const CSLGUnit* unit) {
    for (auto* list : {&playerUnits, &enemyUnits}) {
        int kept = 0;
        for (CSLGUnit* u : *list) {
            if (u && u != unit) {
                (*list)[kept++] = u;
            }
        }
        std::fill(std::begin(*list) + kept, std::end(*list), nullptr);
    }
}

int CSLGPlace::CountUnits(CSLGUnit* const (&list)[kUnitsPerSide]) {
    return static_cast<int>(std::count_if(std::begin(list), std::end(list),
                                          [](const CSLGUnit* u) { return u != nullptr; }));
}

// The capacity belongs to the point, so a place of a released scene has no room.
bool CSLGPlace::IsBelowCapacity(CSLGUnit* const (&list)[kUnitsPerSide]) const {
    return point && CountUnits(list) < point->capacity;
}

// Collects the neighbours a unit could step to, leaving out closed places, blocked links, exclude
// and, with roomFilter, places full on the chosen side. A null list only counts; otherwise it
// needs room for kPlaceLinks pointers. A null exclude leaves nobody out, since empty slots are
// skipped earlier.
HRESULT CSLGPlace::GetNextPointList(int* count, CSLGPlace** list, const CSLGPlace* exclude,
                                    bool roomFilter, bool enemy) const {
    if (!count) {
        return E_INVALIDARG;
    }
    int n = 0;
    for (int k = 0; k < kPlaceLinks; ++k) {
        const CSLGPlace* next = neighbours[k];
        if (!next || (next->placeFlags & kPlaceClosed) != 0 || linkBlocked[k] || next == exclude) {
            continue;
        }
        if (roomFilter && !next->IsBelowCapacity(enemy ? next->enemyUnits : next->playerUnits)) {
            continue;
        }
        if (list) {
            list[n] = neighbours[k];
        }
        ++n;
    }
    *count = n;
    return S_OK;
}

HRESULT CSLGPlace::Search(CSLGPlace** firstStep, int* steps, CSLGPlace* goal, bool byIP, bool safe,
                          bool enemy) {
    return SLGRouteSearch().Search(firstStep, steps, this, goal, byIP, safe, enemy);
}

// --- CSLGPlaceCtrl ---

namespace {

void CopyNode(SSLGNode& to, const SSceneNode& from) {
    to.linkFlags = from.linkFlags;
    to.endA = from.endA;
    to.endB = from.endB;
    to.pathCount = from.pathCount;
    // The clamp keeps the copy within eight path points of three floats, and stops a negative
    // count from becoming a huge size.
    const int n = std::clamp(from.pathCount, 0, 8);
    std::memcpy(to.path, from.path, sizeof(float) * 3 * static_cast<std::size_t>(n));
}

void CopyPoint(SSLGPoint& to, const SScenePoint& from) {
    to.pointNumber = from.pointNumber;
    // An unnamed point is named by its number, because places are later found and matched by name.
    if (from.name.empty()) {
        std::snprintf(to.name, sizeof to.name, "%d", to.pointNumber);
    } else {
        CopyName(to.name, from.name.c_str());
    }
    // Kind and owner share one word, as D and E do below: 0x00020005 gives kind 2 and owner 5.
    to.kind = static_cast<int>(from.kindOwner >> 16);
    to.owner = static_cast<int>(from.kindOwner & 0xFFFF);
    to.valueC = from.valueC;
    to.valueD = static_cast<int>(from.valueDE >> 16);
    to.valueE = static_cast<int>(from.valueDE & 0xFFFF);
    // A capacity of 0 counts as not given and becomes 6; likewise an ip below 1 becomes 1000.
    to.capacity = from.capacity == 0 ? 6 : from.capacity;
    to.valueV = from.valueV;
    to.artifactUnitSum = 0;
    to.ip = from.ip < 1 ? 1000 : from.ip;
    to.artifactSlots = from.artifactSlots;
    for (int i = 0; i < 8; ++i) {
        to.pairs[i][0] = from.pairs[2 * i];
        to.pairs[i][1] = from.pairs[2 * i + 1];
        to.values[i] = from.values[i];
        to.neighbourIndex[i] = from.neighbourIndex[i];
    }
    std::memcpy(to.position, from.position, sizeof to.position);
    std::memcpy(to.blockA, from.blocks[0], sizeof to.blockA);
    std::memcpy(to.blockB, from.blocks[1], sizeof to.blockB);
}

// Resolves a point's links; an index past the map or without a joining node
// is no neighbour.
void LinkPoint(SSLGPoint& point, std::vector<SSLGNode>& nodes, std::size_t pointCount) {
    // The first unused index ends the list, but an index that cannot be resolved is only marked
    // and skipped, so the slots after it are still tried.
    for (int i = 0; i < kPlaceLinks; ++i) {
        const std::uint16_t other = point.neighbourIndex[i];
        if (other == kNoNeighbour) {
            break;
        }
        SSLGNode* link = nullptr;
        if (other < pointCount) {
            for (SSLGNode& node : nodes) {
                // A node may name its ends in either order. The neighbour's list index is compared
                // with the ends just like this point's number, so point numbers have to equal
                // positions in the list.
                if ((node.endA == point.pointNumber && node.endB == other) ||
                    (node.endB == point.pointNumber && node.endA == other)) {
                    link = &node;
                    break;
                }
            }
        }
        if (!link) {
            point.neighbourIndex[i] = kNoNeighbour;
            continue;
        }
        // Snaps the node's end on this side to the point; the other end is set when the neighbour
        // is linked.
        float* end = link->endA == point.pointNumber ? link->positionA : link->positionB;
        std::memcpy(end, point.position, sizeof point.position);
        point.links[i] = link;
    }
}

// A rebuilt list frees the old place array: every place a unit, a map
// character or the control state remembers from it moves to the new place
// of the same name, or to null when the scene no longer has one.
void RemapRememberedPlaces(const std::vector<CSLGPlace>& old, std::vector<CSLGPlace>& places) {
    if (old.empty()) {
        return;
    }
    // match[i] is the new address of old place i, so each pointer below needs an index and no name
    // search. The old array must still be alive during this call, as its names and addresses are
    // read.
    std::vector<CSLGPlace*> match(old.size(), nullptr);
    for (std::size_t i = 0; i < old.size(); ++i) {
        for (CSLGPlace& place : places) {
            if (std::strcmp(place.name, old[i].name) == 0) {
                match[i] = &place;
                break;
            }
        }
    }
    // std::less orders pointers into unrelated arrays reliably, which the built-in comparison does
    // not promise.
    const std::less<const CSLGPlace*> before;
    const auto remap = [&](CSLGPlace*& p) {
        // Only pointers into the old array are changed. The walks below can reach the same unit or
        // character more than once; a pointer already moved lies outside the old range and passes
        // unchanged.
        if (p && !before(p, old.data()) && before(p, old.data() + old.size())) {
            p = match[static_cast<std::size_t>(p - old.data())];
        }
    };
    const auto remapUnit = [&](CSLGUnit* unit) {
        if (!unit) {
            return;
        }
        for (CSLGPlace*& p : unit->places) {
            remap(p);
        }
        for (CSLGCharacter* c : unit->roles) {
            if (c) {
                remap(c->place);
            }
        }
    };
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (SSLGSide* side : {&units.player, &units.enemy}) {
        for (CSLGUnit* u = side->units.sideNext; u; u = u->sideNext) {
            remapUnit(u);
        }
        for (CSLGCharacter* list : {&side->inside, &side->outside}) {
            for (CSLGCharacter* c = list->listNext; c; c = c->listNext) {
                remap(c->place);
            }
        }
    }
    for (CSLGUnit* u : units.party) {
        remapUnit(u);
    }
    for (const CSLGPlace& place : places) {
        for (auto* list : {&place.playerUnits, &place.enemyUnits}) {
            for (CSLGUnit* u : *list) {
                remapUnit(u);
            }
        }
    }
    CSLGCtrl& ctrl = SLGCtrl();
    remapUnit(ctrl.temporaryUnit);
    remap(ctrl.defaultPlace);
    remap(ctrl.moveTargetPlace);
    remap(ctrl.pendingEsoPlace);
}

}  // namespace

// A null point only unhooks the place and keeps its name and state for the scene's return. A real
// point resets the place to the scene's values, which MakePlaceList then overwrites for a place it
// already knew.
void CSLGPlaceCtrl::BindPoint(CSLGPlace& place, SSLGPoint* point) {
    if (!point) {
        place.point = nullptr;
        return;
    }
    CopyName(place.name, point->name);
    place.point = point;
    place.placeFlags = point->artifactSlots > 0 ? kPlaceHoldsArtifacts : 0;
    place.value = point->valueV;
    place.valueD = point->valueD;
    place.valueE = point->valueE;
    place.owner = point->owner;
    std::memcpy(place.nodeValues, point->values, sizeof place.nodeValues);
    // The artifacts take the pairs and values word for word, three a slot.
    std::int32_t words[24];
    // Joins 16 words of pairs and 8 of values in one buffer, because slot 5 straddles the border:
    // it takes words 15, 16 and 17, the last of the pairs and the first two values.
    std::memcpy(words, point->pairs, sizeof point->pairs);
    std::memcpy(words + 16, point->values, sizeof point->values);
    for (int k = 0; k < kArtifactSlots; ++k) {
        place.artifacts[k] = {static_cast<std::uint32_t>(words[3 * k]), words[3 * k + 1],
                              words[3 * k + 2]};
    }
    std::fill(std::begin(place.linkBlocked), std::end(place.linkBlocked), nullptr);
    place.viewResult = 0;
    place.screenPos[0] = place.screenPos[1] = 0;
}

// Loads in a fixed order: release the old scene, copy nodes and points, link them, size the route
// search, pick the entry, build the places, and resolve neighbours last. An empty scene name fails
// after the release, so no scene is current then.
HRESULT CSLGPlaceCtrl::MakePlaceList(const SMapScene& scene) {
    ReleaseScene();
    if (scene.name.empty()) {
        return E_FAIL;
    }
    CopyName(sceneName, scene.name.c_str());

    nodes_.resize(scene.nodes.size());
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        CopyNode(nodes_[i], scene.nodes[i]);
    }
    points_.resize(scene.points.size());
    for (std::size_t i = 0; i < scene.points.size(); ++i) {
        CopyPoint(points_[i], scene.points[i]);
    }
    // Waits until nodes_ and points_ have their final size, because links keep addresses into
    // nodes_ that a later resize could invalidate.
    for (SSLGPoint& point : points_) {
        LinkPoint(point, nodes_, points_.size());
    }
    // A failure here returns before an entry is picked, so current_ stays null after the release
    // above.
    if (Failed(SLGRouteSearch().Init(static_cast<int>(points_.size())))) {
        return lib::ReportHr(
            E_OUTOFMEMORY, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - 拠点情報のメモリ確保に失敗。拠点数 : %d ( %d byte )"),
            "CSLGPlaceCtrl::MakePlaceList", static_cast<int>(points_.size()),
            static_cast<int>(points_.size() * sizeof(SRouteMemo)));
    }

    current_ = nullptr;
    // Without a break the last entry of this name wins, which agrees with FindPlaceInScene
    // searching from the back.
    for (auto& entry : entries_) {
        if (std::strcmp(entry->sceneName, sceneName) == 0) {
            current_ = entry.get();
        }
    }
    if (!current_) {
        // Each entry is allocated on its own, so the listEntry pointers of its places hold when
        // entries_ grows.
        entries_.push_back(std::make_unique<SPlaceListEntry>());
        current_ = entries_.back().get();
        CopyName(current_->sceneName, sceneName);
    }

    if (!points_.empty()) {
        std::vector<CSLGPlace> places(points_.size());
        for (std::size_t j = 0; j < places.size(); ++j) {
            places[j].listEntry = current_;
            BindPoint(places[j], &points_[j]);
        }
        std::vector<CSLGPlace>& old = current_->places;
        for (CSLGPlace& place : places) {
            auto found = std::find_if(old.begin(), old.end(), [&](const CSLGPlace& o) {
                return std::strcmp(o.name, place.name) == 0;
            });
            if (found == old.end()) {
                continue;
            }
            // State from the earlier array outranks the scene's defaults set by BindPoint. The
            // point is not taken over, so ip, capacity and position come from the newly loaded
            // scene.
            place.placeFlags = found->placeFlags;
            place.value = found->value;
            place.valueE = found->valueE;
            place.owner = found->owner;
            place.valueD = found->valueD;
            std::memcpy(place.nodeValues, found->nodeValues, sizeof place.nodeValues);
            std::memcpy(place.artifacts, found->artifacts, sizeof place.artifacts);
            std::memcpy(place.summons, found->summons, sizeof place.summons);
            std::memcpy(place.playerUnits, found->playerUnits, sizeof place.playerUnits);
            std::memcpy(place.enemyUnits, found->enemyUnits, sizeof place.enemyUnits);
            for (int k = 0; k < kPlaceLinks; ++k) {
                if (!found->linkBlocked[k]) {
                    continue;
                }
                // The old slot points into the old array, so the blocked neighbour is looked up by
                // name among the new places. If it no longer exists, the slot stays null and the
                // link open.
                const char* blockedName = found->linkBlocked[k]->name;
                for (CSLGPlace& other : places) {
                    if (std::strcmp(other.name, blockedName) == 0) {
                        place.linkBlocked[k] = &other;
                        break;
                    }
                }
            }
        }
        // Moving the vector hands over its buffer, so the addresses just stored in linkBlocked
        // stay valid. retired keeps the old places alive until the remapping below is through.
        const std::vector<CSLGPlace> retired = std::exchange(current_->places, std::move(places));
        for (CSLGPlace& place : current_->places) {
            for (auto* list : {&place.playerUnits, &place.enemyUnits}) {
                for (CSLGUnit* unit : *list) {
                    if (unit) {
                        // Units listed on a place that was carried over learn its new address
                        // here. A place the scene has dropped passes on no unit list, and pointers
                        // to it become null in the remapping.
                        unit->SetPlace(&place);
                    }
                }
            }
        }
        RemapRememberedPlaces(retired, current_->places);
    }

    std::vector<CSLGPlace>& places = current_->places;
    // Place i belongs to point i, so a point's neighbour index is also an index into places. This
    // has to follow the move into the entry, as neighbours are addresses within that array.
    for (CSLGPlace& place : places) {
        if (!place.point) {
            continue;
        }
        for (int k = 0; k < kPlaceLinks; ++k) {
            const std::uint16_t i = place.point->neighbourIndex[k];
            place.neighbours[k] = i == kNoNeighbour || i >= places.size() ? nullptr : &places[i];
        }
    }
    return S_OK;
}

// Searches the current scene only, by exact name. The pointer holds until this scene's list is
// rebuilt or everything is released.
CSLGPlace* CSLGPlaceCtrl::FindPlace(const char* name) {
    if (!current_ || !name) {
        return nullptr;
    }
    for (CSLGPlace& place : current_->places) {
        if (std::strcmp(place.GetName(), name) == 0) {
            return &place;
        }
    }
    return nullptr;
}

// Also finds places of scenes that are not loaded, whose point is then null. The search ends at
// the newest entry of that scene, even when the place is not in it.
CSLGPlace* CSLGPlaceCtrl::FindPlaceInScene(const char* scene, const char* name) {
    if (!scene || !name) {
        return nullptr;
    }
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (std::strcmp((*it)->sceneName, scene) != 0) {
            continue;
        }
        for (CSLGPlace& place : (*it)->places) {
            if (std::strcmp(place.GetName(), name) == 0) {
                return &place;
            }
        }
        return nullptr;
    }
    return nullptr;
}

int CSLGPlaceCtrl::GetPlaceCount() const {
    return current_ ? static_cast<int>(current_->places.size()) : 0;
}

CSLGPlace* CSLGPlaceCtrl::GetPlaces() {
    // An empty list gives null as well, so callers can test this one pointer before they loop.
    return current_ && !current_->places.empty() ? current_->places.data() : nullptr;
}

// The places outlive points_ in their entry, so their point pointers are cut before the points are
// freed. Neighbours and blocked slots point within the entry's own array and may stay.
void CSLGPlaceCtrl::ReleaseScene() {
    if (current_) {
        for (CSLGPlace& place : current_->places) {
            BindPoint(place, nullptr);
        }
    }
    current_ = nullptr;
    points_.clear();
    nodes_.clear();
    SLGRouteSearch().Clear();
}

void CSLGPlaceCtrl::ReleaseAll() {
    entries_.clear();
    // The entries are already freed, so current_ must be null before ReleaseScene, which would
    // otherwise walk dead places.
    current_ = nullptr;
    ReleaseScene();
}

// Adds up one figure of the finished artifacts of a type over the current scene; keep picks the
// places by their owner's state.
template <class Keep>
int CSLGPlaceCtrl::SumArtifacts(int type, Keep keep, int (*field)(const CBuilding&)) const {
    if (!current_) {
        return 0;
    }
    int sum = 0;
    for (const CSLGPlace& place : current_->places) {
        if (!keep(SLGCtrl().GetOwnerState(place.owner))) {
            continue;
        }
        for (std::uint32_t i = 0; i < kArtifactSlots; ++i) {
            const CBuilding* b = place.GetArtifact(i, false);
            // The type word needs no mask here: GetArtifact returned a building, so the summoning
            // bit is not set.
            if (b && static_cast<int>(place.artifacts[i].typeWord) == type) {
                sum += field(*b);
            }
        }
    }
    return sum;
}

namespace {
// Owner state 3 counts for the enemy and 0 for neither side; every other state counts for the
// player.
bool PlayerSide(int state) {
    return state != 0 && state != 3;
}
bool EnemySide(int state) {
    return state == 3;
}
int MoveIP(const CBuilding& b) {
    return b.GetMoveIPBonus();
}
int RecoverIT(const CBuilding& b) {
    return b.GetRecoverIT();
}
}  // namespace

// The four sums pair type 3 with GetMoveIPBonus and type 4 with GetRecoverIT, once per side.
int CSLGPlaceCtrl::SumType3ValuePlayer() const {
    return SumArtifacts(3, PlayerSide, MoveIP);
}
int CSLGPlaceCtrl::SumType3ValueEnemy() const {
    return SumArtifacts(3, EnemySide, MoveIP);
}
int CSLGPlaceCtrl::SumType4ValuePlayer() const {
    return SumArtifacts(4, PlayerSide, RecoverIT);
}
int CSLGPlaceCtrl::SumType4ValueEnemy() const {
    return SumArtifacts(4, EnemySide, RecoverIT);
}

// Unlike the sums above it includes artifacts still being summoned, as the bit is masked off, and
// takes only places with owner state 1 or 2. A type outside 1 to 11, such as 0, returns the total
// over all eleven types.
int CSLGPlaceCtrl::CountArtifactsOfType(int type) const {
    int counts[12] = {};
    if (current_) {
        for (const CSLGPlace& place : current_->places) {
            const int state = SLGCtrl().GetOwnerState(place.owner);
            if (state != 1 && state != 2) {
                continue;
            }
            for (const SArtifact& a : place.artifacts) {
                const std::uint32_t t = a.typeWord & ~kSummoningBit;
                if (t >= 1 && t <= 11) {
                    ++counts[t];
                }
            }
        }
    }
    if (type >= 1 && type <= 11) {
        return counts[type];
    }
    int total = 0;
    for (int t = 1; t <= 11; ++t) {
        total += counts[t];
    }
    return total;
}

// A place counts once however many jump artifacts it has. Places with owner state 2 or 4 count for
// any owner asked about.
int CSLGPlaceCtrl::CountJumpPlaces(int owner) const {
    if (!current_) {
        return 0;
    }
    int n = 0;
    for (const CSLGPlace& place : current_->places) {
        const int state = SLGCtrl().GetOwnerState(place.owner);
        if (place.HasJumpArtifact() && (place.owner == owner || state == 4 || state == 2)) {
            ++n;
        }
    }
    return n;
}

// Looks at slot 0 alone and returns the first match in list order. The same place comes back on
// each call until its summon is ended or the slot emptied.
CSLGPlace* CSLGPlaceCtrl::FindFinishedSummon() {
    if (!current_) {
        return nullptr;
    }
    for (CSLGPlace& place : current_->places) {
        if (place.IsSummonDone(0)) {
            return &place;
        }
    }
    return nullptr;
}

}  // namespace talvenia::game::slg
