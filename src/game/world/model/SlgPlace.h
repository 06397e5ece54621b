/*
 * Holds the strategy map as lists of places and declares the queries and changes that run on them.
 * CSLGPlaceCtrl owns the lists, points and nodes; a place refers to its point, neighbours and
 * units through raw pointers and has no destructor, so it frees none of them. Artifacts, summons
 * and standing units sit in the place itself, while the point supplies kind, IP and slot count.
 * Units enter through the two side lists, which CSLGUnit reads to find opponents.
 */
#pragma once
// The places of the strategy map: a place list per map scene, each place
// bound to a point of the current scene, with its links, artifacts, summons
// and the units standing on it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/model/ScenePoints.h"
#include "lib/base/HResult.h"

namespace talvenia::game {
class CBuilding;
}

namespace talvenia::game::slg {

class CSLGUnit;
class CSLGPlace;

// The largest 16-bit value. A fresh SSLGPoint has 0 in each neighbourIndex, which does not equal
// this marker.
constexpr std::uint16_t kNoNeighbour = 0xFFFF;
constexpr int kPlaceLinks = 8;
constexpr int kArtifactSlots = 8;
// Unsigned twin of kArtifactSlots: the summon getters compare it with an unsigned index, so a -1
// passed in becomes a huge number and yields 0 instead of reading before the array.
constexpr std::uint32_t kSummonSlots = kArtifactSlots;
constexpr int kUnitsPerSide = 16;
// 64 bytes of text and the ending zero. CSLGUnit::FillPushRecord() lays out eight names in fields
// of this size, so kPushRecordSize (8 + 8 * 65 = 528) has to change with it.
constexpr int kNameCapacity = 65;
// The top bit lies clear of the types 1-12, so 0x80000003 is type 3 with the bit set; mask it off
// before comparing typeWord with a type.
constexpr std::uint32_t kSummoningBit = 0x80000000u;
constexpr std::uint32_t kLinkBlockedBit = 0x10000u;
constexpr std::uint32_t kPlaceHoldsArtifacts = 1u;
constexpr std::uint32_t kPlaceClosed = 2u;

struct SSLGNode {
    std::int32_t linkFlags = 0;
    std::int32_t endA = 0;
    std::int32_t endB = 0;
    std::int32_t pathCount = 0;
    float path[8][3] = {};
    float positionA[3] = {};
    float positionB[3] = {};
};

struct SSLGPoint {
    std::int32_t pointNumber = 0;
    char name[kNameCapacity] = {};
    std::int32_t kind = 0;
    std::int32_t owner = 0;
    std::int32_t valueC = 0;
    std::int32_t valueD = 0;
    std::int32_t valueE = 0;
    std::int32_t capacity = 0;
    std::int32_t valueV = 0;
    std::int32_t artifactUnitSum = 0;
    std::int32_t ip = 0;
    std::uint16_t artifactSlots = 0;
    std::int32_t pairs[8][2] = {};
    std::int32_t values[8] = {};
    float position[3] = {};
    std::uint16_t neighbourIndex[8] = {};
    SSLGNode* links[8] = {};
    std::int32_t blockA[9] = {};
    std::int32_t blockB[9] = {};
};

struct SArtifact {
    std::uint32_t typeWord = 0;  // building type 1-12; kSummoningBit while summoned
    std::int32_t level = 0;
    std::int32_t value = 0;  // the architect type that built it
};

struct SSummon {
    std::int32_t count = 0;
    std::int32_t limit = 0;
};

struct SPlaceListEntry;

class CSLGPlace {
public:
    const char* GetName() const;
    const SSLGPoint* GetPoint() const { return point; }
    // Without a bound point this getter, GetKind() and GetIP() give -1, so a kind of 0 still means
    // that a point is bound.
    int GetPointNumber() const { return point ? point->pointNumber : -1; }
    int GetKind() const { return point ? point->kind : -1; }
    int GetIP() const { return point ? point->ip : -1; }
    int GetNodeValue(std::uint32_t i) const { return i < 8 ? nodeValues[i] : 0; }
    // A summon slot's progress and its goal; 0 above the last slot.
    int GetSummonCount(std::uint32_t i) const { return i < kSummonSlots ? summons[i].count : 0; }
    int GetSummonLimit(std::uint32_t i) const { return i < kSummonSlots ? summons[i].limit : 0; }
    int IPBand() const;

    std::uint32_t GetArtifactSlot(std::uint32_t i, int* level, int* slotValue) const;
    const CBuilding* GetArtifact(std::uint32_t i, bool includeSummoning) const;
    // The slot comes last here but first in the other slot methods, and type and slot share one
    // integer type, so swapped arguments still compile.
    void StartSummon(int limit, std::uint32_t type, int level, int slotValue, std::uint32_t slot);
    void AdvanceSummons(int d);
    bool IsSummoning(std::uint32_t i) const;
    bool IsSummonDone(std::uint32_t i) const;
    void FinishSummon(std::uint32_t i);
    int ReturnArtifact(std::uint32_t i);
    int SumArtifactIncome() const;
    bool HasJumpArtifact() const;
    int CountNeighbourLinks() const;
    int GetRecoveryBase(bool subtractArtifacts) const;
    HRESULT GetNodeData(SSLGPoint* out) const;
    int GetDominantElement() const;

    // The caller picks the side; mcrSLGVisitUnit() does so by IsEnemy(). A player unit filed among
    // the enemies would meet itself as an opponent in CSLGUnit::HasOpposingUnits().
    HRESULT AddEnemyUnit(CSLGUnit* unit) { return AddUnit(enemyUnits, unit); }
    HRESULT AddPlayerUnit(CSLGUnit* unit) { return AddUnit(playerUnits, unit); }
    void RemoveUnit(const CSLGUnit* unit);
    static int CountUnits(CSLGUnit* const (&list)[kUnitsPerSide]);
    bool IsBelowCapacity(CSLGUnit* const (&list)[kUnitsPerSide]) const;
    bool HasRoomForEnemy() const { return CountUnits(enemyUnits) < kUnitsPerSide; }

    // The open neighbours in link-slot order; roomFilter skips those whose
    // list of the given side is full.
    HRESULT GetNextPointList(int* count, CSLGPlace** list, const CSLGPlace* exclude,
                             bool roomFilter, bool enemy) const;
    HRESULT Search(CSLGPlace** firstStep, int* steps, CSLGPlace* goal, bool byIP, bool safe,
                   bool enemy);

    SPlaceListEntry* listEntry = nullptr;
    char name[kNameCapacity] = {};
    SSLGPoint* point = nullptr;
    std::uint32_t placeFlags = 0;
    std::int32_t value = 0;
    std::int32_t owner = 0;
    std::int32_t valueD = 0;
    std::int32_t valueE = 0;
    // CSLGUnit::CanBuildHere() takes 0 as a free slot and looks no further than the point's
    // artifactSlots: with 2 slots and values 5, 7, 0 the place is full.
    std::int32_t nodeValues[8] = {};
    SArtifact artifacts[kArtifactSlots] = {};
    SSummon summons[kArtifactSlots] = {};
    CSLGPlace* linkBlocked[kPlaceLinks] = {};
    CSLGPlace* neighbours[kPlaceLinks] = {};
    CSLGUnit* playerUnits[kUnitsPerSide] = {};
    CSLGUnit* enemyUnits[kUnitsPerSide] = {};
    std::int32_t viewResult = 0;
    std::int32_t inFront = 0;
    std::int32_t screenPos[2] = {};
    float viewDistance = 0.0f;
    float viewDepth = 0.0f;

private:
    HRESULT AddUnit(CSLGUnit* (&list)[kUnitsPerSide], CSLGUnit* unit);
};

struct SPlaceListEntry {
    char sceneName[260] = {};
    std::vector<CSLGPlace> places;
};

class CSLGPlaceCtrl {
public:
    HRESULT MakePlaceList(const SMapScene& scene);
    CSLGPlace* FindPlace(const char* name);
    CSLGPlace* FindPlaceInScene(const char* sceneName, const char* name);
    int GetPlaceCount() const;
    CSLGPlace* GetPlaces();
    int CountLists() const { return static_cast<int>(entries_.size()); }
    SPlaceListEntry& GetList(int i) { return *entries_[static_cast<std::size_t>(i)]; }
    // An empty list entry after the others (a load fills it).
    SPlaceListEntry& AddList() {
        // Each entry has its own heap block, so the returned reference stays valid when entries_
        // grows. current_ is left as it was.
        return *entries_.emplace_back(std::make_unique<SPlaceListEntry>());
    }
    void ReleaseScene();
    void ReleaseAll();

    int GetPointCount() const { return static_cast<int>(points_.size()); }
    const std::vector<SSLGNode>& GetNodes() const { return nodes_; }

    // Sums over the places of the current list, by the owners' states.
    int SumType3ValuePlayer() const;
    int SumType3ValueEnemy() const;
    int SumType4ValuePlayer() const;
    int SumType4ValueEnemy() const;
    int CountArtifactsOfType(int type) const;
    int CountJumpPlaces(int owner) const;
    CSLGPlace* FindFinishedSummon();
    bool AnyFinishedSummon() { return FindFinishedSummon() != nullptr; }

    static void BindPoint(CSLGPlace& place, SSLGPoint* point);

    char sceneName[260] = {};

private:
    template <class Keep>
    int SumArtifacts(int type, Keep keep, int (*field)(const CBuilding&)) const;

    SPlaceListEntry* current_ = nullptr;
    std::vector<std::unique_ptr<SPlaceListEntry>> entries_;
    // Points and nodes are held by value, so adding to either vector can move its elements and
    // leave earlier pointers to them dangling.
    std::vector<SSLGPoint> points_;
    std::vector<SSLGNode> nodes_;
};

// Copies at most capacity - 1 bytes and always ends the field.
void CopyName(char* dest, std::size_t capacity, const char* source);
template <std::size_t N>
void CopyName(char (&dest)[N], const char* source) {
    CopyName(dest, N, source);
}

}  // namespace talvenia::game::slg
