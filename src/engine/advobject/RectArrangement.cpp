/*
 * Hands out blocks of atlas cells and keeps two records in step: the grid, where a taken cell
 * holds the id of the block covering it, and the allocation list, which holds where a block
 * starts. Init must succeed first, since without pages nothing fits. Allocate searches for room
 * and may shift one half-page block to get it, while AllocateAt takes the given place or fails;
 * both end in Place. Free and Move read a block's size from its first cell, because the allocation
 * list does not store it.
 */
#include "engine/advobject/RectArrangement.h"

#include <new>

#include "lib/report/Report.h"

namespace talvenia::engine::AdvObject {

namespace {
bool InRange(std::uint32_t n) {
    return n >= 1 && n <= 100;
}
}  // namespace

// Only pages of 2 by 2 cells pass, 1 to 100 of them; a refused call leaves the old state as it
// was. After that the old state goes first and the dimensions are set last, so running out of
// memory leaves zero pages, where each search fails.
HRESULT CRectArrangement::Init(std::uint32_t pages, std::uint32_t columns, std::uint32_t rows) {
    if (!InRange(pages) || !InRange(columns) || !InRange(rows) || columns != 2 || rows != 2)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    Release();
    try {
        cells_.assign(static_cast<std::size_t>(pages) * columns * rows, Cell{});
    } catch (const std::bad_alloc&) {
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    }
    pages_ = pages;
    columns_ = columns;
    rows_ = rows;
    return S_OK;
}

// Forgets the blocks without telling their holders: the move callback is not called, and ids
// handed out earlier can be given to new blocks. The callback itself stays registered.
void CRectArrangement::Release() {
    cells_.clear();
    allocations_.clear();
    inUse_.fill(0);
    pages_ = columns_ = rows_ = 0;
}

void CRectArrangement::SetMoveCallback(CellMoveCallback callback, void* user) {
    onMove_ = callback;
    onMoveUser_ = callback != nullptr ? user : nullptr;
}

bool CRectArrangement::Fits(std::uint32_t page, std::uint32_t column, std::uint32_t row,
                            std::uint32_t width, std::uint32_t height) const {
    // Comparing the start first keeps the unsigned subtraction from wrapping. With two columns,
    // column 1 and width 2 fail because 2 > 2 - 1.
    return page < pages_ && column <= columns_ && width <= columns_ - column && row <= rows_ &&
           height <= rows_ - row;
}

bool CRectArrangement::IsFree(std::uint32_t page, std::uint32_t column, std::uint32_t row,
                              std::uint32_t width, std::uint32_t height) const {
    // A block outside the grid is reported as an error; an occupied one is an ordinary no.
    if (!Fits(page, column, row, width, height)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    for (std::uint32_t r = row; r < row + height; ++r) {
        for (std::uint32_t c = column; c < column + width; ++c) {
            if (cells_[Index(page, c, r)].id != -1)
                return false;
        }
    }
    return true;
}

// Takes the lowest unused id, so a freed id may soon name another block. The id is not reserved
// here; Place marks it.
std::uint16_t CRectArrangement::NextFreeId() const {
    for (std::uint16_t i = 0; i < kMaxIds; ++i) {
        if (inUse_[i] == 0)
            return i;
    }
    Report(SRCLOC, ReportLevel::Error, "error");
    return kNoId;
}

HRESULT CRectArrangement::FindFree(std::uint32_t width, std::uint32_t height, std::uint32_t* page,
                                   std::uint32_t* column, std::uint32_t* row) const {
    // Pages are tried in order, so blocks gather on the earliest ones. This test must come before
    // the loops, because columns_ - width would wrap for a block wider than a page.
    if (width <= columns_ && height <= rows_) {
        for (std::uint32_t p = 0; p < pages_; ++p) {
            for (std::uint32_t c = 0; c <= columns_ - width; ++c) {
                for (std::uint32_t r = 0; r <= rows_ - height; ++r) {
                    if (IsFree(p, c, r, width, height)) {
                        *page = p;
                        *column = c;
                        *row = r;
                        return S_OK;
                    }
                }
            }
        }
    }
    return ReportHr(HR_NOT_FOUND, SRCLOC, ReportLevel::Information, "no free cells");
}

// Searches from page 1, as page 0 has no earlier page to move to. Only a block's first cell
// carries its size, so the other cells fail the 1 by 2 test. The pointer leads into allocations_
// and holds until an entry is added or erased.
CRectArrangement::Allocation* CRectArrangement::FindHalfToMove() {
    for (std::uint32_t p = 1; p < pages_; ++p) {
        for (std::uint32_t c = 0; c < columns_; ++c) {
            for (std::uint32_t r = 0; r < rows_; ++r) {
                const Cell& cell = cells_[Index(p, c, r)];
                if (cell.width != 1 || cell.height != 2)
                    continue;
                for (Allocation& a : allocations_) {
                    if (a.id == static_cast<std::uint16_t>(cell.id))
                        return &a;
                }
            }
        }
    }
    return nullptr;
}

void CRectArrangement::SetBlock(std::uint32_t page, std::uint32_t column, std::uint32_t row,
                                std::uint32_t width, std::uint32_t height, std::int16_t id) {
    // A 2 by 2 block with id 5 becomes one cell {2, 2, 5} and three cells {0, 0, 5}. With id -1
    // the same loop frees the cells and their sizes go to 0.
    for (std::uint32_t r = row; r < row + height; ++r) {
        for (std::uint32_t c = column; c < column + width; ++c)
            cells_[Index(page, c, r)] = Cell{0, 0, id};
    }
    if (id != -1) {
        Cell& first = cells_[Index(page, column, row)];
        first.width = static_cast<std::uint8_t>(width);
        first.height = static_cast<std::uint8_t>(height);
    }
}

HRESULT CRectArrangement::Place(std::uint16_t id, std::uint32_t page, std::uint32_t column,
                                std::uint32_t row, std::uint32_t width, std::uint32_t height,
                                SCellPlace* place) {
    if (page >= pages_ || id >= kMaxIds || !Fits(page, column, row, width, height))
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // Fits has passed by now, so IsFree can say no only because a cell is taken.
    if (inUse_[id] != 0 || !IsFree(page, column, row, width, height))
        return ReportHr(HR_OBJECT_ALREADY_EXISTS, SRCLOC, ReportLevel::Error, "error");
    inUse_[id] = 1;
    SetBlock(page, column, row, width, height, static_cast<std::int16_t>(id));
    allocations_.push_back(Allocation{id, page, column, row, place});
    return S_OK;
}

HRESULT CRectArrangement::Move(std::uint32_t page, std::uint32_t column, std::uint32_t row,
                               Allocation& a) {
    // Copied rather than referenced: the first SetBlock below wipes the size that the second one
    // needs.
    const Cell first = cells_[Index(a.page, a.column, a.row)];
    if (first.id != static_cast<std::int16_t>(a.id))
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const SCellMove move{first.width, first.height, a.page, a.column, a.row,
                         page,        column,       row,    a.place};
    SetBlock(a.page, a.column, a.row, first.width, first.height, -1);
    SetBlock(page, column, row, first.width, first.height, first.id);
    a.page = page;
    a.column = column;
    a.row = row;
    // Called once the grid and the allocation hold the new location, so GetLocation already agrees
    // with the move. The place pointer is only passed along here, and a failing callback does not
    // bring the block back.
    if (onMove_ != nullptr) {
        if (const HRESULT hr = onMove_(onMoveUser_, 1, move); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

HRESULT CRectArrangement::Allocate(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                                   std::uint16_t* id) {
    if (id == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if ((width != 1 && width != 2) || height != 2)
        return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
    const std::uint16_t next = NextFreeId();
    if (next == kNoId)
        return HR_NO_MORE_ITEMS;
    std::uint32_t page = 0, column = 0, row = 0;
    if (FindFree(width, height, &page, &column, &row) == HR_NOT_FOUND) {
        if (width != 2)
            return HR_NO_MORE_ITEMS;
        // Example with two pages, each with a half block in column 0: no page is whole, so the
        // block of page 1 moves to page 0, column 1, and the request gets page 1. The id chosen
        // above stays unused meanwhile, as a moved block keeps its own.
        Allocation* half = FindHalfToMove();
        std::uint32_t p = 0, c = 0, r = 0;
        // A move goes only to an earlier page; a free half on the block's own page or a later one
        // ends the request.
        if (half == nullptr || Failed(FindFree(1, 2, &p, &c, &r)) || p >= half->page)
            return HR_NO_MORE_ITEMS;
        if (const HRESULT hr = Move(p, c, r, *half); Failed(hr))
            return hr;
        // Searched again because the page the block left is whole only if its other column was
        // free too.
        if (Failed(FindFree(width, height, &page, &column, &row)))
            return HR_NO_MORE_ITEMS;
    }
    if (const HRESULT hr = Place(next, page, column, row, width, height, place); Failed(hr))
        return hr;
    *id = next;
    return S_OK;
}

HRESULT CRectArrangement::AllocateAt(std::uint32_t page, std::uint32_t column, std::uint32_t row,
                                     std::uint32_t width, std::uint32_t height, SCellPlace* place,
                                     std::uint16_t* id) {
    if (id == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if ((width != 1 && width != 2) || height != 2)
        return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
    const std::uint16_t next = NextFreeId();
    if (next == kNoId)
        return HR_NO_MORE_ITEMS;
    // No other block is moved to make room: a taken cell gives HR_OBJECT_ALREADY_EXISTS, a place
    // outside the grid E_INVALIDARG.
    if (const HRESULT hr = Place(next, page, column, row, width, height, place); Failed(hr))
        return hr;
    *id = next;
    return S_OK;
}

HRESULT CRectArrangement::Free(std::uint16_t id) {
    for (auto it = allocations_.begin(); it != allocations_.end(); ++it) {
        if (it->id != id)
            continue;
        // The size has to be read before SetBlock clears it. A matching id came through Place and
        // is below kMaxIds, so it can index inUse_; kNoId matches nothing and ends in S_FALSE.
        const Cell first = cells_[Index(it->page, it->column, it->row)];
        SetBlock(it->page, it->column, it->row, first.width, first.height, -1);
        inUse_[id] = 0;
        allocations_.erase(it);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CRectArrangement::GetLocation(std::uint16_t id, std::uint32_t* width, std::uint32_t* height,
                                      std::uint32_t* page, std::uint32_t* column,
                                      std::uint32_t* row) const {
    // Null outputs are skipped, so a caller can ask for the page alone. An unknown id leaves the
    // outputs untouched and is not reported.
    for (const Allocation& a : allocations_) {
        if (a.id != id)
            continue;
        const Cell& first = cells_[Index(a.page, a.column, a.row)];
        if (width != nullptr)
            *width = first.width;
        if (height != nullptr)
            *height = first.height;
        if (page != nullptr)
            *page = a.page;
        if (column != nullptr)
            *column = a.column;
        if (row != nullptr)
            *row = a.row;
        return S_OK;
    }
    return HR_NOT_FOUND;
}

}  // namespace talvenia::engine::AdvObject
