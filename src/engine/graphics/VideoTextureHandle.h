#pragma once
// A video texture owned for the handle's lifetime: deleted through the
// graphics that made it when the handle is reset, reassigned or goes.
// Move-only. The handle never touches the texture itself on the way out, so
// one the graphics has already freed (DeleteAllTextures) is only refused.
#include <utility>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"

namespace talvenia::engine {

class CVideoTextureHandle {
public:
    CVideoTextureHandle() = default;
    CVideoTextureHandle(CGraphics& graphics, CVTexture* texture)
        : graphics_(&graphics), texture_(texture) {}
    ~CVideoTextureHandle() { Reset(); }
    CVideoTextureHandle(const CVideoTextureHandle&) = delete;
    CVideoTextureHandle& operator=(const CVideoTextureHandle&) = delete;
    CVideoTextureHandle(CVideoTextureHandle&& other) noexcept
        : graphics_(other.graphics_), texture_(std::exchange(other.texture_, nullptr)) {}
    CVideoTextureHandle& operator=(CVideoTextureHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            graphics_ = other.graphics_;
            texture_ = std::exchange(other.texture_, nullptr);
        }
        return *this;
    }

    CVTexture* Get() const { return texture_; }
    CVTexture* operator->() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }

    void Reset() {
        if (texture_ != nullptr)
            (void)graphics_->DeleteTexture(std::exchange(texture_, nullptr));
    }
    // The slot CGraphics::CreateTexture fills, once the held texture is gone.
    CVTexture** Receive(CGraphics& graphics) {
        Reset();
        graphics_ = &graphics;
        return &texture_;
    }

private:
    CGraphics* graphics_ = nullptr;
    CVTexture* texture_ = nullptr;
};

}  // namespace talvenia::engine
