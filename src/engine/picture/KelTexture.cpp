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

HRESULT KelLoadArchiveTextureEntry(SKelTextureEntry* entry, const char* archive,
                                   std::uint32_t member) {
    if (!entry || !archive)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    KelReleaseTextureEntry(entry);
    entry->system = new (std::nothrow) CSTexture;
    if (!entry->system)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    CArchiveReader reader;
    HRESULT hr = OpenArchiveMemberByIndex(&reader, archive, member, nullptr);
    if (Succeeded(hr)) {
        hr = LoadPngFromHandle(entry->system, &entry->size, reader.GetHandle(), gpu::Format{}, true,
                               nullptr, nullptr);
        (void)reader.Close();  // only read
        if (Failed(hr)) {
            // Damaged installed data, named: the run's exit error.
            hr = ReportMemberFailureByNumber(SRCLOC, hr, archive, member);
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        }
    }
    if (Succeeded(hr))
        hr = KelCreateVideoTextureFor(entry, entry->system, "KelLoadTextureFromVosk");
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        KelReleaseTextureEntry(entry);
    }
    return hr;
}

}  // namespace talvenia::engine

namespace talvenia::engine {

HRESULT CKelTexture::Allocate(std::int32_t n) {
    Destroy();
    if (n < 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    entries_ = new (std::nothrow) SKelTextureEntry[static_cast<std::size_t>(n)]();
    if (!entries_)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    count_ = n;
    return S_OK;
}

void CKelTexture::Destroy() {
    for (std::int32_t i = 0; i < count_; ++i)
        KelReleaseTextureEntry(&entries_[i]);
    delete[] entries_;
    entries_ = nullptr;
    count_ = 0;
}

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
        const std::int32_t w = rects[i].right - rects[i].left, h = rects[i].bottom - rects[i].top;
        if (w <= 0 || h <= 0) {
            Report(SRCLOC, ReportLevel::Error, "error");
            continue;
        }
        e.system = new (std::nothrow) CSTexture;
        if (!e.system) {
            Destroy();
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        }
        const auto side = NextPowerOfTwo(static_cast<std::uint32_t>(std::max(w, h)));
        HRESULT hr = e.system->CreateSystemTexture(&g_Graphics, side, source->GetFormat());
        if (Succeeded(hr))
            hr = GsCopyTexture(e.system->GetD3DTexture(), 0, 0, source->GetD3DTexture(), &rects[i]);
        if (Succeeded(hr))
            hr = KelCreateVideoTextureFor(&e, e.system, "UnKnown");
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);  // this cell stays without a texture
            KelReleaseTextureEntry(&e);
            e.cell = rects[i];
            continue;
        }
        e.size = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
    }
    return S_OK;
}

}  // namespace talvenia::engine
