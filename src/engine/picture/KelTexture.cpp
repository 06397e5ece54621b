/*
 * Reads PNG members of an archive into system textures, makes video textures from them and cuts
 * one texture into a row of cells. The load functions share a single reader that takes a member by
 * name or by number; they differ in who supplies the system texture and in how a failure is
 * treated. CKelTexture owns its array of entries: each new allocation destroys the old one first,
 * and the cells are then filled one by one by copying out of the source.
 */
#include "engine/picture/KelTexture.h"

#include <algorithm>
#include <new>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GsCopy.h"

#include "engine/picture/PngPicture.h"
#include "engine/task/TaskServices.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// A member by name (number: null) or by number, read into system. With
// fatal, a picture that does not decode is damaged installed data, named by
// archive and member, and the run's exit error.
HRESULT LoadMember(CSTexture* system, const char* archive, const char* name, std::uint32_t number,
                   SPictureSize* size, bool fatal = false) {
    if (!system || !archive)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // A non-null name wins and number is then ignored; the number counts only when name is null.
    CArchiveReader reader;
    HRESULT hr = name ? OpenArchiveMember(&reader, archive, name, nullptr)
                      : OpenArchiveMemberByIndex(&reader, archive, number, nullptr);
    if (Failed(hr))
        return hr;
    SPictureSize got{0, 0};
    hr = LoadPngFromHandle(system, &got, reader.GetHandle(), gpu::Format{}, true, nullptr, nullptr);
    (void)reader.Close();  // only read
    // Only a picture that does not decode gets here; a member that does not open has already
    // returned. The first call's result replaces hr, so the fatal report and the caller get the
    // same code.
    if (Failed(hr) && fatal) {
        hr = name ? ReportMemberFailure(SRCLOC, hr, archive, name)
                  : ReportMemberFailureByNumber(SRCLOC, hr, archive, number);
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
    }
    if (Succeeded(hr) && size)
        *size = got;
    return hr;
}

// The decoded picture goes into the caller's system texture and only the video texture is made for
// entry. If that second step fails, system and size already hold the new picture.
HRESULT LoadMemberWithVideo(SKelTextureEntry* entry, CSTexture* system, const char* archive,
                            const char* name, std::uint32_t number, SPictureSize* size) {
    if (!entry)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const HRESULT hr = LoadMember(system, archive, name, number, size);
    return Failed(hr) ? hr : KelCreateVideoTextureFor(entry, system, "KelLoadTextureFromVosk");
}

}  // namespace

HRESULT KelLoadTextureByIndex(CSTexture* system, const char* archive, std::uint32_t member,
                              SPictureSize* size) {
    return LoadMember(system, archive, nullptr, member, size);
}

HRESULT KelLoadArchiveTexture(SKelTextureEntry* entry, CSTexture* system, const char* archive,
                              const char* member, SPictureSize* size) {
    // Has to be refused here: passed on, a null name would select by number and load member 0.
    if (!member)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return LoadMemberWithVideo(entry, system, archive, member, 0, size);
}

HRESULT KelLoadArchiveTextureByIndex(SKelTextureEntry* entry, CSTexture* system,
                                     const char* archive, std::uint32_t member,
                                     SPictureSize* size) {
    return LoadMemberWithVideo(entry, system, archive, nullptr, member, size);
}

HRESULT KelLoadArchiveTextureEntry(SKelTextureEntry* entry, const char* archive,
                                   std::uint32_t member) {
    if (!entry || !archive)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // Drops what the entry held before its system pointer is overwritten below.
    KelReleaseTextureEntry(entry);
    entry->system = new (std::nothrow) CSTexture;
    if (!entry->system)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // The last argument makes a picture that does not decode a fatal error of the run, unlike in
    // the other load functions here.
    HRESULT hr = LoadMember(entry->system, archive, nullptr, member, &entry->size, true);
    if (Succeeded(hr))
        hr = KelCreateVideoTextureFor(entry, entry->system, "KelLoadTextureFromVosk");
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        // The caller never gets a half-filled entry, such as one with a system texture but no
        // video texture.
        KelReleaseTextureEntry(entry);
    }
    return hr;
}

HRESULT CKelTexture::Allocate(std::int32_t n) {
    // Comes before the check, so even a refused negative n leaves the object empty. An n of 0
    // succeeds with no entries.
    Destroy();
    if (n < 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    entries_ = new (std::nothrow) SKelTextureEntry[static_cast<std::size_t>(n)]();
    if (!entries_)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // Set only once the array exists, so Destroy never walks a null pointer.
    count_ = n;
    return S_OK;
}

void CKelTexture::Destroy() {
    // Textures are released before the array that points to them is deleted. Pointer and count are
    // then reset, which makes a second call do nothing.
    for (std::int32_t i = 0; i < count_; ++i)
        KelReleaseTextureEntry(&entries_[i]);
    delete[] entries_;
    entries_ = nullptr;
    count_ = 0;
}

// source must not be a texture owned by this object, since Allocate releases those before the
// first copy. rects may be null when n is 0.
HRESULT CKelTexture::CreateCells(CSTexture* source, std::int32_t n, const gpu::Rect* rects) {
    if (!source || !source->GetD3DTexture() || (n > 0 && !rects))
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = Allocate(n); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        SKelTextureEntry& e = entries_[i];
        e.cell = rects[i];
        // right and bottom are exclusive: left 10 and right 42 give a width of 32.
        const std::int32_t w = rects[i].right - rects[i].left, h = rects[i].bottom - rects[i].top;
        // An empty or reversed rectangle gets no texture but keeps its place, so entry i still
        // belongs to rects[i].
        if (w <= 0 || h <= 0) {
            Report(SRCLOC, ReportLevel::Error, "error");
            continue;
        }
        e.system = new (std::nothrow) CSTexture;
        if (!e.system) {
            // Running out of memory here gives up all cells, while a failure in the steps below
            // costs only the one cell.
            Destroy();
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        }
        // The order matters: the copy needs the system texture to exist, and the video texture is
        // made from the copied pixels.
        HRESULT hr = KelCreateSystemTexture(e.system, w, h, source->GetFormat());
        if (Succeeded(hr))
            hr = GsCopyTexture(e.system->GetD3DTexture(), 0, 0, source->GetD3DTexture(), &rects[i]);
        if (Succeeded(hr))
            hr = KelCreateVideoTextureFor(&e, e.system, "UnKnown");
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);  // this cell stays without a texture
            KelReleaseTextureEntry(&e);
            // Written again after the release so that the failed cell still has its rectangle.
            e.cell = rects[i];
            continue;
        }
        e.size = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
    }
    // Also returned when some cells failed, so callers must check an entry's textures before using
    // it.
    return S_OK;
}

}  // namespace talvenia::engine
