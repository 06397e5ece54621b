/*
 * Decodes PNG data into system-memory textures or surfaces and encodes surface rectangles back to
 * PNG. Each public load wraps its input as read and rewind callbacks and its output as a small
 * destination adapter, then hands both to the LoadPng template, which reads the header, fits or
 * creates the destination and decodes under a lock. Both public writes meet in SavePng, where the
 * encoder pulls pixels out of the locked surface through one callback and pushes bytes out through
 * another, with one SSurfaceReader as the state of both.
 */
#include "engine/picture/PngPicture.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/picture/Load4ag.h"
#include "engine/picture/PictureFill.h"
#include "lib/file/File.h"
#include "lib/image/PixelTarget.h"
#include "lib/image/PngLoader.h"
#include "lib/image/SoftSurface.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

HRESULT Refuse(HRESULT hr, const CSourceLocation& where) {
    return ReportHr(hr, where, ReportLevel::Error, "error");
}

// Where a picture's bytes come from: its callbacks and their user.
struct SPngSource {
    PngReadFn read;
    RewindFn rewind;
    void* user;
};

// The loader over the source, its header read.
HRESULT OpenPng(CPngLoader& loader, const SPngSource& source) {
    // The callbacks have to be in place before ReadHeader, which pulls its bytes through them. If
    // setting them fails, the header is not tried and that first code is the one reported.
    std::uint32_t gr =
        loader.SetReadCallbacks(source.read, source.rewind, nullptr, nullptr, source.user);
    if (gr == kGrOk)
        gr = loader.ReadHeader();
    return gr == kGrOk ? S_OK : ReportGr(gr, SRCLOC);
}

// The picture that starts at h's position.
HRESULT HandleSource(os::FileHandle h, SFileWindow* window, SPngSource* source) {
    // source keeps a pointer to window, not a copy, so both must live until the load is over; the
    // callers hold them as locals across the LoadPng call.
    std::uint64_t position = 0;
    if (!os::GetFilePointer(h, &position))
        return Refuse(HResultFromLastError(), SRCLOC);
    *window = {h, static_cast<std::uint32_t>(position)};
    *source = {FileWindowRead, FileWindowRewind, window};
    return S_OK;
}

// A picture of a known length inside a file object: reads never leave it.
struct SFileRange {
    IRFile* file;
    std::uint64_t start;
    // Absolute position one past the picture's last byte.
    std::uint64_t end;
};

// A request that would cross the end is refused whole, not shortened. With start 100 and end 150,
// asking for 20 bytes at position 140 fails because only 10 remain.
std::uint32_t FileRangeRead(void* buffer, std::uint32_t count, std::uint32_t, void* user) {
    const auto* r = static_cast<const SFileRange*>(user);
    std::uint64_t position = 0;
    // The order of the tests matters: position means something only once GetPosition has
    // succeeded, and r->end - position cannot wrap only once position > r->end is ruled out.
    if (Failed(r->file->GetPosition(&position)) || position < r->start || position > r->end ||
        count > r->end - position || Failed(r->file->Read(buffer, count))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrReadFailed;
    }
    return kGrOk;
}

// Goes back to the picture's first byte, which need not be the file's.
std::uint32_t FileRangeRewind(void* user) {
    const auto* r = static_cast<const SFileRange*>(user);
    const auto start = static_cast<std::int64_t>(r->start);
    return Succeeded(r->file->Seek(&start, os::kSeekBegin)) ? kGrOk : kGrSeekFailed;
}

HRESULT DecodePng(CPngLoader& loader, void* bits, std::int32_t pitch,
                  const SPixelFormatMasks& masks, CancelFn cancel, void* cancelUser) {
    // The target only describes memory the caller has locked, so the lock must last until
    // DecodeToTargets returns.
    SPixelTarget target =
        MakePixelTarget(bits, pitch, masks.bytes, masks.red, masks.green, masks.blue, masks.alpha);
    const std::uint32_t gr = loader.DecodeToTargets(&target, 1, cancel, cancelUser);
    return gr == kGrOk ? S_OK : ReportGr(gr, SRCLOC);
}

// hr is compared with the translated form of kGrCancelled, since the codec's own code has already
// been turned into an HRESULT by the time a load ends.
void ReportLoadFailure(HRESULT hr, const CSourceLocation& where) {
    const bool cancelled = hr == GrCodeToHResult(kGrCancelled);
    Report(hr, where, cancelled ? ReportLevel::Cancel : ReportLevel::Error,
           cancelled ? "cancel" : "error");
}

}  // namespace

namespace {

// What a PNG load needs of its destination: a texture (square, power-of-two
// edge) or a surface (exactly the picture's size).
struct STextureDestination {
    CSTexture* texture;
    gpu::Format format;
    bool Fits(const SPictureSize& p) const {
        // One edge bounds both sides: with an edge of 256, a 256 by 100 picture fits and a 257 by
        // 100 one does not.
        return p.width <= texture->GetSize() && p.height <= texture->GetSize();
    }
    HRESULT Create(const SPictureSize& p) {
        std::uint32_t edge = 0;
        if (const HRESULT hr = PictureTextureEdge(p.width, p.height, &edge); Failed(hr))
            return hr;
        return texture->CreateSystemTexture(&g_Graphics, edge, format);
    }
    // Asks the texture instead of returning the format field, which may be 0 for the default and
    // plays no part when an existing texture is filled.
    gpu::Format Format() const { return texture->GetFormat(); }
    HRESULT Lock(void** bits, std::int32_t* pitch) {
        return texture->Lock(0, nullptr, 0, bits, pitch);
    }
    // Only after a successful Lock, so it cannot fail.
    void Unlock() { (void)texture->Unlock(0); }
    void Term() { texture->Term(); }
};

struct SSurfaceDestination {
    CSSurface* surface;
    std::int32_t format;
    bool Fits(const SPictureSize& p) const {
        return p.width <= surface->GetWidth() && p.height <= surface->GetHeight();
    }
    HRESULT Create(const SPictureSize& p) {
        const gpu::Caps& caps = g_Graphics.GetCaps();
        // Each side is held against its own device limit before anything is created; a picture
        // exactly at the limit passes.
        if (p.width > caps.maxTextureWidth || p.height > caps.maxTextureHeight)
            return Refuse(HR_INVALID_DATA, SRCLOC);
        return surface->CreateSystemSurface(&g_Graphics, p.width, p.height, format);
    }
    gpu::Format Format() const { return surface->GetFormat(); }
    HRESULT Lock(void** bits, std::int32_t* pitch) {
        return surface->LockRect(nullptr, 0, bits, pitch);
    }
    // Only after a successful Lock, so it cannot fail.
    void Unlock() { (void)surface->UnlockRect(); }
    void Term() { surface->Term(); }
};

// destination is a copy, but it holds a pointer to the caller's object, so Create, Lock and Term
// act on that object. hr runs through all the steps: after the first failure the later ones are
// skipped and control falls through to the clean-up at the end.
template <class Destination>
HRESULT LoadPng(Destination destination, SPictureSize* size, const SPngSource& source, bool create,
                CancelFn cancel, void* cancelUser) {
    CPngLoader loader;
    HRESULT hr = OpenPng(loader, source);
    // Read even when the header failed; the values are used only while hr is a success.
    const SPictureSize picture = {loader.GetWidth(), loader.GetHeight()};
    bool created = false;
    if (Succeeded(hr) && !create && !destination.Fits(picture))
        hr = Refuse(HR_INVALID_DATA, SRCLOC);
    if (Succeeded(hr) && create) {
        if (Failed(hr = destination.Create(picture)))
            ReportHResultError(SRCLOC, hr);
        created = Succeeded(hr);
    }
    // Looked up after Create, because a new destination's format is settled only then.
    SPixelFormatMasks masks;
    if (Succeeded(hr) && !GetFormatPixelMasks(destination.Format(), &masks))
        hr = Refuse(E_FAIL, SRCLOC);
    if (Succeeded(hr)) {
        // Filled in before the decode, so a caller can find the size set although the load fails
        // later.
        if (size)
            *size = picture;
        void* bits = nullptr;
        std::int32_t pitch = 0;
        if (Failed(hr = destination.Lock(&bits, &pitch))) {
            ReportHResultError(SRCLOC, hr);
        } else {
            // The unlock follows whatever the decode returns, so a cancelled or damaged picture
            // does not leave the destination locked.
            hr = DecodePng(loader, bits, pitch, masks, cancel, cancelUser);
            destination.Unlock();
        }
    }
    // Only what this call created is released.
    if (Failed(hr) && created) {
        // With create false the caller's object stays in place on failure, though a decode that
        // stopped halfway may already have overwritten part of its pixels.
        destination.Term();
        ReportLoadFailure(hr, SRCLOC);
    }
    return hr;
}

}  // namespace

HRESULT LoadPngFromHandle(CSTexture* texture, SPictureSize* size, os::FileHandle h,
                          gpu::Format format, bool create, CancelFn cancel, void* cancelUser) {
    if (!texture || h == os::kInvalidFile)
        return Refuse(E_INVALIDARG, SRCLOC);
    SFileWindow window{};
    SPngSource source{};
    if (const HRESULT hr = HandleSource(h, &window, &source); Failed(hr))
        return hr;
    return LoadPng(STextureDestination{texture, format}, size, source, create, cancel, cancelUser);
}

HRESULT LoadPngIntoSurface(CSSurface* surface, SPictureSize* size, os::FileHandle h,
                           std::int32_t format, bool create, CancelFn cancel, void* cancelUser) {
    if (!surface || h == os::kInvalidFile)
        return Refuse(E_INVALIDARG, SRCLOC);
    SFileWindow window{};
    SPngSource source{};
    if (const HRESULT hr = HandleSource(h, &window, &source); Failed(hr))
        return hr;
    return LoadPng(SSurfaceDestination{surface, format}, size, source, create, cancel, cancelUser);
}

HRESULT LoadPngIntoSurface(CSSurface* surface, SPictureSize* size, IRFile* file,
                           std::uint32_t length, std::int32_t format, bool create) {
    std::uint64_t position = 0;
    if (!surface || !file)
        return Refuse(E_INVALIDARG, SRCLOC);
    if (const HRESULT hr = file->GetPosition(&position); Failed(hr))
        return Refuse(hr, SRCLOC);
    // The sum is formed in 64 bits, as position is, so the end stays right beyond 4 GiB. A local
    // range is enough because the loader that uses it lives inside LoadPng.
    SFileRange range = {file, position, position + length};
    return LoadPng(SSurfaceDestination{surface, format}, size,
                   {FileRangeRead, FileRangeRewind, &range}, create, nullptr, nullptr);
}

namespace {

// State of one save: the output for WriteToHandle, the locked pixels and channel shifts for
// ReadSurfacePixel. A file, when set, takes precedence over the handle.
struct SSurfaceReader {
    os::FileHandle handle;
    IRWFile* file;
    const std::uint8_t* bits;
    std::int32_t pitch;
    std::uint32_t bytes;
    std::uint32_t mask[3];
    std::uint8_t right[3];
    std::uint8_t left[3];
    // Next pixel to read; ReadSurfacePixel moves it along the row.
    const std::uint8_t* at;
};

std::uint32_t WriteToHandle(const void* bytes, std::uint32_t count, std::uint32_t, void* user) {
    const auto* r = static_cast<const SSurfaceReader*>(user);
    if (r->file)
        return Succeeded(r->file->Write(bytes, count)) ? kGrOk : kGrWriteFailed;
    std::uint32_t done = 0;
    // A write that succeeds but stores fewer than count bytes is a failure too, since the PNG
    // stream would be cut short.
    if (!os::WriteFile(r->handle, bytes, count, &done) || done != count) {
        Report(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
        return kGrWriteFailed;
    }
    return kGrOk;
}

// WriteToHandle passes each block straight on and keeps nothing back, so there is nothing to flush
// here.
std::uint32_t FlushNothing(void*) {
    return kGrOk;
}

// Depends on being asked for a row's pixels from x = 0 upwards without gaps: x = 0 sets the row's
// address and each call then steps one pixel on.
void ReadSurfacePixel(SPixelRequest* request, void* user) {
    auto* r = static_cast<SSurfaceReader*>(user);
    // y counts within the rectangle, while top and left place it in the surface. With top 5, y 2,
    // left 10, a pitch of 256 and 4 bytes a pixel, the row begins at 7 * 256 + 40 = 1832.
    if (request->x == 0)
        r->at = r->bits + static_cast<std::intptr_t>(request->top + request->y) * r->pitch +
                static_cast<std::intptr_t>(request->left) * r->bytes;
    // Puts the pixel together lowest byte first: the bytes 0x1F 0xF8 give 0xF81F.
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < r->bytes; ++i)
        v |= static_cast<std::uint32_t>(r->at[i]) << (8 * i);
    // The shift by left brings the masked channel down and the shift by right scales it up within
    // the byte. If the mask is 0xF800, left 11 and right 3, then 0xF81F gives 31 << 3 = 248. A
    // channel without a mask reads as 0.
    for (int c = 0; c < 3; ++c)
        request->pixel[c] =
            r->mask[c] ? static_cast<std::uint8_t>(((v & r->mask[c]) >> r->left[c]) << r->right[c])
                       : 0;
    request->pixel[3] = 255;
    r->at += r->bytes;
}

}  // namespace

namespace {

HRESULT SavePng(os::FileHandle h, IRWFile* file, CSSurface* surface, const SRect* rect) {
    const SRect bounds = {0, 0, static_cast<std::int32_t>(surface->GetWidth()),
                          static_cast<std::int32_t>(surface->GetHeight())};
    SRect area = rect ? *rect : bounds;
    if (!ClipRectToBounds(nullptr, bounds, &area))
        return Refuse(HR_INVALID_DATA, SRCLOC);
    SPixelFormatMasks masks;
    if (!GetFormatPixelMasks(surface->GetFormat(), &masks))
        return Refuse(HR_INVALID_DATA, SRCLOC);
    SSurfaceReader reader = {
        h, file, nullptr, 0, masks.bytes, {masks.red, masks.green, masks.blue}, {}, {}, nullptr};
    for (int c = 0; c < 3; ++c)
        AnalyseChannelMask(reader.mask[c], masks.bytes, &reader.right[c], &reader.left[c], nullptr);
    IPngWriter* writer = nullptr;
    if (const std::uint32_t gr = CreatePngWriter(kCodecApiVersion, &writer); gr != kGrOk)
        return ReportGr(gr, SRCLOC);
    // From here on a failure is kept in hr and not returned at once, so that every path reaches
    // ReleasePngWriter.
    HRESULT hr = S_OK;
    if (const std::uint32_t gr =
            writer->SetWriteCallbacks(WriteToHandle, FlushNothing, nullptr, nullptr, &reader);
        gr != kGrOk)
        hr = ReportGr(gr, SRCLOC);
    void* bits = nullptr;
    // Locks the whole surface and not just area, because ReadSurfacePixel adds the rectangle's top
    // and left itself.
    if (Succeeded(hr) && Failed(hr = surface->LockRect(nullptr, 0, &bits, &reader.pitch))) {
        ReportHResultError(SRCLOC, hr);
    } else if (Succeeded(hr)) {
        reader.bits = static_cast<const std::uint8_t*>(bits);
        if (const std::uint32_t gr = writer->Write(&area, ReadSurfacePixel, &reader, 6);
            gr != kGrOk)
            hr = ReportGr(gr, SRCLOC);
        (void)surface->UnlockRect();  // locked above: cannot fail
    }
    ReleasePngWriter(writer);
    return hr;
}

}  // namespace

HRESULT WriteSurfaceAsPng(os::FileHandle h, CSSurface* surface, const SRect* rect) {
    if (h == os::kInvalidFile || h == 0 || !surface)
        return Refuse(E_INVALIDARG, SRCLOC);
    // The null file is what sends the output to h.
    return SavePng(h, nullptr, surface, rect);
}

HRESULT WriteSurfaceAsPng(IRWFile* file, CSSurface* surface, const SRect* rect) {
    if (!file || !surface)
        return Refuse(E_INVALIDARG, SRCLOC);
    // The handle only fills the slot: WriteToHandle looks at file first and never gets to it.
    return SavePng(os::kInvalidFile, file, surface, rect);
}

}  // namespace talvenia::engine
