/*
 * Holds the game's lookup tables in a single static object and gives out references to its
 * members. Accessors with an index pull a too large one back to the last entry, so they return a
 * real table for any argument. Releasing empties the tables in place: a table reference stays
 * valid, but a record pointer taken from it must not be kept.
 */
#include "game/data/GameTables.h"

#include "game/data/SkillBullet.h"

namespace talvenia::game {

namespace {

struct SGameTables {
    CFilterIndexArray filterIndex;
    CChargeManaArray chargeMana;
    COrihalconNameBinany orihalconNames;
    CSorvaneBinany sorvanes;
    CPartyArray parties;
    CSkillSorvaneList skillSorvanes[kPlayerBeasts];
    CArchitectlBinany architects[kArchitectTypes];
    CBuildinglBinany buildings[kBuildingTypes];
    CSkillArray skillSets[kSkillSets];
};

SGameTables& Tables() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    static SGameTables tables;
    return tables;
}

template <std::uint32_t N, class T>
T& Clamped(T (&items)[N], std::uint32_t i) {
    // With six architect tables, index 9 gives entry 5. An unsigned 0 - 1 lands on the last entry
    // too, so callers that must notice a bad number have to check it first.
    return items[i < N ? i : N - 1];
}

}  // namespace

CFilterIndexArray& FilterIndexArray() {
    return Tables().filterIndex;
}
CChargeManaArray& ChargeManaArray() {
    return Tables().chargeMana;
}
COrihalconNameBinany& OrihalconNameArray() {
    return Tables().orihalconNames;
}
CSorvaneBinany& SorvaneArray() {
    return Tables().sorvanes;
}
CPartyArray& PartyArray() {
    return Tables().parties;
}
CSkillSorvaneList& SkillSorvaneList(std::uint32_t i) {
    return Clamped(Tables().skillSorvanes, i);
}
CArchitectlBinany& ArchitectArray(std::uint32_t i) {
    return Clamped(Tables().architects, i);
}
CBuildinglBinany& BuildingArray(std::uint32_t i) {
    return Clamped(Tables().buildings, i);
}
CSkillArray& SkillSet(std::uint32_t i) {
    return Clamped(Tables().skillSets, i);
}

void ReleaseGameTables() {
    // Names each member by hand; a table added to SGameTables has to be added here as well.
    SGameTables& t = Tables();
    t.filterIndex.ReleaseData();
    t.chargeMana.ReleaseData();
    t.orihalconNames.ReleaseData();
    t.sorvanes.ReleaseData();
    t.parties.ReleaseData();
    for (CSkillSorvaneList& list : t.skillSorvanes)
        list.ReleaseData();
    for (CArchitectlBinany& a : t.architects)
        a.ReleaseData();
    for (CBuildinglBinany& b : t.buildings)
        b.ReleaseData();
    for (CSkillArray& s : t.skillSets)
        s.ReleaseData();
}

void ResetGameDataState() {
    ReleaseGameTables();
    SkillBullet().Release();
}

}  // namespace talvenia::game
