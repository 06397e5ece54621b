/*
 * Loads PNG members of archives into textures through the application's worker and follows each
 * load until its picture can be used. Add and AddByName build a request with an empty system
 * texture, LoadAll opens its member and queues a decode job, and Poll reads the job's state on the
 * main thread, closes the member and makes or refreshes the video copy. The jobs write through
 * plain pointers into the requests, so Release and Drop cancel before they free anything. The
 * texture helpers at the top work on a single entry and need no list.
 */
#include "engine/picture/MulTextureLoader.h"

#include <algorithm>
#include <new>

#include "engine/graphics/Graphics.h"
#include "engine/picture/PngSetJob.h"
#include "lib/archive/ArchiveMember.h"
#include "engine/task/TaskServices.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kBoostMs = 1000;

// The reader object stays, so this can run more than once on a request: Poll closes a finished one
// here, and again through CancelAll when the whole list is through.
void CloseReader(SKelTextureRequest& r) {
    if (r.reader)
        (void)r.reader->Close();  // a member only read: closing cannot lose data
    r.file.Reset();
}

}  // namespace

// The system texture stays attached after the copy, and also when the update fails;
// KelReleaseTextureEntry detaches it.
HRESULT KelUploadTexture(CVTexture* video, CSTexture* system) {
    if (!video || !system)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = video->AttachSystemTexture(system); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = video->UpdateFromSystemTexture(true); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// 300 x 200 gives 512, 32768 x 1 gives 32768 and 32769 x 1 gives 0. The range is tested before the
// cast, which would turn a negative size into a huge one.
std::uint32_t KelTextureSide(std::int32_t width, std::int32_t height) {
    constexpr std::int32_t kWidest = 32768;
    if (width <= 0 || height <= 0 || width > kWidest || height > kWidest)
        return 0;
    return NextPowerOfTwo(static_cast<std::uint32_t>(std::max(width, height)));
}

HRESULT KelCreateSystemTexture(CSTexture* system, std::int32_t width, std::int32_t height,
                               gpu::Format format) {
    const std::uint32_t side = KelTextureSide(width, height);
    // A side of 0 is KelTextureSide's refusal of the size, so it is treated as a bad argument and
    // not passed on.
    if (!system || side == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = system->CreateSystemTexture(&g_Graphics, side, format); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// The entry's video slot must be empty: the new pointer replaces the old one without freeing it.
// On a failure the slot keeps what it had.
HRESULT KelCreateVideoTexture(SKelTextureEntry* entry, std::int32_t width, std::int32_t height,
                              gpu::Format format, const char* name) {
    const std::uint32_t side = KelTextureSide(width, height);
    if (!entry || side == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    CVTexture* video = nullptr;
    if (const HRESULT hr = g_Graphics.CreateTexture(
            &video, side, 1, static_cast<std::int32_t>(format), false, name ? name : "");
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    entry->video = video;
    return S_OK;
}

HRESULT KelCreateVideoTextureFor(SKelTextureEntry* entry, CSTexture* system, const char* name) {
    if (!entry || !system)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // A side that is already a power of two comes through KelTextureSide unchanged, 512 as 512, so
    // both textures match for the copy. If the copy fails, the new video texture stays in the
    // entry and is freed with it.
    const auto side = static_cast<std::int32_t>(system->GetSize());
    if (const HRESULT hr = KelCreateVideoTexture(entry, side, side, system->GetFormat(), name);
        Failed(hr))
        return hr;
    return KelUploadTexture(entry->video, system);
}

void KelReleaseTextureEntry(SKelTextureEntry* entry) {
    if (!entry)
        return;
    if (entry->video) {
        // Detached first, so the video texture no longer refers to the system texture deleted
        // below. Clearing the entry afterwards makes a second call do nothing.
        entry->video->DetachSystemTexture();
        g_Graphics.DeleteTexture(entry->video);
    }
    delete entry->system;
    *entry = SKelTextureEntry{};
}

// Inside a destructor the call cannot reach an override in a derived class. A class that overrides
// Release to free more has to call it from its own destructor.
CKelTextureRequestList::~CKelTextureRequestList() {
    CKelTextureRequestList::Release();
}

// archive must not be null, as it goes straight into a string; both Add methods check it first.
// *out is untouched unless the request is complete. The system texture is a plain pointer that the
// request does not free by itself, so whoever drops the request must release its entry.
HRESULT KelNewTextureRequest(std::unique_ptr<SKelTextureRequest>* out, const char* archive,
                             bool upload) {
    auto r = std::unique_ptr<SKelTextureRequest>(new (std::nothrow) SKelTextureRequest);
    if (r)
        r->entry.system = new (std::nothrow) CSTexture;
    if (!r || !r->entry.system)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    r->upload = upload;
    r->path = archive;
    *out = std::move(r);
    return S_OK;
}

HRESULT CVoskMulTextureLoader::Add(const char* archive, std::int32_t member, bool upload) {
    if (!archive)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::unique_ptr<SKelTextureRequest> r;
    if (const HRESULT hr = KelNewTextureRequest(&r, archive, upload); Failed(hr))
        return hr;
    r->reader = std::make_unique<CArchiveReader>();
    // A negative number leads to the open by name, with an empty name. memberName stays empty for
    // such a request, so LoadAll repeats the same open.
    const HRESULT opened =
        member < 0 ? OpenArchiveMember(r->reader.get(), archive, "", nullptr)
                   : OpenArchiveMemberByIndex(r->reader.get(), archive,
                                              static_cast<std::uint32_t>(member), nullptr);
    if (Failed(opened)) {
        // The unique_ptr frees the request but not the textures in its entry.
        KelReleaseTextureEntry(&r->entry);
        return opened;
    }
    (void)r->reader->Close();  // only a check: LoadAll opens it again
    r->member = member;
    requests_.push_back(std::move(r));
    return S_OK;
}

HRESULT CVoskMulTextureLoader::AddByName(const char* archive, const char* member, bool upload) {
    if (!archive || !member)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::unique_ptr<SKelTextureRequest> r;
    if (const HRESULT hr = KelNewTextureRequest(&r, archive, upload); Failed(hr))
        return hr;
    // member keeps its default of -1, which makes LoadAll open by name and lets FindByName match
    // the request.
    r->memberName = member;
    requests_.push_back(std::move(r));
    return S_OK;
}

HRESULT CVoskMulTextureLoader::LoadAll() {
    HRESULT last = S_OK;
    for (const auto& owned : requests_) {
        SKelTextureRequest& r = *owned;
        // The mark stays set after the job has ended, so LoadAll can be called again after further
        // requests were added and starts just the new ones.
        if (r.queued)
            continue;
        r.queued = true;
        r.reader = std::make_unique<CArchiveReader>();
        const HRESULT opened =
            r.member < 0
                ? OpenArchiveMember(r.reader.get(), r.path.c_str(), r.memberName.c_str(), nullptr)
                : OpenArchiveMemberByIndex(r.reader.get(), r.path.c_str(),
                                           static_cast<std::uint32_t>(r.member), nullptr);
        if (Failed(opened)) {
            // The open's own code: a failure must never read as success.
            Release();
            // Release has destroyed the request r refers to and cancelled the jobs queued before
            // it, so from here on just the local code may be used.
            ReportHResultError(SRCLOC, opened);
            return opened;
        }
        // With nothing new to start, the result stays S_OK; otherwise it is the success code of
        // the last open.
        last = opened;
        // The member's name, for the report of damaged content.
        if (r.memberName.empty() && r.member >= 0 &&
            Failed(GetArchiveMemberName(&r.memberName, r.path.c_str(),
                                        static_cast<std::uint32_t>(r.member))))
            r.memberName = std::to_string(r.member);
        auto job = std::make_unique<CThreadJob_LoadPngSetForSTexture>();
        // As a signed number this is -1, the mark for no job, so an id left unset would not look
        // like a real one.
        std::uint32_t id = 0xFFFFFFFFu;
        // The job keeps pointers to the entry's texture and size. They stay valid when the list
        // grows, because the vector holds pointers to the requests and not the requests
        // themselves. The reader is left open until the job has ended.
        if (Failed(job->AddHandle(r.reader->GetHandle(), r.entry.system, &r.entry.size, true,
                                  r.path.c_str(), r.memberName.c_str())) ||
            Failed(AddJobChecked(&id, job.get(), kBoostMs))) {
            Release();
            return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
        }
        (void)job.release();  // the worker's queue owns it now
        r.jobId = static_cast<std::int32_t>(id);
    }
    return last;
}

// Handles each job's end once: jobId goes back to -1 as soon as a final state is seen, and later
// calls pass over the request.
int CKelTextureRequestList::Poll() {
    int result = 1;
    CThreadWorker* worker = GetAppWorker();
    for (const auto& owned : requests_) {
        SKelTextureRequest& r = *owned;
        // Not started, cancelled or already handled. Such a request does not hold the result at 0.
        if (r.jobId < 0)
            continue;
        std::uint32_t state = WorkerResult::Pending;
        HRESULT code = S_OK;
        // Without a worker the answer is NotStarted, which falls into the still-loading case
        // below, so a list with open job ids gives 0.
        const std::uint32_t asked =
            worker ? worker->GetJobResult(static_cast<std::uint32_t>(r.jobId), &state, &code)
                   : WorkerResult::NotStarted;
        if (asked == WorkerResult::NotListed) {
            // Gone from the worker: nothing writes the texture any more.
            r.jobId = -1;
            CloseReader(r);
            continue;
        }
        if (asked != WorkerResult::Done || state == WorkerResult::Pending) {
            // Unanswered counts as running: the job may still be writing.
            result = 0;
            continue;
        }
        r.jobId = -1;
        CloseReader(r);
        // A picture that failed to decode is damaged installed data (the
        // job named it): the run's exit error, not a screen without it.
        if (state == WorkerResult::Failed)
            TaskAppHooks().ReportFatalHr(SRCLOC, Failed(code) ? code : HR_DAMAGED_DATA);
        // A failed or cancelled picture ends here with done still false, which is how a caller
        // tells it from a loaded one.
        if (state != WorkerResult::Done)
            continue;
        // Set before the upload: it speaks for the decoded system texture and stays true when the
        // video copy fails.
        r.done = true;
        if (!r.upload)
            continue;
        // The job has ended, so the system texture's side and format may be read now. A video
        // texture already in the slot is refilled and not replaced.
        const HRESULT hr = r.entry.video
                               ? KelUploadTexture(r.entry.video, r.entry.system)
                               : KelCreateVideoTextureFor(&r.entry, r.entry.system, "UnKnown");
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    // No job id is left at this point, so this takes nothing from the worker and just closes
    // members that are still open.
    if (result == 1)
        CancelAll();
    return result;
}

void KelReleaseTextureRequest(SKelTextureRequest* request) {
    if (!request)
        return;
    // The system texture freed here is the one a job writes into, which is why the job has to be
    // cancelled beforehand.
    KelReleaseTextureEntry(&request->entry);
    request->file.Reset();
    CloseReader(*request);
    request->reader.reset();
}

// queued is left set, so a later LoadAll does not start a cancelled request again. A request
// without a job still gets its member closed.
void CKelTextureRequestList::Cancel(SKelTextureRequest& r) {
    CThreadWorker* worker = GetAppWorker();
    if (r.jobId >= 0 && worker) {
        // An id the worker no longer lists is no error here.
        (void)worker->RemoveJob(static_cast<std::uint32_t>(r.jobId), 0);
        (void)worker->Resume();  // answers the pause count left
    }
    r.jobId = -1;
    CloseReader(r);
}

void CKelTextureRequestList::CancelAll() {
    for (const auto& owned : requests_)
        Cancel(*owned);
}

// Every job is cancelled before the first texture goes. The textures are freed ahead of the clear,
// because destroying a request does not free them.
void CKelTextureRequestList::Release() {
    CancelAll();
    for (const auto& owned : requests_)
        KelReleaseTextureRequest(owned.get());
    requests_.clear();
    status_ = 0;
}

SKelTextureRequest* CVoskMulTextureLoader::FindByName(const char* archive, const char* member) {
    if (!archive || !member)
        return nullptr;
    // The member test matters because LoadAll also fills in memberName for requests made by
    // number. Those are found through Find and not here.
    for (const auto& r : requests_)
        if (r->member < 0 && r->path == archive && r->memberName == member)
            return r.get();
    return nullptr;
}

SKelTextureRequest* CVoskMulTextureLoader::Find(const char* archive, std::int32_t member) {
    if (!archive || member < 0)
        return nullptr;
    // Negative numbers were refused above, so a request made by name, whose member is -1, cannot
    // match.
    for (const auto& r : requests_)
        if (r->member == member && r->path == archive)
            return r.get();
    return nullptr;
}

void CVoskMulTextureLoader::Remove(const char* archive, const char* member) {
    // A null or unknown pair finds nothing, and Drop ignores a null request.
    Drop(FindByName(archive, member));
}

void CKelTextureRequestList::Drop(SKelTextureRequest* r) {
    if (!r)
        return;
    Cancel(*r);
    KelReleaseTextureRequest(r);
    // Compared by address, so a second request for the same archive and member stays in the list.
    // This destroys the request, and r must not be used afterwards.
    std::erase_if(requests_, [r](const auto& owned) { return owned.get() == r; });
}

}  // namespace talvenia::engine
