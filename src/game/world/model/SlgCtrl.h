#pragma once
// The control state of the strategy map (counters, mana, the allegiance of
// the 48 owners, camera defaults, the current unit) and the model's globals.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGPlaceCtrl;
class CSLGRouteSearch;
class CSLGUnit;

constexpr int kOwnerCount = 48;
constexpr int kPlayerOwner = 47;
constexpr int kCounterLimit = 999999999;

class CSLGCtrl {
public:
    CSLGCtrl();

    void Reset();
    // The control state's mission counters and every player character's.
    void ClearMissionStatistics();

    int GetOwnerState(int owner) const;
    void SetOwnerState(int owner, int state);
    bool IsHostile(int ownerA, int ownerB) const;
    bool TestOwnerFlag(int n) const;
    void SetOwnerFlag(int n, bool on);
    int GetDisplayOwner(const CSLGPlace* place) const;
    int ChangePlaceOwner(int* change, int newOwner, CSLGPlace* place, bool force1,
                         bool force2) const;
    int SLGAddVisitIncome(const CSLGUnit* unit, CSLGPlace* place);

    void SLGAdvanceTurnCounters(int count);
    void ManaStep();
    void AddMana(int n);
    void SpendMana(int n) { mana -= n; }
    void GiveMana(int n) { mana += n; }
    void SetManaRate(int n);
    void GetManaValues(int* pending, int* current, int* rate) const;
    void SetManaValues(int pending, int current, int rate);
    void GetTurnCounts(int* turns, int* total) const;
    void SetTurnCounts(int turns, int total);
    void mcrSLGCheckChangeMana(CSLGPlaceCtrl& places);
    void mcrSLGCheckAddMoveIP(const CSLGPlaceCtrl& places);
    void mcrSLGCheckAddRecoverIT(const CSLGPlaceCtrl& places);

    // Loads the mission's enemy party table for id > 0.
    HRESULT SetMissionID(int id);
    // The current unit (party 7): marked, with its roles' HP remembered.
    void SetTemporaryUnit(CSLGUnit* unit);
    void RestoreTemporaryUnitHP();

    void GetCamera(float* vector, float* target) const;
    void SetCamera(const float* point, const float* target);

    std::uint32_t controlFlags = 0;
    int turnCount = 0;
    int totalTurnCount = 0;
    int moveIPBonusPlayer = 0;
    int moveIPBonusEnemy = 0;
    int recoverITPlayer = 0;
    int recoverITEnemy = 0;
    int manaGainedTotal = 0;
    int manaPending = 0;
    int mana = 0;
    int manaRate = 0;
    int manaRateBase = 0;
    float manaFraction = 0.0f;
    char mapSceneFile[260] = {};
    int mapBgm = 7;
    CSLGPlace* defaultPlace = nullptr;
    float cameraDistance = 0.0f;
    float cameraVector[3] = {};
    float cameraTarget[3] = {};
    float cameraAngles[3] = {};
    CSLGUnit* temporaryUnit = nullptr;
    CSLGPlace* moveTargetPlace = nullptr;
    struct {
        int characterNumber;
        int hp;
    } temporaryUnitHP[3] = {};
    int arrivalResult = 0;
    int battleResult = -1;
    CSLGUnit* battlePartner = nullptr;
    CSLGUnit* battleUnits[2] = {};
    int battleValue = 0;
    char pendingEsoFile[260] = {};
    char pendingEsoSection[260] = {};
    CSLGPlace* pendingEsoPlace = nullptr;
    char pendingCameraAnim[64] = {};
    int cameraAnimIndex = 0;
    int playerDisplayOwner = 2;
    int ownerState[kOwnerCount] = {};
    std::uint32_t ownerFlags[2] = {};
    int statCounterA = 0;
    int statCounterB = 0;
    int statCounterC = 0;
    int placesTakenCount = 0;
    int statCounterE = 0;
    int missionID = 0;
    int missionStartView = 0;
    int teamEditOffered = 0;
    int autoSaveFlag = 0;
    std::uint8_t scratch[256] = {};

private:
    // Reset without the characters' counters: the model builds the control
    // state before the characters' lists.
    void ResetFields();
    void ClearControlStatistics();
};

// The model's globals, built on first use in the order the model needs them
// and reset, never destroyed, between games.
CSLGCtrl& SLGCtrl();
CSLGPlaceCtrl& SLGPlaceCtrl();
CSLGRouteSearch& SLGRouteSearch();

}  // namespace talvenia::game::slg
