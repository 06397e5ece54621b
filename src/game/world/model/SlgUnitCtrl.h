#pragma once
// Every unit and map character of both sides: the six player parties, a unit
// list and an inside and outside character list per side, and the order
// chain in which placed units act.
#include <cstdint>

#include "game/data/PartyTable.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

constexpr int kPartyCount = 6;

struct SSLGSide {
    int characterCounter = 0;
    CSLGCharacter inside;
    CSLGCharacter outside;
    int unitCounter = 0;
    CSLGUnit units;
};

class CSLGUnitCtrl {
public:
    CSLGUnitCtrl() = default;
    ~CSLGUnitCtrl();
    CSLGUnitCtrl(const CSLGUnitCtrl&) = delete;
    CSLGUnitCtrl& operator=(const CSLGUnitCtrl&) = delete;

    CSLGUnit* GetPartyUnit(int n) const;
    CSLGUnit* FindUnitByName(const char* name, bool enemy);
    CSLGCharacter* FindCharacterByName(const char* name, bool enemy, int* outside);
    CSLGUnit* GetFirstPlayerUnit() { return player.units.sideNext; }
    CSLGUnit* GetFirstEnemyUnit() { return enemy.units.sideNext; }
    int CountPlayerUnits() const { return player.units.CountFollowing(); }
    int CountEnemyUnits() const { return enemy.units.CountFollowing(); }
    CSLGCharacter* GetFirstPlayerCharacter() { return player.inside.listNext; }
    CSLGCharacter* GetFirstOutsideCharacter() { return player.outside.listNext; }
    int CountPlayerCharacters() const { return player.inside.CountFollowing(); }
    CSLGUnit* GetFirstOrderUnit() { return orderChainHead.orderNext; }
    CSLGUnit& OrderHead() { return orderChainHead; }

    HRESULT MakeUnit(const char* name, bool enemySide, CSLGPlace* place, CSLGPlace* target,
                     int moveAI, int ip, int owner, CSLGCharacter* chara0, CSLGCharacter* chara1,
                     CSLGCharacter* chara2, std::uint32_t initialFlags, CSLGUnit** out);
    HRESULT MakeInitialParties();
    HRESULT MakeEnemyUnit(const char* name, CSLGPlace* place, CSLGPlace* target, int moveAI,
                          int owner, int ip, CSLGCharacter* chara0, CSLGCharacter* chara1,
                          CSLGCharacter* chara2, bool opt1, bool opt2, bool opt3, CSLGUnit** out);
    HRESULT DeleteUnit(CSLGUnit* unit, bool fromEnemyList, bool releaseCharacters);
    HRESULT DeleteUnitAndCharacters(CSLGUnit* unit) { return DeleteUnit(unit, true, true); }
    HRESULT ReleaseCharacter(CSLGCharacter* character, bool enemyList, CSLGUnit* unit);
    void ClearSide(bool enemySide);
    void ClearParties();
    void ClearAll();
    void AddCharacterToSide(bool enemySide, CSLGCharacter* character, const char* displayName,
                            bool ordered = true);
    // A player character from record dataNumber - 1 at level (below 1: the
    // record's own), added to the player side.
    HRESULT MakePlayerCharacter(const char* displayName, int dataNumber, int level,
                                CSLGCharacter** out);
    // Unit n of the mission's enemy party table; bit i of mask per member made.
    HRESULT MakeEnemyParty(CSLGCharacter* out[3], std::uint32_t* mask, int n);
    HRESULT MakeEnemyUnit(const char* name, CSLGPlace* place, CSLGPlace* target, int moveAI,
                          int owner, int ip, int enemyUnitNumber, CSLGUnit** out);
    // Enemy party n of mission m's own party file; n is not range-checked.
    HRESULT MakeEnemyParty(CSLGCharacter* out[3], std::uint32_t* mask, int n, int mission);
    // Moves a unit onto the player side; it keeps its number.
    HRESULT AddPlayerUnit(CSLGUnit* unit);
    // Releases the role's character; deleteIfEmpty deletes a unit left empty.
    HRESULT SLGRemoveUnitMember(CSLGUnit* unit, int role, bool deleteIfEmpty);
    HRESULT SetPlayerCharacterInSide(CSLGCharacter* character);
    HRESULT MoveCharacterOutside(CSLGCharacter* character);
    // Every enemy unit deleted with its characters, then the side cleared.
    HRESULT mcrSLGReleaseEnemyUnitList();
    // The enemy units reserved for deletion (bit 7); those counted (bit 6)
    // add to the control state's statCounterE.
    HRESULT mcrDeleteReserveEnemyUnit();
    void MoveUnitToOrderEnd(CSLGUnit* unit);
    void SortOrderChain();
    void ClearLeaderMarks();
    void ClearCharacterBit(int characterNumber);
    // The first inside player character whose training has finished (its
    // level-up waits) and, through unit, the party of its unit number.
    CSLGCharacter* FindLevelUpCharacter(CSLGUnit** unit = nullptr);
    bool HasLevelUpCharacter() { return FindLevelUpCharacter() != nullptr; }

    CSLGUnit* party[kPartyCount] = {};
    SSLGSide player;
    SSLGSide enemy;
    CSLGUnit orderChainHead;
};

// An enemy character from "EMCharaInfo<dataName>.bin" by a party entry; on
// no side yet.
HRESULT MakeEnemyCharacter(const char* dataName, const CPartyInfo& entry, CSLGCharacter** out);

CSLGUnitCtrl& SLGUnitCtrl();
// The enemy unit with that name; null for none or a null name.
CSLGUnit* SLGFindEnemyUnit(const char* name);
// Parties 1-6, 7 the control state's current unit; null otherwise.
CSLGUnit* mcrSLGGetPlayerUnit(int n);
// The player character with that number, inside list first; *outside is 1
// when it was found outside, *unit the party of its unit number.
CSLGCharacter* mcrSLGGetPlayerCharacter(int number, int* outside = nullptr,
                                        CSLGUnit** unit = nullptr);
// Empties one role (0-2) or all three (above 2); without keepPlace a unit
// that lost its place by it is put back there.
HRESULT mcrSLGUnitRoleClear(CSLGUnit* unit, int role, bool keepPlace);
// As mcrSLGUnitRoleClear, each character taken out of a role moved to the
// player's outside list; the first failure is returned.
HRESULT SLGReleaseRoles(CSLGUnit* unit, int role, bool keepPlace);
// To the outside list, out of its party: not found 1, already outside 0.
HRESULT mcrSLGPlayerCharToOutSide(CSLGCharacter* character, int outside);
HRESULT mcrSLGPlayerCharToOutSide(int number);
// Back to the inside list: not found E_FAIL, already inside 0.
HRESULT mcrSLGPlayerCharToInSide(int number);
// Mission statistics of an enemy unit the script made.
void CountUnitForStatistics(const CSLGUnit* unit);

// The player unit with that name; null for none or a null name.
CSLGUnit* SLGFindPlayerUnit(const char* name);
// The player character with that name, inside list first; *outside is 1
// when it was found outside, *unit the party of its unit number.
CSLGCharacter* SLGFindPlayerCharacter(const char* name, int* outside = nullptr,
                                      CSLGUnit** unit = nullptr);
// The enemy character with that name; *unit the first enemy unit with a
// role of that name (null for none).
CSLGCharacter* SLGFindEnemyCharacterUnit(const char* name, CSLGUnit** unit = nullptr);
// Whether one of the unit's roles holds a character of exactly that name.
bool SLGUnitHasRoleNamed(const char* name, const CSLGUnit* unit);
// The unit leaves its place and is deleted with its characters; when it is
// current (the control state's unit, passed as current) it stops being so
// first.
HRESULT SLGRemoveUnitFromMap(CSLGUnit* unit, CSLGUnit* current);
// Every role of every enemy unit emptied.
void SLGClearEnemyRoles();
// The player character of that name back to the inside list: 0 when it is
// already inside, E_FAIL when there is none.
HRESULT SLGMoveCharacterInside(const char* name);

}  // namespace talvenia::game::slg
