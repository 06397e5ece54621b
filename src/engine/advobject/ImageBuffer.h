#pragma once
// The image atlas of the scene objects: square pages, each one managed
// texture that objects compose into and draw from (its pixels held once and
// kept by the device across resets), and the cells of the pages handed out
// by CRectArrangement.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/advobject/RectArrangement.h"
#include "engine/graphics/Texture.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/util/DirtyArea.h"

namespace talvenia::engine {
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::engine::AdvObject {

class CImageBuffer : public virtual CDebugHierarchy {
public:
    class CImage {
    public:
        CImage() = default;
        ~CImage();
        CImage(const CImage&) = delete;
        CImage& operator=(const CImage&) = delete;

        CVTexture* video = nullptr;
        CGraphics* graphics = nullptr;
    };

    static constexpr std::uint32_t kMaxPages = 100;
    static constexpr std::uint32_t kMaxCellsPerSide = 10;

    CImageBuffer() = default;
    ~CImageBuffer() override;
    CImageBuffer(const CImageBuffer&) = delete;
    CImageBuffer& operator=(const CImageBuffer&) = delete;

    HRESULT Setup(CGraphics* graphics, std::uint32_t cellSize, std::uint32_t cellsPerSide,
                  std::uint32_t pageCount);
    void Release();
    bool IsSetUp() const { return cellCount_ != 0; }
    // ceil(pixels / cellSize), at least 1.
    std::uint16_t CellsFor(std::uint32_t pixels) const;
    // E_INVALIDARG (reported) for an image no allocation can hold.
    HRESULT CheckImageSize(std::uint32_t width, std::uint32_t height) const {
        std::uint32_t w = 0, h = 0;
        return CellBlock(width, height, &w, &h);
    }
    HRESULT AllocCells(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                       std::uint16_t* cellId);
    HRESULT AllocCellsAt(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                         std::uint16_t* cellId);
    HRESULT FreeCells(std::uint16_t cellId);
    // The page's texture and the allocation's pixel rectangle.
    HRESULT GetCell(std::uint16_t cellId, CVTexture** page, SDirtyRect* rect);
    CImage* Page(std::uint32_t index) {
        return index < pages_.size() ? pages_[index].get() : nullptr;
    }
    HRESULT ReleaseVideoMemory();
    HRESULT RestoreVideoMemory();
    std::uint32_t CellSize() const { return cellSize_; }

private:
    static HRESULT OnCellsMoved(void* user, std::uint32_t code, const SCellMove& move);
    HRESULT CellBlock(std::uint32_t width, std::uint32_t height, std::uint32_t* w,
                      std::uint32_t* h) const;

    std::vector<std::unique_ptr<CImage>> pages_;
    std::uint32_t pageCount_ = 0;
    std::uint32_t cellSize_ = 0;
    std::uint32_t cellsPerSide_ = 0;
    std::uint32_t cellsPerPage_ = 0;
    std::uint32_t cellCount_ = 0;
    CRectArrangement arrangement_;
};

}  // namespace talvenia::engine::AdvObject
