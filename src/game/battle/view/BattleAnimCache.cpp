/*
 * Loads the control file and pictures of an action ahead of its play and tracks them by the id of
 * their texture job. A sequence cache has the loader do the work, keeps the id it gets back, and
 * its Poll asks the loader until the entry is gone, then forgets the id. The loader needs an owner
 * before Load and has to outlive the sequence caches attached to it, since they keep a bare
 * pointer and call through it when they are destroyed.
 */
#include "game/battle/view/BattleAnimCache.h"

#include <algorithm>
#include <new>

#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game::battle {

namespace {

constexpr std::size_t kNameLimit = 259;

}  // namespace

SBattleAnimCacheEntry::SBattleAnimCacheEntry() : play(engine::CTestESOPlay::ConstructBody()) {}

SBattleAnimCacheEntry::~SBattleAnimCacheEntry() {
    // The pool's objects the scratch player took go back with it.
    if (play)
        play->StopAndRelease();
}

CBattleAnimCacheLoader::~CBattleAnimCacheLoader() {
    ReleaseAll();
}

std::vector<std::unique_ptr<SBattleAnimCacheEntry>>::iterator CBattleAnimCacheLoader::Find(
    std::uint32_t jobId) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [jobId](const auto& e) { return e->jobId == jobId; });
}

HRESULT CBattleAnimCacheLoader::Load(const char* name, std::int32_t fighterKey,
                                     const SBattleAnimeAction* action, std::uint32_t* jobId) {
    if (name == nullptr || jobId == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (owner_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, HR_NOT_READY);
    // Held locally until the push below, so a failure on the way destroys the entry, whose
    // destructor stops and releases the scratch player.
    std::unique_ptr<SBattleAnimCacheEntry> e(new (std::nothrow) SBattleAnimCacheEntry);
    if (!e || !e->play)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    e->play->Setup();
    e->play->textureTag = fighterKey;
    if (const HRESULT hr = owner_->ReadControlFileInto(name, e->play.get()); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (action != nullptr) {
        if (const HRESULT hr = owner_->ResolveComposition(*action, e->play.get()); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
    }
    std::uint32_t id = 0;
    if (const HRESULT hr = e->play->LoadCompositionTextures(false, false, true, &id); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // The copy stops at the limit: a name of 300 bytes keeps its first 259.
    e->name.assign(name, std::min(kNameLimit, std::char_traits<char>::length(name)));
    e->jobId = id;
    entries_.push_back(std::move(e));
    *jobId = id;
    return S_OK;
}

bool CBattleAnimCacheLoader::IsPending(std::uint32_t jobId) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [jobId](const auto& e) { return e->jobId == jobId; });
}

HRESULT CBattleAnimCacheLoader::Check(std::uint32_t jobId, bool wait) {
    const auto it = Find(jobId);
    if (it == entries_.end())
        return S_OK;
    if (wait) {
        lib::CThreadWorker* worker = lib::GetAppWorker();
        if (worker == nullptr || worker->WaitJob(jobId) != 0)
            return lib::ReportFailedCall(SRCLOC, E_FAIL);  // the entry stays
    }
    const HRESULT hr = (*it)->play->WaitTextureJob(jobId);
    if (hr == S_FALSE)
        return S_FALSE;  // still running
    if (Failed(hr))
        lib::ReportHResultError(SRCLOC, hr);
    // The entry goes whether the job succeeded or failed, so a failure is handed out once and a
    // second Check of the same id gives S_OK.
    entries_.erase(it);
    return hr;
}

HRESULT CBattleAnimCacheLoader::Release(std::uint32_t jobId) {
    const auto it = Find(jobId);
    if (it == entries_.end())
        return S_OK;
    // The job goes before the pictures it fills.
    (*it)->play->ReleaseTextureJob(jobId);
    entries_.erase(it);
    return S_OK;
}

void CBattleAnimCacheLoader::ReleaseAll() {
    // Each pass erases one entry, found by id from the front, so the loop ends even if two entries
    // had the same id.
    while (!entries_.empty())
        (void)Release(entries_.back()->jobId);
}

CBattleAnimCacheForSequence::~CBattleAnimCacheForSequence() {
    Detach();
}

// The remembered jobs belong to the old loader and are released through it before the pointer
// changes. Setting the same loader again therefore drops its jobs too.
HRESULT CBattleAnimCacheForSequence::SetLoader(CBattleAnimCacheLoader* loader) {
    if (loader == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    (void)ReleaseAll();  // a failure is reported inside
    loader_ = loader;
    return S_OK;
}

HRESULT CBattleAnimCacheForSequence::Add(const char* name, std::int32_t fighterKey,
                                         const SBattleAnimeAction* action) {
    if (name == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (loader_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, HR_NOT_READY);
    std::uint32_t id = 0;
    if (const HRESULT hr = loader_->Load(name, fighterKey, action, &id); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    jobIds_.push_back(id);
    return S_OK;
}

// Walks the remembered ids and drops those with no entry left or with a finished job. A failed
// check returns at once with the id still listed: if the job itself failed its entry is gone and
// the next Poll drops the id, and if only the wait failed the entry is there to be tried again.
HRESULT CBattleAnimCacheForSequence::Poll(bool wait) {
    if (loader_ == nullptr)
        return S_OK;
    bool running = false;
    for (auto it = jobIds_.begin(); it != jobIds_.end();) {
        if (!loader_->IsPending(*it)) {
            it = jobIds_.erase(it);
            continue;
        }
        const HRESULT hr = loader_->Check(*it, wait);
        if (Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        if (hr == S_FALSE) {
            running = true;
            ++it;
        } else {
            it = jobIds_.erase(it);
        }
    }
    return running ? S_FALSE : S_OK;
}

HRESULT CBattleAnimCacheForSequence::ReleaseAll() {
    if (loader_ != nullptr)
        for (const std::uint32_t id : jobIds_)
            if (const HRESULT hr = loader_->Release(id); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
    jobIds_.clear();
    return S_OK;
}

// The release goes through loader_, so the pointer is cleared after it. A second call finds no ids
// and no loader and does nothing.
void CBattleAnimCacheForSequence::Detach() {
    (void)ReleaseAll();
    loader_ = nullptr;
}

}  // namespace talvenia::game::battle
