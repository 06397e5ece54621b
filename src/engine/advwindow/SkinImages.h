#pragma once
// The pictures of the window skins: one image list of system-memory
// textures per picture set, loaded on the worker, and the video-memory
// copies a window keeps of one list.
#include <cstdint>
#include <memory>

#include "engine/graphics/Texture.h"
#include "engine/picture/TextureArray.h"
#include "lib/base/HResult.h"
#include "lib/file/File.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::engine {
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::engine::AdvWindow {

class CSkinImageList : public virtual CDebugHierarchy {
public:
    CSkinImageList() = default;
    ~CSkinImageList() override = default;
    CSkinImageList(const CSkinImageList&) = delete;
    CSkinImageList& operator=(const CSkinImageList&) = delete;

    // Every picture of the GAF4 container open in file (at its start), each
    // in a square power-of-two texture of the program's graphics with the
    // picture in its top left. A container without pictures is damaged
    // data; a cancel gives HR_CANCELLED; any failure leaves the list empty.
    HRESULT Load(CGraphics* graphics, CPartialFile* file, const char* member, CancelFn cancel,
                 void* cancelUser);
    HRESULT Load(CGraphics* graphics, CRWFile* file, const char* member, CancelFn cancel,
                 void* cancelUser);
    void Clear();
    // HR_REFUSED until every picture has loaded.
    HRESULT GetTexture(std::uint32_t index, CSTexture** out);
    std::uint32_t GetCount() const { return textures_.GetCount(); }

private:
    template <typename File>
    HRESULT LoadFile(CGraphics* graphics, File* file, const char* member, CancelFn cancel,
                     void* cancelUser);
    HRESULT Finish(CGraphics* graphics, HRESULT hr);

    CSTextureArray textures_;
    CGraphics* graphics_ = nullptr;
};

class CSkinVTextureList : public virtual CDebugHierarchy {
public:
    CSkinVTextureList() = default;
    ~CSkinVTextureList() override { Destroy(); }
    CSkinVTextureList(const CSkinVTextureList&) = delete;
    CSkinVTextureList& operator=(const CSkinVTextureList&) = delete;

    // count textures of the given sides, one level, the default format.
    HRESULT Create(CGraphics* graphics, std::uint32_t count, const std::uint32_t* sizes);
    void Destroy();
    // Pairs texture i with the list's texture i; the sides must match.
    HRESULT AttachImageList(CSkinImageList* list);
    HRESULT Update(bool markAllDirty);
    void DetachAll();
    HRESULT ReleaseTemporary();
    HRESULT Restore();
    HRESULT GetTexture(std::uint32_t index, CVTexture** out);
    std::uint32_t GetCount() const { return count_; }

private:
    std::unique_ptr<CVTexture*[]> textures_;
    std::uint32_t count_ = 0;
    CGraphics* graphics_ = nullptr;
};

}  // namespace talvenia::engine::AdvWindow
