#pragma once
// Prefetch of the control files and pictures of the actions queued behind
// the one playing: the loader owns one entry per prefetch (a scratch player
// the control file is read into, and the worker job that loads its
// pictures); each queued action remembers the jobs started for it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/eso/EsoPlay.h"
#include "lib/base/HResult.h"

namespace talvenia::game::battle {

struct SBattleAnimeAction;

// What the loader needs of the animation control: the control-file read
// (with its one fallback) and the choice of the action's compositions.
class IBattleAnimCacheOwner {
public:
    virtual ~IBattleAnimCacheOwner() = default;
    virtual HRESULT ReadControlFileInto(const char* path, engine::CTestESOPlay* play) = 0;
    virtual HRESULT ResolveComposition(const SBattleAnimeAction& action,
                                       engine::CTestESOPlay* play) = 0;
};

struct SBattleAnimCacheEntry {
    SBattleAnimCacheEntry();
    ~SBattleAnimCacheEntry();
    SBattleAnimCacheEntry(const SBattleAnimCacheEntry&) = delete;
    SBattleAnimCacheEntry& operator=(const SBattleAnimCacheEntry&) = delete;

    std::string name;  // at most 259 bytes
    std::uint32_t jobId = 0;
    std::unique_ptr<engine::CTestESOPlay> play;
};

class CBattleAnimCacheLoader {
public:
    CBattleAnimCacheLoader() = default;
    virtual ~CBattleAnimCacheLoader();
    CBattleAnimCacheLoader(const CBattleAnimCacheLoader&) = delete;
    CBattleAnimCacheLoader& operator=(const CBattleAnimCacheLoader&) = delete;

    void SetOwner(IBattleAnimCacheOwner* owner) { owner_ = owner; }
    HRESULT Load(const char* name, std::int32_t fighterKey, const SBattleAnimeAction* action,
                 std::uint32_t* jobId);
    bool IsPending(std::uint32_t jobId) const;
    // 0 without an entry, 1 while its job runs, else the job's result (the
    // entry gone).
    HRESULT Check(std::uint32_t jobId, bool wait);
    HRESULT Release(std::uint32_t jobId);
    void ReleaseAll();
    std::size_t EntryCount() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<SBattleAnimCacheEntry>>::iterator Find(std::uint32_t jobId);
    std::vector<std::unique_ptr<SBattleAnimCacheEntry>> entries_;
    IBattleAnimCacheOwner* owner_ = nullptr;
};

class CBattleAnimCacheForSequence {
public:
    CBattleAnimCacheForSequence() = default;
    virtual ~CBattleAnimCacheForSequence();
    CBattleAnimCacheForSequence(const CBattleAnimCacheForSequence&) = delete;
    CBattleAnimCacheForSequence& operator=(const CBattleAnimCacheForSequence&) = delete;

    HRESULT SetLoader(CBattleAnimCacheLoader* loader);
    HRESULT Add(const char* name, std::int32_t fighterKey, const SBattleAnimeAction* action);
    // 1 while a remembered job still runs, 0 when all have finished.
    HRESULT Poll(bool wait);
    HRESULT ReleaseAll();
    void Detach();
    const std::vector<std::uint32_t>& JobIds() const { return jobIds_; }

private:
    std::vector<std::uint32_t> jobIds_;
    CBattleAnimCacheLoader* loader_ = nullptr;
};

}  // namespace talvenia::game::battle
