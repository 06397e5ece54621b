#pragma once
// The story events of the strategy map: conditions registered by scripts on
// five lists tested at fixed moments of play, and the wait list of fired
// copies that the map hands to the story one by one.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/container/Chain.h"

namespace talvenia::game::slg {

class CSLGCharacter;
class CSLGPlace;
class CSLGUnit;

namespace eventbit {
constexpr std::uint32_t kNumber = 0x1;
constexpr std::uint32_t kUnitByName = 0x2;
constexpr std::uint32_t kUnitByParty = 0x4;
constexpr std::uint32_t kCharaByName = 0x8;
constexpr std::uint32_t kCharaByNumber = 0x10;
constexpr std::uint32_t kPlayerSide = 0x20;
constexpr std::uint32_t kEnemySide = 0x40;
constexpr std::uint32_t kPlaceByName = 0x100;
constexpr std::uint32_t kTextKinds = 0x10A;

constexpr std::uint32_t kWaitList = 0x80000000u;
constexpr std::uint32_t kITList = 0x10000;
constexpr std::uint32_t kMoveList = 0x20000;
constexpr std::uint32_t kAfterBattleList = 0x80000;
constexpr std::uint32_t kMoveEndList = 0x100000;
constexpr std::uint32_t kLevelUpList = 0x200000;
}  // namespace eventbit

constexpr int kEventElementLimit = 16;

struct SSLGEventFactor {
    std::uint32_t flags = 0;
    std::int32_t value = 0;  // a text kind: the text's length
    std::string text;
};

struct SSLGEventStackInf;

class CSLGEventStackChain : public lib::CChain {
public:
    explicit CSLGEventStackChain(SSLGEventStackInf* record)
        : CChain(reinterpret_cast<std::uintptr_t>(record)) {}
    SSLGEventStackInf* Record() const { return reinterpret_cast<SSLGEventStackInf*>(Value()); }
};

struct SSLGEventStackInf {
    char key[128] = {};
    std::uint32_t kind = 0;
    std::uint32_t dwFanction = 0;
    SSLGEventFactor primary;
    std::vector<SSLGEventFactor> elements;
    char label[64] = {};
    char scenario[64] = {};
    SSLGEventStackInf* next = nullptr;
    SSLGEventStackInf* prev = nullptr;
    std::unique_ptr<CSLGEventStackChain> chain;
};

class CSLGEventStack {
public:
    enum EList { kWait, kIT, kMove, kAfterBattle, kMoveEnd, kLevelUp, kListCount };

    CSLGEventStack() = default;
    ~CSLGEventStack();
    CSLGEventStack(const CSLGEventStack&) = delete;
    CSLGEventStack& operator=(const CSLGEventStack&) = delete;

    // 0 also when an operand names a unit or character that does not exist
    // (the event is dropped). The primary operand's value may be changed (a
    // relative turn threshold).
    HRESULT SLGEventStackRegistory(std::uint32_t kind, std::uint32_t dwFanction,
                                   SSLGEventFactor* primary, int elementCount,
                                   const SSLGEventFactor* elements, const char* label,
                                   const char* scenario);
    HRESULT DeleteByName(const char* label, const char* scenario);
    HRESULT DeleteCurrent();
    void ClearButCurrent();
    void ClearAll();

    // Each gives the wait-list count afterwards, or -1 after an error.
    int CheckIT();
    int CheckMove(CSLGUnit* unit, CSLGPlace* place);
    int CheckAfterBattle(CSLGUnit* unit, CSLGPlace* place);
    int CheckMoveEnd(CSLGUnit* unit, CSLGPlace* place, int occupationResult = 0);
    int CheckLevelUp();
    void SetBattleUnits(CSLGUnit* a, CSLGUnit* b);
    void SetLevelUpCharacter(CSLGCharacter* character) { levelUp_ = character; }

    // A record rebuilt from a save: onto the list its kind names and into
    // the key map; a kind naming no list is E_FAIL.
    HRESULT PushLoaded(std::unique_ptr<SSLGEventStackInf> record) {
        return PushStack(std::move(record));
    }

    SSLGEventStackInf* GetCurrentEvent() const { return heads_[kWait].next; }
    HRESULT NextEventStack();
    int Count(EList list) const;
    SSLGEventStackInf* First(EList list) const { return heads_[list].next; }
    std::size_t KeyCount() const { return map_.size(); }

    // Comparison bits of the low half: 1 holds, 0 not, -1 no comparison.
    static int IsArrowCheck(std::uint32_t dwFanction, std::int64_t observed,
                            std::int64_t reference);
    static int IsCompound(std::uint32_t dwFanction, std::int64_t reference, int count,
                          const std::int64_t* values);

private:
    static int ListOf(std::uint32_t kind);
    HRESULT PushStack(std::unique_ptr<SSLGEventStackInf> record);
    HRESULT EventStackLink(const SSLGEventStackInf& record);
    void Unmap(SSLGEventStackInf* record);
    void Free(SSLGEventStackInf* record);
    void FreeList(EList list, SSLGEventStackInf* from);
    HRESULT DeleteKey(const std::string& key);

    int Walk(EList list, bool copyFailureStops, bool errorStops, CSLGUnit* unit, CSLGPlace* place,
             int occupationResult);
    int Test(EList list, SSLGEventStackInf& record, CSLGUnit* unit, CSLGPlace* place,
             int occupationResult);
    int ContactMatch(CSLGUnit* unit, CSLGPlace* place, const SSLGEventStackInf& record);
    int ContactUnit(CSLGUnit* unit, CSLGPlace* place, const SSLGEventStackInf& record);
    int Relation(const SSLGEventFactor& op, CSLGPlace* place);
    int BattleResult(const SSLGEventStackInf& record);
    int Values(const SSLGEventStackInf& record, bool hp, bool ip);

    SSLGEventStackInf heads_[kListCount];
    CSLGUnit* battleUnits_[2] = {};
    CSLGCharacter* levelUp_ = nullptr;
    std::map<std::string, CSLGEventStackChain*> map_;
};

CSLGEventStack& SLGEventStack();

}  // namespace talvenia::game::slg
