/*
 * Decodes one picture of a GAF4 container into a CSTexture, either within the call or on the
 * worker thread. Both routes take the same steps: open the container, read the entry's size,
 * create the texture or check the fit, lock the picture's rectangle and let the decoder write
 * straight into the locked pixels. The asynchronous entry points check arguments and calling
 * thread, then pass a file handle to a job that owns it from then on. Decoder codes become
 * HRESULTs through ReportGr, which keeps a cancelled load distinguishable from a failed one up to
 * the job's result.
 */
#include "engine/picture/Load4ag.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/picture/PictureFill.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/image/Gaf4Format.h"
#include "lib/image/PixelTarget.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// Lets a refusal be reported and returned in one statement. A cancelled decode gets the Cancel
// level, because it is an expected end and not an error.
HRESULT Fail(HRESULT hr, const CSourceLocation& where) {
    return ReportHr(hr, where,
                    hr == GrCodeToHResult(kGrCancelled) ? ReportLevel::Cancel : ReportLevel::Error,
                    hr == GrCodeToHResult(kGrCancelled) ? "cancel" : "error");
}

// The decoder's cancel callback; user must point to the job's stop flag. OnCancel may set that
// flag while the decode runs on the worker, hence the atomic load.
int StopRequested(void* user) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

// Callers test for kGrOk first: any code other than kGrCancelled is reported here as an error. The
// decoder's own number goes into the text, since the caller sees just the converted HRESULT.
HRESULT ReportGr(std::uint32_t gr, const CSourceLocation& where) {
    const HRESULT hr = GrCodeToHResult(gr);
    if (gr == kGrCancelled)
        Report(where, ReportLevel::Cancel, "cancel");
    else
        Report(hr, where, ReportLevel::Error, "gr=%u", gr);
    return hr;
}

// Decodes into the given rectangle of level 0. The rectangle must have the picture's size, as the
// decoder is told no other bounds here. unknownFormat is the caller's choice of code for a format
// without channel masks: the direct load passes E_FAIL, the job HR_INVALID_DATA.
HRESULT DecodeIntoTexture(CGaf004Loader& loader, std::uint32_t entry, CSTexture* texture,
                          const gpu::Rect* rect, const SPictureSize& picture, SPictureSize* size,
                          CancelFn cancel, void* cancelUser, HRESULT unknownFormat) {
    SPixelFormatMasks masks;
    if (!GetFormatPixelMasks(texture->GetFormat(), &masks))
        return Fail(unknownFormat, SRCLOC);
    // Written before the lock and the decode, so the size is filled in even when one of those
    // fails. An unknown format returns earlier and leaves it untouched.
    if (size)
        *size = picture;
    void* bits = nullptr;
    std::int32_t pitch = 0;
    // The decoder gets no offset of its own, so bits has to address the rectangle's first pixel,
    // and pitch leads from one row to the next within the larger texture.
    if (const HRESULT hr = texture->Lock(0, rect, kLockNoSysLock, &bits, &pitch); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The result is held until after the Unlock, so a failed or cancelled decode does not leave
    // the level locked.
    const HRESULT hr = DecodeIntoPixels(loader, entry, masks, bits, pitch, cancel, cancelUser);
    (void)texture->Unlock(0);  // locked above: cannot fail
    return hr;
}

// Needs no texture, just memory with room for the whole picture at the given pitch and a
// description of where each colour channel sits in a pixel.
HRESULT DecodeIntoPixels(CGaf004Loader& loader, std::uint32_t entry, const SPixelFormatMasks& masks,
                         void* bits, std::int32_t pitch, CancelFn cancel, void* cancelUser) {
    // The values are matched by position, so they must follow the order in which SGaf4Target
    // declares its fields.
    const SGaf4Target target = {
        sizeof(SGaf4Target), kPixelKindMasked, 0,    pitch,   masks.red, masks.green, masks.blue,
        masks.alpha,         masks.bytes,      bits, nullptr, {},        {}};
    const std::uint32_t gr = loader.Decode(entry, &target, 1, cancel, cancelUser);
    return gr == kGrOk ? S_OK : ReportGr(gr, SRCLOC);
}

// For a 640 x 480 picture the edge is 1024. On a device limited to 2048 x 1024 that is accepted,
// while 1100 x 480 needs 2048 and is refused. The edge is stored before the test, so it is set
// even on a refusal.
HRESULT PictureTextureEdge(std::uint32_t width, std::uint32_t height, std::uint32_t* edge) {
    const gpu::Caps& caps = g_Graphics.GetCaps();
    // The texture is square, so the smaller of the two device limits decides.
    const std::uint32_t largest = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
    *edge = NextPowerOfTwo(std::max(width, height));
    if (*edge > largest)
        return Fail(HR_INVALID_DATA, SRCLOC);
    return S_OK;
}

namespace {

// Creates the texture for the picture, or checks that it fits at (x, y).
HRESULT PrepareTexture(CSTexture* texture, const SPictureSize& picture, bool create,
                       std::int32_t* x, std::int32_t* y, gpu::Format format) {
    // x and y work in both directions: a new texture holds just this picture, so the caller's
    // position is replaced by 0, 0 and its rectangle then starts in the corner.
    if (create) {
        std::uint32_t edge = 0;
        if (const HRESULT hr = PictureTextureEdge(picture.width, picture.height, &edge); Failed(hr))
            return hr;
        if (const HRESULT hr = texture->CreateSystemTexture(&g_Graphics, edge, format);
            Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        *x = *y = 0;
        return S_OK;
    }
    // An existing texture keeps its own format; the format argument plays no part on this path.
    gpu::SurfaceDesc desc;
    if (const HRESULT hr = texture->GetLevelDesc(&desc); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The sums are made in 64 bits. With x = 100 and a width of 4294967200, a 32-bit sum would
    // wrap to 4 and pass the test.
    if (desc.width < static_cast<std::uint64_t>(*x) + picture.width ||
        desc.height < static_cast<std::uint64_t>(*y) + picture.height)
        return Fail(E_FAIL, SRCLOC);
    return S_OK;
}

}  // namespace

// Runs on the calling thread. The first failure stays in hr and switches off the later steps, so
// that closing the loader and the clean-up at the end are reached on every path past the argument
// check.
HRESULT Load4agImage(CSTexture* texture, SPictureSize* size, os::FileHandle h, std::uint32_t entry,
                     bool create, std::int32_t x, std::int32_t y, gpu::Format format,
                     const char* name, const std::uint8_t* tableKey, std::uint32_t tableKeyLength) {
    // x and y are checked even with create, although PrepareTexture then overwrites them with 0.
    if (!texture || !name || x < 0 || y < 0)
        return Fail(E_INVALIDARG, SRCLOC);
    CGaf004Loader loader;
    HRESULT hr = Open4agContainer(loader, h, name, tableKey, tableKeyLength);
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    if (Succeeded(hr)) {
        if (const std::uint32_t gr = loader.GetEntryInfo(entry, &info); gr != kGrOk)
            hr = ReportGr(gr, SRCLOC);
    }
    // After a failed open these are zeros; the steps that use them are skipped in that case.
    const SPictureSize picture = {info.picture.width, info.picture.height};
    // Remembers that this call made the texture. Without that, the clean-up could destroy a
    // texture that already held the caller's content.
    bool created = false;
    if (Succeeded(hr)) {
        hr = PrepareTexture(texture, picture, create, &x, &y, format);
        created = create && Succeeded(hr);
    }
    if (Succeeded(hr)) {
        // Right and bottom lie one past the picture: a width of 640 at x = 0 gives 0 to 640.
        const gpu::Rect rect = {x, y, x + static_cast<std::int32_t>(picture.width),
                                y + static_cast<std::int32_t>(picture.height)};
        // No cancel callback is passed, so a direct load cannot be stopped from outside.
        hr = DecodeIntoTexture(loader, entry, texture, &rect, picture, size, nullptr, nullptr,
                               E_FAIL);
    }
    loader.Close();
    if (Failed(hr) && created)
        texture->Term();
    return hr;
}

HRESULT Load4agImageFromFile(CSTexture* texture, SPictureSize* size, const char* name,
                             std::uint32_t entry, bool create, std::int32_t x, std::int32_t y,
                             gpu::Format format, const std::uint8_t* tableKey,
                             std::uint32_t tableKeyLength) {
    if (!texture || !name)
        return Fail(E_INVALIDARG, SRCLOC);
    // The position is left for Load4agImage to check. The file object lives in this frame, which
    // keeps its handle open until the load has returned.
    std::string path;
    if (const HRESULT hr = ResolveDataPath(&path, HdDataFolder(), name); Failed(hr))
        return hr;
    CRWFile file;
    if (const HRESULT hr = file.Open(path.c_str(), true, false, false); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return Load4agImage(texture, size, file.GetHandle(), entry, create, x, y, format, name,
                        tableKey, tableKeyLength);
}

namespace {

// Queues a job that takes over h; a refusal destroys the job, which closes h.
HRESULT QueueJob(CSTexture* texture, SPictureSize* size, os::ScopedHandle h, std::uint32_t entry,
                 bool create, std::int32_t x, std::int32_t y, gpu::Format format, const char* name,
                 const std::uint8_t* tableKey, std::uint32_t tableKeyLength, std::uint32_t* jobId,
                 std::uint32_t workerValue) {
    // The job is given the handle while h still owns it. If the allocation fails, h closes it on
    // return; after a success, h must let go, or the handle would be closed twice.
    auto* job = new (std::nothrow) CThreadJob_Load4agForSTexture(
        texture, size, h.Get(), entry, create, x, y, format, name, tableKey, tableKeyLength);
    if (!job)
        return Fail(E_OUTOFMEMORY, SRCLOC);
    h.Release();  // the job's now
    if (Failed(AddJobChecked(jobId, job, workerValue))) {
        delete job;
        return Fail(E_FAIL, SRCLOC);
    }
    return S_OK;
}

}  // namespace

HRESULT Load4agAsync(CSTexture* texture, SPictureSize* size, os::FileHandle h, std::uint32_t entry,
                     bool create, std::int32_t x, std::int32_t y, gpu::Format format,
                     const char* name, const std::uint8_t* tableKey, std::uint32_t tableKeyLength,
                     std::uint32_t* jobId, std::uint32_t workerValue) {
    if (!texture || !name || !jobId || h == os::kInvalidFile)
        return Fail(E_INVALIDARG, SRCLOC);
    // Refused before the handle is duplicated, so there is nothing to undo.
    if (!IsMainThread())
        return Fail(HR_REFUSED, SRCLOC);
    // Close-on-exec, like every descriptor of the program.
    os::ScopedHandle duplicate(os::DuplicateFile(h));
    // The error code is that of the failed duplication, so no other system call may come between
    // the two.
    if (!duplicate.Valid())
        return Fail(HResultFromLastError(), SRCLOC);
    return QueueJob(texture, size, std::move(duplicate), entry, create, x, y, format, name,
                    tableKey, tableKeyLength, jobId, workerValue);
}

HRESULT Load4agAsyncFromFile(CSTexture* texture, SPictureSize* size, const char* name,
                             std::uint32_t entry, bool create, std::int32_t x, std::int32_t y,
                             gpu::Format format, const std::uint8_t* tableKey,
                             std::uint32_t tableKeyLength, std::uint32_t* jobId,
                             std::uint32_t workerValue) {
    if (!texture || !name || !jobId)
        return Fail(E_INVALIDARG, SRCLOC);
    if (!IsMainThread())
        return Fail(HR_REFUSED, SRCLOC);
    std::string path;
    if (const HRESULT hr = ResolveDataPath(&path, HdDataFolder(), name); Failed(hr))
        return hr;
    os::ScopedHandle h;
    // Opened here and not on the worker, so a file that cannot be opened is answered by this call
    // and no job is queued.
    if (const HRESULT hr = OpenFileHandle(h.Put(), path.c_str(), true, false, false); Failed(hr))
        return hr;
    // The job gets the resolved path in place of the bare name: GetInfo shows it, and the table
    // key is built from it when none was given.
    return QueueJob(texture, size, std::move(h), entry, create, x, y, format, path.c_str(),
                    tableKey, tableKeyLength, jobId, workerValue);
}

// Copies the name and the key, because the caller's buffers may be gone when the worker gets to
// the job. The texture and size stay plain pointers and must outlive it.
CThreadJob_Load4agForSTexture::CThreadJob_Load4agForSTexture(
    CSTexture* texture, SPictureSize* size, os::FileHandle h, std::uint32_t entry, bool create,
    std::int32_t x, std::int32_t y, gpu::Format format, const char* name,
    const std::uint8_t* tableKey, std::uint32_t tableKeyLength)
    : texture_(texture),
      size_(size),
      handle_(h),
      entry_(entry),
      create_(create),
      x_(x),
      y_(y),
      format_(format),
      name_(name ? name : "") {
    // A given key is cut to 1024 bytes: of 1500, the first 1024 are kept. A null key or a length
    // of 0 counts as no key.
    if (tableKey && tableKeyLength) {
        tableKey_.assign(tableKey, tableKey + std::min<std::uint32_t>(tableKeyLength, 1024));
    } else {
        // The first call, without a buffer, gives the key's length; the second fills the buffer of
        // that length.
        tableKey_.resize(Build4agKeyFromFileName(name_.c_str(), nullptr));
        Build4agKeyFromFileName(name_.c_str(), tableKey_.data());
    }
}

CThreadJob_Load4agForSTexture::~CThreadJob_Load4agForSTexture() = default;

// A text longer than the buffer is cut short and still gives S_OK, since snprintf answers with a
// negative number for an encoding error and not for truncation.
HRESULT CThreadJob_Load4agForSTexture::GetInfo(char* buffer, std::size_t size) {
    if (!buffer || size == 0)
        return E_INVALIDARG;
    if (std::snprintf(buffer, size, "file=\"%s\", index=%u, handle=0x%08x", name_.c_str(), entry_,
                      static_cast<unsigned>(handle_.Get())) < 0)
        return Fail(E_FAIL, SRCLOC);
    return S_OK;
}

// Runs on the worker and leaves the clean-up to Run: *created tells it whether the texture was
// made before a later step failed.
HRESULT CThreadJob_Load4agForSTexture::Load(IThreadJobHandlerInterface* handler, bool* created) {
    if (!texture_ || !handle_.Valid())
        return Fail(E_INVALIDARG, SRCLOC);
    CGaf004Loader loader;
    HRESULT hr = Open4agContainer(loader, handle_.Get(), name_.c_str(), tableKey_.data(),
                                  static_cast<std::uint32_t>(tableKey_.size()), HR_INVALID_DATA);
    if (Failed(hr))
        return hr;
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    if (const std::uint32_t gr = loader.GetEntryInfo(entry_, &info); gr != kGrOk)
        return ReportGr(gr, SRCLOC);
    const SPictureSize picture = {info.picture.width, info.picture.height};
    // Copies, because PrepareTexture sets the position to 0, 0 when it creates; the job's own
    // fields stay as queued.
    std::int32_t x = x_, y = y_;
    // The worker's lock keeps creation apart from the main thread's use of
    // the device.
    handler->Lock();
    hr = PrepareTexture(texture_, picture, create_, &x, &y, format_);
    handler->Unlock();
    *created = create_ && Succeeded(hr);
    if (Failed(hr))
        return hr;
    const gpu::Rect rect = {x, y, x + static_cast<std::int32_t>(picture.width),
                            y + static_cast<std::int32_t>(picture.height)};
    // The decode runs after the lock is given back, so it does not hold up the main thread. It
    // relies on nobody else touching the texture while the job owns it.
    return DecodeIntoTexture(loader, entry_, texture_, &rect, picture, size_, StopRequested, &stop_,
                             HR_INVALID_DATA);
}

std::uint32_t CThreadJob_Load4agForSTexture::Run(IThreadJobHandlerInterface* handler) {
    bool created = false;
    const HRESULT hr = Load(handler, &created);
    // Judged by the decode's result and not by the stop flag: a cancel that comes after the last
    // pixel still counts as Done.
    const bool cancelled = hr == GrCodeToHResult(kGrCancelled);
    if (Failed(hr))
        Report(hr, SRCLOC, cancelled ? ReportLevel::Cancel : ReportLevel::Error,
               cancelled ? "cancel" : "error");
    handle_.Reset();
    // The return value tells just Done, Cancelled or Failed, so the exact code is handed over
    // separately.
    handler->SetResultCode(hr);
    // A texture that existed before the job is kept, though part of its rectangle may already be
    // overwritten.
    if (Failed(hr) && created)
        texture_->Term();
    return Succeeded(hr) ? WorkerResult::Done
           : cancelled   ? WorkerResult::Cancelled
                         : WorkerResult::Failed;
}

}  // namespace talvenia::engine
