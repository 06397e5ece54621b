/*
 * Loads the skin definition and its picture sets in a worker job, keeps them in one shared state
 * and answers lookups from it. StartWindowSkinInit queues the job; its Run loads the definition
 * first, because that names the picture sets, then one image list per set, and sets the ready flag
 * last. The lookups do not test that flag, so callers check AreWindowSkinsReady before using them.
 * ReleaseWindowSkins empties the state again.
 */
#include "engine/advwindow/WindowSkins.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/graphics/Graphics.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/deffile/DefFile.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "lib/thread/ThreadJob.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::engine::AdvWindow {

namespace {

struct SWindowSkins {
    CSkinDatabase database;
    // Entry i belongs to picture-set name i; published by the job before
    // the pictures load.
    std::unique_ptr<CSkinImageList[]> lists;
    std::uint32_t listCount = 0;
    std::atomic<bool> ready{false};
};

// Built on first use and shared by the job and the lookups.
SWindowSkins& Skins() {
    static SWindowSkins skins;
    return skins;
}

HRESULT LoadDefinitionFile(const char* path, bool binary) {
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    std::uint64_t size = 0;
    if (Succeeded(hr))
        hr = file.GetSize(&size);
    // The limit is tested on the 64-bit size, before it is narrowed to 32 bits for Load.
    if (Succeeded(hr) && size > lib::kDefMaxFileSize)
        hr = HR_DAMAGED_DATA;
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return Skins().database.Load(file.GetHandle(), static_cast<std::uint32_t>(size), binary);
}

// "<data folder>skin" with ".def" or ".bin", else the archive's member.
HRESULT LoadDefinition() {
    char base[260];
    std::snprintf(base, sizeof base, "%s%s", HdDataFolder(), "skin");
    char path[300];
    int binary = 0;
    HRESULT hr = FindDefinitionFile(path, sizeof path, base, &binary);
    if (Succeeded(hr))
        return LoadDefinitionFile(path, binary != 0);
    // Only a missing file leads on to the archive. Any other error ends the load, and so does a
    // file that is found but fails to load, so the archive never hides a broken local file.
    if (hr != HR_FILE_NOT_FOUND)
        return ReportFailedCall(SRCLOC, hr);
    CArchiveReader member;
    int fromArchive = 0;
    if (Failed(hr = OpenArchiveMember(&member, kSkinArchive, kSkinDefinitionMember, &fromArchive)))
        return ReportFailedCall(SRCLOC, hr);
    std::uint32_t size = 0;
    hr = member.GetSize(&size);
    // The member is always loaded with the binary flag off, unlike a file, where
    // FindDefinitionFile decides. It must stay open until Load returns.
    if (Succeeded(hr))
        hr = Skins().database.Load(member.GetHandle(), size, false);
    (void)member.Close();  // a reader's close does not fail
    return Failed(hr) ? ReportMemberFailure(SRCLOC, hr, kSkinArchive, kSkinDefinitionMember) : hr;
}

// The user pointer must be the job's atomic cancel flag, as LoadImageSet passes it.
int IsCancelled(void* user) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// The set's name is also its member name in the archive, and its index picks the list to fill, so
// Run must have stored the lists before this call.
HRESULT LoadImageSet(std::uint32_t index, std::atomic<bool>* cancel) {
    const char* name = Skins().database.GetImageSetName(index);
    if (name == nullptr)
        return E_FAIL;
    CArchiveReader member;
    int fromArchive = 0;
    HRESULT hr = OpenArchiveMember(&member, kSkinArchive, name, &fromArchive);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = Skins().lists[index].Load(&g_Graphics, &member, name, IsCancelled, cancel);
    (void)member.Close();  // a reader's close does not fail
    // A cancelled load is passed on without a report, so that Run can tell it from a failure.
    return Failed(hr) && hr != HR_CANCELLED ? ReportMemberFailure(SRCLOC, hr, kSkinArchive, name)
                                            : hr;
}

}  // namespace

// A cancelled or failed run returns without setting ready, and leaves what it has loaded so far in
// the shared state.
std::uint32_t CThreadJob_WindowSkinInit::Run(IThreadJobHandlerInterface* handler) {
    const auto cancelled = [&] {
        // Either source stops the job. LoadImageSet is given only cancel_, so a request seen only
        // through the handler takes effect between two sets.
        if (!handler->IsCancelRequested() && !cancel_)
            return false;
        TraceLocation(SRCLOC, "%s : cancel\n", "");
        return true;
    };
    const auto failed = [&](HRESULT hr) {
        handler->SetResultCode(hr);
        return WorkerResult::Failed;
    };
    if (cancelled())
        return WorkerResult::Cancelled;
    if (const HRESULT hr = LoadDefinition(); Failed(hr))
        return failed(ReportFailedCall(SRCLOC, hr));
    if (cancelled())
        return WorkerResult::Cancelled;
    SWindowSkins& skins = Skins();
    const auto n = static_cast<std::uint32_t>(skins.database.GetImageSetCount());
    // A definition that names no picture set counts as damaged.
    if (n == 0)
        return failed(ReportErrorHr(SRCLOC, HR_DAMAGED_DATA));
    std::unique_ptr<CSkinImageList[]> lists(new (std::nothrow) CSkinImageList[n]);
    if (!lists)
        return failed(ReportErrorHr(SRCLOC, E_OUTOFMEMORY));
    skins.lists = std::move(lists);
    skins.listCount = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (cancelled())
            return WorkerResult::Cancelled;
        const HRESULT hr = LoadImageSet(i, &cancel_);
        if (hr == HR_CANCELLED) {
            TraceLocation(SRCLOC, "%s : cancel\n", "");
            return WorkerResult::Cancelled;
        }
        if (Failed(hr))
            return failed(ReportFailedCall(SRCLOC, hr));
    }
    // Reached only when every set has loaded, so ready stands for the definition and all its
    // pictures.
    handler->Lock();
    skins.ready = true;
    handler->Unlock();
    return WorkerResult::Done;
}

CSkinDatabase& GetSkinDatabase() {
    return Skins().database;
}

bool AreWindowSkinsReady() {
    return Skins().ready;
}

HRESULT StartWindowSkinInit(std::uint32_t* jobId) {
    if (jobId == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // When the skins are already loaded no job is made and *jobId is left as it was, so the caller
    // must not rely on it then.
    if (Skins().ready)
        return S_OK;
    auto* job = new (std::nothrow) CThreadJob_WindowSkinInit;
    if (job == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // A job that could not be queued still belongs to this function and is deleted here; after
    // success it is left to the queue.
    if (Failed(AddJobChecked(jobId, job, kSkinJobBoostMs))) {
        delete job;
        return ReportErrorHr(SRCLOC, E_FAIL);
    }
    return S_OK;
}

// Destroys the image lists, so pointers from GetSkinImageList end here. It takes no lock and must
// not run while the job is loading.
void ReleaseWindowSkins() {
    SWindowSkins& skins = Skins();
    skins.database.Clear();
    skins.lists.reset();
    skins.listCount = 0;
    skins.ready = false;
}

// An unknown name is reported and gives null.
const CSkinInfo* FindWindowSkin(const char* name) {
    CSkinData* skin = nullptr;
    if (Skins().database.FindSkin(name, &skin) < 0)
        return ReportAndReturn<const CSkinInfo*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    return skin;
}

// An unknown name is reported too, but the negative index is still returned, so the caller must
// test for it.
std::int32_t FindWindowSkinIndex(const char* name) {
    const std::int32_t index = Skins().database.FindSkin(name);
    if (index < 0)
        Report(SRCLOC, ReportLevel::Error, "error");
    return index;
}

CSkinImageList* GetSkinImageList(const char* imageSet) {
    SWindowSkins& skins = Skins();
    const std::int32_t index = skins.database.FindImageSet(imageSet);
    // The sign is tested before the cast to unsigned. The lists can be absent although the name is
    // known, since the definition loads before they are made. A list returned while the job still
    // runs may not have its pictures yet.
    if (index < 0 || !skins.lists || static_cast<std::uint32_t>(index) >= skins.listCount)
        return ReportAndReturn<CSkinImageList*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    return &skins.lists[index];
}

}  // namespace talvenia::engine::AdvWindow
