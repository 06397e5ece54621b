#pragma once
// The fixed 800x600 screen the whole game draws into: a render-target
// texture with its own depth-stencil surface. Each frame the device's
// target is redirected into it (BeginRender), restored (EndRender), and the
// texture is drawn into the back buffer as one quad scaled to the largest
// centred 4:3 rectangle (DrawToWindow). The fit record maps window points
// back into the screen.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

// The picture rectangle in the window and its scale against 800x600.
struct SScreenFit {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    double scaleX = 0, scaleY = 0;
};

class CVFS {
public:
    CVFS();
    virtual ~CVFS();
    CVFS(const CVFS&) = delete;
    CVFS& operator=(const CVFS&) = delete;

    // The texture in the back buffer's format, one level; a depth-stencil
    // surface like the device's when it has one. Callers pair it with
    // Release.
    HRESULT Create(gpu::Device* device, std::uint32_t width, std::uint32_t height);
    HRESULT Release();
    // Without a texture these do nothing and return 0, so drawing goes to
    // the back buffer.
    HRESULT BeginRender();
    HRESULT EndRender();
    HRESULT DrawToWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         std::uint32_t minFilter, std::uint32_t magFilter);
    // The level-0 surface; HR_NOT_FOUND with "error" before Create.
    HRESULT GetRenderTexture(gpu::SurfacePtr* out);
    const gpu::TexturePtr& Texture() const { return texture_; }

    // Largest 4:3 picture centred in a width x height window.
    static void FitToWindow(SScreenFit* fit, double* scaleX, double* scaleY, std::int32_t width,
                            std::int32_t height);
    // Whether a window point lies on the picture and, mapped into the
    // screen, inside the rectangle (left, top, width, height).
    static bool HitTest(const SScreenFit& fit, std::int32_t x, std::int32_t y, std::int32_t left,
                        std::int32_t top, std::int32_t width, std::int32_t height);
    // Maps a window point on the picture into the screen (limited to
    // width x height); false, leaving x and y, for a point off the picture.
    [[nodiscard]] static bool WindowToVirtual(const SScreenFit& fit, std::int32_t* x,
                                              std::int32_t* y, std::int32_t width,
                                              std::int32_t height);
    // WindowToVirtual for the program's own window (g_ScreenFit) and screen.
    [[nodiscard]] static bool WindowToScreen(std::int32_t* x, std::int32_t* y);

private:
    friend void ResetVirtualScreenState();
    struct QuadVertex {
        float x, y, z, rhw, u, v;
    };
    QuadVertex quad_[4];  // bottom-left, top-left, bottom-right, top-right
    gpu::Viewport viewport_;
    gpu::Device* device_ = nullptr;
    gpu::TexturePtr texture_;
    gpu::SurfacePtr level_;
    gpu::SurfacePtr depth_;
    gpu::SurfacePtr savedTarget_;
    gpu::SurfacePtr savedDepth_;
};

// The program's fit and screen: main thread only (the window's thread,
// which draws and maps the pointer).
extern SScreenFit g_ScreenFit;
extern CVFS g_VFS;

// The area's process-wide state back to the start: no fit, and the screen
// released with no device, target or viewport remembered.
void ResetVirtualScreenState();

}  // namespace talvenia::engine
