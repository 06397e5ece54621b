/*
 * Shows one line of text by tying a text block, made in the constructor, to a glyph cache that is
 * either made here or lent by the caller. Startup first releases what an earlier call set up, then
 * connects the two; SetTextAndColour works only after that and hands the block a header that
 * points at the object's own text buffer. The factory must be set before an object is constructed,
 * since the block is not asked for again later.
 */
#include "engine/save/TalvTextOut.h"

#include <cstring>

#include "engine/save/SystemInf.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

STextOutFactory& Factory() {
    static STextOutFactory factory;
    return factory;
}

}  // namespace

void SetTextOutFactory(STextOutFactory factory) {
    Factory() = std::move(factory);
}

CTalvTextOut::CTalvTextOut() {
    if (Factory().field)
        field_ = Factory().field();
    header_.antialias = g_SystemInf.GetTextAntialias();
    header_.text = text_;
}

CTalvTextOut::~CTalvTextOut() {
    Release();
}

void CTalvTextOut::Release() {
    if (ownCache_ != nullptr)
        ownCache_->ReleaseTextures();
    // A shared cache is detached as well: it outlives this object and must
    // not keep a pointer to its field.
    if (cache_ != nullptr && field_ != nullptr)
        cache_->RemoveField(field_.get());
    // The own cache goes only after the field has been removed, because cache_ may point at it.
    ownCache_.reset();
    cache_ = nullptr;
    sharedCache_ = false;
    device_ = nullptr;
    // The field is released but kept, so a later Startup can initialise it again.
    if (field_ != nullptr)
        field_->Release();
}

HRESULT CTalvTextOut::Startup(CGraphics* device, ITextOutGlyphCache* cache, std::uint32_t pageCount,
                              const std::uint32_t* pageSizes) {
    Release();
    if (field_ == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (pageCount != 0 && pageSizes != nullptr) {
        ownCache_ = Factory().cache ? Factory().cache() : nullptr;
        if (ownCache_ == nullptr)
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        if (const HRESULT hr = ownCache_->CreateTextures(device, pageCount, pageSizes);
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
    HRESULT hr = field_->Initialize(device);
    if (Succeeded(hr)) {
        field_->SetPosition(0, 0);
        field_->SetAreaSize(800, 600);
        hr = cache_->AddField(field_.get());
    }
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
        // At most 511 bytes are taken, which leaves room for the terminator. With memmove the
        // caller may pass GetText() or a part of it, which overlaps the target.
        const std::size_t n = strnlen(text, kTextBytes - 1);
        std::memmove(text_, text, n);
        text_[n] = '\0';
    }
    if (colour != nullptr)
        header_.colour = *colour;
    HRESULT hr = field_->SetText(header_);
    if (Succeeded(hr))
        hr = field_->Refresh(false);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::engine
