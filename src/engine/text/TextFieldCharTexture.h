#pragma once
// The glyph cache of the text fields: square texture pages shared by the
// fields of a screen, packed with the characters' coverage planes shelf by
// shelf, and the batcher that turns a field's placed characters into
// textured, coloured triangles, one draw per run on the same page.
//
// Packing is all or nothing: any change in an attached field marks the
// cache dirty, and the next refresh empties every page and packs the cells
// of all attached fields again. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw2d/Vertex2D.h"
#include "engine/graphics/PixelMasks.h"
#include "engine/graphics/Texture.h"
#include "engine/text/TextCharaImage.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;
class CTextFieldCharTextureBuffer;

// What the cache asks of an attached field (a text field): lay out again
// and place every cell through AllocateCell. A client detaches itself when
// destroyed.
class CCharCacheClient {
public:
    CCharCacheClient() = default;
    virtual ~CCharCacheClient();
    CCharCacheClient(const CCharCacheClient&) = delete;
    CCharCacheClient& operator=(const CCharCacheClient&) = delete;

    virtual HRESULT RefreshForCache(bool allCells) = 0;
    CTextFieldCharTextureBuffer* GetCharTextureBuffer() const { return cache_; }

private:
    friend class CTextFieldCharTextureBuffer;
    CTextFieldCharTextureBuffer* cache_ = nullptr;
};

// One page: a system texture that coverage is written to, paired with the
// video texture that is drawn from. Pages whose format has no alpha channel
// are made A8R8G8B8, the coverage needs one.
class CTextFieldCharTexture {
public:
    CTextFieldCharTexture() = default;
    virtual ~CTextFieldCharTexture();
    CTextFieldCharTexture(const CTextFieldCharTexture&) = delete;
    CTextFieldCharTexture& operator=(const CTextFieldCharTexture&) = delete;

    HRESULT Create(CGraphics* graphics, std::uint32_t side);
    void Release();
    bool FindCellPosition(std::uint32_t width, std::uint32_t height, std::uint32_t* x,
                          std::uint32_t* y) const;
    bool CanFit(std::uint32_t width, std::uint32_t height) const;
    // 1 when the cell does not fit.
    HRESULT WriteCell(const STextCharCell& cell, std::uint32_t* x, std::uint32_t* y);
    void ResetShelf();
    // Copies the regions written since the last upload to the video texture.
    HRESULT Upload();
    // Between these the planes written share one lock of the system texture
    // (a lock a plane was most of a page's cost); EndWrites closes it and
    // marks the planes' rectangles for the upload. Upload needs it closed.
    void BeginWrites();
    HRESULT EndWrites();

    CVTexture* GetVideoTexture() const { return video_; }
    CSTexture& GetSystemTexture() { return system_; }
    std::uint32_t Side() const { return system_.GetSize(); }

private:
    // A plane written at (x, y): its rows, pitch bytes each, padding
    // included, are at writtenBytes_[offset]; pitch 0 never matches.
    struct SWrittenPlane {
        std::uint32_t x, y, width, height;
        std::int32_t pitch;
        std::size_t offset;
    };
    // A plane that the previous packing wrote at the same place with the
    // same coverage is already on the page, and uploaded or marked for the
    // upload: only the coverage is compared, a quarter of the texels' bytes,
    // and nothing is locked.
    HRESULT WritePlane(std::uint32_t x, std::uint32_t y, const CAlphaSurface& plane);
    // Through the open lock between BeginWrites and EndWrites, else a lock
    // of the plane's rectangle.
    HRESULT WriteCoverage(std::uint32_t x, std::uint32_t y, const CAlphaSurface& plane);

    CGraphics* graphics_ = nullptr;
    CVTexture* video_ = nullptr;
    CSTexture system_;
    std::uint32_t nextX_ = 0, rowTop_ = 0, rowBottom_ = 0;
    // The planes on the page in the order of their packing; those before
    // matched_ were found again by the packing running now. Cells of one
    // packing do not overlap, so a record stays true while the planes of
    // later packings go where the records at their indices say: other
    // coverage there replaces the record's, and a plane that goes elsewhere
    // drops the records from its index on. Writes to the system texture
    // other than WriteCell's would make them wrong.
    std::vector<SWrittenPlane> written_;
    std::vector<std::uint8_t> writtenBytes_;
    std::size_t matched_ = 0;
    // The batch of writes: open, the level locked (null until the first
    // plane), and the rectangles written through that lock.
    bool batching_ = false;
    std::uint8_t* lockedBits_ = nullptr;
    std::int32_t lockedPitch_ = 0;
    SPixelFormatMasks lockedMasks_;
    std::vector<gpu::Rect> batched_;
};

// Writes a coverage plane at (x, y) of level 0 as white with the coverage
// as alpha, in the texture's format.
HRESULT WriteCoveragePlane(CSTexture& texture, std::uint32_t x, std::uint32_t y,
                           const CAlphaSurface& plane);

class CTextFieldCharTextureBuffer {
public:
    CTextFieldCharTextureBuffer() = default;
    virtual ~CTextFieldCharTextureBuffer();
    CTextFieldCharTextureBuffer(const CTextFieldCharTextureBuffer&) = delete;
    CTextFieldCharTextureBuffer& operator=(const CTextFieldCharTextureBuffer&) = delete;

    // Releases everything first (fields are detached), then makes count
    // pages of sides sizes[0..count).
    HRESULT CreateTextures(CGraphics* graphics, std::uint32_t count, const std::uint32_t* sizes);
    void ReleaseTextures();
    // 0 attached, 1 already here, E_FAIL when the field is another cache's.
    HRESULT AddField(CCharCacheClient* field);
    // 0 also when not attached; E_INVALIDARG when it is another cache's.
    HRESULT RemoveField(CCharCacheClient* field);
    void DetachAllFields();
    HRESULT Invalidate();
    // 0 rebuilt (or a rebuild already running), 1 clean.
    HRESULT Rebuild();
    HRESULT AllocateCell(STextCharCell* cell, std::uint32_t* page, std::uint32_t* x,
                         std::uint32_t* y);
    CVTexture* GetPageTexture(std::uint32_t index) const;
    HRESULT ReleasePagesVideoMemory();
    HRESULT RequestPagesRelease();
    HRESULT RestorePages();

    std::uint32_t PageCount() const { return count_; }
    CTextFieldCharTexture* Page(std::uint32_t index) const {
        return index < count_ ? &pages_[index] : nullptr;
    }
    bool IsDirty() const { return dirty_; }
    const std::vector<CCharCacheClient*>& Fields() const { return fields_; }

private:
    HRESULT ForEachVideoTexture(HRESULT (CVTexture::*call)());
    void ResetPages();
    // From the current page on, the first that fits the cell; count_ for
    // none. Earlier pages wait for the next rebuild.
    std::uint32_t FindPageWithRoom(std::uint32_t width, std::uint32_t height) const;

    std::vector<CCharCacheClient*> fields_;
    std::unique_ptr<CTextFieldCharTexture[]> pages_;
    std::uint32_t count_ = 0;
    std::uint32_t current_ = 0;
    bool dirty_ = false;
    bool rebuilding_ = false;
};

struct STextCharBatch {
    std::uint16_t first = 0, end = 0;
    CVTexture* texture = nullptr;
};

class CTextFieldCharRender {
public:
    static constexpr std::uint32_t kVerticesPerChar = 18;

    CTextFieldCharRender() = default;
    virtual ~CTextFieldCharRender();
    CTextFieldCharRender(const CTextFieldCharRender&) = delete;
    CTextFieldCharRender& operator=(const CTextFieldCharRender&) = delete;

    // capacity 1..2047 characters; batches at most capacity.
    HRESULT Init(std::uint32_t capacity, std::uint32_t batches);
    void Reset();
    // (x, y): the character's drawing origin on the screen; cellX, cellY:
    // the cell's place on the page texture; alpha: the draw's opacity.
    HRESULT AddChar(float x, float y, const STextCharStyle* style, const STextCharCell* cell,
                    CVTexture* texture, std::uint32_t cellX, std::uint32_t cellY,
                    std::uint32_t alpha);
    HRESULT Flush(CGraphics* graphics, const gpu::Rect* clip);
    void Release();

    const CTransformVertex* Vertices() const { return vertices_.get(); }
    std::uint32_t VertexCount() const { return vertexCount_; }
    const STextCharBatch* Batches() const { return batches_.get(); }
    std::uint32_t BatchCount() const { return batchCount_; }

private:
    void AddQuad(STextCharBatch& batch, float x, float y, const STextCharQuad& q, float side,
                 std::uint32_t cellX, std::uint32_t cellY, std::uint32_t colour,
                 std::uint32_t planeAlpha, std::uint32_t drawAlpha);

    std::uint32_t capacity_ = 0, chars_ = 0;
    std::unique_ptr<CTransformVertex[]> vertices_;
    std::uint32_t vertexCount_ = 0;
    std::unique_ptr<STextCharBatch[]> batches_;
    std::uint32_t batchLimit_ = 0, batchCount_ = 0;
};

}  // namespace talvenia::engine
