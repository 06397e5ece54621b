/*
 * Pictures pass through two stages here: each entry's picture is first decoded into a system
 * texture, then copied into a video texture that the renderer can use. Entries are created by
 * Startup or SetupFromTable, loaded by LoadTexture at once or by LoadTextureAS as worker jobs,
 * uploaded by UpdateAll and given to the table by BindToTable, in that order. An entry's jobId
 * ties the stages together: from 0 up, a job may still be writing into the entry, so it must not
 * be changed or freed. IsLoadingFinished has to be polled after LoadTextureAS, because it is what
 * clears ended jobs and closes their files. ReleaseAll undoes everything and returns the list to
 * its state before Startup.
 */
#include "engine/render3d/TextureList.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "engine/render3d/RenderTables.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "lib/thread/ThreadJob.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/os/LastError.h"

namespace talvenia::engine {

namespace {

// The file name and extension of a path.
std::string NamePart(const char* path) {
    // Either kind of slash splits the path and the last one wins: "data/bg\sky.4ag" gives
    // "sky.4ag". A null path gives an empty string, since std::string cannot be built from null.
    std::string s = path != nullptr ? path : "";
    const std::size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// A picture whose content fails: its archive and member named (damaged
// installed data), then the run's fatal error.
HRESULT ContentFailure(const CSourceLocation& where, HRESULT hr, const STexture& e) {
    // A job that failed without a code still failed: never a success.
    if (Succeeded(hr))
        hr = E_FAIL;
    // An entry read from a plain file has no archive to name, so only the fatal error below is
    // raised for it.
    if (!e.archive.empty())
        hr = lib::ReportMemberFailure(where, hr, e.archive.c_str(), e.member.c_str());
    (void)FatalHr(where, hr, nullptr);
    // The code may have been replaced on the way, so callers return this value and not the one
    // they passed in.
    return hr;
}

// The exit error of a picture file that cannot be opened.
constexpr std::uint32_t kExitFileOpen = 6;

}  // namespace

// Chosen anew at each call. Video textures are deleted through whatever object this gives at that
// moment, so SetGraphics belongs before the first UpdateTexture, not between creating and
// deleting.
CGraphics* CTalveniaTextureList::Graphics() const {
    return graphics_ != nullptr ? graphics_ : &g_Graphics;
}

// Needed because jobs may still hold pointers into the entries; freeing the vector alone would
// leave them writing to freed memory.
CTalveniaTextureList::~CTalveniaTextureList() {
    ReleaseAll();
}

// Discards whatever the list held and makes count vacant entries. A count of 0 still marks the
// list as started.
HRESULT CTalveniaTextureList::Startup(std::uint32_t count) {
    ReleaseAll();
    // Set after ReleaseAll, which clears it.
    started_ = true;
    // Each entry has its own allocation, so its address stays the same while the vector grows;
    // jobs are later given pointers to the system texture and size of an entry.
    for (std::uint32_t i = 0; i < count; ++i)
        entries_.push_back(std::make_unique<STexture>());
    return S_OK;
}

// Makes one entry for each element of the table, with equal indexes. A null or empty table leaves
// the list not started, and SetTextureParam then answers HR_NOT_READY. The table is only pointed
// to, so it must outlive its use here.
HRESULT CTalveniaTextureList::SetupFromTable(CRenderTextureTable* table) {
    ReleaseAll();
    if (table == nullptr || table->Count() == 0)
        return S_OK;
    const std::uint32_t n = static_cast<std::uint32_t>(table->Count());
    if (const HRESULT hr = Startup(n); Failed(hr))
        return hr;
    // Kept only now because Startup runs ReleaseAll, which sets table_ to null.
    table_ = table;
    for (std::uint32_t i = 0; i < n; ++i) {
        SRenderTextureRef* ref = table->SelectIndex(i);
        // An alias lends its picture but not its name. If "b" is an alias of "a" and "a" uses
        // picture 4, the entry "b" also loads picture 4, into a texture of its own, and is bound
        // as "b". One step of aliasing is followed.
        const SRenderTextureRef* source = ref->alias != nullptr ? ref->alias : ref;
        const HRESULT hr =
            SetTextureParam(i, static_cast<std::int32_t>(source->pictureIndex), ref->name.c_str());
        if (Failed(hr))
            return hr;
        // The table's previous texture is dropped at once; the name has none until BindToTable
        // supplies the new one.
        ref->texture.reset();
    }
    return S_OK;
}

// Assigns a picture and a name to an entry and gives it a new system texture, so a picture loaded
// before is discarded. A video texture the entry already has is not touched.
HRESULT CTalveniaTextureList::SetTextureParam(std::uint32_t index, std::int32_t pictureIndex,
                                              const char* name) {
    static constexpr const char* kWhere = "CTalveniaTextureList::SetTextureParam";
    if (!started_)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error,
                        "%s - [%2d] FAILED. Don't Call \"Startup()\" Function. (CODE:0x%08X)",
                        kWhere, index, static_cast<unsigned>(HR_NOT_READY));
    if (index >= entries_.size())
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        "%s - [%2d] FAILED. Invalid Argument. Index of The Element Is Exceeded. "
                        "(make : %d, arg : %d) (CODE:0x%08X)",
                        kWhere, index, Count(), index, static_cast<unsigned>(E_INVALIDARG));
    STexture& e = *entries_[index];
    // The running job writes through the entry's system texture, which the assignment below would
    // free under it.
    if (e.jobId >= 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                        "%s - [%2d] FAILED. This Texture Does The Loading Waiting. (CODE:0x%08X)",
                        kWhere, index, static_cast<unsigned>(E_FAIL));
    e.pictureIndex = pictureIndex;
    e.jobId = -1;
    // A null name keeps the former one. Longer names are cut to 127 bytes plus the terminator, and
    // BindToTable looks the table up by the cut name.
    if (name != nullptr)
        std::snprintf(e.name, sizeof(e.name), "%s", name);
    e.system = std::make_unique<CSTexture>();
    return S_OK;
}

// Loads in the calling thread, beginning at the first entry not yet loaded, so repeated calls with
// a small count work through the list bit by bit. With 5 entries of which 0 and 1 are loaded, a
// count of 2 loads entries 2 and 3; a count of 0 or 10 loads 2 to 4.
HRESULT CTalveniaTextureList::LoadTexture(const char* archive, const char* container,
                                          std::uint32_t count) {
    static constexpr const char* kWhere = "CTalveniaTextureList::LoadTexture";
    if (container == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        "%s - FAILED (CODE:0x%08X) lpsz4agFileName = 0x00000000", kWhere,
                        static_cast<unsigned>(E_INVALIDARG));
    if (entries_.empty())
        return S_OK;
    std::uint32_t first = 0;
    while (first < Count() && entries_[first]->pictureIndex >= 0 && entries_[first]->Loaded())
        ++first;
    // Everything is loaded, or the search stopped at a vacant entry. Both end the call with
    // success and without opening a file.
    if (first >= Count() || entries_[first]->pictureIndex < 0)
        return S_OK;
    // Compared by subtraction, so that a huge count cannot overflow first + count.
    if (count == 0 || count > Count() - first)
        count = Count() - first;
    // Only the bare file name is used to look in the archive; folders in the container path matter
    // just for a plain file.
    const std::string member = NamePart(container);
    lib::CArchiveReader reader;
    os::ScopedHandle plain;
    os::FileHandle h = os::kInvalidFile;
    if (archive != nullptr) {
        int fromArchive = 0;
        const HRESULT hr = lib::OpenArchiveMember(&reader, NamePart(archive).c_str(),
                                                  member.c_str(), &fromArchive);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s - File Open Error. (CODE:0x%08X) (%s:%s)",
                   kWhere, static_cast<unsigned>(hr), archive, container);
            (void)FatalHr(SRCLOC, hr, nullptr);
            return hr;
        }
        // The handle is borrowed: reader, or plain in the other branch, owns it and has to live
        // until the loop is done.
        h = reader.GetHandle();
    } else {
        plain.Reset(os::CreateFile(container, os::kAccessRead, os::kShareRead,
                                   os::FileDisposition::OpenExisting));
        if (plain.Get() == os::kInvalidFile) {
            const HRESULT hr = HResultFromWin32(os::GetLastError());
            Report(hr, SRCLOC, ReportLevel::Error, "%s - File Open Error. (CODE:0x%08X) (%s)",
                   kWhere, static_cast<unsigned>(hr), container);
            TaskAppHooks().SetExitError(SRCLOC, kExitFileOpen);
            return hr;
        }
        h = plain.Get();
    }
    // The container need not begin at offset 0 when it lies inside an archive, so the position the
    // open left is taken as its beginning.
    std::uint64_t start = 0;
    if (!os::GetFilePointer(h, &start))
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        "%s - SetFilePointer( hFile, 0, NULL, FILE_CURRENT ) == FAILED "
                        "(CODE:0x%08X)",
                        kWhere, static_cast<unsigned>(E_INVALIDARG));
    for (std::uint32_t i = first; i < first + count; ++i) {
        STexture& e = *entries_[i];
        // Reading a picture moves the file position, and the picture index counts from the start
        // of the container, so every round goes back there first.
        if (!os::SetFilePointer(h, static_cast<std::int64_t>(start), os::kSeekBegin, nullptr))
            return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                            "%s - SetFilePointer( hFile, %d, NULL, FILE_BEGIN ) == FAILED "
                            "(CODE:0x%08X)",
                            kWhere, static_cast<int>(start), static_cast<unsigned>(E_INVALIDARG));
        if (e.pictureIndex < 0 || e.Loaded())
            continue;
        // Recorded before the load, because ContentFailure takes both names from the entry.
        e.archive = archive != nullptr ? NamePart(archive) : std::string();
        e.member = member;
        const HRESULT hr =
            Load4agImage(e.system.get(), &e.size, h, static_cast<std::uint32_t>(e.pictureIndex),
                         true, 0, 0, 0, member.c_str(), nullptr, 0);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   "%s - [%2d] FAILED. (CODE:0x%08X) %s (IDX:%2d) (%s)", kWhere, i,
                   static_cast<unsigned>(hr), e.name, e.pictureIndex, member.c_str());
            // The first bad picture ends the call. Entries loaded before it keep their textures,
            // and the remaining ones are not tried.
            return ContentFailure(SRCLOC, hr, e);
        }
    }
    return S_OK;
}

// Queues one worker job for each entry that has a picture and is not loaded, and returns before
// they are done. The archive is opened here only to learn which file to read and at what offset;
// the jobs then read through handles of their own. The first failure stops the queueing, but jobs
// already queued stay and are still polled.
HRESULT CTalveniaTextureList::LoadTextureAS(const char* archive, const char* container) {
    static constexpr const char* kWhere = "CTalveniaTextureList::LoadTextureAS";
    if (container == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        "%s - FAILED (CODE:0x%08X) lpsz4agFileName = 0x00000000", kWhere,
                        static_cast<unsigned>(E_INVALIDARG));
    if (entries_.empty())
        return S_OK;
    const std::string member = NamePart(container);
    std::string path = container;
    std::uint64_t start = 0;
    if (archive != nullptr) {
        lib::CArchiveReader reader;
        int fromArchive = 0;
        const std::string archiveName = NamePart(archive);
        const HRESULT hr =
            lib::OpenArchiveMember(&reader, archiveName.c_str(), member.c_str(), &fromArchive);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s - File Open Error. (CODE:0x%08X) (%s:%s)",
                   kWhere, static_cast<unsigned>(hr), archive, container);
            return hr;
        }
        start = reader.GetStart();
        HRESULT where = S_OK;
        // The member was found inside the archive: the jobs open the archive file itself and start
        // at the member's offset. Otherwise the member is a file of its own, read from offset 0.
        if (fromArchive != 0) {
            where = lib::ResolveDataPath(&path, lib::HdDataFolder(), archiveName.c_str());
        } else {
            char loose[1024];
            where = lib::BuildLooseMemberPath(loose, sizeof(loose), lib::HdDataFolder(),
                                              archiveName.c_str(), member.c_str());
            path = loose;
            start = 0;
        }
        if (Failed(where))
            return where;
    }
    CThreadWorker* worker = lib::GetAppWorker();
    // Without a worker (a program that runs none, a test) the pictures load at once.
    if (worker == nullptr)
        return LoadTexture(archive, container, 0);
    // Remembered so that a pause made by someone else is not ended at the bottom; only the pause
    // made here is taken back.
    const bool wasPaused = worker->IsPaused();
    if (!wasPaused)
        (void)worker->Pause();  // a started worker always pauses
    // From here on errors leave the loop with break and not with return, since a return would skip
    // the Resume and leave the worker paused.
    HRESULT result = S_OK;
    for (std::uint32_t i = 0; i < Count(); ++i) {
        STexture& e = *entries_[i];
        // Opened once per entry: jobs sharing one handle would also share its file position and
        // disturb each other's reads.
        os::ScopedHandle h(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                          os::FileDisposition::OpenExisting));
        if (h.Get() == os::kInvalidFile) {
            result = HResultFromWin32(os::GetLastError());
            Report(result, SRCLOC, ReportLevel::Error, "%s - File Open Error. (CODE:0x%08X) (%s)",
                   kWhere, static_cast<unsigned>(result), path.c_str());
            TaskAppHooks().SetExitError(SRCLOC, kExitFileOpen);
            break;
        }
        if (!os::SetFilePointer(h.Get(), static_cast<std::int64_t>(start), os::kSeekBegin,
                                nullptr)) {
            result = E_INVALIDARG;
            Report(result, SRCLOC, ReportLevel::Error,
                   "%s - SetFilePointer( hFile, %d, 0, FILE_BEGIN ). (CODE:0x%08X) (%s)", kWhere,
                   static_cast<int>(start), static_cast<unsigned>(result), path.c_str());
            (void)FatalHr(SRCLOC, result, nullptr);
            break;
        }
        if (e.pictureIndex < 0 || e.Loaded())
            continue;  // the handle closes here
        e.archive = archive != nullptr ? NamePart(archive) : std::string();
        e.member = member;
        std::uint32_t id = 0;
        // The job receives plain pointers to the system texture and the size, and the handle
        // itself. The entry must therefore stay in place until the job has ended or ReleaseAll has
        // removed it.
        const HRESULT hr = Load4agAsync(e.system.get(), &e.size, h.Get(),
                                        static_cast<std::uint32_t>(e.pictureIndex), true, 0, 0, 0,
                                        member.c_str(), nullptr, 0, &id, kPictureJobBoostMs);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   "%s - [%2d] FAILED. (CODE:0x%08X) %s (Idx:%d) (%s)", kWhere, i,
                   static_cast<unsigned>(hr), e.name, e.pictureIndex, member.c_str());
            result = ContentFailure(SRCLOC, hr, e);
            break;
        }
        // From now on the entry counts as busy: SetTextureParam refuses it and GetTexture gives
        // null.
        e.jobId = static_cast<std::int32_t>(id);
        // The file has to stay open as long as the job reads. Without this move the handle would
        // close at the end of the round.
        e.jobFile = std::move(h);
    }
    if (!wasPaused)
        (void)worker->Resume();  // the pause above
    return result;
}

// Polls the jobs and tells whether every entry is loaded or vacant. An entry whose job is found
// ended is only released in this poll and counted in the next: with 2 of 3 entries loaded and the
// third just ended, the answer is false now and true next time. An empty list is finished at once.
// False with *error at S_OK means not ready yet, so callers must look at both.
bool CTalveniaTextureList::IsLoadingFinished(HRESULT* error) {
    static constexpr const char* kWhere = "CTalveniaTextureList::IsLoadingFinished";
    if (error != nullptr)
        *error = S_OK;
    std::uint32_t finished = 0;
    CThreadWorker* worker = lib::GetAppWorker();
    for (std::uint32_t i = 0; i < Count(); ++i) {
        STexture& e = *entries_[i];
        if (e.jobId >= 0) {
            std::uint32_t state = WorkerResult::Pending;
            HRESULT code = S_OK;
            // Without a worker no job can be known any more, so the entry is treated like one
            // whose job has left the worker's list.
            const std::uint32_t asked =
                worker != nullptr
                    ? worker->GetJobResult(static_cast<std::uint32_t>(e.jobId), &state, &code)
                    : WorkerResult::NotListed;
            // Still waiting or running: the id and the open file must stay.
            if (asked == WorkerResult::Done && state == WorkerResult::Pending)
                continue;
            // A cancelled load is no failure: *error stays S_OK, and UpdateAll and BindToTable
            // answer HR_NOT_READY.
            if (asked == WorkerResult::Done && state == WorkerResult::Cancelled) {
                Report(SRCLOC, ReportLevel::Information, "%s - Load Cancel. (Result2:0x%08X) (%s)",
                       kWhere, static_cast<unsigned>(code), e.name);
                return false;
            }
            if (asked == WorkerResult::Done && state == WorkerResult::Failed) {
                Report(code, SRCLOC, ReportLevel::Error,
                       "%s - Handler Error. (Result1:0x%08X) (Result2:0x%08X) (%s)", kWhere, state,
                       static_cast<unsigned>(code), e.name);
                // The worker's code may not be a failure code although the job failed;
                // ContentFailure turns it into one, so that callers testing *error notice.
                code = ContentFailure(SRCLOC, code, e);
                if (error != nullptr)
                    *error = code;
                return false;
            }
            // These answers tell nothing about the job, so its id and file are kept and the
            // question is put again at the next poll.
            if (asked == WorkerResult::SystemError || asked == WorkerResult::NullResult ||
                asked == WorkerResult::OnWorkerThread) {
                Report(SRCLOC, ReportLevel::Error, "%s - GetResult() Error. (CODE:0x%08X) (%s)",
                       kWhere, asked, e.name);
                continue;
            }
            // Ended, or no longer known: the entry is counted at the next poll.
            e.jobId = -1;
            e.jobFile.Reset();
            continue;
        }
        // An entry that has a picture but neither a job nor a texture is not counted, which keeps
        // the result false until it is loaded.
        if (e.Loaded() || e.pictureIndex < 0)
            ++finished;
    }
    return finished == Count();
}

// Brings the video texture of one entry up to date with its system texture, creating, replacing or
// restoring it as needed. An index out of range or an entry not loaded yet is passed over with
// S_OK, so success does not mean that GetTexture has something to give.
HRESULT CTalveniaTextureList::UpdateTexture(std::uint32_t index) {
    static constexpr const char* kWhere = "CTalveniaTextureList::UpdateTexture";
    if (index >= Count())
        return S_OK;
    STexture& e = *entries_[index];
    if (!e.Loaded())
        return S_OK;
    const std::uint32_t size = e.system->GetSize();
    // A video texture is made for one size. If a newly loaded picture has another, the old texture
    // is detached and deleted, and the block below makes a new one.
    if (e.video != nullptr && e.video->GetSize() != size) {
        e.video->DetachSystemTexture();
        (void)Graphics()->DeleteTexture(e.video);  // a texture it made
        e.video = nullptr;
    }
    // Reached on the first upload and after a change of size. A texture that is kept stays
    // attached from before.
    if (e.video == nullptr) {
        HRESULT hr = Graphics()->CreateTexture(&e.video, size, Graphics()->GetTextureLevels(), 0,
                                               false, e.name);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   "%s - [%2d] Create Texture FAILED. (CODE:0x%08X) (size : %d px) (%s)", kWhere,
                   index, static_cast<unsigned>(hr), size, e.name);
            (void)FatalHr(SRCLOC, hr, nullptr);
            // Whatever the failed call left in the pointer, null is what the other methods take as
            // "no video texture".
            e.video = nullptr;
            return hr;
        }
        hr = e.video->AttachSystemTexture(e.system.get());
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   "%s - [%2d] Attach Texture FAILED. (CODE:0x%08X) (size : %d px) (%s)", kWhere,
                   index, static_cast<unsigned>(hr), size, e.name);
            (void)FatalHr(SRCLOC, hr, nullptr);
            return hr;
        }
    }
    // A texture given up by SurrenderOne or on request must get its video memory back before
    // pixels can be copied into it.
    if (e.video->IsTemporarilyReleased()) {
        const HRESULT hr = e.video->Restore();
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   "%s - [%2d] SurrenderRestore FAILED. (CODE:0x%08X) (%s)", kWhere, index,
                   static_cast<unsigned>(hr), e.name);
            (void)FatalHr(SRCLOC, hr, nullptr);
            return hr;
        }
    }
    const HRESULT hr = e.video->UpdateFromSystemTexture(true);
    if (Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s - [%2d] Update FAILED. (CODE:0x%08X) (%s)",
               kWhere, index, static_cast<unsigned>(hr), e.name);
        (void)FatalHr(SRCLOC, hr, nullptr);
    }
    return hr;
}

// Uploads every entry, but only when all loading is over. While jobs run it returns HR_NOT_READY,
// so it can be called repeatedly until it succeeds.
HRESULT CTalveniaTextureList::UpdateAll() {
    if (entries_.empty())
        return S_OK;
    HRESULT error = S_OK;
    if (!IsLoadingFinished(&error))
        return Failed(error) ? error : HR_NOT_READY;
    // Stops at the first failure. The exact code has already been reported by UpdateTexture, and
    // the caller gets a plain E_FAIL.
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (Failed(UpdateTexture(i)))
            return E_FAIL;
    return S_OK;
}

// Hands the video textures to the table by entry name. It belongs after UpdateAll: an entry
// without a video texture binds an empty pointer and so clears its name in the table. A list not
// set up from a table has nothing to do.
HRESULT CTalveniaTextureList::BindToTable() {
    if (table_ == nullptr)
        return S_OK;
    HRESULT error = S_OK;
    if (!IsLoadingFinished(&error))
        return Failed(error) ? error : HR_NOT_READY;
    for (const auto& e : entries_)
        (void)table_->SetTexture(
            e->name, e->video != nullptr ? e->video->GetD3DTexturePtr() : gpu::TexturePtr{});
    return S_OK;
}

// Gives null for a bad index, for an entry whose job has not been seen to end, and before the
// first upload. The pointer goes stale when the video textures are released or UpdateTexture
// replaces one of another size, so it should not be kept across those calls.
CVTexture* CTalveniaTextureList::GetTexture(std::uint32_t index) const {
    if (index >= Count() || entries_[index]->jobId >= 0)
        return nullptr;
    return entries_[index]->video;
}

// Gives up the texture's memory but keeps the CVTexture and its link to the system texture; the
// next UpdateTexture restores and refills it.
void CTalveniaTextureList::SurrenderOne(std::uint32_t index) {
    if (index < Count() && entries_[index]->video != nullptr)
        (void)entries_[index]->video->TemporaryRelease();  // released or not, the entry stays
}

// Counts the entries that have a video texture, whether or not the release worked.
// RequestSurrenderAll counts accepted requests only: with 3 textures of which one refuses, this
// gives 3 and the other 2.
std::uint32_t CTalveniaTextureList::SurrenderAll() {
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (entries_[i]->video != nullptr) {
            SurrenderOne(i);
            ++n;
        }
    return n;
}

std::uint32_t CTalveniaTextureList::RequestSurrenderAll() {
    std::uint32_t n = 0;
    for (const auto& e : entries_)
        if (e->video != nullptr && Succeeded(e->video->RequestTemporaryRelease()))
            ++n;
    return n;
}

// Deletes the video textures and returns how many there were. The system textures stay, so
// UpdateAll followed by BindToTable can rebuild everything without reading files again.
std::uint32_t CTalveniaTextureList::ReleaseVideoTextures() {
    std::uint32_t n = 0;
    for (const auto& e : entries_) {
        if (e->video == nullptr)
            continue;
        e->video->DetachSystemTexture();
        (void)Graphics()->DeleteTexture(e->video);  // one it made
        e->video = nullptr;
        ++n;
    }
    // The table holds texture pointers of its own, set by BindToTable. They are cleared for every
    // entry name, including entries that had no video texture.
    if (table_ != nullptr)
        for (const auto& e : entries_)
            (void)table_->SetTexture(e->name, gpu::TexturePtr{});
    return n;
}

// The order matters: jobs go first because they write into the entries and read from their files,
// then the video textures are detached from the system textures, and only then are the entries
// freed. Calling it on an empty list does no harm. A graphics object set by SetGraphics is kept.
CTalveniaTextureList& CTalveniaTextureList::ReleaseAll() {
    CThreadWorker* worker = lib::GetAppWorker();
    for (const auto& e : entries_) {
        if (e->jobId >= 0 && worker != nullptr) {
            (void)worker->RemoveJob(static_cast<std::uint32_t>(e->jobId), 0);  // gone is fine
            (void)worker->Resume();
        }
        e->jobId = -1;
        e->jobFile.Reset();
    }
    (void)ReleaseVideoTextures();
    entries_.clear();
    // Cleared after ReleaseVideoTextures, which still needs the table to empty its names.
    table_ = nullptr;
    started_ = false;
    return *this;
}

}  // namespace talvenia::engine
