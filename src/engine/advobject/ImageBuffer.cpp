/*
 * Divides square textures into equal cells and lends blocks of cells to images. Setup makes the
 * pages and then sizes the arrangement, which decides what is taken; the code here turns pixel
 * sizes into cell counts and cell positions back into pixels. A cell id names an allocation and
 * leads GetCell to its texture and rectangle. When the arrangement reports a move, OnCellsMoved
 * carries the pixels along.
 */
#include "engine/advobject/ImageBuffer.h"

#include <new>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GsCopy.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvObject {

// Gives the texture back to the graphics object recorded in the page, so that object must still
// exist when the page is destroyed.
CImageBuffer::CImage::~CImage() {
    if (video != nullptr && graphics != nullptr)
        (void)graphics->DeleteTexture(video);  // false only for a texture it never made
}

CImageBuffer::~CImageBuffer() {
    Release();
}

// Existing pages are dropped only after the arguments have passed, so a call refused for its
// arguments leaves the buffer as it was. A later failure leaves it not set up.
HRESULT CImageBuffer::Setup(CGraphics* graphics, std::uint32_t cellSize, std::uint32_t cellsPerSide,
                            std::uint32_t pageCount) {
    if (graphics == nullptr || cellSize == 0 || cellsPerSide == 0 || pageCount == 0 ||
        pageCount > kMaxPages || cellsPerSide > kMaxCellsPerSide)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // Multiplied in 64 bits because cellSize alone may fill 32. Ten cells of 200 pixels need 2000,
    // so the side becomes 2048. Above 0x80000000 no 32-bit power of two is large enough, and
    // 0xFFFFFFFF marks that case.
    const std::uint64_t pixels = std::uint64_t{cellSize} * cellsPerSide;
    const std::uint32_t side =
        pixels > 0x80000000u ? 0xFFFFFFFFu : NextPowerOfTwo(static_cast<std::uint32_t>(pixels));
    if (side == 0xFFFFFFFFu)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    Release();
    for (std::uint32_t i = 0; i < pageCount; ++i) {
        auto page = std::unique_ptr<CImage>(new (std::nothrow) CImage());
        if (page == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        page->graphics = graphics;
        // The default texture format, not the back buffer's: pictures keep their alpha.
        const HRESULT hr = graphics->CreateManagedTexture(&page->video, side, 0, "");
        // The page joins the list before the result is checked, so after a failure the pages made
        // so far stay here until the next Release.
        pages_.push_back(std::move(page));
        if (Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    if (const HRESULT hr = arrangement_.Init(pageCount, cellsPerSide, cellsPerSide); Failed(hr))
        return hr;
    arrangement_.SetMoveCallback(&OnCellsMoved, this);
    pageCount_ = pageCount;
    cellSize_ = cellSize;
    cellsPerSide_ = cellsPerSide;
    cellsPerPage_ = cellsPerSide * cellsPerSide;
    // Filled in on the success path alone, because IsSetUp tests it. The limits keep it at or
    // below 10 * 10 * 100 = 10,000.
    cellCount_ = cellsPerPage_ * pageCount;
    return S_OK;
}

void CImageBuffer::Release() {
    arrangement_.Release();
    pages_.clear();
    pageCount_ = cellSize_ = cellsPerSide_ = cellsPerPage_ = cellCount_ = 0;
}

// With cells of 256 pixels, 256 gives 1 and 257 gives 2, since (257 + 255) / 256 is 2. A buffer
// that is not set up gives 0, which CellBlock refuses.
std::uint16_t CImageBuffer::CellsFor(std::uint32_t pixels) const {
    if (cellSize_ == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    if (pixels == 0)
        return 1;
    return static_cast<std::uint16_t>((pixels + cellSize_ - 1) / cellSize_);
}

// Accepts blocks one or two cells wide and two cells high. With cells of 256 pixels, 300x200
// counts as 2x1 and becomes 2x2, while a width of 600 needs 3 cells and is refused.
HRESULT CImageBuffer::CellBlock(std::uint32_t width, std::uint32_t height, std::uint32_t* w,
                                std::uint32_t* h) const {
    *w = CellsFor(width);
    *h = CellsFor(height);
    // An image always takes a full column of a page.
    if (*h == 1)
        *h = 2;
    if (*w > cellsPerSide_ || (*w != 1 && *w != 2) || *h != 2)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CImageBuffer::AllocCells(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                                 std::uint16_t* cellId) {
    if (place == nullptr || cellId == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::uint32_t w = 0, h = 0;
    if (const HRESULT hr = CellBlock(width, height, &w, &h); Failed(hr))
        return hr;
    if (const HRESULT hr = arrangement_.Allocate(w, h, place, cellId); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::uint32_t page = 0, column = 0, row = 0;
    if (const HRESULT hr =
            arrangement_.GetLocation(*cellId, nullptr, nullptr, &page, &column, &row);
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    place->page = page;
    place->column = static_cast<std::uint16_t>(column);
    place->row = static_cast<std::uint16_t>(row);
    return S_OK;
}

// place is input as well as output: its page, column and row name the wanted position and must be
// filled in before the call.
HRESULT CImageBuffer::AllocCellsAt(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                                   std::uint16_t* cellId) {
    if (place == nullptr || cellId == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::uint32_t w = 0, h = 0;
    if (const HRESULT hr = CellBlock(width, height, &w, &h); Failed(hr))
        return hr;
    if (const HRESULT hr =
            arrangement_.AllocateAt(place->page, place->column, place->row, w, h, place, cellId);
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CImageBuffer::FreeCells(std::uint16_t cellId) {
    if (cellId == CRectArrangement::kNoId)
        return S_OK;
    (void)arrangement_.Free(cellId);  // an id that names nothing is not an error
    return S_OK;
}

HRESULT CImageBuffer::GetCell(std::uint16_t cellId, CVTexture** page, SDirtyRect* rect) {
    if (page == nullptr || rect == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    std::uint32_t w = 0, h = 0, p = 0, c = 0, r = 0;
    if (Failed(arrangement_.GetLocation(cellId, &w, &h, &p, &c, &r)) || p >= pages_.size())
        return HR_NOT_FOUND;
    // With cells of 256 pixels, a 1x2 block at column 1, row 0 gives left 256, top 0, right 512,
    // bottom 512.
    const auto s = static_cast<std::int32_t>(cellSize_);
    *page = pages_[p]->video;
    *rect = SDirtyRect{static_cast<std::int32_t>(c) * s, static_cast<std::int32_t>(r) * s,
                       static_cast<std::int32_t>(c + w) * s, static_cast<std::int32_t>(r + h) * s};
    return S_OK;
}

// Runs with the pointer that Setup registered as user. The pixels are copied before the place is
// changed, so if the copy fails the place still names the old cells. Codes other than 1 are
// ignored and count as success.
HRESULT CImageBuffer::OnCellsMoved(void* user, std::uint32_t code, const SCellMove& move) {
    auto* self = static_cast<CImageBuffer*>(user);
    if (code != 1 || self == nullptr)
        return S_OK;
    if (move.oldPage >= self->pages_.size() || move.newPage >= self->pages_.size())
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const auto s = static_cast<std::int32_t>(self->cellSize_);
    const gpu::Rect from{static_cast<std::int32_t>(move.oldColumn) * s,
                         static_cast<std::int32_t>(move.oldRow) * s,
                         static_cast<std::int32_t>(move.oldColumn + move.width) * s,
                         static_cast<std::int32_t>(move.oldRow + move.height) * s};
    CVTexture* source = self->pages_[move.oldPage]->video;
    CVTexture* target = self->pages_[move.newPage]->video;
    const std::int32_t x = static_cast<std::int32_t>(move.newColumn) * s;
    const std::int32_t y = static_cast<std::int32_t>(move.newRow) * s;
    if (const HRESULT hr =
            GsCopyTexture(target->GetD3DTexture(), x, y, source->GetD3DTexture(), &from);
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    if (move.place != nullptr) {
        move.place->page = move.newPage;
        move.place->column = static_cast<std::uint16_t>(move.newColumn);
        move.place->row = static_cast<std::uint16_t>(move.newRow);
    }
    return S_OK;
}

HRESULT CImageBuffer::ReleaseVideoMemory() {
    for (const auto& page : pages_) {
        if (const HRESULT hr = page->video->RequestTemporaryRelease(); Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CImageBuffer::RestoreVideoMemory() {
    for (const auto& page : pages_) {
        if (const HRESULT hr = page->video->Restore(); Failed(hr))
            return hr;
    }
    return S_OK;
}

}  // namespace talvenia::engine::AdvObject
