#pragma once
// The changed parts of a rectangular area as a small set of non-overlapping
// rectangles, top to bottom, so that only those parts are composed again.
// Rectangles have exclusive right and bottom edges. When the rectangles
// would need more nodes than the area was created with, the area turns
// full (everything is redrawn) instead of growing.
//
// Main thread only: all areas share one work list.
#include <cstdint>
#include <vector>

namespace talvenia::lib {

struct SDirtyRect {
    std::int32_t left, top, right, bottom;
    bool operator==(const SDirtyRect&) const = default;
};

struct SDirtySize {
    std::int32_t width, height;
};

class CDirtyArea {
public:
    CDirtyArea() = default;
    virtual ~CDirtyArea();
    CDirtyArea(const CDirtyArea&) = delete;
    CDirtyArea& operator=(const CDirtyArea&) = delete;

    bool Create(std::uint32_t capacity, std::uint32_t workCapacity);
    void Release();
    // Leaves the area full.
    bool SetSize(const SDirtySize* size);
    bool Reset();
    // Null marks the whole area.
    bool AddRect(const SDirtyRect* rect);

    const SDirtyRect& Bounds() const { return bounds_; }
    bool IsFull() const { return full_; }
    bool IsOverflow() const { return overflow_; }
    const std::vector<SDirtyRect>& Rects() const { return rects_; }

private:
    bool HasFreeNode() const { return rects_.size() < capacity_; }
    bool InsertInOrder(const SDirtyRect& r, std::size_t from);
    void Merge();
    void FinalPass();
    void MakeFull();

    std::vector<SDirtyRect> rects_;
    std::uint32_t capacity_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    SDirtyRect bounds_{0, 0, 0, 0};
    bool full_ = false;
    bool overflow_ = false;
    bool registered_ = false;
};

// Copies the rectangles, top to bottom, into out (one entry per unit of the
// area's capacity); 0 when the area is full.
std::uint32_t GetDirtyRects(SDirtyRect* out, const CDirtyArea& area);

}  // namespace talvenia::lib
