#pragma once
// A unit of the strategy map: up to three role characters on one place, an
// IP pool, state bits and five remembered places.
#include <cstdint>

#include "game/world/model/SlgPlace.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGCharacter;

enum EUnitPlace : int { kCurrent = 0, kPrevious = 1, kOrigin = 2, kNext = 3, kDestination = 4 };

namespace unitbit {
constexpr std::uint32_t kEnabled = 1u << 0;
constexpr std::uint32_t kFlag1 = 1u << 1;
constexpr std::uint32_t kFlag2 = 1u << 2;
constexpr std::uint32_t kAIMoved = 1u << 3;
constexpr std::uint32_t kCounted = 1u << 6;
constexpr std::uint32_t kDeleteReserved = 1u << 7;
constexpr std::uint32_t kExcludedFromTime = 1u << 12;
constexpr std::uint32_t kReturnOrder = 1u << 16;
constexpr std::uint32_t kAdvanceOrder = 1u << 17;
constexpr std::uint32_t kOrderPending = 1u << 20;
constexpr std::uint32_t kLockEdit = 1u << 21;
constexpr std::uint32_t kLockTraining = 1u << 22;
constexpr std::uint32_t kLockBuilding = 1u << 23;
constexpr std::uint32_t kAllRounder = 1u << 25;
constexpr std::uint32_t kLockSkillSwap = 1u << 26;
constexpr std::uint32_t kSideLeader = 1u << 28;
constexpr std::uint32_t kEnemySide = 1u << 30;
constexpr std::uint32_t kMarked = 1u << 31;
}  // namespace unitbit

constexpr int kIPLimit = 5000;
// A party's state as its push keeps it: IP, state bits, role and place names.
constexpr int kPushRecordSize = 528;

class CSLGUnit {
public:
    CSLGUnit() = default;
    CSLGUnit(const CSLGUnit&) = delete;
    CSLGUnit& operator=(const CSLGUnit&) = delete;

    bool IsEnemy() const { return (stateFlags & unitbit::kEnemySide) != 0; }
    CSLGPlace* GetPlace(EUnitPlace which) const { return places[which]; }

    void SetIP(int v);
    void AddIP(int d);
    int GetIP() const { return ip; }
    void PayIPForMove();
    void PayIPForWait();

    bool HasOpposingUnits() const;
    bool IsOnMapPlace() const { return places[kCurrent] && places[kCurrent]->point; }
    bool IsAwayFromOrigin() const { return places[kOrigin] && places[kOrigin] != places[kCurrent]; }
    bool IsAwayFromNext() const { return places[kNext] && places[kNext] != places[kCurrent]; }
    bool IsOrderDone() const { return (stateFlags & unitbit::kOrderPending) == 0; }

    // Moves the unit's remembered places for an arrival at place (null: off
    // the map).
    void SetPlace(CSLGPlace* place);

    CSLGCharacter* GetChara(int role) const {
        return role >= 0 && role < 3 ? roles[role] : nullptr;
    }
    int CountCharas() const;
    int CountActiveCharas() const;
    CSLGCharacter* GetFirstChara() const;
    int GetFirstRoleIndex() const;
    int GetAverageCharacterIP() const;
    void AddIPFromCharacters(int base, int factor);
    void DistributeIP();
    bool CanBeEnabled() const;
    HRESULT SetEnabled(bool on);
    HRESULT SwapCharas(int roleA, int roleB);
    HRESULT SetChara(CSLGCharacter* character, int role);
    HRESULT LeaveChara(CSLGCharacter* character);
    void ApplyPlaceRecovery(int steps);
    void CopyUnit(const CSLGUnit& from);

    bool CanEditParty() const;
    bool CanSwapSkills() const;
    bool CanTrainHere() const;
    bool CanBuildHere() const;
    bool CanVisitNeighbour() const;
    bool CanEnergyJump() const;

    // The side list and the placed-unit order chain, both linear from a head.
    void Unlink();
    void Append(CSLGUnit* other);
    void UnlinkOrder();
    void AppendOrder(CSLGUnit* other);
    void InsertOrderBefore(CSLGUnit* other);
    bool IsOnOrderChain() const { return orderPrev != nullptr; }
    int CountFollowing() const;

    // Flag setters of the script commands; the lock bits are set by "off".
    void SetFlag(std::uint32_t mask, bool on) {
        stateFlags = on ? stateFlags | mask : stateFlags & ~mask;
    }
    bool TestFlag(std::uint32_t mask) const { return (stateFlags & mask) != 0; }
    bool IsEnabled() const { return TestFlag(unitbit::kEnabled); }
    bool IsDeleteReserved() const { return TestFlag(unitbit::kDeleteReserved); }
    void SetDeleteReserved(bool on) { SetFlag(unitbit::kDeleteReserved, on); }
    bool IsMarked() const { return TestFlag(unitbit::kMarked); }
    void SetMarked(bool on) { SetFlag(unitbit::kMarked, on); }

    // Keeps IP, state bits, the role characters' display names and the
    // five places' names in pushRecord.
    void FillPushRecord();

    int unitID = 0;
    char name[kNameCapacity] = {};
    std::uint8_t drawAlpha = 255;
    int moveAI = 0;
    int tableValueA = 0;
    int waitCount = 0;
    int turnValue = 0;
    int bounty = 0;
    int unitValues[4] = {};
    int owner = 0;
    int ip = 0;
    std::uint32_t stateFlags = unitbit::kAllRounder;
    CSLGCharacter* roles[3] = {};
    CSLGPlace* places[5] = {};
    int reserved4[2] = {};
    std::uint8_t pushRecord[kPushRecordSize] = {};
    CSLGUnit* sideNext = nullptr;
    CSLGUnit* sidePrev = nullptr;
    CSLGUnit* orderNext = nullptr;
    CSLGUnit* orderPrev = nullptr;
    float drawFactors[3] = {1.0f, 1.0f, 1.0f};
    struct {
        int value;
        int x;
        int y;
    } stationing = {};
};

HRESULT mcrSLGLeaveUnit(CSLGUnit* unit);
// mode 0: a changed place resets the recovery carries, 1: always, 2: never.
HRESULT mcrSLGVisitUnit(CSLGUnit* unit, CSLGPlace* place, int mode);
HRESULT MoveRoles(CSLGUnit* unitA, int roleA, CSLGUnit* unitB, int roleB);
// The mark picture kind of a unit: 0 for none, 1-3 player, 4 and 6-9 enemy.
int SLGGetUnitMarkType(const CSLGUnit* unit);

}  // namespace talvenia::game::slg
