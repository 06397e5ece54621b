/*
 * Keeps an array of textures and can fill it from a GAF4 container. Both Load4agContents overloads
 * empty the array, check their arguments and pass the file's handle to LoadFromHandle, which opens
 * the container, allocates by its entry count and decodes one entry after another. textures_ and
 * count_ change together, so the count is 0 whenever there is no array.
 */
#include "engine/picture/TextureArray.h"

#include <algorithm>
#include <new>

#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "engine/picture/PictureFill.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CSTextureArray::~CSTextureArray() {
    Release();
}

void CSTextureArray::Release() {
    textures_.reset();
    count_ = 0;
}

HRESULT CSTextureArray::Allocate(std::uint32_t n) {
    // Tested before Release, so a refused call leaves the present textures alone, whereas running
    // out of memory leaves the array empty.
    if (n == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    Release();
    textures_.reset(new (std::nothrow) CSTexture[n]);
    if (!textures_)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    count_ = n;
    return S_OK;
}

// The pointer goes into the array itself and holds only until the next Release, Allocate or load.
CSTexture* CSTextureArray::GetTexture(std::uint32_t i) {
    if (i >= count_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &textures_[i];
}

HRESULT CSTextureArray::Load4agContents(CRWFile* file, const char* name, CancelFn cancel,
                                        void* cancelUser) {
    // Comes before the argument check, so even a refused load empties the array.
    Release();
    if (!file || !name)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return LoadFromHandle(file->GetHandle(), name, cancel, cancelUser);
}

HRESULT CSTextureArray::Load4agContents(CPartialFile* file, const char* name, CancelFn cancel,
                                        void* cancelUser) {
    Release();
    if (!file || !name)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return LoadFromHandle(file->GetHandle(), name, cancel, cancelUser);
}

HRESULT CSTextureArray::LoadFromHandle(os::FileHandle h, const char* name, CancelFn cancel,
                                       void* cancelUser) {
    CGaf004Loader loader;
    if (const HRESULT hr = Open4agContainer(loader, h, name, nullptr, 0); Failed(hr))
        return hr;
    const std::uint32_t n = loader.GetEntryCount();
    // Has to return before Allocate, which treats 0 as an error; the array is already empty, as
    // both callers release it first.
    if (n == 0)
        return S_OK;
    if (const HRESULT hr = Allocate(n); Failed(hr))
        return hr;
    for (std::uint32_t i = 0; i < n; ++i) {
        CSTexture& texture = textures_[i];
        SGaf4EntryInfo info = {};
        info.size = sizeof info;
        HRESULT hr = S_OK;
        std::uint32_t edge = 0;
        if (const std::uint32_t gr = loader.GetEntryInfo(i, &info); gr != kGrOk)
            hr = ReportGr(gr, SRCLOC);
        const SPictureSize picture = {info.picture.width, info.picture.height};
        if (Succeeded(hr))
            hr = PictureTextureEdge(picture.width, picture.height, &edge);
        if (Succeeded(hr) && Failed(hr = texture.CreateSystemTexture(&g_Graphics, edge, 0)))
            ReportHResultError(SRCLOC, hr);
        if (Succeeded(hr))
            hr = DecodeIntoTexture(loader, i, &texture, nullptr, picture, nullptr, cancel,
                                   cancelUser, E_FAIL);
        // A cancelled decode comes this way as well: stopped at the last of 8 entries, it costs
        // the 7 finished textures too.
        if (Failed(hr)) {
            // Term has to precede Release, which destroys the array that texture refers into.
            texture.Term();
            ReportHResultError(SRCLOC, hr);
            Release();
            return hr;
        }
    }
    return S_OK;
}

}  // namespace talvenia::engine
