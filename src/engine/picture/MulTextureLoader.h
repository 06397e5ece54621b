#pragma once
// Lists of PNG members of archives loaded into textures on the worker thread
// and polled once a frame: add requests, LoadAll, Poll each frame until it
// gives 1, then take the textures through FindByName; Release at the end.
// Requests, lists and textures belong to the main thread; a request's
// system texture and picture size are written by its job and may be read
// only after Poll has seen the job finish.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/file/File.h"
#include "lib/image/Gaf4Contents.h"
#include "platform/os/File.h"

namespace talvenia::engine {

// A system-memory texture with its video copy; both owned.
struct SKelTextureEntry {
    CVTexture* video = nullptr;
    CSTexture* system = nullptr;
    gpu::Rect cell{};         // the part of a sheet a cell was cut from
    SPictureSize size{0, 0};  // of the picture, written by the decoder
};

// The side of a square texture that holds width x height: the power of two
// at or above the larger; 0 for an empty or negative size or one past 32768.
std::uint32_t KelTextureSide(std::int32_t width, std::int32_t height);
// The system texture made square for width x height in the format.
HRESULT KelCreateSystemTexture(CSTexture* system, std::int32_t width, std::int32_t height,
                               gpu::Format format);
// A square video texture of one level for width x height in the entry's
// video slot; the name labels it in reports.
HRESULT KelCreateVideoTexture(SKelTextureEntry* entry, std::int32_t width, std::int32_t height,
                              gpu::Format format, const char* name);
// Video texture of the system texture's side and format, filled from it.
HRESULT KelCreateVideoTextureFor(SKelTextureEntry* entry, CSTexture* system, const char* name);
HRESULT KelUploadTexture(CVTexture* video, CSTexture* system);
// Frees both textures and clears the entry.
void KelReleaseTextureEntry(SKelTextureEntry* entry);

struct SKelTextureRequest {
    SKelTextureEntry entry;
    bool done = false;         // decoded successfully
    std::int32_t jobId = -1;   // the worker job, -1 when none
    bool upload = false;       // a finished texture also goes into video memory
    std::int32_t member = -1;  // member number, -1: by name
    bool queued = false;       // LoadAll started it
    std::string path;          // archive
    std::string memberName;
    std::unique_ptr<CArchiveReader> reader;
    os::ScopedHandle file;  // a loose file the job reads through
};

// Frees the request's textures and closes its loose file and its member
// (the reader deleted); the request itself stays with its owner. Any job
// must have been cancelled first.
void KelReleaseTextureRequest(SKelTextureRequest* request);

// What both request lists share: polling, cancelling and releasing.
class CKelTextureRequestList {
public:
    CKelTextureRequestList() = default;
    virtual ~CKelTextureRequestList();
    CKelTextureRequestList(const CKelTextureRequestList&) = delete;
    CKelTextureRequestList& operator=(const CKelTextureRequestList&) = delete;

    // 1 when no request is still loading (the open members are then closed),
    // else 0. A job the worker cannot answer for counts as still loading; one
    // the worker no longer lists has ended without a picture.
    int Poll();
    // Removes every job from the worker and closes the members; the requests
    // and their textures stay.
    void CancelAll();
    // Cancels, frees every request and texture, status 0.
    virtual void Release();

    std::uint32_t GetStatus() const { return status_; }
    void SetStatus(std::uint32_t status) { status_ = status; }
    std::size_t GetCount() const { return requests_.size(); }

protected:
    static void Cancel(SKelTextureRequest& r);
    // Cancels, frees and drops r.
    void Drop(SKelTextureRequest* r);

    std::uint32_t status_ = 0;
    std::vector<std::unique_ptr<SKelTextureRequest>> requests_;
};

class CVoskMulTextureLoader : public CKelTextureRequestList {
public:
    // Appends a request for member number (-1: the member of an empty name)
    // once the member opens; a member that does not open is refused with the
    // open's code and the list stays as it was.
    HRESULT Add(const char* archive, std::int32_t member, bool upload);
    // Appends a request for a member by name; nothing is opened yet.
    HRESULT AddByName(const char* archive, const char* member, bool upload);
    // Opens and queues every request not started yet, in list order. A
    // member that cannot be opened drops the whole list and gives the open's
    // code; a job that cannot be queued drops it with HR_INVALID_DATA.
    HRESULT LoadAll();
    // The first request of that archive and member name, or null.
    SKelTextureRequest* FindByName(const char* archive, const char* member);
    // The first request of that archive and member number, or null.
    SKelTextureRequest* Find(const char* archive, std::int32_t member);
    // Stops, frees and drops the first request of that archive and name.
    void Remove(const char* archive, const char* member);
};

// A request with its empty system texture; E_OUTOFMEMORY (reported).
HRESULT KelNewTextureRequest(std::unique_ptr<SKelTextureRequest>* out, const char* path,
                             bool upload);

}  // namespace talvenia::engine
