#pragma once
// The operations the map's time, its commands and its displays share on
// top of the model: the parties' push and pop, the time step, the reserve
// characters' recovery, and the main task's gauge list and tick counter.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGCharacter;
class CSLGPlace;
class CSLGUnit;

// Every party 1-6 keeps its state in its push record; a missing party fails.
HRESULT SLGPushUnitState();
// The parties back from their push records: roles by character name, IP,
// state bits and places by place name.
HRESULT SLGPopUnitState();

// Every player unit forgets its places, every player character its place.
void SLGClearAllPlaceInfo();

// Blocks (on) or opens the link between two neighbouring places; E_FAIL
// when they are not each other's neighbours.
HRESULT SLGPlaceRouteProtection(bool on, CSLGPlace* a, CSLGPlace* b);
// Opens every blocked link of the current places.
void SLGPlaceRouteProtectionClear();
// Marks the link of every blocked slot of the current places as closed
// again (a loaded map's links come from the scene, unmarked).
void SLGCheckTrafficProtectionNode();

// One time step of amount: units gain IP and recover, trainings progress,
// summons advance.
void SLGAdvanceTime(int amount);
// The end of a finished training: the training bits and counters cleared,
// the character raised one level with the half heal.
HRESULT SLGFinishTraining(CSLGCharacter* character);
// count recoveries of the player's characters off the map (divisor a) and
// outside (divisor b).
void SLGRecoverReserveCharacters(int count, int divisorA, int divisorB);

// The battle pair of the control state: the player unit of the two first
// (a and b as given when neither or both are the player's).
void SLGSetBattlePair(CSLGUnit* a, CSLGUnit* b);
// Takes amount from the mana; E_FAIL when there was less, the mana then 0.
HRESULT SLGSpendManaChecked(int amount);
// Whether the unit's owner and owner are hostile; false for no unit.
bool SLGIsHostileToMap(const CSLGUnit* unit, int owner);
// Whether the unit stands on a place of the map and has at least the IP
// that place asks for.
bool SLGUnitReachesPlaceIP(const CSLGUnit* unit);
// The first player unit that reaches its place's IP, else the first enemy
// unit that does; null for none.
CSLGUnit* SLGFindUnitReachingPlaceIP();
// The units of both sides that reach their place's IP.
int SLGCountUnitsReachingPlaceIP();

// An IP gauge's entry as the main task's list holds it.
struct SGaugeEntry {
    bool inList = false;
    int value = 0;
};

class CGaugeEntryList {
public:
    static constexpr std::uint32_t kCapacity = 8;
    void Reset();
    // 0x8007000E with the list full.
    HRESULT Add(SGaugeEntry* entry);
    int EntryValue(std::uint32_t index) const;
    std::uint32_t Count() const { return count_; }
    int Mode() const { return mode_; }

private:
    SGaugeEntry* entries_[kCapacity] = {};
    std::uint32_t count_ = 0;
    int mode_ = 3;
};

// Frame time cut into 66 ms ticks.
class CTickAccumulator {
public:
    static constexpr std::uint32_t kTickMs = 66;
    // Whether at least one whole tick has passed.
    bool AddTickTime(std::uint32_t ms);
    // The old remainder; ticks and remainder cleared.
    std::uint32_t ResetTickTime();
    std::uint32_t ScaleByTickFactor(std::uint32_t factor) const {
        return static_cast<std::uint32_t>((std::uint64_t{remainder_} * factor) >> 16);
    }
    std::uint32_t Ticks() const { return ticks_; }
    std::uint32_t Remainder() const { return remainder_; }

private:
    std::uint32_t ticks_ = 0;
    std::uint32_t remainder_ = 0;
};

}  // namespace talvenia::game::slg
