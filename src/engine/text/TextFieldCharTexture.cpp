/*
 * Packs glyph coverage planes into square texture pages and turns placed characters into textured
 * triangles. A rebuild rewinds the pages, calls RefreshForCache on the attached fields in their
 * order of attachment, takes the cells they place through AllocateCell, and then uploads the
 * system copies to the video textures. Each page remembers the coverage it last received, so a
 * plane that lands where it was before with the same bytes is compared and not written. Drawing is
 * a separate path: AddChar gathers quads into batches by page texture and Flush sends them to the
 * device, without touching the pages. Fields are attached after CreateTextures, because that call
 * detaches those already there.
 */
#include "engine/text/TextFieldCharTexture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/DrawState2D.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelMasks.h"
#include "lib/report/Report.h"

namespace talvenia::engine {
namespace {

HRESULT Refuse(const CSourceLocation& where, HRESULT hr) {
    Report(where, ReportLevel::Error, "error");
    return hr;
}

// An 8-bit value in a channel: its top W bits at the mask's lowest bit.
std::uint32_t Channel(std::uint32_t mask, std::uint8_t v) {
    // countr_zero of an empty mask would give 32, and shifting by that is undefined, so a channel
    // the format lacks ends here.
    if (mask == 0)
        return 0;
    const int low = std::countr_zero(mask);
    // Low bits are dropped when the channel is narrower than a byte. For mask 0xF000 and v 0x80
    // the width is 4 and low is 12, so 0x80 >> 4 = 8 lands as 0x8000.
    const int width = std::min(8, std::popcount(mask));
    return static_cast<std::uint32_t>(v >> (8 - width)) << low;
}

}  // namespace

// ---- CCharCacheClient

CCharCacheClient::~CCharCacheClient() {
    // A cache clears this pointer in its own destructor through DetachAllFields, so either side
    // may be destroyed first.
    if (cache_)
        (void)cache_->RemoveField(this);  // it is this cache's: cannot fail
}

// ---- CTextFieldCharTexture

CTextFieldCharTexture::~CTextFieldCharTexture() {
    Release();
}

// Makes a system texture that cells are written into and a one-level video texture that Upload
// fills from it, both of the same side and format. Whatever the page held before is released
// first. A failure part way leaves the pieces already made to the next Release or the destructor.
HRESULT CTextFieldCharTexture::Create(CGraphics* graphics, std::uint32_t side) {
    if (!graphics || side == 0)
        return Refuse(SRCLOC, E_INVALIDARG);
    Release();
    gpu::Format format = graphics->GetDefaultTextureFormat();
    SPixelFormatMasks masks;
    // Coverage is stored as alpha, so a default format that has no alpha bits, or whose masks are
    // unknown, is replaced by one that has them.
    if (!GetFormatPixelMasks(format, &masks) || masks.alpha == 0)
        format = gpu::fmt::A8R8G8B8;
    HRESULT hr = system_.CreateSystemTexture(graphics, side, format);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = graphics->CreateTexture(&video_, side, 1, static_cast<std::int32_t>(format), false, "");
    if (Failed(hr)) {
        video_ = nullptr;
        return ReportFailedCall(SRCLOC, hr);
    }
    // Set before the attach, so that Release can still hand video_ back to its maker if attaching
    // fails.
    graphics_ = graphics;
    hr = video_->AttachSystemTexture(&system_);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    ResetShelf();
    return S_OK;
}

// Undoes Create in reverse and can be repeated. The lock goes first, as the batch may still hold
// the level, and the textures are separated while both still exist, before either is given up. The
// plane records go too, since they describe pixels that are gone.
void CTextFieldCharTexture::Release() {
    if (lockedBits_)
        (void)system_.Unlock(0);  // it is locked: cannot fail
    lockedBits_ = nullptr;
    batching_ = false;
    batched_.clear();
    if (video_) {
        video_->DetachSystemTexture();
        if (graphics_)
            (void)graphics_->DeleteTexture(video_);  // made by it: known to it
        video_ = nullptr;
    }
    system_.Term();
    graphics_ = nullptr;
    written_.clear();
    writtenBytes_.clear();
    ResetShelf();
}

// Shelf packing: a cell goes to the right of the last one, or at the left edge of a new row below
// the tallest cell of the current row. With side 256 and nextX_ 250, a 10 wide cell exceeds the 6
// left and moves to x 0, y rowBottom_. This reserves nothing, so CanFit can ask freely and
// WriteCell gets the same answer.
bool CTextFieldCharTexture::FindCellPosition(std::uint32_t width, std::uint32_t height,
                                             std::uint32_t* x, std::uint32_t* y) const {
    const std::uint32_t side = Side();
    std::uint32_t px = nextX_, py = rowTop_;
    // Clamping px to the side keeps the unsigned subtraction from wrapping when the row is already
    // full; the height test below does the same with py.
    if (width > side - std::min(px, side)) {
        px = 0;
        py = rowBottom_;
        if (width > side)
            return false;
    }
    if (height > side - std::min(py, side))
        return false;
    if (x)
        *x = px;
    if (y)
        *y = py;
    return true;
}

bool CTextFieldCharTexture::CanFit(std::uint32_t width, std::uint32_t height) const {
    return FindCellPosition(width, height, nullptr, nullptr);
}

// Places the cell's planes side by side from its left edge and reports that corner. S_FALSE means
// no room and leaves the shelf as it was. Cell width and height decide the fit, while the pen
// moves on by the widths of the planes themselves.
HRESULT CTextFieldCharTexture::WriteCell(const STextCharCell& cell, std::uint32_t* x,
                                         std::uint32_t* y) {
    std::uint32_t px = 0, py = 0;
    if (!FindCellPosition(cell.width, cell.height, &px, &py))
        return S_FALSE;
    nextX_ = px;
    rowTop_ = py;
    for (std::uint32_t i = 0; i < cell.planeCount && i < 3; ++i) {
        const CAlphaSurface* plane = cell.planes[i];
        // An absent plane takes up no width, so the next one follows directly.
        if (!plane)
            continue;
        const HRESULT hr = WritePlane(nextX_, rowTop_, *plane);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        nextX_ += plane->GetWidth();
    }
    // A row is as tall as its tallest cell: with rowTop_ 0, cells of height 24 and then 20 leave
    // rowBottom_ at 24, where the next row starts.
    rowBottom_ = std::max(rowBottom_, rowTop_ + cell.height);
    if (x)
        *x = px;
    if (y)
        *y = py;
    return S_OK;
}

// Writes one plane unless the page already holds it. The records in written_ stand in writing
// order and matched_ is the one expected next. An equal record is skipped, one with the same
// rectangle and pitch but other bytes is overwritten in place, and one with another position or
// shape cuts the list off there, after which planes are appended.
HRESULT CTextFieldCharTexture::WritePlane(std::uint32_t x, std::uint32_t y,
                                          const CAlphaSurface& plane) {
    const std::uint32_t w = plane.GetWidth(), h = plane.GetHeight();
    if (w == 0 || h == 0)
        return S_OK;
    // The rows with their padding, in one piece; a bottom-up plane is
    // recorded as one that never matches.
    const std::int32_t pitch = plane.GetPitch();
    const std::size_t bytes = pitch > 0 ? static_cast<std::size_t>(pitch) * h : 0;
    // An index equal to or past the end of written_ means append. It stays past the end after the
    // cut below, so that path appends too.
    std::size_t replaced = written_.size();
    if (matched_ < written_.size()) {
        const SWrittenPlane& was = written_[matched_];
        const bool here =
            was.x == x && was.y == y && was.width == w && was.height == h && was.pitch == pitch;
        // Height and pitch are already known to be equal here, so both sides hold the same number
        // of bytes and the compare stays inside the record.
        if (here && bytes != 0 &&
            std::memcmp(plane.GetBits(), writtenBytes_.data() + was.offset, bytes) == 0) {
            ++matched_;
            return S_OK;
        }
        if (here && bytes != 0) {
            // Other coverage in the same place: the planes around it stay.
            replaced = matched_;
        } else {
            // Where this plane and the next ones go, the earlier packing's
            // records no longer tell what the page holds.
            writtenBytes_.resize(was.offset);
            written_.resize(matched_);
        }
    }
    const HRESULT hr = WriteCoverage(x, y, plane);
    // A failed write leaves the pixels at this place uncertain, so its record and those behind it
    // are dropped; later planes are then written and not skipped.
    if (Failed(hr)) {
        // Reported there; the records end before it.
        writtenBytes_.resize(replaced < written_.size() ? written_[replaced].offset
                                                        : writtenBytes_.size());
        written_.resize(std::min(replaced, written_.size()));
        matched_ = written_.size();
        return hr;
    }
    if (replaced < written_.size()) {
        // The new bytes have the same length as the old, so the offsets of the records behind this
        // one stay right.
        std::memcpy(writtenBytes_.data() + written_[replaced].offset, plane.GetBits(), bytes);
        ++matched_;
        return S_OK;
    }
    const std::size_t offset = writtenBytes_.size();
    writtenBytes_.insert(writtenBytes_.end(), plane.GetBits(), plane.GetBits() + bytes);
    // Pitch 0 stands for a plane whose bytes were not kept. Its real, negative pitch can't equal
    // that on the next pass, so it is written again.
    written_.push_back({x, y, w, h, bytes != 0 ? pitch : 0, offset});
    matched_ = written_.size();
    return S_OK;
}

// Rewinds the packing but keeps written_ and the pixels. The next pass compares against them from
// the first record, so cells placed in the same order with the same sizes match again.
void CTextFieldCharTexture::ResetShelf() {
    nextX_ = rowTop_ = rowBottom_ = 0;
    matched_ = 0;
}

// Brings the video texture up to date from the system texture. A batch has to be closed by
// EndWrites first, as that is where the level is unlocked and its changed rectangles are marked.
HRESULT CTextFieldCharTexture::Upload() {
    if (!video_)
        return Refuse(SRCLOC, HR_NOT_READY);
    const HRESULT hr = video_->UpdateFromSystemTexture(false);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

namespace {

// One row into a 32-bit format whose alpha is the top byte.
void CoverageRowTopAlpha(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
                         std::size_t w, std::uint32_t white) {
    for (std::size_t col = 0; col < w; ++col) {
        // Coverage 0x80 over white 0x00FFFFFF gives 0x80FFFFFF.
        const std::uint32_t p = white | (std::uint32_t{src[col]} << 24);
        std::memcpy(dst + 4 * col, &p, 4);
    }
}

// The plane's coverage bytes as white pixels with the coverage as alpha, in
// the pixel format of the locked rectangle at bits.
void ConvertCoverageRect(void* bits, std::int32_t pitch, const SPixelFormatMasks& masks,
                         const CAlphaSurface& plane) {
    // White (0x00BBGGRR = 0xFFFFFF) in the colour channels, coverage as alpha.
    const std::uint32_t white =
        Channel(masks.red, 0xFF) | Channel(masks.green, 0xFF) | Channel(masks.blue, 0xFF);
    const std::uint32_t bytes = masks.bytes;
    const std::uint32_t w = plane.GetWidth(), h = plane.GetHeight();
    // Both pitches are applied as signed values, so a bottom-up plane, whose pitch is negative, is
    // still read from its first row downwards.
    const auto rowAt = [&](std::uint32_t row, const std::uint8_t** src, std::uint8_t** dst) {
        *src = plane.GetFirstRowAddress() + static_cast<std::ptrdiff_t>(row) * plane.GetPitch();
        *dst = static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(row) * pitch;
    };
    const std::uint8_t* src = nullptr;
    std::uint8_t* dst = nullptr;
    if (bytes == 4 && masks.alpha == 0xFF000000u) {
        // The usual page format: a shift the compiler makes wide stores
        // of, in place of a table read a pixel.
        for (std::uint32_t row = 0; row < h; ++row) {
            rowAt(row, &src, &dst);
            CoverageRowTopAlpha(src, dst, w, white);
        }
        return;
    }
    // Each of the 256 coverage values is converted once, leaving one lookup a pixel. With 4-bit
    // channels and alpha in the top four bits, coverage 0x80 becomes 0x8FFF.
    std::uint32_t alpha[256];
    for (std::uint32_t v = 0; v < 256; ++v)
        alpha[v] = white | Channel(masks.alpha, static_cast<std::uint8_t>(v));
    for (std::uint32_t row = 0; row < h; ++row) {
        rowAt(row, &src, &dst);
        if (bytes == 4) {
            for (std::uint32_t col = 0; col < w; ++col)
                std::memcpy(dst + 4 * col, &alpha[src[col]], 4);
        } else {
            for (std::uint32_t col = 0; col < w; ++col) {
                const std::uint32_t p = alpha[src[col]];
                // The pixel is stored lowest byte first: 0x8FFF in a two-byte format is written as
                // FF, then 8F.
                for (std::uint32_t b = 0; b < bytes; ++b)
                    dst[bytes * col + b] = static_cast<std::uint8_t>(p >> (8 * b));
            }
        }
    }
}

}  // namespace

namespace {

// The channels of a texture coverage can be written to.
HRESULT CoverageMasks(CSTexture& texture, SPixelFormatMasks* masks) {
    if (!texture.GetD3DTexture())
        return Refuse(SRCLOC, E_INVALIDARG);
    // A pixel has to fit the 32-bit values the conversion works with, hence one to four bytes.
    if (!GetFormatPixelMasks(texture.GetFormat(), masks) || masks->bytes == 0 || masks->bytes > 4)
        return Refuse(SRCLOC, E_FAIL);
    return S_OK;
}

}  // namespace

// The unbatched way to write a plane, with a lock and unlock of its own. The lock carries no
// NoDirtyUpdate flag, so the texture marks the rectangle as changed itself, which the batched path
// has to do by hand. An empty plane succeeds without a lock.
HRESULT WriteCoveragePlane(CSTexture& texture, std::uint32_t x, std::uint32_t y,
                           const CAlphaSurface& plane) {
    SPixelFormatMasks masks;
    if (const HRESULT refused = CoverageMasks(texture, &masks); Failed(refused))
        return refused;
    const std::uint32_t w = plane.GetWidth(), h = plane.GetHeight();
    if (w == 0 || h == 0)
        return S_OK;
    // WriteCoverageToSurface: level 0 locked for the plane's rectangle only.
    const gpu::Rect rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                         static_cast<std::int32_t>(x + w), static_cast<std::int32_t>(y + h)};
    void* bits = nullptr;
    std::int32_t pitch = 0;
    HRESULT hr = texture.Lock(0, &rect, 0, &bits, &pitch);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    ConvertCoverageRect(bits, pitch, masks, plane);
    hr = texture.Unlock(0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Takes no lock yet. WriteCoverage locks at the first plane that really has to be written, so a
// page whose planes all match is neither locked nor marked as changed.
void CTextFieldCharTexture::BeginWrites() {
    batching_ = true;
}

// Outside a batch this is a plain WriteCoveragePlane. Inside one, the whole level is locked once
// and stays locked until EndWrites, and each written rectangle is noted for marking then.
HRESULT CTextFieldCharTexture::WriteCoverage(std::uint32_t x, std::uint32_t y,
                                             const CAlphaSurface& plane) {
    if (!batching_)
        return WriteCoveragePlane(system_, x, y, plane);
    const std::uint32_t w = plane.GetWidth(), h = plane.GetHeight(), side = Side();
    if (w == 0 || h == 0)
        return S_OK;
    // With the whole level locked, nothing else bounds the write. Comparing w with side - x, and
    // not x + w with side, avoids an unsigned overflow.
    if (x > side || w > side - x || y > side || h > side - y)
        return Refuse(SRCLOC, E_INVALIDARG);
    if (!lockedBits_) {
        if (const HRESULT refused = CoverageMasks(system_, &lockedMasks_); Failed(refused))
            return refused;
        // The rectangles are marked when the batch ends, not the level.
        void* bits = nullptr;
        const HRESULT hr =
            system_.Lock(0, nullptr, gpu::lockflag::NoDirtyUpdate, &bits, &lockedPitch_);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Doubles as the sign that the level is locked, so it is set only once Lock has succeeded;
        // Release and EndWrites rely on it.
        lockedBits_ = static_cast<std::uint8_t*>(bits);
    }
    // The first pixel's address: at x 10, y 2, with pitch 1024 and 4 bytes a pixel, it is 2 * 1024
    // + 40 = 2088 bytes in.
    ConvertCoverageRect(lockedBits_ + static_cast<std::ptrdiff_t>(y) * lockedPitch_ +
                            static_cast<std::ptrdiff_t>(x) * lockedMasks_.bytes,
                        lockedPitch_, lockedMasks_, plane);
    batched_.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                        static_cast<std::int32_t>(x + w), static_cast<std::int32_t>(y + h)});
    return S_OK;
}

// Ends the batch: unlocks the level, then marks what was written so that Upload carries it over.
// Without a lock nothing was written and there is nothing to mark.
HRESULT CTextFieldCharTexture::EndWrites() {
    batching_ = false;
    if (!lockedBits_) {
        batched_.clear();
        return S_OK;
    }
    // Cleared before the unlock, so that a failing Unlock is not tried again by Release.
    lockedBits_ = nullptr;
    HRESULT hr = system_.Unlock(0);
    if (Succeeded(hr)) {
        // As many rectangles as the texture keeps apart, else their union,
        // which is what it would have made of them.
        if (batched_.size() > gpu::Texture::kMaxDirtyRects) {
            gpu::Rect all = batched_[0];
            for (const gpu::Rect& r : batched_) {
                all.left = std::min(all.left, r.left);
                all.top = std::min(all.top, r.top);
                all.right = std::max(all.right, r.right);
                all.bottom = std::max(all.bottom, r.bottom);
            }
            batched_.assign(1, all);
        }
        for (const gpu::Rect& r : batched_)
            if (hr = system_.AddDirtyRect(&r); Failed(hr))
                break;
    }
    batched_.clear();
    if (Failed(hr)) {
        // What reaches the upload is unknown: all of it goes, and nothing
        // on the page is taken as already there.
        (void)system_.AddDirtyRect(nullptr);
        written_.clear();
        writtenBytes_.clear();
        matched_ = 0;
        return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// ---- CTextFieldCharTextureBuffer

CTextFieldCharTextureBuffer::~CTextFieldCharTextureBuffer() {
    ReleaseTextures();
}

// Replaces the whole set of pages with count pages, sizes giving the side of each. The old pages
// and attachments go even if the arguments are then refused, so fields have to be added again
// afterwards. The new set starts dirty, and the next Rebuild fills it.
HRESULT CTextFieldCharTextureBuffer::CreateTextures(CGraphics* graphics, std::uint32_t count,
                                                    const std::uint32_t* sizes) {
    ReleaseTextures();
    if (!graphics || count == 0 || !sizes)
        return Refuse(SRCLOC, E_INVALIDARG);
    pages_.reset(new (std::nothrow) CTextFieldCharTexture[count]);
    if (!pages_)
        return Refuse(SRCLOC, E_OUTOFMEMORY);
    count_ = count;
    current_ = 0;
    dirty_ = true;
    rebuilding_ = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const HRESULT hr = pages_[i].Create(graphics, sizes[i]);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

void CTextFieldCharTextureBuffer::ReleaseTextures() {
    DetachAllFields();
    pages_.reset();
    count_ = 0;
    current_ = 0;
}

// A field belongs to one cache at a time: adding it twice gives S_FALSE, and a field of another
// cache is refused until it is removed there. The list does not own the field, which takes itself
// out in its destructor.
HRESULT CTextFieldCharTextureBuffer::AddField(CCharCacheClient* field) {
    if (!field)
        return Refuse(SRCLOC, E_INVALIDARG);
    if (field->cache_ == this)
        return S_FALSE;
    if (field->cache_)
        return Refuse(SRCLOC, E_FAIL);
    fields_.push_back(field);
    field->cache_ = this;
    return Invalidate();
}

// A null or unattached field counts as already removed. Removal marks the cache dirty, as the
// fields behind it will pack differently.
HRESULT CTextFieldCharTextureBuffer::RemoveField(CCharCacheClient* field) {
    if (!field || !field->cache_)
        return S_OK;
    if (field->cache_ != this)
        return Refuse(SRCLOC, E_INVALIDARG);
    const auto it = std::find(fields_.begin(), fields_.end(), field);
    if (it == fields_.end())
        return S_OK;
    fields_.erase(it);
    field->cache_ = nullptr;
    return Invalidate();
}

void CTextFieldCharTextureBuffer::DetachAllFields() {
    (void)Invalidate();  // always 0
    for (CCharCacheClient* f : fields_)
        f->cache_ = nullptr;
    fields_.clear();
}

// Only marks the cache; cells and pages stay as they are until Rebuild.
HRESULT CTextFieldCharTextureBuffer::Invalidate() {
    dirty_ = true;
    return S_OK;
}

void CTextFieldCharTextureBuffer::ResetPages() {
    for (std::uint32_t i = 0; i < count_; ++i)
        pages_[i].ResetShelf();
    current_ = 0;
}

// Repacks everything when dirty. S_FALSE means nothing had to be done. A call made while a rebuild
// is running returns S_OK at once, so a field that asks for one during its refresh does not start
// it over. After a failure dirty_ is still set, so the next call begins again from empty shelves.
HRESULT CTextFieldCharTextureBuffer::Rebuild() {
    if (rebuilding_)
        return S_OK;
    if (!dirty_)
        return S_FALSE;
    ResetPages();
    rebuilding_ = true;
    for (std::uint32_t i = 0; i < count_; ++i)
        pages_[i].BeginWrites();
    // Runs through all pages even after one fails, since a page left out would stay locked and
    // batching. The first error is the one returned.
    const auto endWrites = [this] {
        HRESULT first = S_OK;
        for (std::uint32_t i = 0; i < count_; ++i)
            if (const HRESULT hr = pages_[i].EndWrites(); Failed(hr) && Succeeded(first))
                first = hr;
        return first;
    };
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const HRESULT hr = fields_[i]->RefreshForCache(true);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            (void)endWrites();  // reported there
            rebuilding_ = false;
            return hr;
        }
    }
    if (const HRESULT hr = endWrites(); Failed(hr)) {
        rebuilding_ = false;
        return hr;  // reported there
    }
    // Uploads come after the batches have ended, when the system textures are unlocked and their
    // changed rectangles are known.
    for (std::uint32_t i = 0; i < count_; ++i) {
        const HRESULT hr = pages_[i].Upload();
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            rebuilding_ = false;
            return hr;
        }
    }
    dirty_ = false;
    rebuilding_ = false;
    return S_OK;
}

// Places a cell on the first page with room, from current_ onwards, and records page and position
// both in the cell and in the outputs. When no page has room it fails with HR_NO_MORE_ITEMS, and
// the cell is left unchanged.
HRESULT CTextFieldCharTextureBuffer::AllocateCell(STextCharCell* cell, std::uint32_t* page,
                                                  std::uint32_t* x, std::uint32_t* y) {
    if (!cell || !page || !x || !y)
        return Refuse(SRCLOC, E_INVALIDARG);
    const std::uint32_t index = FindPageWithRoom(cell->width, cell->height);
    if (index >= count_)
        return Refuse(SRCLOC, HR_NO_MORE_ITEMS);
    const HRESULT hr = pages_[index].WriteCell(*cell, x, y);
    // S_FALSE counts here too: the cell was not placed, so its position must not be recorded.
    if (hr != S_OK)
        return hr;
    current_ = index;
    *page = index;
    cell->page = index;
    cell->x = *x;
    cell->y = *y;
    return S_OK;
}

// Pages before current_ are not tried again until ResetPages. Once a wide cell has moved on to
// page 1, a narrow one follows it there even if page 0 still has a gap, so page numbers never fall
// within one packing. A result of count_ or more means no room.
std::uint32_t CTextFieldCharTextureBuffer::FindPageWithRoom(std::uint32_t width,
                                                            std::uint32_t height) const {
    std::uint32_t index = current_;
    while (index < count_ && !pages_[index].CanFit(width, height))
        ++index;
    return index;
}

CVTexture* CTextFieldCharTextureBuffer::GetPageTexture(std::uint32_t index) const {
    if (index >= count_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return pages_[index].GetVideoTexture();
}

// Calls one CVTexture method on every page and stops at the first failure, when the pages before
// it have already been through the call. A page whose Create stopped early may have no video
// texture, which gives HR_NOT_READY.
HRESULT CTextFieldCharTextureBuffer::ForEachVideoTexture(HRESULT (CVTexture::*call)()) {
    if (count_ == 0)
        return Refuse(SRCLOC, HR_NOT_READY);
    for (std::uint32_t i = 0; i < count_; ++i) {
        CVTexture* t = pages_[i].GetVideoTexture();
        if (!t)
            return Refuse(SRCLOC, HR_NOT_READY);
        const HRESULT hr = (t->*call)();
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CTextFieldCharTextureBuffer::ReleasePagesVideoMemory() {
    return ForEachVideoTexture(&CVTexture::TemporaryRelease);
}

HRESULT CTextFieldCharTextureBuffer::RequestPagesRelease() {
    return ForEachVideoTexture(&CVTexture::RequestTemporaryRelease);
}

HRESULT CTextFieldCharTextureBuffer::RestorePages() {
    return ForEachVideoTexture(&CVTexture::Restore);
}

// ---- CTextFieldCharRender

CTextFieldCharRender::~CTextFieldCharRender() = default;

// Allocates for capacity characters; an earlier buffer is dropped first, even if the arguments are
// refused. The limit of 2047 suits the 16-bit vertex positions of a batch: at three quads of six
// vertices, 2047 characters need 36846, which is below 65536.
HRESULT CTextFieldCharRender::Init(std::uint32_t capacity, std::uint32_t batches) {
    Release();
    if (capacity == 0 || capacity >= 2048 || batches == 0)
        return Refuse(SRCLOC, E_INVALIDARG);
    vertices_.reset(new (std::nothrow) CTransformVertex[capacity * kVerticesPerChar]);
    // A character opens at most one batch, so more batches than characters could never be used:
    // capacity 100 with 300 batches gives 100.
    batchLimit_ = std::min(capacity, batches);
    batches_.reset(new (std::nothrow) STextCharBatch[batchLimit_]);
    if (!vertices_ || !batches_) {
        Release();
        return Refuse(SRCLOC, E_OUTOFMEMORY);
    }
    capacity_ = capacity;
    Reset();
    return S_OK;
}

// Empties the lists but keeps the buffers. Flush does not do this, so the same characters can be
// flushed repeatedly until Reset is called.
void CTextFieldCharRender::Reset() {
    chars_ = vertexCount_ = batchCount_ = 0;
}

void CTextFieldCharRender::Release() {
    vertices_.reset();
    batches_.reset();
    capacity_ = batchLimit_ = 0;
    Reset();
}

HRESULT CTextFieldCharRender::AddChar(float x, float y, const STextCharStyle* style,
                                      const STextCharCell* cell, CVTexture* texture,
                                      std::uint32_t cellX, std::uint32_t cellY,
                                      std::uint32_t alpha) {
    if (!style || !cell || !texture)
        return Refuse(SRCLOC, E_INVALIDARG);
    if (chars_ >= capacity_)
        return Refuse(SRCLOC, E_FAIL);
    ++chars_;
    STextCharBatch* batch = batchCount_ > 0 ? &batches_[batchCount_ - 1] : nullptr;
    // Only the last batch can be extended, which keeps the drawing order. Characters on pages A,
    // B, A therefore make three batches, while a run on one page makes one.
    if (!batch || batch->texture != texture) {
        if (!batches_ || batchCount_ >= batchLimit_)
            return Refuse(SRCLOC, E_FAIL);
        batch = &batches_[batchCount_++];
        batch->first = batch->end = static_cast<std::uint16_t>(vertexCount_);
        batch->texture = texture;
    }
    const auto side = static_cast<float>(texture->GetSize());
    // Shadow, outline and body go in this order because later triangles are drawn over earlier
    // ones. The body has no alpha of its own and passes 255.
    AddQuad(*batch, x, y, cell->shadow, side, cellX, cellY, style->shadowColour, style->shadowAlpha,
            alpha);
    AddQuad(*batch, x, y, cell->outline, side, cellX, cellY, style->outlineColour,
            style->outlineAlpha, alpha);
    AddQuad(*batch, x, y, cell->body, side, cellX, cellY, style->colour, 255, alpha);
    return S_OK;
}

// Appends one plane as two triangles. The position is floored to whole pixels, and the texture
// coordinates are the plane's texels inside the cell divided by the page side: cellX 64 with q.u 8
// on a 256 page gives 72 / 256 = 0.28125.
void CTextFieldCharRender::AddQuad(STextCharBatch& batch, float x, float y, const STextCharQuad& q,
                                   float side, std::uint32_t cellX, std::uint32_t cellY,
                                   std::uint32_t colour, std::uint32_t planeAlpha,
                                   std::uint32_t drawAlpha) {
    // A plane the character lacks adds no vertices, so a batch may end up empty; Flush skips
    // those.
    if (q.width <= 0)
        return;
    const float x0 = std::floor(x + static_cast<float>(q.x));
    const float y0 = std::floor(y + static_cast<float>(q.y));
    const float x1 = x0 + static_cast<float>(q.width), y1 = y0 + static_cast<float>(q.height);
    const float u0 = static_cast<float>(cellX + static_cast<std::uint32_t>(q.u)) / side;
    const float v0 = static_cast<float>(cellY + static_cast<std::uint32_t>(q.v)) / side;
    const float u1 = static_cast<float>(cellX + static_cast<std::uint32_t>(q.u + q.width)) / side;
    const float v1 = static_cast<float>(cellY + static_cast<std::uint32_t>(q.v + q.height)) / side;
    // The two alphas multiply: 128 with 200 gives 25600 / 255 = 100. Clamping first keeps the
    // result within the top byte.
    const std::uint32_t a = std::min(planeAlpha, 255u) * std::min(drawAlpha, 255u) / 255;
    // Style colours hold red in the low byte and vertices want it in the third, so the two ends
    // swap: 0x00112233 with alpha 255 becomes 0xFF332211. The top byte of the style colour is
    // ignored.
    const std::uint32_t argb =
        (a << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    CTransformVertex* v = &vertices_[vertexCount_];
    const float xs[6] = {x0, x1, x0, x1, x1, x0};
    const float ys[6] = {y0, y0, y1, y0, y1, y1};
    const float us[6] = {u0, u1, u0, u1, u1, u0};
    const float vs[6] = {v0, v0, v1, v0, v1, v1};
    // Direct3D 9 puts pixel centres on whole coordinates, so the half pixel shift makes each texel
    // cover exactly one pixel. A floored x of 12 is stored as 11.5.
    for (int i = 0; i < 6; ++i)
        v[i].Set(xs[i] - 0.5f, ys[i] - 0.5f, 0.0f, 1.0f, argb, us[i], vs[i]);
    vertexCount_ += 6;
    batch.end = static_cast<std::uint16_t>(batch.end + 6);
}

// Draws the collected batches in order, and stops at the first that fails. A clip that leaves
// nothing visible is a success and sets no device state.
HRESULT CTextFieldCharRender::Flush(CGraphics* graphics, const gpu::Rect* clip) {
    if (!graphics)
        return Refuse(SRCLOC, E_INVALIDARG);
    gpu::Device* device = graphics->GetDevicePointer();
    if (!device)
        return Refuse(SRCLOC, E_FAIL);
    gpu::Rect clipped;
    bool visible = true;
    draw2d::ClipToTarget(device, clip, &clipped, &visible);
    if (!visible)
        return S_OK;
    // Held from the first state change to the last draw, so that another thread taking the same
    // lock can't change the states in between.
    const std::lock_guard<std::recursive_mutex> hold(device->Lock());
    device->SetFVF(kTransformVertexFvf);
    GsBlendFunc::CDeviceStates states(device);
    (void)GsBlendFunc::Normal::ApplyRenderState(&states, 1);   // the mode's fixed states: S_OK
    (void)GsBlendFunc::Normal::ApplyTextureStage(&states, 0);  // stage 0: S_OK
    draw2d::ApplyFixed2DState(device);
    if (clip) {
        const HRESULT hr = draw2d::SetClipViewport(device, clipped);
        if (Failed(hr))
            return hr;  // reported there
    }
    for (std::uint32_t i = 0; i < batchCount_; ++i) {
        const STextCharBatch& b = batches_[i];
        if (b.end == b.first)
            continue;
        HRESULT hr = device->SetTexture(0, b.texture->GetD3DTexturePtr());
        // The count is in triangles: a character with all three planes has 18 vertices and makes
        // 6.
        if (Succeeded(hr))
            hr = device->DrawPrimitiveUP(gpu::Primitive::TriangleList,
                                         static_cast<std::uint32_t>(b.end - b.first) / 3,
                                         &vertices_[b.first], sizeof(CTransformVertex));
        (void)device->SetTexture(0, {});  // unbinding cannot fail
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

}  // namespace talvenia::engine
