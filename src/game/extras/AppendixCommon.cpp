/*
 * Fetches pictures from one archive and puts them where the extras screens can draw them.
 * LoadAtlas decodes a cell into a system texture and uploads it to a matching video texture, which
 * is how CAppendixCommonRes gets the picture of the shared buttons. LoadPictureInto decodes into a
 * temporary texture and copies what fits into an existing one. Load failures are reported and
 * returned, while a music failure is only reported.
 */
#include "game/extras/AppendixCommon.h"

#include <algorithm>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "game/title/TitlePartWork.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "platform/gpu/PixelFormat.h"

namespace talvenia::game {

namespace {

constexpr const char* kArchive = "gd.arc";

// Copies the part of source (w x h at its top left) that fits into target
// at (x, y); true when some of it did not fit.
HRESULT CopyClipped(CSTexture* target, CSTexture* source, std::uint32_t width, std::uint32_t height,
                    std::int32_t x, std::int32_t y, bool* clipped) {
    // x and y must not be negative, because they are compared as unsigned values; LoadPictureInto
    // refuses such positions first. Example: a 200 wide picture at x = 700 in an 800 wide target
    // gives fitW = 100 and sets clipped.
    gpu::SurfaceDesc desc;
    if (const HRESULT hr = target->GetLevelDesc(&desc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t fitW =
        desc.width > static_cast<std::uint32_t>(x) ? std::min(width, desc.width - x) : 0;
    const std::uint32_t fitH =
        desc.height > static_cast<std::uint32_t>(y) ? std::min(height, desc.height - y) : 0;
    *clipped = fitW < width || fitH < height;
    // A picture wholly outside the target counts as success with clipped set, and no empty
    // rectangle is ever locked.
    if (fitW == 0 || fitH == 0)
        return S_OK;
    void* from = nullptr;
    std::int32_t fromPitch = 0;
    const gpu::Rect all{0, 0, static_cast<std::int32_t>(fitW), static_cast<std::int32_t>(fitH)};
    if (const HRESULT hr = source->Lock(0, &all, 0, &from, &fromPitch); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    void* to = nullptr;
    std::int32_t toPitch = 0;
    const gpu::Rect place{x, y, x + all.right, y + all.bottom};
    // The source is already locked here, so a failure from now on is kept in hr instead of
    // returned at once; the source must be unlocked on every path, the target only if its own lock
    // succeeded.
    HRESULT hr = target->Lock(0, &place, 0, &to, &toPitch);
    if (Succeeded(hr)) {
        if (!gpu::ConvertRows(to, toPitch, target->GetFormat(), from, fromPitch,
                              source->GetFormat(), fitW, fitH))
            hr = HR_INVALID_DATA;
        (void)target->Unlock(0);  // locked above: cannot fail
    }
    (void)source->Unlock(0);  // locked above: cannot fail
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace

CAppendixCommonRes::~CAppendixCommonRes() {
    Release();
}

HRESULT CAppendixCommonRes::Load() {
    // Drops the video texture of an earlier Load, so the function can be called again.
    Release();
    return LoadAtlas(&system_, &video_, "ApxCommon.4ag", 0);
}

void CAppendixCommonRes::Release() {
    video_.Reset();
}

HRESULT DrawPlainSprite(CGraphics* graphics, std::int32_t x, std::int32_t y, CTexture* texture,
                        const gpu::Rect* source, std::uint8_t alpha, std::uint32_t blend) {
    return draw2d::DrawSprite(graphics, nullptr, x, y, texture, source, 0, 0, 1, 1, 0, 0xFFFFFF,
                              alpha, blend);
}

void StartBgm(std::int32_t number, bool loop) {
    if (const HRESULT hr = TitleSound().bgmControl(1, number, loop, 0, 256); Failed(hr))
        ReportHResultError(SRCLOC, hr);  // the extras go on without music
}

HRESULT LoadPictureInto(CSTexture* target, const char* member, std::uint32_t cell, std::int32_t x,
                        std::int32_t y) {
    if (!target || !member || x < 0 || y < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, member, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The picture is decoded into a texture of its own in the target's format, since its size is
    // known only after decoding. Only the system texture is written; a video copy of the target
    // has to be updated by the caller.
    CSTexture picture;
    SPictureSize size{};
    hr = Load4agImage(&picture, &size, file.GetHandle(), cell, true, 0, 0, target->GetFormat(),
                      member, nullptr, 0);
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, kArchive, member);
    bool clipped = false;
    if (hr = CopyClipped(target, &picture, size.width, size.height, x, y, &clipped); Failed(hr))
        return hr;
    if (clipped)
        Report(SRCLOC, ReportLevel::Warning,
               "warning : file=\"%s\", content=\"%s\", cell %u of %ux%u cut at the texture's edge",
               kArchive, member, cell, size.width, size.height);
    return S_OK;
}

HRESULT LoadAtlas(CSTexture* system, CVideoTextureHandle* video, const char* member,
                  std::uint32_t cell) {
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, member, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = Load4agImage(system, nullptr, file.GetHandle(), cell, true, 0, 0, 0, member, nullptr, 0);
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, kArchive, member);
    // The video texture takes size and format from the decoded picture, so it can only be created
    // after the decode. The first failing step skips the later ones and is reported once at the
    // end; the system texture then stays filled.
    hr = g_Graphics.CreateTexture(video->Receive(g_Graphics), system->GetSize(), 1,
                                  static_cast<std::int32_t>(system->GetFormat()), false, "");
    if (Succeeded(hr))
        hr = (*video)->AttachSystemTexture(system);
    if (Succeeded(hr))
        hr = (*video)->UpdateFromSystemTexture(true);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::game
