/*
 * Stores scripted map events in six lists and decides when they fire. Registration checks and
 * copies an event's operands and appends the record to the list its kind names. A check walks one
 * of those lists, tests each record against the map, and appends a copy of each that holds to the
 * wait list, from which the events are taken one after another. Records with the same label and
 * scenario are also joined in a ring reached through a map, so one name removes them together.
 * Tests answer 1 for true, 0 for false and -1 for an error.
 */
#include "game/world/model/SlgEventStack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

constexpr const char* kRegistory = "SLGEventStackRegistory";

// Builds the name shared by registration and deletion: label "gate" and scenario "m01" give
// "gate@m01". A null part counts as empty, and the result is cut to 127 bytes.
std::string MakeKey(const char* label, const char* scenario) {
    char key[128];
    std::snprintf(key, sizeof key, "%s@%s", label ? label : "", scenario ? scenario : "");
    return key;
}

bool IsText(std::uint32_t flags) {
    return (flags & eventbit::kTextKinds) != 0;
}

// A text operand keeps at most `value` bytes of its text, up to its end.
SSLGEventFactor CopyFactor(const SSLGEventFactor& from) {
    SSLGEventFactor to;
    to.flags = from.flags;
    to.value = from.value;
    if (IsText(from.flags)) {
        // A negative limit becomes 0 here, since casting it to an unsigned size would make it
        // huge.
        const std::size_t most = from.value < 0 ? 0 : static_cast<std::size_t>(from.value);
        const std::size_t n = std::min({most, from.text.size(), std::strlen(from.text.c_str())});
        to.text.assign(from.text.data(), n);
        // The value is rewritten to the length really kept: "Castle" with value 4 becomes "Cast"
        // and 4, with value 20 it stays whole and the value becomes 6.
        to.value = static_cast<std::int32_t>(n);
    }
    return to;
}

CSLGUnit* FindUnitAnySide(const char* name) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    CSLGUnit* u = units.FindUnitByName(name, false);
    return u ? u : units.FindUnitByName(name, true);
}

// Searches the player's inside and outside lists only, so an enemy character is not found by
// number.
CSLGCharacter* FindPlayerCharacterByNumber(int number) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGCharacter* head : {&units.player.inside, &units.player.outside}) {
        for (CSLGCharacter* c = head->listNext; c; c = c->listNext) {
            if (c->GetCharaNumber() == number) {
                return c;
            }
        }
    }
    return nullptr;
}

// The character must not be null, or a unit with an empty role would match it. Units kept off the
// side lists, such as those behind a CSharedHolder, are not found.
CSLGUnit* UnitHolding(const CSLGCharacter* character) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    for (CSLGUnit* head : {&units.player.units, &units.enemy.units}) {
        for (CSLGUnit* u = head->sideNext; u; u = u->sideNext) {
            if (std::find(std::begin(u->roles), std::end(u->roles), character) !=
                std::end(u->roles)) {
                return u;
            }
        }
    }
    return nullptr;
}

// "%s - %s" with the check's name and its message about one operand.
template <class T>
void ReportMissing(const char* check, const char* message, T operand) {
    // The message serves as a format string and must hold one conversion that fits the operand's
    // type, such as %s for a name or %d for a number.
    char text[512];
    std::snprintf(text, sizeof text, message, operand);
    lib::Report(SRCLOC, ReportLevel::Error, "%s - %s", check, text);
}

// Registration's check that a named unit, character or place exists: S_FALSE
// drops the event.
HRESULT FactorCheck(const SSLGEventFactor& f) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    const char* name = f.text.c_str();
    const char* unitCheck = "SLGEventFactorCheck_Unit";
    const char* charaCheck = "SLGEventFactorCheck_Character";
    if ((f.flags & eventbit::kUnitByName) != 0 && !FindUnitAnySide(name)) {
        ReportMissing(unitCheck, text::Cp932("指定されたユニット \"%s\" は存在していません。"),
                      name);
        return S_FALSE;
    }
    if ((f.flags & eventbit::kUnitByParty) != 0 && !mcrSLGGetPlayerUnit(f.value)) {
        ReportMissing(unitCheck, text::Cp932("指定されたユニットＩＤ \"%d\" は存在していません。"),
                      f.value);
        return S_FALSE;
    }
    if ((f.flags & eventbit::kCharaByName) != 0 &&
        !units.FindCharacterByName(name, false, nullptr) &&
        !units.FindCharacterByName(name, true, nullptr)) {
        ReportMissing(charaCheck, text::Cp932("指定されたキャラクタ \"%s\" は存在していません。"),
                      name);
        return S_FALSE;
    }
    if ((f.flags & eventbit::kCharaByNumber) != 0 && !FindPlayerCharacterByNumber(f.value)) {
        // The message for a missing character expects text, so the number is printed into a string
        // first.
        char number[16];
        std::snprintf(number, sizeof number, "%d", f.value);
        ReportMissing(charaCheck, text::Cp932("指定されたキャラクタ \"%s\" は存在していません。"),
                      number);
        return S_FALSE;
    }
    // A missing place is handled more strictly than a missing unit or character: E_FAIL makes the
    // registration itself fail, whereas S_FALSE lets it return S_OK without the event.
    if ((f.flags & eventbit::kPlaceByName) != 0 && !SLGPlaceCtrl().FindPlace(name)) {
        ReportMissing("SLGEventFactorCheck",
                      text::Cp932("指定された拠点 \"%s\" は存在していません。"), name);
        return E_FAIL;
    }
    return S_OK;
}

// The unit an operand names (null: none there); a failure is an error.
HRESULT GetUnit(const SSLGEventFactor& f, CSLGUnit** out) {
    *out = nullptr;
    // Looked up by name, a unit that is missing or has no current place is a normal outcome, null
    // with S_OK. Looked up by party number, a missing unit is an error. Callers must therefore
    // test both the result and the pointer.
    if ((f.flags & eventbit::kUnitByName) != 0) {
        CSLGUnit* u = FindUnitAnySide(f.text.c_str());
        *out = u && u->GetPlace(kCurrent) ? u : nullptr;
        return S_OK;
    }
    *out = mcrSLGGetPlayerUnit(f.value);
    if (!*out) {
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - mcrSLGGetPlayerUnit() - 指定されたユニット \"第 %d "
                                         "部隊\" が検索されなかった。"),
                             "CSLGEventStack::GetUnit", f.value);
    }
    return S_OK;
}

HRESULT GetCharacter(const SSLGEventFactor& f, CSLGCharacter** out, CSLGUnit** unit) {
    *out = nullptr;
    // As with units, an unknown name gives null with S_OK while an unknown number fails.
    if ((f.flags & eventbit::kCharaByName) != 0) {
        CSLGUnitCtrl& units = SLGUnitCtrl();
        CSLGCharacter* c = units.FindCharacterByName(f.text.c_str(), false, nullptr);
        *out = c ? c : units.FindCharacterByName(f.text.c_str(), true, nullptr);
    } else {
        *out = FindPlayerCharacterByNumber(f.value);
        if (!*out) {
            return lib::ReportHr(
                E_FAIL, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - mcrSLGGetPlayerCharacter() - 指定されたキャラクタＩＤ \"%d\" "
                            "が検索されなかった。"),
                "CSLGEventStack::GetCharacter", f.value);
        }
    }
    // The unit is optional output and stays null for a character who stands in none of the listed
    // units.
    if (unit) {
        *unit = *out ? UnitHolding(*out) : nullptr;
    }
    return S_OK;
}

HRESULT GetPlace(const SSLGEventFactor& f, CSLGPlace** out) {
    *out = SLGPlaceCtrl().FindPlace(f.text.c_str());
    if (!*out) {
        return lib::ReportHr(
            E_FAIL, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - mcrSLGGetPlace() - 指定された拠点 \"%s\" が検索されなかった。"),
            "CSLGEventStack::GetPlace", f.text.c_str());
    }
    return S_OK;
}

bool IsUnitOp(std::uint32_t flags) {
    return (flags & (eventbit::kUnitByName | eventbit::kUnitByParty)) != 0;
}
bool IsCharaOp(std::uint32_t flags) {
    return (flags & (eventbit::kCharaByName | eventbit::kCharaByNumber)) != 0;
}

// Looks through both sides' slots of the place. The null tests matter: a null unit would otherwise
// match an empty slot.
bool IsPlaseInUnit(const CSLGPlace* place, const CSLGUnit* unit) {
    return place && unit &&
           (std::find(std::begin(place->playerUnits), std::end(place->playerUnits), unit) !=
                std::end(place->playerUnits) ||
            std::find(std::begin(place->enemyUnits), std::end(place->enemyUnits), unit) !=
                std::end(place->enemyUnits));
}

bool HasLivingCharacter(const CSLGUnit* unit) {
    return unit && std::any_of(std::begin(unit->roles), std::end(unit->roles),
                               [](CSLGCharacter* c) { return c && c->GetHp() > 0; });
}

// The compound rule over boolean results (already compared).
struct Compound {
    explicit Compound(std::uint32_t dwFanction) : rule(dwFanction) {}
    // False when the loop stops.
    bool Take(int v) {
        // Keeps the latest value as the answer. 0x10000 stops after the first value, 0x20000 at
        // the first 0 so that all must hold, and 0x40000 at the first 1 so that one is enough. For
        // the values 1, 1, 0 the answers are 1, 0 and 1.
        result = v;
        if ((rule & 0x10000) != 0) {
            return false;
        }
        if ((rule & 0x20000) != 0 && v == 0) {
            return false;
        }
        return !((rule & 0x40000) != 0 && v == 1);
    }
    std::uint32_t rule;
    int result = 0;
};

// The compound rule over the first sixteen elements, each judged 1, 0 or -1
// (an error ends the loop with -1); 0x80000 holds without judging.
template <class Judge>
int OverElements(const SSLGEventStackInf& record, Judge judge) {
    if ((record.dwFanction & 0x80000) != 0) {
        return 1;
    }
    Compound rule(record.dwFanction);
    // With no elements the loop does not run and the answer is 0, unless 0x80000 has already
    // answered 1.
    const std::size_t n = std::min<std::size_t>(record.elements.size(), kEventElementLimit);
    for (std::size_t i = 0; i < n; ++i) {
        const int v = judge(record.elements[i]);
        if (v < 0) {
            return -1;
        }
        if (!rule.Take(v)) {
            break;
        }
    }
    return rule.result;
}

// Puts the tested unit on the place for the duration of a test.
class CStandIn {
public:
    // The place tests look for units in the place's slots, so an arriving unit must stand there
    // while they run. A unit already present is not added again, and added_ is set only when the
    // place accepts it, so the destructor never removes a unit that was there before.
    CStandIn(CSLGUnit* unit, CSLGPlace* place) : unit_(unit), place_(place) {
        if (unit && place && place->point && !IsPlaseInUnit(place, unit)) {
            added_ =
                (unit->IsEnemy() ? place->AddEnemyUnit(unit) : place->AddPlayerUnit(unit)) == S_OK;
        }
    }
    ~CStandIn() {
        if (added_) {
            place_->RemoveUnit(unit_);
        }
    }
    CStandIn(const CStandIn&) = delete;
    CStandIn& operator=(const CStandIn&) = delete;

private:
    CSLGUnit* unit_;
    CSLGPlace* place_;
    bool added_ = false;
};

}  // namespace

CSLGEventStack::~CSLGEventStack() {
    ClearAll();
}

// The low 16 bits choose the comparison and the lowest set bit among the six wins; 0x1 holds
// whatever the values are. With 0x10, an observed 5 against a reference of 3 gives 1. With none of
// the six bits set the answer is -1, after a report.
int CSLGEventStack::IsArrowCheck(std::uint32_t dwFanction, std::int64_t observed,
                                 std::int64_t reference) {
    const std::uint32_t arrow = dwFanction & 0xFFFF;
    if ((arrow & 0x1) != 0) {
        return 1;
    }
    if ((arrow & 0x2) != 0) {
        return observed < reference;
    }
    if ((arrow & 0x4) != 0) {
        return observed <= reference;
    }
    if ((arrow & 0x8) != 0) {
        return observed == reference;
    }
    if ((arrow & 0x10) != 0) {
        return observed >= reference;
    }
    if ((arrow & 0x20) != 0) {
        return observed > reference;
    }
    lib::Report(SRCLOC, ReportLevel::Error,
                text::Cp932("%s - 指定された条件ファンクションが不正です。 [dwArrow = %d]"),
                "CSLGEventStack::IsArrowCheck", static_cast<int>(arrow));
    return -1;
}

int CSLGEventStack::IsCompound(std::uint32_t dwFanction, std::int64_t reference, int count,
                               const std::int64_t* values) {
    // Checked before 0x80000, so an empty set of values is an error even for a rule that holds
    // without judging.
    if (count < 1 || !values) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - 渡された引数が不正です。[nValueCount:%d] / [lpValue:0x%08X]"),
                    "CSLGEventStack::IsCompound", count,
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(values)));
        return -1;
    }
    if ((dwFanction & 0x80000) != 0) {
        return 1;
    }
    Compound rule(dwFanction);
    // Compares each value and feeds the outcome to the compound rule. For values 40 and 70 against
    // 50, 0x20002 asks that all be lower and gives 0, while 0x40002 asks for one and stops at 40
    // with 1.
    for (int i = 0; i < count; ++i) {
        const int v = IsArrowCheck(dwFanction, values[i], reference);
        if (v < 0) {
            return -1;
        }
        if (!rule.Take(v)) {
            break;
        }
    }
    return rule.result;
}

int CSLGEventStack::ListOf(std::uint32_t kind) {
    // The index of a bit is the list's number, so this order must follow EList. The wait bit comes
    // first, which sends a record carrying it to the wait list whatever other list bits it has.
    static constexpr std::uint32_t bits[] = {eventbit::kWaitList,    eventbit::kITList,
                                             eventbit::kMoveList,    eventbit::kAfterBattleList,
                                             eventbit::kMoveEndList, eventbit::kLevelUpList};
    for (int i = 0; i < kListCount; ++i) {
        if ((kind & bits[i]) != 0) {
            return i;
        }
    }
    return -1;
}

// Validates the event, copies its operands and hands the record to PushStack. S_OK does not prove
// that an event was stored: one dropped because its unit or character does not exist also returns
// S_OK.
HRESULT CSLGEventStack::SLGEventStackRegistory(std::uint32_t kind, std::uint32_t dwFanction,
                                               SSLGEventFactor* primary, int elementCount,
                                               const SSLGEventFactor* elements, const char* label,
                                               const char* scenario) {
    if (!primary) {
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - CheckITEvent() の引数エラー。"), "CheckITEvent");
    }
    // A count from now becomes an absolute turn: with 12 total turns and a value of 3, the event
    // waits for 15. Setting 0x1 makes Test compare with totalTurnCount. The caller's own factor is
    // changed, so registering it again would add the turns again.
    if ((kind & 0x80) != 0) {
        kind |= 0x1;
        primary->value += SLGCtrl().totalTurnCount;
    }
    auto record = std::make_unique<SSLGEventStackInf>();
    record->kind = kind;
    record->dwFanction = dwFanction;
    // At least one compound bit and one comparison bit are required; without a comparison bit
    // every later test would end in an error.
    if ((dwFanction & 0xF0000) == 0) {
        return lib::ReportHr(
            E_INVALIDARG, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - 指定された複合条件が不正な値です。 ( dwFanction = 0x%08X )"),
            kRegistory, dwFanction >> 16);
    }
    if ((dwFanction & 0x3F) == 0) {
        return lib::ReportHr(
            E_INVALIDARG, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - 指定された不等号が不正な値です。 ( dwFanction = 0x%08X )"),
            kRegistory, dwFanction & 0xFFFF);
    }
    // 0x200000 skips the existence check, so an event may name units, characters or places that
    // are not on the map yet.
    const bool check = (kind & 0x200000) == 0;
    auto copy = [&](const SSLGEventFactor& from, SSLGEventFactor& to) {
        if (check) {
            const HRESULT hr = FactorCheck(from);
            if (hr != S_OK) {
                return hr;
            }
        }
        to = CopyFactor(from);
        return S_OK;
    };
    HRESULT hr = copy(*primary, record->primary);
    if (hr != S_OK) {
        return Failed(hr) ? lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                          text::Cp932("%s - 比較ファクタのコピーに失敗しました。"),
                                          kRegistory)
                          : S_OK;
    }
    // Registration keeps what a saved event can hold.
    const int kept = std::clamp(elementCount, 0, kEventElementLimit);
    // A null element array gives no elements, whatever count was passed.
    record->elements.resize(static_cast<std::size_t>(elements ? kept : 0));
    for (std::size_t i = 0; i < record->elements.size(); ++i) {
        hr = copy(elements[i], record->elements[i]);
        if (hr != S_OK) {
            return Failed(hr)
                       ? lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                       text::Cp932("%s - 要素ファクタのコピーに失敗しました。"),
                                       kRegistory)
                       : S_OK;
        }
    }
    CopyName(record->label, label);
    CopyName(record->scenario, scenario);
    return PushStack(std::move(record));
}

// Takes over the record, appends it to its list and joins it to the ring of its key. When no list
// fits, E_FAIL returns and the record is freed with its pointer.
HRESULT CSLGEventStack::PushStack(std::unique_ptr<SSLGEventStackInf> record) {
    const int list = ListOf(record->kind);
    if (list < 0) {
        return E_FAIL;
    }
    const std::string key = MakeKey(record->label, record->scenario);
    CopyName(record->key, key.c_str());
    SSLGEventStackInf* r = record.release();
    SSLGEventStackInf* last = &heads_[list];
    // Walks to the end so that events are tested, and later taken, in the order they were added.
    // The head is an empty record, so the first real one has a prev as well.
    while (last->next) {
        last = last->next;
    }
    last->next = r;
    r->prev = last;
    // The record owns its ring node, while map_ and the neighbours hold plain pointers to it; a
    // record must therefore be unmapped before it is deleted.
    r->chain = std::make_unique<CSLGEventStackChain>(r);
    auto found = map_.find(r->key);
    if (found != map_.end()) {
        // The key is already known, so the map keeps its entry and the new node joins that ring. A
        // waiting copy thus shares the ring of the event it came from.
        found->second->InsertRingNode(r->chain.get(), false);
    } else {
        map_.emplace(r->key, r->chain.get());
    }
    return S_OK;
}

// Copies the event instead of moving it, so the original stays in its list and can fire again at a
// later check. The operands are taken as they stand, without a new existence check or another
// addition of turns.
HRESULT CSLGEventStack::EventStackLink(const SSLGEventStackInf& record) {
    auto copy = std::make_unique<SSLGEventStackInf>();
    copy->kind = record.kind | eventbit::kWaitList;
    copy->dwFanction = record.dwFanction;
    copy->primary = record.primary;
    copy->elements = record.elements;
    std::memcpy(copy->label, record.label, sizeof copy->label);
    std::memcpy(copy->scenario, record.scenario, sizeof copy->scenario);
    return PushStack(std::move(copy));
}

void CSLGEventStack::Unmap(SSLGEventStackInf* record) {
    CSLGEventStackChain* node = record->chain.get();
    auto found = map_.find(record->key);
    // If the map points at this node, the entry moves to a neighbour or, for a lone node, is
    // erased. This must come before the node leaves the ring, because afterwards the neighbour
    // could no longer be reached.
    if (found != map_.end() && found->second == node) {
        if (node->IsLinked()) {
            found->second = static_cast<CSLGEventStackChain*>(node->NextInRing());
        } else {
            map_.erase(found);
        }
    }
    node->Unlink();
}

void CSLGEventStack::Free(SSLGEventStackInf* record) {
    // Goes first because deleting the record also destroys its ring node, and the map would be
    // left pointing at freed memory.
    Unmap(record);
    if (record->prev) {
        record->prev->next = record->next;
    }
    if (record->next) {
        record->next->prev = record->prev;
    }
    delete record;
}

void CSLGEventStack::FreeList(EList list, SSLGEventStackInf* from) {
    while (from) {
        // Read before the record is freed, since its links are gone afterwards.
        SSLGEventStackInf* next = from->next;
        Free(from);
        from = next;
    }
    (void)list;
}

HRESULT CSLGEventStack::DeleteKey(const std::string& key) {
    auto found = map_.find(key);
    if (found == map_.end()) {
        return S_OK;
    }
    // The records are collected first and freed after the walk; freeing them on the way would take
    // apart the ring being followed.
    std::vector<SSLGEventStackInf*> doomed;
    CChain* start = found->second;
    CChain* node = start;
    do {
        auto* r = static_cast<CSLGEventStackChain*>(node)->Record();
        // The current event is left out so that it stays valid while it is being carried out, even
        // when it deletes its own name. It remains until NextEventStack frees it.
        if (r != GetCurrentEvent()) {
            doomed.push_back(r);
        }
        node = node->NextInRing();
    } while (node != start);
    for (SSLGEventStackInf* r : doomed) {
        Free(r);
    }
    return S_OK;
}

HRESULT CSLGEventStack::DeleteByName(const char* label, const char* scenario) {
    return DeleteKey(MakeKey(label, scenario));
}

// Removes the other records that share the current event's key, such as the original that would
// fire again; the current record itself stays.
HRESULT CSLGEventStack::DeleteCurrent() {
    const SSLGEventStackInf* current = GetCurrentEvent();
    return current ? DeleteKey(current->key) : S_OK;
}

// Frees what waits behind the current event and the whole of the other lists. The current event
// stays, so its caller can go on using it.
void CSLGEventStack::ClearButCurrent() {
    if (SSLGEventStackInf* current = GetCurrentEvent()) {
        FreeList(kWait, current->next);
    }
    for (int list = kIT; list < kListCount; ++list) {
        FreeList(static_cast<EList>(list), heads_[list].next);
    }
}

void CSLGEventStack::ClearAll() {
    for (int list = 0; list < kListCount; ++list) {
        FreeList(static_cast<EList>(list), heads_[list].next);
    }
    // Each freed record has already taken itself out of the map; this leaves it empty for certain
    // before new events come in.
    map_.clear();
    battleUnits_[0] = battleUnits_[1] = nullptr;
}

// Call when the current event is finished: its record is freed and the one behind it takes its
// place. An empty wait list is no error.
HRESULT CSLGEventStack::NextEventStack() {
    if (SSLGEventStackInf* first = GetCurrentEvent()) {
        Free(first);
    }
    return S_OK;
}

int CSLGEventStack::Count(EList list) const {
    int n = 0;
    for (const SSLGEventStackInf* r = heads_[list].next; r; r = r->next) {
        ++n;
    }
    return n;
}

// Puts an enemy passed first into slot 1, so BattleResult can read slot 0 as the player's unit and
// slot 1 as the enemy's. Only the first unit's side is looked at.
void CSLGEventStack::SetBattleUnits(CSLGUnit* a, CSLGUnit* b) {
    const bool aEnemy = a && a->IsEnemy();
    battleUnits_[0] = aEnemy ? b : a;
    battleUnits_[1] = aEnemy ? a : b;
}

// Tests the records of one list and queues a copy of each that answers 1. An error ends the walk;
// errorStops and copyFailureStops decide whether the caller then gets -1 or still the count.
// Copies made before the error stay queued in both cases.
int CSLGEventStack::Walk(EList list, bool copyFailureStops, bool errorStops, CSLGUnit* unit,
                         CSLGPlace* place, int occupationResult) {
    // Lives until the method returns, so the unit stands on the place for each test of the walk
    // and leaves it on each way out.
    CStandIn standIn(unit, place);
    for (SSLGEventStackInf* r = heads_[list].next; r; r = r->next) {
        const int v = Test(list, *r, unit, place, occupationResult);
        if (v < 0) {
            if (errorStops) {
                return -1;
            }
            break;
        }
        if (v == 1 && Failed(EventStackLink(*r))) {
            if (copyFailureStops) {
                return -1;
            }
            break;
        }
    }
    // This is the full length of the wait list, not the number added now: with 2 waiting and 1 new
    // event the answer is 3.
    return Count(kWait);
}

int CSLGEventStack::CheckIT() {
    return Walk(kIT, true, true, nullptr, nullptr, 0);
}

int CSLGEventStack::CheckMove(CSLGUnit* unit, CSLGPlace* place) {
    return Walk(kMove, false, true, unit, place, 0);
}

// SetBattleUnits must come before each call, because the pair is forgotten afterwards. A failed
// test only ends the walk, so the answer is a count and never -1.
int CSLGEventStack::CheckAfterBattle(CSLGUnit* unit, CSLGPlace* place) {
    const int n = Walk(kAfterBattle, false, false, unit, place, 0);
    battleUnits_[0] = battleUnits_[1] = nullptr;
    return n;
}

int CSLGEventStack::CheckMoveEnd(CSLGUnit* unit, CSLGPlace* place, int occupationResult) {
    return Walk(kMoveEnd, false, true, unit, place, occupationResult);
}

int CSLGEventStack::CheckLevelUp() {
    return Walk(kLevelUp, true, true, nullptr, nullptr, 0);
}

// Gathers one kind of number from the elements and compares the whole set with the primary's
// value: HP percent, IP percent or GetParam5. A unit adds a value for each filled role, so under
// 0x20000 each of its characters must pass.
int CSLGEventStack::Values(const SSLGEventStackInf& record, bool hp, bool ip) {
    std::vector<std::int64_t> values;
    const std::size_t n = std::min<std::size_t>(record.elements.size(), kEventElementLimit);
    auto of = [&](CSLGCharacter* c) -> std::int64_t {
        if (!hp) {
            return c->GetParam5();
        }
        // No maximum: nothing is left of it.
        return c->GetMaxHp() == 0 ? 0 : static_cast<std::int64_t>(c->GetHp()) * 100 / c->GetMaxHp();
    };
    for (std::size_t i = 0; i < n; ++i) {
        const SSLGEventFactor& e = record.elements[i];
        CSLGUnit* unit = nullptr;
        if (IsUnitOp(e.flags)) {
            if (Failed(GetUnit(e, &unit))) {
                return -1;
            }
            // IP is measured against the IP of the place where the unit stands: 30 against 40
            // gives 75. A unit without a place adds nothing, and character operands are passed
            // over in this mode.
            if (ip) {
                const CSLGPlace* here = unit ? unit->GetPlace(kCurrent) : nullptr;
                if (here) {
                    values.push_back(static_cast<std::int64_t>(unit->GetIP()) * 100 /
                                     here->GetIP());
                }
                continue;
            }
            if (unit) {
                for (CSLGCharacter* c : unit->roles) {
                    if (c) {
                        values.push_back(of(c));
                    }
                }
            }
        } else if (IsCharaOp(e.flags) && !ip) {
            CSLGCharacter* c = nullptr;
            // An unknown name comes back as S_OK with null, so both are tested before the
            // character is used.
            if (Failed(GetCharacter(e, &c, nullptr)) || !c) {
                lib::Report(SRCLOC, ReportLevel::Error,
                            text::Cp932("%s - GetCharacter() の実行に失敗。"),
                            "CSLGEventStack::Values");
                return -1;
            }
            values.push_back(of(c));
        }
    }
    // With nothing gathered, a count of 0 goes in and IsCompound answers -1.
    return IsCompound(record.dwFanction, record.primary.value, static_cast<int>(values.size()),
                      values.empty() ? nullptr : values.data());
}

// Tells whether the event concerns this unit at this place. One operand that fits the unit or its
// side is enough, and if places are named, one of them must be this place. With the player side as
// primary and places A and B as elements, a player unit arriving at B matches.
int CSLGEventStack::ContactMatch(CSLGUnit* unit, CSLGPlace* place,
                                 const SSLGEventStackInf& record) {
    if (!unit) {
        return 0;
    }
    bool matched = false;
    bool hasPlaces = false;
    bool placeMatched = false;
    const std::size_t n = std::min<std::size_t>(record.elements.size(), kEventElementLimit);
    // Runs one step further than the element count because step 0 is the primary operand.
    for (std::size_t i = 0; i <= n; ++i) {
        const SSLGEventFactor& op = i == 0 ? record.primary : record.elements[i - 1];
        if (IsUnitOp(op.flags)) {
            CSLGUnit* u = nullptr;
            // A unit that cannot be found makes the event not apply, with answer 0, whereas a
            // missing place below is an error.
            if (Failed(GetUnit(op, &u)) || !u) {
                return 0;
            }
            matched = matched || u == unit;
        } else if (IsCharaOp(op.flags)) {
            CSLGCharacter* c = nullptr;
            CSLGUnit* u = nullptr;
            if (Failed(GetCharacter(op, &c, &u)) || !c) {
                return 0;
            }
            // The unit is not null here, so a character who stands in no unit cannot match by
            // accident.
            matched = matched || u == unit;
        } else if ((op.flags & eventbit::kPlayerSide) != 0) {
            matched = matched || !unit->IsEnemy();
        } else if ((op.flags & eventbit::kEnemySide) != 0) {
            matched = matched || unit->IsEnemy();
        } else if ((op.flags & eventbit::kPlaceByName) != 0) {
            hasPlaces = true;
            CSLGPlace* p = nullptr;
            if (Failed(GetPlace(op, &p))) {
                return -1;
            }
            placeMatched = placeMatched || p == place;
        }
    }
    return matched && (!hasPlaces || placeMatched) ? 1 : 0;
}

// Asks whether what the operand names is now at the place: a unit or a character's unit in its
// slots, some unit of a side, or the place itself. Here a failed lookup of a unit or character
// gives -1, unlike in ContactMatch.
int CSLGEventStack::Relation(const SSLGEventFactor& op, CSLGPlace* place) {
    if (IsUnitOp(op.flags)) {
        CSLGUnit* u = nullptr;
        if (Failed(GetUnit(op, &u))) {
            return -1;
        }
        return IsPlaseInUnit(place, u) ? 1 : 0;
    }
    if (IsCharaOp(op.flags)) {
        CSLGCharacter* c = nullptr;
        CSLGUnit* u = nullptr;
        if (Failed(GetCharacter(op, &c, &u))) {
            return -1;
        }
        return u && IsPlaseInUnit(place, u) ? 1 : 0;
    }
    if ((op.flags & eventbit::kPlayerSide) != 0) {
        return place && CSLGPlace::CountUnits(place->playerUnits) > 0 ? 1 : 0;
    }
    if ((op.flags & eventbit::kEnemySide) != 0) {
        return place && CSLGPlace::CountUnits(place->enemyUnits) > 0 ? 1 : 0;
    }
    if ((op.flags & eventbit::kPlaceByName) != 0) {
        CSLGPlace* p = nullptr;
        if (Failed(GetPlace(op, &p))) {
            return -1;
        }
        return p == place ? 1 : 0;
    }
    return 0;
}

// Three steps must hold in turn: the event concerns the moving unit, its primary operand is at the
// place, and the elements there satisfy the compound rule. For a primary unit X and an element
// naming party 2, X arriving where party 2 stands gives 1. The first step that does not give 1
// decides the answer.
int CSLGEventStack::ContactUnit(CSLGUnit* unit, CSLGPlace* place, const SSLGEventStackInf& record) {
    constexpr std::uint32_t kAllowed = 0x17E;
    const int match = ContactMatch(unit, place, record);
    if (match != 1) {
        return match;
    }
    const int primary = Relation(record.primary, place);
    if (primary != 1) {
        return primary;
    }
    if (record.elements.empty()) {
        return -1;
    }
    return OverElements(record, [&](const SSLGEventFactor& e) {
        // An element without one of the accepted flags counts as not present rather than as an
        // error.
        return (e.flags & kAllowed) != 0 ? Relation(e, place) : 0;
    });
}

// Holds when the primary names the winner and the elements, each asked whether it was beaten,
// satisfy the compound rule.
int CSLGEventStack::BattleResult(const SSLGEventStackInf& record) {
    CSLGUnit* player = battleUnits_[0];
    CSLGUnit* enemy = battleUnits_[1];
    if (!player && !enemy) {
        return 0;
    }
    // The enemy is looked at first, so if both units still have living characters, the enemy
    // counts as the survivor.
    CSLGUnit* survivor = HasLivingCharacter(enemy)    ? enemy
                         : HasLivingCharacter(player) ? player
                                                      : nullptr;
    if (!survivor) {
        return 0;
    }
    auto names = [](const SSLGEventFactor& op, CSLGUnit* u) {
        if ((op.flags & eventbit::kUnitByName) != 0) {
            return op.text == u->name;
        }
        if ((op.flags & eventbit::kUnitByParty) != 0) {
            return op.value == u->unitID;
        }
        // A character operand fits when one of the survivor's roles carries its name or number,
        // whether or not that character is still alive.
        return std::any_of(std::begin(u->roles), std::end(u->roles), [&](CSLGCharacter* c) {
            return c &&
                   ((op.flags & eventbit::kCharaByName) != 0 ? op.text == c->GetDisplayName()
                                                             : op.value == c->GetCharaNumber());
        });
    };
    if (!names(record.primary, survivor)) {
        return 0;
    }
    return OverElements(record, [&](const SSLGEventFactor& e) -> int {
        if ((e.flags & eventbit::kPlayerSide) != 0 || (e.flags & eventbit::kEnemySide) != 0) {
            CSLGUnit* u = (e.flags & eventbit::kPlayerSide) != 0 ? player : enemy;
            // A side with no unit in the battle counts as beaten, like one whose characters are
            // all at 0 HP.
            return !u || !HasLivingCharacter(u);
        }
        if (IsCharaOp(e.flags)) {
            CSLGCharacter* c = nullptr;
            // A character who cannot be found counts as beaten, and so does a missing unit below.
            return Failed(GetCharacter(e, &c, nullptr)) || !c || c->GetHp() < 1;
        }
        if (IsUnitOp(e.flags)) {
            CSLGUnit* u = nullptr;
            return Failed(GetUnit(e, &u)) || !u || !HasLivingCharacter(u);
        }
        return 0;
    });
}

// Picks the test for a record by its list and kind bits. Within a list the bits are tried in the
// order written and the first that is set decides, so a record with several of them is judged by
// one. The same bit can mean different things in different lists.
int CSLGEventStack::Test(EList list, SSLGEventStackInf& r, CSLGUnit* unit, CSLGPlace* place,
                         int occupationResult) {
    const CSLGCtrl& ctrl = SLGCtrl();
    const std::uint32_t k = r.kind;
    auto compare = [&](std::int64_t observed) {
        return IsArrowCheck(r.dwFanction, observed, r.primary.value);
    };
    switch (list) {
        case kIT:
            if ((k & 0x83) != 0) {
                // 0x1 compares the total turns, the other bits the turns of this mission. Relative
                // events were given 0x1 at registration and so use the total.
                return compare((k & 0x1) != 0 ? ctrl.totalTurnCount : ctrl.turnCount);
            }
            if ((k & 0x4) != 0) {
                return compare(ctrl.mana);
            }
            if ((k & 0x8) != 0) {
                return Values(r, false, false);
            }
            if ((k & 0x10) != 0) {
                return Values(r, false, true);
            }
            return 0;
        case kMove:
            return (k & 0x100) != 0 ? ContactUnit(unit, place, r) : 0;
        case kAfterBattle:
            if ((k & 0x100) != 0) {
                if ((!battleUnits_[0] && !battleUnits_[1]) || r.elements.empty()) {
                    return 0;
                }
                // Both units of the battle must fit the event. The second is asked only when the
                // first does, and otherwise the first answer, 0 or -1, is returned.
                const int a = ContactMatch(battleUnits_[0], place, r);
                return a == 1 ? ContactMatch(battleUnits_[1], place, r) : a;
            }
            if ((k & 0x1000) != 0) {
                return Values(r, true, false);
            }
            if ((k & 0x2000) != 0) {
                // Compares the number of enemy units still counted with the primary's value, so a
                // value of 0 with equality waits for the last one to go.
                return r.primary.flags > 1 ? 0 : compare(SLGUnitCtrl().CountEnemyUnits());
            }
            if ((k & 0x4000) != 0) {
                return r.primary.flags > 1 ? 0 : compare(ctrl.statCounterE);
            }
            if ((k & 0x8000) != 0) {
                return BattleResult(r);
            }
            return 0;
        case kMoveEnd:
            if ((k & 0x100) != 0) {
                return ContactUnit(unit, place, r);
            }
            if ((k & 0x1000000) != 0) {
                return OverElements(r, [&](const SSLGEventFactor& e) {
                    CSLGPlace* p = nullptr;
                    // For the place just entered the occupation result itself is the answer, and
                    // Walk queues the event only when that is 1. Other places give 0, and an
                    // unknown one ends the test with an error.
                    return Failed(GetPlace(e, &p)) ? -1 : p == place ? occupationResult : 0;
                });
            }
            if ((k & 0x2000000) != 0) {
                // SpendMana has no lower limit, so mana can fall below zero, and this kind fires
                // when it has.
                return ctrl.mana < 0 ? 1 : 0;
            }
            return 0;
        case kLevelUp: {
            if (!IsCharaOp(r.primary.flags)) {
                return 0;
            }
            CSLGCharacter* c = nullptr;
            if (Failed(GetCharacter(r.primary, &c, nullptr))) {
                return -1;
            }
            // levelUp_ must be set before CheckLevelUp runs. The null test keeps an unknown name
            // from matching while no character is set.
            return c && c == levelUp_ ? 1 : 0;
        }
        default:
            // The wait list comes here: its records have already held once and are not tested
            // again.
            return 0;
    }
}

}  // namespace talvenia::game::slg
