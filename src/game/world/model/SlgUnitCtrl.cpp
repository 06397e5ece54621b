/*
 * Creates, looks up, moves and deletes the units and characters of both sides. Each list is
 * threaded through links inside its nodes, starting at a head object that is itself no member, so
 * a node has to be unlinked before it is deleted. The side lists own what hangs on them; party
 * slots, unit roles, places, the order chain and the control state hold plain pointers that must
 * be dropped first. Data tables feed the character makers, whose results go onto a side list and
 * then into a unit's roles through MakeUnit. The free functions at the end combine these steps
 * with the control state's current unit.
 */
#include "game/world/model/SlgUnitCtrl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/save/LocalSave.h"
#include "game/data/GameTables.h"
#include "game/data/GrowthInfo.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// The six parties' names, first to sixth party.
const char* PartyName(int i) {
    // i counts from 0 and is not checked here; MakeInitialParties passes 0 to kPartyCount - 1.
    static const char* const names[kPartyCount] = {
        text::Cp932("第１部隊"), text::Cp932("第２部隊"), text::Cp932("第３部隊"),
        text::Cp932("第４部隊"), text::Cp932("第５部隊"), text::Cp932("第６部隊")};
    return names[i];
}

}  // namespace

// The destructor body runs before the members are destroyed, so the list heads still exist while
// their nodes are unlinked and deleted.
CSLGUnitCtrl::~CSLGUnitCtrl() {
    ClearAll();
}

// n counts from 1: 1 gives party[0] and 6 gives party[5]. Anything else gives null, including the
// -1 that characters without a unit carry, so callers can pass a character's unit number
// unchecked. A valid n also gives null once that party has been deleted.
CSLGUnit* CSLGUnitCtrl::GetPartyUnit(int n) const {
    return n >= 1 && n <= kPartyCount ? party[n - 1] : nullptr;
}

// The match is exact, byte for byte, and the first unit in list order wins. MakeUnit does not
// refuse a name already in use, so later units of the same name cannot be reached this way.
CSLGUnit* CSLGUnitCtrl::FindUnitByName(const char* name, bool enemySide) {
    if (!name) {
        return nullptr;
    }
    for (CSLGUnit* u = (enemySide ? enemy : player).units.sideNext; u; u = u->sideNext) {
        if (std::strcmp(u->name, name) == 0) {
            return u;
        }
    }
    return nullptr;
}

// Compares display names, inside list before outside list. *outside is 0 both for an inside hit
// and for no hit, so the returned pointer has to be tested before the flag means anything.
CSLGCharacter* CSLGUnitCtrl::FindCharacterByName(const char* name, bool enemySide, int* outside) {
    if (outside) {
        *outside = 0;
    }
    if (!name) {
        return nullptr;
    }
    SSLGSide& side = enemySide ? enemy : player;
    for (int list = 0; list < 2; ++list) {
        for (CSLGCharacter* c = (list == 0 ? side.inside : side.outside).listNext; c;
             c = c->listNext) {
            if (std::strcmp(c->GetDisplayName(), name) == 0) {
                if (outside) {
                    *outside = list;
                }
                return c;
            }
        }
    }
    return nullptr;
}

// Numbers the unit, fills its roles and hands it to the side's list, which owns it from then on.
// The characters are not put on a character list here; that is up to the caller. A null character
// leaves its role empty.
HRESULT CSLGUnitCtrl::MakeUnit(const char* name, bool enemySide, CSLGPlace* place,
                               CSLGPlace* target, int moveAI, int ip, int owner,
                               CSLGCharacter* chara0, CSLGCharacter* chara1, CSLGCharacter* chara2,
                               std::uint32_t initialFlags, CSLGUnit** out) {
    auto* unit = new (std::nothrow) CSLGUnit;
    if (!unit) {
        return lib::ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - %08X - 部隊情報のメモリ確保に失敗しました。"),
                             "CSLGUnitCtrl::MakeUnit", static_cast<unsigned>(sizeof(CSLGUnit)));
    }
    SSLGSide& side = enemySide ? enemy : player;
    if (enemySide) {
        unit->stateFlags |= unitbit::kEnemySide;
    }
    CopyName(unit->name, name);
    // The first unit of a side gets 1. Deleting a unit does not lower the counter, so a number is
    // not given out again until ClearSide resets it.
    unit->unitID = ++side.unitCounter;
    unit->moveAI = moveAI;
    unit->stateFlags |= initialFlags;
    unit->owner = owner;
    CSLGCharacter* const charas[3] = {chara0, chara1, chara2};
    for (int r = 0; r < 3; ++r) {
        if (charas[r]) {
            (void)unit->SetChara(charas[r], r);
        }
    }
    unit->SetPlace(place);
    unit->places[kOrigin] = place;
    // The unit starts with its next stop and its final destination both at target; a null target
    // leaves it with neither.
    unit->places[kNext] = target;
    unit->places[kDestination] = target;
    unit->SetIP(ip);
    side.units.Append(unit);
    // A unit without a place stays off the order chain and so takes no turn. The chain test keeps
    // a unit that is already linked at its present position.
    if (place) {
        (void)(enemySide ? place->AddEnemyUnit(unit) : place->AddPlayerUnit(unit));
        if (!unit->IsOnOrderChain()) {
            orderChainHead.AppendOrder(unit);
        }
    }
    if ((initialFlags & unitbit::kEnabled) != 0 && unit->CanBeEnabled()) {
        (void)unit->SetEnabled(true);
    }
    if (out) {
        *out = unit;
    }
    return S_OK;
}

// ClearParties comes first because it also resets the unit counter: the six units then get the
// numbers 1 to 6, the same numbers GetPartyUnit takes. It deletes the player's characters as well,
// inside and outside. If a party cannot be made, those made before it remain.
HRESULT CSLGUnitCtrl::MakeInitialParties() {
    ClearParties();
    for (int i = 0; i < kPartyCount; ++i) {
        if (Failed(MakeUnit(PartyName(i), false, nullptr, nullptr, 0, 0, kPlayerOwner, nullptr,
                            nullptr, nullptr, 0, &party[i]))) {
            return E_FAIL;
        }
    }
    return S_OK;
}

// Checks for room before anything is allocated, so a full place leaves no half-made unit behind.
// On failure the characters are not deleted and remain the caller's to release.
HRESULT CSLGUnitCtrl::MakeEnemyUnit(const char* name, CSLGPlace* place, CSLGPlace* target,
                                    int moveAI, int owner, int ip, CSLGCharacter* chara0,
                                    CSLGCharacter* chara1, CSLGCharacter* chara2, bool opt1,
                                    bool opt2, bool opt3, CSLGUnit** out) {
    if (!name) {
        return E_INVALIDARG;
    }
    // Without a place there is no capacity to check, and the unit is made off the map.
    if (place && (!place->HasRoomForEnemy() || !place->IsBelowCapacity(place->enemyUnits))) {
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - 拠点が満員です。 [Place Name : %s (%d/%d)]"),
                             "CSLGUnitCtrl::MakeEnemyUnit", place->GetName(),
                             CSLGPlace::CountUnits(place->enemyUnits), kUnitsPerSide);
    }
    const std::uint32_t flags =
        (opt1 ? unitbit::kEnabled : 0) | (opt2 ? 2u : 0) | (opt3 ? unitbit::kAIMoved : 0);
    // MakeUnit takes ip before owner, the reverse of this method's order. Both are int, so
    // swapping them would still compile.
    if (Failed(MakeUnit(name, true, place, target, moveAI, ip, owner, chara0, chara1, chara2, flags,
                        out))) {
        return E_FAIL;
    }
    return S_OK;
}

// Empties the roles that hold the character before deleting it, so the unit keeps no pointer to
// freed memory. A null character counts as done, which lets callers pass an empty role straight
// in.
HRESULT CSLGUnitCtrl::ReleaseCharacter(CSLGCharacter* character, bool enemyList, CSLGUnit* unit) {
    if (!character) {
        return S_OK;
    }
    // The side's units are searched when the caller names no unit; enemyList matters in this case
    // alone.
    if (!unit) {
        for (CSLGUnit* u = (enemyList ? enemy : player).units.sideNext; u && !unit;
             u = u->sideNext) {
            for (CSLGCharacter* c : u->roles) {
                if (c == character) {
                    unit = u;
                }
            }
        }
    }
    if (unit) {
        // The loop does not stop at the first match, so a character entered in two roles leaves
        // both.
        for (int r = 0; r < 3; ++r) {
            if (unit->roles[r] == character) {
                (void)unit->SetChara(nullptr, r);
            }
        }
    }
    character->Unlink();
    delete character;
    return S_OK;
}

// Drops each pointer this class holds to the unit, then frees it. fromEnemyList merely passes
// through to ReleaseCharacter, which ignores it when given a unit; that is why
// DeleteUnitAndCharacters can pass true for player units too.
HRESULT CSLGUnitCtrl::DeleteUnit(CSLGUnit* unit, bool fromEnemyList, bool releaseCharacters) {
    if (!unit) {
        return E_INVALIDARG;
    }
    // c is a copy of the role pointer, so ReleaseCharacter may empty the role during the loop. A
    // character entered twice is already gone from the later role when the loop gets there and is
    // not deleted again.
    for (CSLGCharacter* c : unit->roles) {
        if (!c) {
            continue;
        }
        if (releaseCharacters) {
            if (Failed(ReleaseCharacter(c, fromEnemyList, unit))) {
                return E_FAIL;
            }
        } else {
            // A character that is kept stays on its side list; with unit number -1, GetPartyUnit
            // finds no party for it.
            c->SetUnitId(-1);
            c->SetPlaceNumber(-1);
            c->SetPlaceName("");
        }
    }
    // Read after the roles are emptied, since that can already have taken the unit off its place;
    // mcrSLGUnitRoleClear allows for the same effect.
    if (CSLGPlace* here = unit->places[kCurrent]) {
        here->RemoveUnit(unit);
    }
    for (CSLGUnit*& slot : party) {
        if (slot == unit) {
            slot = nullptr;
        }
    }
    unit->UnlinkOrder();
    unit->Unlink();
    delete unit;
    return S_OK;
}

// Units are deleted before characters, so no unit is left with a role pointing to a freed
// character. Characters are reached through the inside and outside lists, not through the roles;
// one that is on neither list is not deleted here.
void CSLGUnitCtrl::ClearSide(bool enemySide) {
    SSLGSide& side = enemySide ? enemy : player;
    while (CSLGUnit* u = side.units.sideNext) {
        for (CSLGUnit*& slot : party) {
            if (slot == u) {
                slot = nullptr;
            }
        }
        if (CSLGPlace* here = u->places[kCurrent]) {
            here->RemoveUnit(u);
        }
        u->UnlinkOrder();
        // The successor is read before Unlink, which may clear the unit's own links.
        CSLGUnit* next = u->sideNext;
        u->Unlink();
        // The head lets go even of a node whose back link was lost, so the
        // loop never meets a freed node again.
        side.units.sideNext = next;
        delete u;
    }
    // The same steps as for the units: save the successor, unlink, move the head on, delete.
    for (CSLGCharacter* head : {&side.inside, &side.outside}) {
        while (CSLGCharacter* c = head->listNext) {
            CSLGCharacter* next = c->listNext;
            c->Unlink();
            head->listNext = next;
            delete c;
        }
    }
    // Numbering starts again, so the next unit made on this side gets 1.
    side.characterCounter = 0;
    side.unitCounter = 0;
}

// Goes further than the six slots: the whole player side is deleted, with units outside the slots
// and the characters of both lists.
void CSLGUnitCtrl::ClearParties() {
    for (CSLGUnit*& slot : party) {
        slot = nullptr;
    }
    ClearSide(false);
}

// Units still chained after both sides are cleared were on neither side list. They are unlinked
// but not deleted, as this class does not own them.
void CSLGUnitCtrl::ClearAll() {
    ClearSide(false);
    ClearSide(true);
    while (CSLGUnit* u = orderChainHead.orderNext) {
        u->UnlinkOrder();
    }
}

// Takes over a character that is on no list. A null displayName falls back to the character's own
// name, and the enemy bit is set or cleared to suit the side, so a character that changes sides is
// marked correctly.
void CSLGUnitCtrl::AddCharacterToSide(bool enemySide, CSLGCharacter* character,
                                      const char* displayName, bool ordered) {
    character->SetDisplayName(displayName ? displayName : character->GetName());
    character->slgFlags = enemySide ? character->slgFlags | charabit::kEnemy
                                    : character->slgFlags & ~charabit::kEnemy;
    SSLGSide& side = enemySide ? enemy : player;
    // Counts additions, not list length: bringing a character back inside raises it again.
    ++side.characterCounter;
    side.inside.Append(character);
    if (!ordered) {
        return;
    }
    // The character has just been appended and now moves before the first other one whose number
    // is not lower. With 2, 5, 9 listed, a new 5 lands between 2 and the old 5, while a 12 finds
    // no match and stays last. This needs the rest of the list to be in number order already.
    for (CSLGCharacter* c = side.inside.listNext; c; c = c->listNext) {
        if (c != character && c->GetNumber() >= character->GetNumber()) {
            c->InsertBefore(character);
            return;
        }
    }
}

void CSLGUnitCtrl::MoveUnitToOrderEnd(CSLGUnit* unit) {
    orderChainHead.AppendOrder(unit);
}

// Stable insertion sort, ascending by drawFactors[2]. For 5, 2, 5, 1 the 2 moves to the front, the
// second 5 stays behind the first because the comparison is strict, and the 1 then walks back to
// the head, giving 1, 2, 5, 5.
void CSLGUnitCtrl::SortOrderChain() {
    CSLGUnit* u = orderChainHead.orderNext;
    while (u) {
        // Saved now because moving u changes its links; the walk has to go on from its old
        // successor.
        CSLGUnit* next = u->orderNext;
        CSLGUnit* before = u->orderPrev;
        // Stops at the chain head, whose own drawFactors take no part in the order.
        while (before != &orderChainHead && before->drawFactors[2] > u->drawFactors[2]) {
            before = before->orderPrev;
        }
        if (before != u->orderPrev) {
            // before stands ahead of u in the chain, so its orderNext exists, even when before is
            // the head itself.
            before->orderNext->InsertOrderBefore(u);
        }
        u = next;
    }
}

// Walks the enemy list alone; player units keep the bit if they have it.
void CSLGUnitCtrl::ClearLeaderMarks() {
    for (CSLGUnit* u = enemy.units.sideNext; u; u = u->sideNext) {
        u->stateFlags &= ~unitbit::kSideLeader;
    }
}

// Covers the outside list too, so characters away from the parties do not keep the bit.
void CSLGUnitCtrl::ClearCharacterBit(int characterNumber) {
    for (CSLGCharacter* head : {&player.inside, &player.outside}) {
        for (CSLGCharacter* c = head->listNext; c; c = c->listNext) {
            c->SetCharacterBit(false, characterNumber);
        }
    }
}

// Outside characters are not considered. When the inside list is in number order, the
// lowest-numbered finished character comes first. The party lookup goes through
// mcrSLGGetPlayerUnit, so a character without a unit yields a null *unit although it is returned.
CSLGCharacter* CSLGUnitCtrl::FindLevelUpCharacter(CSLGUnit** unit) {
    for (CSLGCharacter* c = player.inside.listNext; c; c = c->listNext) {
        if ((c->slgFlags & charabit::kTrainingDone) == 0) {
            continue;
        }
        if (unit) {
            *unit = mcrSLGGetPlayerUnit(c->GetUnitId());
        }
        return c;
    }
    if (unit) {
        *unit = nullptr;
    }
    return nullptr;
}

namespace {

// Beast numbers count from 1 and records from 0, so number 5 reads record 4. Number 0 stands for
// no beast and succeeds; without that test the unsigned subtraction would wrap to 4294967295.
HRESULT LoadBeast(CSLGCharacter& c, std::uint32_t number) {
    if (number == 0) {
        return S_OK;
    }
    return c.GetBeastInfoAddress()->LoadTableFromArchive("GodBeast.bin", number - 1);
}

}  // namespace

// The steps build on each other: record, growth, beast, side list. Until the character is on the
// list the unique_ptr owns it, so an early return deletes it and leaves the side unchanged.
HRESULT CSLGUnitCtrl::MakePlayerCharacter(const char* displayName, int dataNumber, int level,
                                          CSLGCharacter** out) {
    auto c = std::unique_ptr<CSLGCharacter>(new (std::nothrow) CSLGCharacter(false));
    if (!c) {
        return lib::ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    }
    HRESULT hr = dataNumber < 1 ? E_INVALIDARG
                                : c->LoadTableFromArchive(
                                      "CharaInfo.bin", static_cast<std::uint32_t>(dataNumber - 1));
    if (Succeeded(hr)) {
        // Growth has to follow the table load, because a level below 1 is replaced by the level
        // the record brought in.
        hr = ApplyGrowth(*c, level < 1 ? static_cast<std::int32_t>(c->GetLevel()) : level, false);
    }
    if (Succeeded(hr)) {
        hr = LoadBeast(*c, c->GetGodBeastRecordNumber());
    }
    if (Failed(hr)) {
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    AddCharacterToSide(false, c.get(), displayName);
    if (out) {
        *out = c.get();
    }
    (void)c.release();  // the side's list owns it now
    return S_OK;
}

// On success the caller owns the character. On failure *out is left untouched, and
// MakePartyMembers relies on that when it cleans up.
HRESULT MakeEnemyCharacter(const char* dataName, const CPartyInfo& entry, CSLGCharacter** out) {
    auto c = std::unique_ptr<CSLGCharacter>(new (std::nothrow) CSLGCharacter(true));
    if (!c) {
        return E_OUTOFMEMORY;
    }
    char file[64];
    // A dataName of "12" opens "EMCharaInfo12.bin". Up to 48 bytes of dataName fit with the
    // terminator; snprintf cuts off the rest instead of writing past the buffer.
    std::snprintf(file, sizeof file, "EMCharaInfo%s.bin", dataName);
    // The entry names one record per difficulty, counted from 1; below 1 there is no record and
    // the call fails with E_INVALIDARG.
    const int record = entry.GetRecordNumber(engine::GetDifficulty());
    HRESULT hr = record < 1 ? E_INVALIDARG
                            : c->LoadTableFromArchive(file, static_cast<std::uint32_t>(record - 1));
    if (Succeeded(hr) && entry.GetExtraB() > 0) {
        c->SetExtraB(entry.GetExtraB());
    }
    if (Succeeded(hr)) {
        // The party entry's beast takes precedence over the record's. If both are 0, LoadBeast
        // does nothing and still succeeds.
        const auto beast = entry.GetBeastNumber() != 0
                               ? static_cast<std::uint32_t>(entry.GetBeastNumber())
                               : c->GetGodBeastRecordNumber();
        hr = LoadBeast(*c, beast);
    }
    // Skills follow LoadBeast so that they are added to the beast data it read in. The order is
    // column by column, rows 0 to 2 of each, and ids of 0 or below are empty cells.
    for (std::uint32_t i = 0; i < 3 && Succeeded(hr); ++i) {
        for (std::uint32_t row = 0; row < 3; ++row) {
            if (const std::int16_t id = entry.GetSkill(row, i); id > 0) {
                (void)c->GetBeastInfoAddress()->AddSkill(id);
            }
        }
    }
    if (Failed(hr)) {
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    *out = c.release();
    return S_OK;
}

namespace {

// The members of one enemy unit's three entries; a failure deletes those made.
HRESULT MakePartyMembers(const CPartyInfo* const entries[3], CSLGCharacter* out[3],
                         std::uint32_t* mask) {
    // Expects out to hold three null pointers on entry; the cleanup below deletes whatever is
    // there.
    std::uint32_t made = 0;
    for (std::uint32_t r = 0; r < 3; ++r) {
        if (!entries[r]->HasMember()) {
            continue;
        }
        if (const HRESULT hr = MakeEnemyCharacter(entries[r]->GetDataName(), *entries[r], &out[r]);
            Failed(hr)) {
            // Covers the failed role as well: its pointer is still null, and deleting null does
            // nothing.
            for (std::uint32_t k = 0; k < 3; ++k) {
                delete out[k];
                out[k] = nullptr;
            }
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error : param=0x%08X, (0n%d)",
                                 static_cast<std::uint32_t>(hr), static_cast<int>(r));
        }
        if (entries[r]->GetDisplayName()[0] != '\0') {
            // Copies eight bytes and leaves the ninth zero as terminator. The entry's name must
            // therefore offer eight readable bytes, however short the text is.
            char shortName[9] = {};
            std::memcpy(shortName, entries[r]->GetDisplayName(), 8);
            out[r]->SetShortName(shortName);
        }
        out[r]->SetParam3(entries[r]->GetValue(engine::GetDifficulty()));
        // Roles 0 and 2 filled give 1 | 4 = 5. When the first entry is flagged the caller gets 0
        // instead, which MakeEnemyUnit takes as the sign to make the unit enabled.
        made |= 1u << r;
    }
    *mask = entries[0]->IsFlagged() ? 0 : made;
    return S_OK;
}

}  // namespace

// out is nulled before any return, so callers may test it after a failure. The characters returned
// are on no side list yet and belong to the caller.
HRESULT CSLGUnitCtrl::MakeEnemyParty(CSLGCharacter* out[3], std::uint32_t* mask, int n) {
    out[0] = out[1] = out[2] = nullptr;
    *mask = 0;
    // Three entries make a unit and a remainder is ignored: 7 entries give 2 units.
    const int units = static_cast<int>(PartyArray().GetCount() / 3);
    // Without one whole unit there is none to fall back to.
    if (units < 1) {
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    if (n < 1 || n > units) {
        lib::Report(
            SRCLOC, ReportLevel::Error,
            text::Cp932("敵ユニット番号（%d）が不適切です。%d まで。\n代わりに %d にします。"), n,
            units, 1);
        n = 1;
    }
    const CPartyInfo* entries[3];
    for (std::uint32_t r = 0; r < 3; ++r) {
        // Unit 1 uses entries 0 to 2, unit 2 uses entries 3 to 5.
        entries[r] = PartyArray().GetAt(static_cast<std::uint32_t>(3 * (n - 1)) + r);
    }
    return MakePartyMembers(entries, out, mask);
}

HRESULT CSLGUnitCtrl::MakeEnemyParty(CSLGCharacter* out[3], std::uint32_t* mask, int n,
                                     int mission) {
    out[0] = out[1] = out[2] = nullptr;
    *mask = 0;
    // Local copies are enough here, because the entry pointers are not kept once MakePartyMembers
    // returns. It works out the mask itself, so members and flagged go unused.
    CPartyInfo loaded[3];
    std::uint32_t members = 0;
    std::uint32_t flagged = 0;
    if (const HRESULT hr = mission < 1 ? E_INVALIDARG
                                       : LoadEnemyParty(static_cast<std::uint32_t>(mission), n,
                                                        loaded, &members, &flagged);
        Failed(hr)) {
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    const CPartyInfo* entries[3] = {&loaded[0], &loaded[1], &loaded[2]};
    if (const HRESULT hr = MakePartyMembers(entries, out, mask); Failed(hr)) {
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

// Builds a unit from the party table: members first, then their entry on the enemy side, then the
// unit, and last the values the table holds for it. An unsuitable enemyUnitNumber does not fail
// but falls back to unit 1.
HRESULT CSLGUnitCtrl::MakeEnemyUnit(const char* name, CSLGPlace* place, CSLGPlace* target,
                                    int moveAI, int owner, int ip, int enemyUnitNumber,
                                    CSLGUnit** out) {
    if (!name) {
        return E_INVALIDARG;
    }
    CSLGCharacter* charas[3] = {};
    std::uint32_t mask = 0;
    if (const HRESULT hr = MakeEnemyParty(charas, &mask, enemyUnitNumber); Failed(hr)) {
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    for (CSLGCharacter* c : charas) {
        if (c) {
            // Appended unordered, so members keep their role order in the enemy list.
            AddCharacterToSide(true, c, nullptr, false);
        }
    }
    // Undoes the additions above when no unit comes about. Each enemy unit is searched, so no role
    // is left pointing to a character about to be deleted.
    auto release = [&] {
        for (CSLGCharacter* c : charas) {
            if (c) {
                for (CSLGUnit* u = enemy.units.sideNext; u; u = u->sideNext) {
                    for (int r = 0; r < 3; ++r) {
                        if (u->roles[r] == c) {
                            (void)u->SetChara(nullptr, r);
                        }
                    }
                }
                c->Unlink();
                delete c;
            }
        }
    };
    CSLGUnit* unit = nullptr;
    // mask == 0 is passed as opt1, so the unit starts enabled when its first entry is flagged or
    // when no member was made.
    if (const HRESULT hr = MakeEnemyUnit(name, place, target, moveAI, owner, ip, charas[0],
                                         charas[1], charas[2], mask == 0, false, false, &unit);
        Failed(hr)) {
        release();
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    // Capped at 2 because d picks one of the unit's three entries; a higher value would read into
    // the next unit.
    const std::uint32_t d = engine::GetDifficulty() < 3 ? engine::GetDifficulty() : 2;
    const int units = static_cast<int>(PartyArray().GetCount() / 3);
    // Repeats the fallback of MakeEnemyParty, so the values come from the same table unit as the
    // members. The two must be changed together.
    const int n = enemyUnitNumber < 1 || enemyUnitNumber > units ? 1 : enemyUnitNumber;
    const CPartyInfo* first = PartyArray().GetAt(static_cast<std::uint32_t>(3 * (n - 1)));
    const CPartyInfo* ofD = PartyArray().GetAt(static_cast<std::uint32_t>(3 * (n - 1)) + d);
    if (unit == nullptr || first == nullptr || ofD == nullptr) {
        // Only with an empty party table: the unit keeps the table's defaults.
        if (out) {
            *out = unit;
        }
        return unit ? S_OK : lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    // The unit value sits in the entry chosen by difficulty, the other two in the first entry. For
    // unit 2 at difficulty 1 that means entry 4 for the unit value and entry 3 for the rest.
    unit->unitValues[0] = ofD->GetUnitValue();
    unit->bounty = first->GetValue(d);
    unit->tableValueA = first->GetUnitWord();
    if (out) {
        *out = unit;
    }
    return S_OK;
}

CSLGUnit* SLGFindEnemyUnit(const char* name) {
    return SLGUnitCtrl().FindUnitByName(name, true);
}

CSLGUnit* mcrSLGGetPlayerUnit(int n) {
    if (n == 7) {
        return SLGCtrl().temporaryUnit;
    }
    return SLGUnitCtrl().GetPartyUnit(n);
}

// A unit already on the player side finds its own name and is refused. The party slots are not
// changed, so GetPartyUnit does not start to return the added unit.
HRESULT CSLGUnitCtrl::AddPlayerUnit(CSLGUnit* unit) {
    if (!unit) {
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - 渡された引数が不正です。(Unit Name : %s)"),
                             "CSLGUnitCtrl::AddPlayerUnit", "(null)");
    }
    if (FindUnitByName(unit->name, false)) {
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - プレイヤーユニットの追加に失敗。指定されたユニットは"
                                         "すでに存在している。(Unit Name : %s)"),
                             "CSLGUnitCtrl::AddPlayerUnit", unit->name);
    }
    unit->Unlink();
    ++player.unitCounter;
    player.units.Append(unit);
    // Taken off the chain first, the unit rejoins at the end, and only with at least one
    // character; an empty unit gets no turn.
    unit->UnlinkOrder();
    if (unit->CountCharas() > 0) {
        orderChainHead.AppendOrder(unit);
    }
    return S_OK;
}

// An empty role is no error, so with deleteIfEmpty the call also deletes a unit that was empty
// beforehand. After success with that option the unit may be gone, and the caller must not use its
// pointer unchecked.
HRESULT CSLGUnitCtrl::SLGRemoveUnitMember(CSLGUnit* unit, int role, bool deleteIfEmpty) {
    if (!unit) {
        return E_INVALIDARG;
    }
    if (const HRESULT hr = ReleaseCharacter(unit->GetChara(role), unit->IsEnemy(), unit);
        Failed(hr)) {
        return hr;
    }
    if (deleteIfEmpty && unit->CountCharas() == 0) {
        return DeleteUnitAndCharacters(unit);
    }
    return S_OK;
}

// Touches no unit's roles, so the character should already be out of its party, as
// MoveCharacterOutside leaves it.
HRESULT CSLGUnitCtrl::SetPlayerCharacterInSide(CSLGCharacter* character) {
    if (!character) {
        return E_INVALIDARG;
    }
    character->Unlink();
    character->SetUnitId(-1);
    // AddCharacterToSide sets the display name anew; the copy keeps it from handing the character
    // a pointer obtained from that same character.
    char name[kNameCapacity];
    CopyName(name, character->GetDisplayName());
    AddCharacterToSide(false, character, name);
    return S_OK;
}

HRESULT CSLGUnitCtrl::MoveCharacterOutside(CSLGCharacter* character) {
    if (!character) {
        return E_INVALIDARG;
    }
    character->Unlink();
    if (CSLGUnit* unit = GetPartyUnit(character->GetUnitId())) {
        const int role = character->GetUnitRole();
        // The role is emptied only if it really holds this character, so an outdated unit number
        // cannot push out someone else.
        if (unit->GetChara(role) == character) {
            if (const HRESULT hr = unit->SetChara(nullptr, role); Failed(hr)) {
                return hr;
            }
        }
    }
    player.outside.Append(character);
    return S_OK;
}

namespace {

// Deletes one enemy unit as the release of the list does; battle pair and
// current unit let it go first.
HRESULT ReleaseEnemyUnit(CSLGUnitCtrl& units, CSLGUnit* unit, const char* tag) {
    CSLGCtrl& ctrl = SLGCtrl();
    // DeleteUnit drops the pointers CSLGUnitCtrl holds, not those of the control state, so these
    // have to go here while the unit still exists.
    for (CSLGUnit*& fighter : ctrl.battleUnits) {
        if (fighter == unit) {
            fighter = nullptr;
        }
    }
    (void)mcrSLGLeaveUnit(unit);
    if (ctrl.temporaryUnit == unit) {
        unit->SetMarked(false);
        ctrl.SetTemporaryUnit(nullptr);
    }
    // The message below is written when the unit may no longer exist, hence the copy of its name.
    char name[kNameCapacity];
    CopyName(name, unit->name);
    if (const HRESULT hr = units.DeleteUnitAndCharacters(unit); Failed(hr)) {
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - 予約されたユニットの削除に失敗しました。 [unit : %s]"), tag, name);
    }
    return S_OK;
}

}  // namespace

HRESULT CSLGUnitCtrl::mcrSLGReleaseEnemyUnitList() {
    while (CSLGUnit* u = enemy.units.sideNext) {
        if (const HRESULT hr = ReleaseEnemyUnit(*this, u, "mcrSLGReleaseEnemyUnitList");
            Failed(hr)) {
            return hr;
        }
    }
    // The units are gone by now; this deletes characters that stood in no role and restarts the
    // counters.
    ClearSide(true);
    return S_OK;
}

HRESULT CSLGUnitCtrl::mcrDeleteReserveEnemyUnit() {
    CSLGUnit* u = enemy.units.sideNext;
    while (u) {
        // Read before the release, which frees u.
        CSLGUnit* next = u->sideNext;
        if (u->IsDeleteReserved()) {
            // Counted before the deletion, since the flag lives in the unit.
            // mcrSLGReleaseEnemyUnitList does not count.
            if (u->TestFlag(unitbit::kCounted)) {
                ++SLGCtrl().statCounterE;
            }
            if (const HRESULT hr = ReleaseEnemyUnit(*this, u, "mcrDeleteReserveEnemyUnit");
                Failed(hr)) {
                return hr;
            }
        }
        u = next;
    }
    return S_OK;
}

// Compares GetCharaNumber, whereas the order of the list follows GetNumber; the two calls should
// not be exchanged.
CSLGCharacter* mcrSLGGetPlayerCharacter(int number, int* outside, CSLGUnit** unit) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    CSLGCharacter* found = nullptr;
    int wasOutside = 0;
    for (CSLGCharacter* head : {&units.player.inside, &units.player.outside}) {
        for (CSLGCharacter* c = head->listNext; c && !found; c = c->listNext) {
            if (c->GetCharaNumber() == number) {
                found = c;
                wasOutside = head == &units.player.outside ? 1 : 0;
            }
        }
        if (found) {
            break;
        }
    }
    if (outside) {
        *outside = wasOutside;
    }
    if (unit) {
        *unit = found ? mcrSLGGetPlayerUnit(found->GetUnitId()) : nullptr;
    }
    return found;
}

HRESULT mcrSLGUnitRoleClear(CSLGUnit* unit, int role, bool keepPlace) {
    if (!unit) {
        return E_INVALIDARG;
    }
    // Remembered beforehand, because emptying roles can clear the unit's current place.
    CSLGPlace* const here = unit->places[kCurrent];
    // Role 1 gives the range 1 to 1; 3 or more gives 0 to 2.
    const int first = role > 2 ? 0 : role;
    const int last = role > 2 ? 2 : role;
    for (int r = first; r <= last; ++r) {
        if (const HRESULT hr = unit->SetChara(nullptr, r); Failed(hr)) {
            return hr;
        }
    }
    if (!keepPlace && here && !unit->places[kCurrent]) {
        return mcrSLGVisitUnit(unit, here, 0);
    }
    return S_OK;
}

HRESULT SLGReleaseRoles(CSLGUnit* unit, int role, bool keepPlace) {
    if (!unit) {
        return E_INVALIDARG;
    }
    const int first = role > 2 ? 0 : role;
    const int last = role > 2 ? 2 : role;
    CSLGCharacter* taken[3] = {};
    // Noted before the roles are emptied, as the unit no longer knows its characters afterwards.
    // The range must match the one in mcrSLGUnitRoleClear.
    for (int r = first; r <= last; ++r) {
        taken[r] = unit->GetChara(r);
    }
    if (const HRESULT hr = mcrSLGUnitRoleClear(unit, role, keepPlace); Failed(hr)) {
        return hr;
    }
    for (CSLGCharacter* c : taken) {
        if (c) {
            if (const HRESULT hr = SLGUnitCtrl().MoveCharacterOutside(c); Failed(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

// A null character yields S_FALSE, which still passes a Succeeded test. The party lookup covers 1
// to 6, not the temporary unit.
HRESULT mcrSLGPlayerCharToOutSide(CSLGCharacter* character, int outside) {
    if (!character) {
        return S_FALSE;
    }
    if (outside) {
        return S_OK;
    }
    if (CSLGUnit* unit = SLGUnitCtrl().GetPartyUnit(character->GetUnitId())) {
        if (const HRESULT hr = mcrSLGUnitRoleClear(unit, character->GetUnitRole(), true);
            Failed(hr)) {
            return hr;
        }
    }
    return SLGUnitCtrl().MoveCharacterOutside(character);
}

HRESULT mcrSLGPlayerCharToOutSide(int number) {
    int outside = 0;
    CSLGCharacter* c = mcrSLGGetPlayerCharacter(number, &outside);
    return mcrSLGPlayerCharToOutSide(c, outside);
}

HRESULT mcrSLGPlayerCharToInSide(int number) {
    int outside = 0;
    CSLGCharacter* c = mcrSLGGetPlayerCharacter(number, &outside);
    if (!c) {
        return E_FAIL;
    }
    return outside ? SLGUnitCtrl().SetPlayerCharacterInSide(c) : S_OK;
}

// Adds one unit, its filled roles and their maximum HP. Two characters with 300 and 450 raise
// statCounterA by 2, statCounterC by 750 and statCounterB by 1; an empty unit raises statCounterB
// alone.
void CountUnitForStatistics(const CSLGUnit* unit) {
    if (!unit) {
        return;
    }
    CSLGCtrl& ctrl = SLGCtrl();
    for (CSLGCharacter* c : unit->roles) {
        if (c) {
            ++ctrl.statCounterA;
            ctrl.statCounterC += c->GetMaxHp();
        }
    }
    ++ctrl.statCounterB;
}

CSLGUnit* SLGFindPlayerUnit(const char* name) {
    return SLGUnitCtrl().FindUnitByName(name, false);
}

CSLGCharacter* SLGFindPlayerCharacter(const char* name, int* outside, CSLGUnit** unit) {
    CSLGCharacter* found = SLGUnitCtrl().FindCharacterByName(name, false, outside);
    if (unit) {
        *unit = found ? mcrSLGGetPlayerUnit(found->GetUnitId()) : nullptr;
    }
    return found;
}

bool SLGUnitHasRoleNamed(const char* name, const CSLGUnit* unit) {
    if (!name || !unit) {
        return false;
    }
    for (const CSLGCharacter* c : unit->roles) {
        if (c && std::strcmp(c->GetDisplayName(), name) == 0) {
            return true;
        }
    }
    return false;
}

// Two separate searches: the unit by its roles, the character by the enemy lists. A character in
// no role is returned with a null *unit, and when names repeat, the two results need not belong
// together.
CSLGCharacter* SLGFindEnemyCharacterUnit(const char* name, CSLGUnit** unit) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    if (unit) {
        *unit = nullptr;
        for (CSLGUnit* u = units.GetFirstEnemyUnit(); u && !*unit; u = u->sideNext) {
            if (SLGUnitHasRoleNamed(name, u)) {
                *unit = u;
            }
        }
    }
    return units.FindCharacterByName(name, true, nullptr);
}

// Leaving the map comes first and also rejects a null unit, so the lines after it can use the
// pointer.
HRESULT SLGRemoveUnitFromMap(CSLGUnit* unit, CSLGUnit* current) {
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr)) {
        return hr;  // no unit
    }
    if (unit == current) {
        unit->SetMarked(false);
        SLGCtrl().SetTemporaryUnit(nullptr);
    }
    return SLGUnitCtrl().DeleteUnitAndCharacters(unit);
}

// The characters are not deleted; they remain on the enemy lists and the units stay in place on
// theirs.
void SLGClearEnemyRoles() {
    for (CSLGUnit* u = SLGUnitCtrl().GetFirstEnemyUnit(); u; u = u->sideNext) {
        for (int role = 0; role < 3; ++role) {
            (void)u->SetChara(nullptr, role);  // emptying a role cannot fail
        }
    }
}

HRESULT SLGMoveCharacterInside(const char* name) {
    int outside = 0;
    CSLGCharacter* c = SLGUnitCtrl().FindCharacterByName(name, false, &outside);
    if (!c) {
        return E_FAIL;
    }
    // Skipping a character already inside matters: adding it again would clear its unit number
    // while it still stands in a party.
    return outside ? SLGUnitCtrl().SetPlayerCharacterInSide(c) : S_OK;
}

}  // namespace talvenia::game::slg
