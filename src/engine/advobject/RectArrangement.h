/*
 * Declares the allocator for atlas cells. A caller sets it up with Init, takes blocks with
 * Allocate or AllocateAt and refers to them by id until Free. An id survives a move while the
 * location behind it changes, so a location must be asked for again or kept current through the
 * move callback.
 */
#pragma once
// Cells of the image atlas: pages x columns x rows, handed out as blocks of
// one or two columns and a full column's height. A whole-page request that
// finds no room may move one half-page block to an earlier page first.
#include <array>
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::engine::AdvObject {

// Where an allocation lies; owned by the caller, rewritten on a move.
#pragma pack(push, 1)
struct SCellPlace {
    // Same order and widths as cellPage, cellColumn and cellRow in SObjectParam. Those start at
    // byte 70 there, which is not a multiple of four, hence the packing.
    std::uint32_t page;
    std::uint16_t column;
    std::uint16_t row;
};
#pragma pack(pop)

// Sizes and positions are in cells, not pixels. The place pointer is the one given at allocation,
// passed on without a null check.
struct SCellMove {
    std::uint32_t width, height;
    std::uint32_t oldPage, oldColumn, oldRow;
    std::uint32_t newPage, newColumn, newRow;
    SCellPlace* place;
};

using CellMoveCallback = HRESULT (*)(void* user, std::uint32_t code, const SCellMove& move);

class CRectArrangement {
public:
    // Limits live blocks independently of the cells: 60 pages have 120 halves, yet a 101st block
    // is refused.
    static constexpr std::uint32_t kMaxIds = 100;
    static constexpr std::uint16_t kNoId = 0xFFFF;

    HRESULT Init(std::uint32_t pages, std::uint32_t columns, std::uint32_t rows);
    void Release();
    HRESULT Allocate(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                     std::uint16_t* id);
    HRESULT AllocateAt(std::uint32_t page, std::uint32_t column, std::uint32_t row,
                       std::uint32_t width, std::uint32_t height, SCellPlace* place,
                       std::uint16_t* id);
    // 1 when id names no allocation.
    HRESULT Free(std::uint16_t id);
    HRESULT GetLocation(std::uint16_t id, std::uint32_t* width, std::uint32_t* height,
                        std::uint32_t* page, std::uint32_t* column, std::uint32_t* row) const;
    void SetMoveCallback(CellMoveCallback callback, void* user);

    std::uint32_t Pages() const { return pages_; }

private:
    // An id of -1 marks a free cell. Width and height are nonzero only in the top-left cell of a
    // block.
    struct Cell {
        std::uint8_t width = 0, height = 0;
        std::int16_t id = -1;
    };
    struct Allocation {
        std::uint16_t id;
        std::uint32_t page, column, row;
        SCellPlace* place;
    };

    std::size_t Index(std::uint32_t page, std::uint32_t column, std::uint32_t row) const {
        // Cells run by column, then row, then page. With 2 by 2 pages, page 3, row 0, column 1 is
        // (3 * 2 + 0) * 2 + 1 = 13.
        return (static_cast<std::size_t>(page) * rows_ + row) * columns_ + column;
    }
    bool Fits(std::uint32_t page, std::uint32_t column, std::uint32_t row, std::uint32_t width,
              std::uint32_t height) const;
    bool IsFree(std::uint32_t page, std::uint32_t column, std::uint32_t row, std::uint32_t width,
                std::uint32_t height) const;
    std::uint16_t NextFreeId() const;
    HRESULT FindFree(std::uint32_t width, std::uint32_t height, std::uint32_t* page,
                     std::uint32_t* column, std::uint32_t* row) const;
    Allocation* FindHalfToMove();
    HRESULT Place(std::uint16_t id, std::uint32_t page, std::uint32_t column, std::uint32_t row,
                  std::uint32_t width, std::uint32_t height, SCellPlace* place);
    HRESULT Move(std::uint32_t page, std::uint32_t column, std::uint32_t row, Allocation& a);
    void SetBlock(std::uint32_t page, std::uint32_t column, std::uint32_t row, std::uint32_t width,
                  std::uint32_t height, std::int16_t id);

    std::vector<Cell> cells_;
    std::uint32_t pages_ = 0, columns_ = 0, rows_ = 0;
    std::vector<Allocation> allocations_;
    // One flag per id, set by Place and cleared by Free or Release; it must agree with the ids in
    // allocations_.
    std::array<std::uint8_t, kMaxIds> inUse_{};
    CellMoveCallback onMove_ = nullptr;
    void* onMoveUser_ = nullptr;
};

}  // namespace talvenia::engine::AdvObject
