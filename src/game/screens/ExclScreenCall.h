#pragma once
// The request with which the strategy map, a battle or the story opens the
// status and party screens: which screen, which characters, which tabs are
// allowed. It belongs to the caller and must stay valid until the manager
// has sent its last message (4110); the screens change its status, code,
// parameter and current index while they run.
#include <cstdint>
#include <vector>

#include "game/data/CharaInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game {

// Request codes: the six screens, then closing.
enum ExclScreenCode : std::int32_t {
    kExclStatus = 0,
    kExclSkillShow = 1,
    kExclProfile = 2,
    kExclSorvane = 3,
    kExclPartyEdit = 4,
    kExclSkillSwap = 5,
    kExclClose = 6,
    kExclNoExit = -2,  // exit target: none (the back tab leaves nothing)
};

// Request status.
enum ExclRequestStatus : std::int32_t {
    kExclIdle = 0,
    kExclSwitch = 1,
    kExclEnded = 2,
    kExclPartyOpened = 4,
};

struct SExclCharaEntry {
    CCharaInfo* chara = nullptr;  // not owned
    std::uint32_t flag = 0;
};

using ExclSkillChangeFunc = void (*)(std::uintptr_t context, std::int32_t row, std::int32_t column);

// What a request copied from another takes: every word, or only the
// selection (current index, parameter, flags) when the copier sets the
// rest itself.
enum class ExclCopyWords { kAll, kSelection };
// How the copy takes the characters: each entry as it stands, or each
// character anew with flag 1 (so kept only where selectable), empty
// entries left out.
enum class ExclCopyCharas { kAsTheyStand, kSelectable };

class CExclScreenCall {
public:
    CExclScreenCall() { Init(); }
    virtual ~CExclScreenCall() { Reset(); }
    CExclScreenCall(const CExclScreenCall&) = delete;
    CExclScreenCall& operator=(const CExclScreenCall&) = delete;

    // All words 0, exit target 6, list empty.
    void Init();
    void Reset() {
        ClearList();
        Init();
    }
    void ClearList() { list_.clear(); }
    // Reset, then from's characters and words; the first failed push is
    // returned. A request copied onto itself stays as it is.
    HRESULT CopyFrom(const CExclScreenCall& from, ExclCopyWords words, ExclCopyCharas charas);

    // Appends {chara, flag} when the character's flag word A has bit 0, else
    // {chara, 0}.
    HRESULT PushChara(CCharaInfo* chara, std::uint32_t flag);
    // The strategy map's characters whose god beast (number 1 to 15) can take
    // in the sorvane, filtered by mask bit (character number - 1); a
    // character whose number has no bit is taken only by the mask -1. With
    // one or more: flags 29, code 1, parameter 0, value = sorvane, and 1.
    std::int32_t PushByClassMask(std::int32_t sorvane, std::uint32_t mask);
    std::int32_t CountByClassMask(std::int32_t sorvane, std::uint32_t mask) const;
    // Every party character standing at place and taken by the mask (the
    // same bit rule), flag 1; with one or more: flags 29, code 1, parameter
    // 0, map value = place, and true.
    bool PushByCharaMask(void* place, std::uint32_t mask);

    // Entry i; the last one past the end; {null, 0} for an empty list or
    // a negative i.
    SExclCharaEntry GetEntry(std::int32_t i) const;
    CCharaInfo* GetChara(std::int32_t i) const { return GetEntry(i).chara; }
    CCharaInfo* GetCurrentChara() const { return GetChara(currentIndex); }
    std::int32_t IndexOfChara(const CCharaInfo* chara) const;
    std::uint32_t TestFlags(std::uint32_t mask) const { return flags & mask; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(list_.size()); }

    std::int32_t code = 0;
    std::uint32_t flags = 0;  // bits 0-5 disable tab i; 64 hide reserves; 128 limit skills
    std::int32_t param = 0;   // selected slot of the left panel's row
    std::int32_t currentIndex = 0;
    std::int32_t status = 0;
    std::int32_t exitTarget = kExclClose;
    std::int32_t value = 0;    // a sorvane number, 1-based
    void* mapValue = nullptr;  // a strategy-map place, not owned
    ExclSkillChangeFunc skillChange = nullptr;
    std::uintptr_t skillContext = 0;

private:
    std::vector<SExclCharaEntry> list_;
};

inline HRESULT CExclScreenCall::CopyFrom(const CExclScreenCall& from, ExclCopyWords words,
                                         ExclCopyCharas charas) {
    if (&from == this)
        return S_OK;
    Reset();
    HRESULT result = S_OK;
    for (const SExclCharaEntry& entry : from.list_) {
        HRESULT hr = S_OK;
        if (charas == ExclCopyCharas::kAsTheyStand)
            hr = PushChara(entry.chara, entry.flag);
        else if (entry.chara != nullptr)
            hr = PushChara(entry.chara, 1);
        if (Failed(hr) && !Failed(result))
            result = hr;
    }
    currentIndex = from.currentIndex;
    param = from.param;
    flags = from.flags;
    if (words == ExclCopyWords::kAll) {
        code = from.code;
        status = from.status;
        exitTarget = from.exitTarget;
        value = from.value;
        mapValue = from.mapValue;
        skillChange = from.skillChange;
        skillContext = from.skillContext;
    }
    return result;
}

// Whether bit (number - 1) of mask takes the character; numbers outside
// 1-32 have no bit and are taken only by the mask -1.
bool ExclMaskTakes(std::uint32_t mask, std::uint32_t number);

}  // namespace talvenia::game
