/*
 * Collects requests for pictures inside .4ag containers and turns them into decode jobs. The Add
 * methods record a request under a path stored as the current mode needs it; StartAll opens the
 * container of each request not yet started and queues its job; the Find methods build the same
 * stored path to get a request back. The archive name decides the mode, so it has to be set before
 * the first request is added and stay the same until the requests are started and looked up.
 */
#include "engine/picture/Kel4agMTTextureLoader.h"

#include "engine/picture/Load4ag.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kBoostMs = 1000;

// The file name and extension of a path of either slash.
const char* FilePart(const char* path) {
    const char* part = path;
    // Each slash moves the start on, so "a\b/c.4ag" gives "c.4ag", a path without one comes back
    // whole and one ending in a slash gives an empty string. The result points into path.
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/')
            part = p + 1;
    return part;
}

}  // namespace

// StartAll strips the data folder off again and the Find methods compare whole stored paths, so
// all of them depend on this form.
std::string CKel4agMTTextureLoader::StoredPath(const char* path) const {
    return IsArchiveMode() ? std::string(path) : std::string(HdDataFolder()) + path;
}

HRESULT CKel4agMTTextureLoader::FindContent(const char* path, const char* content,
                                            std::uint32_t* index) {
    if (!path || !content || !index)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::string resolved;
    if (const HRESULT hr = ResolveDataPath(&resolved, HdDataFolder(), path); Failed(hr))
        return hr;
    os::ScopedHandle h;
    if (const HRESULT hr = OpenFileHandle(h.Put(), resolved.c_str(), true, false, false);
        Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Folders in content are dropped before the search, so only its file name and extension count.
    return Find4agEntryByName(index, h.Get(), FilePart(path), FilePart(content), false, nullptr, 0);
}

// A negative number is refused because in a request it means that the name is still to be looked
// up. Whether the container has that entry is not checked here.
HRESULT CKel4agMTTextureLoader::AddByIndex(const char* path, std::int32_t content, bool upload) {
    if (!path || content < 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::unique_ptr<SKelTextureRequest> r;
    if (const HRESULT hr = KelNewTextureRequest(&r, StoredPath(path).c_str(), upload); Failed(hr))
        return hr;
    r->member = content;
    requests_.push_back(std::move(r));
    return S_OK;
}

HRESULT CKel4agMTTextureLoader::AddByName(const char* path, const char* content, bool upload) {
    if (!path || !content)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // In archive mode the number stays -1 until StartAll has the member open and can search it.
    std::int32_t number = -1;
    if (!IsArchiveMode()) {
        std::uint32_t found = 0;
        if (const HRESULT hr = FindContent(path, content, &found); Failed(hr))
            return hr;
        number = static_cast<std::int32_t>(found);
    }
    std::unique_ptr<SKelTextureRequest> r;
    if (const HRESULT hr = KelNewTextureRequest(&r, StoredPath(path).c_str(), upload); Failed(hr))
        return hr;
    // Number and name are both kept, so a loose request added by name can be found by either.
    r->member = number;
    r->memberName = content;
    requests_.push_back(std::move(r));
    return S_OK;
}

// The job gets the request's own texture and size to fill, and jobId is set only once the job is
// queued.
HRESULT CKel4agMTTextureLoader::Queue(SKelTextureRequest& r, os::FileHandle h) {
    std::uint32_t id = 0xFFFFFFFFu;
    const HRESULT hr =
        Load4agAsync(r.entry.system, &r.entry.size, h, static_cast<std::uint32_t>(r.member), true,
                     0, 0, 0, FilePart(r.path.c_str()), nullptr, 0, &id, kBoostMs);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    r.jobId = static_cast<std::int32_t>(id);
    return S_OK;
}

HRESULT CKel4agMTTextureLoader::StartAll() {
    HRESULT last = S_OK;
    for (const auto& owned : requests_) {
        SKelTextureRequest& r = *owned;
        if (r.queued)
            continue;
        // Set before the open, so a request that fails below is not tried again by a later
        // StartAll.
        r.queued = true;
        os::FileHandle h = os::kInvalidFile;
        if (IsArchiveMode()) {
            // The reader is kept in the request and not in a local, so the handle stays open after
            // this function returns.
            r.reader = std::make_unique<CArchiveReader>();
            last = OpenArchiveMember(r.reader.get(), archive_.c_str(), r.path.c_str(), nullptr);
            if (Failed(last)) {
                // This one stays without a picture; the others still load.
                ReportHResultError(SRCLOC, last);
                continue;
            }
            h = r.reader->GetHandle();
            if (r.member < 0) {
                std::uint64_t at = 0;
                std::uint32_t found = 0;
                // The search uses the same handle as the load, so the position is noted here and
                // put back below; the load then starts where the open left the handle.
                const bool placed = os::GetFilePointer(h, &at);
                const HRESULT hr =
                    Find4agEntryByName(&found, h, FilePart(r.path.c_str()),
                                       FilePart(r.memberName.c_str()), false, nullptr, 0);
                // The search or either pointer step failing leaves only this request without a
                // picture; last is not changed by it.
                if (!placed ||
                    !os::SetFilePointer(h, static_cast<std::int64_t>(at), os::kSeekBegin,
                                        nullptr) ||
                    Failed(hr)) {
                    ReportHResultError(SRCLOC, Failed(hr) ? hr : HR_DAMAGED_DATA);
                    (void)r.reader->Close();  // only read: closing cannot lose data
                    continue;
                }
                r.member = static_cast<std::int32_t>(found);
            }
        } else {
            std::string resolved;
            // The stored path already contains the data folder, which is cut off because
            // ResolveDataPath takes folder and name apart. A path without it, as stored in archive
            // mode, is refused.
            HRESULT hr = r.path.starts_with(HdDataFolder())
                             ? ResolveDataPath(&resolved, HdDataFolder(),
                                               r.path.c_str() + std::string(HdDataFolder()).size())
                             : E_INVALIDARG;
            if (Succeeded(hr))
                hr = OpenFileHandle(r.file.Put(), resolved.c_str(), true, false, false);
            if (Failed(hr)) {
                // Release drops the requests, r among them, so the loop cannot go on and r must
                // not be used after this.
                Release();
                ReportHResultError(SRCLOC, hr);
                return hr;
            }
            h = r.file.Get();
        }
        // Queue has already reported the real code; the caller gets HR_INVALID_DATA whatever the
        // cause.
        if (Failed(Queue(r, h))) {
            Release();
            return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
        }
    }
    return last;
}

// Clearing the name puts the list back in loose mode, so archive use needs SetArchiveName again.
void CKel4agMTTextureLoader::Release() {
    CKelTextureRequestList::Release();
    archive_.clear();
}

// Gives the first match in the order of adding. In archive mode a request added by name matches a
// number only after StartAll has resolved it.
SKelTextureRequest* CKel4agMTTextureLoader::Find(const char* path, std::int32_t content) {
    if (!path || content < 0)
        return nullptr;
    const std::string stored = StoredPath(path);
    for (const auto& r : requests_)
        if (r->member == content && r->path == stored)
            return r.get();
    return nullptr;
}

SKelTextureRequest* CKel4agMTTextureLoader::FindByName(const char* path, const char* content) {
    if (!path || !content)
        return nullptr;
    const std::string stored = StoredPath(path);
    // Requests added by number have an empty name and are passed over, even when content is empty
    // too. The name must match exactly as it was added, folders included.
    for (const auto& r : requests_)
        if (!r->memberName.empty() && r->path == stored && r->memberName == content)
            return r.get();
    return nullptr;
}

CKel4agIndexList& Kel4agIndexList() {
    static CKel4agIndexList list;
    return list;
}

HRESULT KelLoad4agIndexList(const char*) {
    return S_OK;
}

}  // namespace talvenia::engine
