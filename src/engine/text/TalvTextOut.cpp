/*
 * Shows one styled line of text on the virtual screen through a single text field and a glyph
 * cache that is either owned or borrowed. Startup binds device, cache and field, and the calls
 * that set or draw text fail until it has run. DrawText is the usual entry: it passes a changed
 * text or colour to SetTextAndColour, which refreshes the field, and then moves and draws the
 * field. The style block points into the object's own text buffer, so the two belong together.
 */
#include "engine/text/TalvTextOut.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/save/SystemInf.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

CTalvTextOut::CTalvTextOut() {
    // The block keeps pointing at this member buffer, so SetTextAndColour only has to rewrite the
    // bytes before it hands the block over again.
    header_.text = text_;
    header_.faceId = 2;
    header_.height = 18;
    header_.weight = 400;
    header_.style.colour = 0xFFFFFF;
    header_.style.flags = 0x30000;
    header_.style.level = g_SystemInf.GetTextAntialias();
    header_.style.shadowX = 1;
    header_.style.shadowY = 1;
    header_.style.shadowAlpha = 256;
    header_.layoutFlags = 56;  // start-aligned
}

CTalvTextOut::~CTalvTextOut() {
    Release();
}

void CTalvTextOut::Release() {
    if (ownCache_ != nullptr)
        ownCache_->ReleaseTextures();
    // A shared cache is detached as well: it outlives this object and must
    // not keep a pointer to its field.
    if (cache_ != nullptr)
        (void)cache_->RemoveField(&field_);  // 0, or the field was never this cache's
    // cache_ may be the owned cache, so the field has to leave it before this reset destroys it.
    ownCache_.reset();
    cache_ = nullptr;
    sharedCache_ = false;
    device_ = nullptr;
    field_.Release();
}

HRESULT CTalvTextOut::Startup(CGraphics* device, CTextFieldCharTextureBuffer* cache,
                              std::uint32_t pageCount, const std::uint32_t* pageSizes) {
    Release();
    if (pageCount != 0 && pageSizes != nullptr) {
        ownCache_.reset(new (std::nothrow) CTextFieldCharTextureBuffer);
        if (ownCache_ == nullptr)
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        // One side per page, the larger of its pair: 256 by 512 makes a page of 512 by 512.
        std::vector<std::uint32_t> sides(pageCount);
        for (std::uint32_t i = 0; i < pageCount; ++i)
            sides[i] = std::max(pageSizes[2 * i], pageSizes[2 * i + 1]);
        if (const HRESULT hr = ownCache_->CreateTextures(device, pageCount, sides.data());
            Failed(hr)) {
            ownCache_.reset();
            return ReportFailedCall(SRCLOC, hr);
        }
        cache = ownCache_.get();
    } else {
        sharedCache_ = true;
    }
    if (cache == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    device_ = device;
    cache_ = cache;
    HRESULT hr = field_.Initialize(device, nullptr, nullptr, 0);
    if (Succeeded(hr))
        hr = field_.SetPosition(0, 0);
    if (Succeeded(hr))
        hr = field_.SetAreaSize(kVirtualScreenWidth, kVirtualScreenHeight);
    if (Succeeded(hr))
        hr = cache_->AddField(&field_);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTalvTextOut::Startup(CGraphics* device, std::uint32_t pageCount,
                              const std::uint32_t* pageSizes) {
    return Startup(device, nullptr, pageCount, pageSizes);
}

HRESULT CTalvTextOut::SetTextAndColour(const char* text, const std::uint32_t* colour) {
    if (!IsStarted())
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (text != nullptr) {
        const std::size_t n = strnlen(text, kTextBytes - 1);
        // memmove, because a caller may hand back GetText(), which is this same buffer.
        std::memmove(text_, text, n);
        text_[n] = '\0';
    }
    if (colour != nullptr)
        header_.style.colour = *colour;
    HRESULT hr = field_.SetText(&header_);
    if (Succeeded(hr))
        hr = field_.Refresh(false);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTalvTextOut::DrawText(std::int32_t x, std::int32_t y, const char* text, std::int32_t alpha,
                               std::uint32_t colour) {
    if (!IsStarted())
        return E_FAIL;
    // Compares just the 511 bytes that can be stored, so an unchanged text of 600 bytes, kept cut,
    // is not laid out again at each draw.
    const bool newText = text != nullptr && std::strncmp(text, text_, kTextBytes - 1) != 0;
    if (newText || colour != header_.style.colour) {
        if (const HRESULT hr = SetTextAndColour(text, &colour); Failed(hr))
            return hr;
    }
    if (const HRESULT hr = field_.SetPosition(x, y); Failed(hr))
        return hr;
    return field_.Draw(static_cast<std::uint16_t>(std::clamp(alpha, 0, 255)));
}

}  // namespace talvenia::engine
