#pragma once
// Every entry of a GAF4 container in a texture of its own: element i holds
// entry i, each texture at the power-of-two edge of its own picture.
#include <cstdint>
#include <memory>

#include "engine/graphics/Texture.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/file/File.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::engine {

class CSTextureArray : public virtual CDebugHierarchy {
public:
    CSTextureArray() = default;
    ~CSTextureArray() override;
    CSTextureArray(const CSTextureArray&) = delete;
    CSTextureArray& operator=(const CSTextureArray&) = delete;

    void Release();
    // n = 0 is refused with E_INVALIDARG.
    HRESULT Allocate(std::uint32_t n);
    // Null, reported, for i not below the count.
    CSTexture* GetTexture(std::uint32_t i);
    std::uint32_t GetCount() const { return count_; }
    // Loads every entry of the container open in file (at its start); a
    // failure of any entry leaves the array empty. An empty container gives
    // an empty array.
    HRESULT Load4agContents(CRWFile* file, const char* name, CancelFn cancel, void* cancelUser);
    HRESULT Load4agContents(CPartialFile* file, const char* name, CancelFn cancel,
                            void* cancelUser);

private:
    HRESULT LoadFromHandle(os::FileHandle h, const char* name, CancelFn cancel, void* cancelUser);

    std::unique_ptr<CSTexture[]> textures_;
    std::uint32_t count_ = 0;
};

}  // namespace talvenia::engine
