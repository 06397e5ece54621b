/*
 * Lets the game draw into an offscreen texture and then stretches that texture onto the window.
 * After Create, a frame runs BeginRender, EndRender and DrawToWindow in that order: the first
 * swaps the device's targets for the texture's, the second puts the saved ones back and measures
 * them, the third draws the textured quad. These three return S_OK and do nothing while there is
 * no texture. The static functions compute where a 4:3 picture sits in the window and map window
 * points back to virtual coordinates through an SScreenFit.
 */
#include "engine/draw2d/VirtualScreen.h"

#include "lib/report/Report.h"
#include "platform/gpu/Math.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

SScreenFit g_ScreenFit;
CVFS g_VFS;

namespace {

HRESULT Fail(HRESULT hr, const CSourceLocation& where) {
    // The location is passed in so that the report names the failing caller and not this helper.
    return ReportHr(hr, where, ReportLevel::Error, "error");
}

}  // namespace

CVFS::CVFS() {
    // Strip order: bottom left, top left, bottom right, top right. DrawToWindow rewrites only x
    // and y, so its corners must keep this order.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
        quad_[i] = {0, 0, 0, 1, uv[i][0], uv[i][1]};
    viewport_ = {0, 0, 0, 0, 0.0f, 1.0f};
}

CVFS::~CVFS() {
    (void)Release();  // never fails
}

HRESULT CVFS::Create(gpu::Device* device, std::uint32_t width, std::uint32_t height) {
    if (device == nullptr)
        return Fail(E_INVALIDARG, SRCLOC);
    gpu::SurfacePtr target;
    // The current target supplies the colour format, so the offscreen texture matches what the
    // device already draws to. The depth format is copied the same way below.
    HRESULT hr = device->GetRenderTarget(0, &target);
    gpu::SurfaceDesc desc;
    if (Succeeded(hr))
        hr = target->GetDesc(&desc);
    target.reset();
    if (Failed(hr))
        return Fail(hr, SRCLOC);
    hr = device->CreateTexture(width, height, 1, gpu::usage::RenderTarget, desc.format,
                               gpu::Pool::Default, &texture_);
    if (Failed(hr))
        return Fail(hr, SRCLOC);
    // Set only once the texture exists; the other methods test texture_ before they use device_.
    device_ = device;
    gpu::SurfacePtr depth;
    // A device without a depth surface is no error; depth_ then stays null and BeginRender leaves
    // depth alone.
    if (Succeeded(device->GetDepthStencilSurface(&depth)) && depth) {
        gpu::SurfaceDesc depthDesc;
        hr = depth->GetDesc(&depthDesc);
        depth.reset();
        if (Succeeded(hr))
            hr = device->CreateDepthStencilSurface(width, height, depthDesc.format, &depth_);
        // The texture is dropped because a set texture_ tells the other methods that the screen is
        // usable.
        if (Failed(hr)) {
            texture_.reset();
            return Fail(hr, SRCLOC);
        }
    }
    // Without its level the screen cannot be a target: give everything back.
    hr = texture_->GetSurfaceLevel(0, &level_);
    if (Failed(hr)) {
        (void)Release();  // never fails
        return Fail(hr, SRCLOC);
    }
    return S_OK;
}

HRESULT CVFS::Release() {
    // The saved surfaces are not touched here; ResetVirtualScreenState drops those itself.
    if (texture_) {
        level_.reset();
        depth_.reset();
        texture_.reset();
    }
    return S_OK;
}

void ResetVirtualScreenState() {
    g_ScreenFit = SScreenFit{};
    (void)g_VFS.Release();  // never fails
    g_VFS.savedTarget_.reset();
    g_VFS.savedDepth_.reset();
    g_VFS.device_ = nullptr;
    g_VFS.viewport_ = {0, 0, 0, 0, 0.0f, 1.0f};
}

HRESULT CVFS::BeginRender() {
    if (!texture_)
        return S_OK;
    // A held savedTarget_ also marks that a BeginRender is open; EndRender does nothing without
    // it.
    HRESULT hr = device_->GetRenderTarget(0, &savedTarget_);
    if (Failed(hr))
        return Fail(hr, SRCLOC);
    hr = device_->SetRenderTarget(0, level_);
    if (Failed(hr)) {
        // Nothing was switched, so the mark is taken back and EndRender will not restore anything.
        savedTarget_.reset();
        return Fail(hr, SRCLOC);
    }
    gpu::SurfacePtr depth;
    // Depth is swapped only if both sides have one. Should setting it fail, the colour target is
    // already switched and both saved surfaces are held, so EndRender can still restore them.
    if (Succeeded(device_->GetDepthStencilSurface(&depth)) && depth && depth_) {
        savedDepth_ = std::move(depth);
        hr = device_->SetDepthStencilSurface(depth_);
        if (Failed(hr))
            return Fail(hr, SRCLOC);
    }
    return S_OK;
}

HRESULT CVFS::EndRender() {
    if (!texture_ || !savedTarget_)
        return S_OK;
    // DrawToWindow uses this size as its viewport, so it has to be read before the saved target is
    // let go.
    viewport_.width = savedTarget_->Width();
    viewport_.height = savedTarget_->Height();
    HRESULT hr = device_->SetRenderTarget(0, savedTarget_);
    if (Failed(hr))
        return Fail(hr, SRCLOC);
    HRESULT result = S_OK;
    if (savedDepth_) {
        hr = device_->SetDepthStencilSurface(savedDepth_);
        if (Failed(hr))
            result = Fail(hr, SRCLOC);
    }
    // After a failure both surfaces are kept, so a further EndRender can try again.
    if (Succeeded(result)) {
        savedTarget_.reset();
        savedDepth_.reset();
    }
    return result;
}

HRESULT CVFS::DrawToWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           std::uint32_t minFilter, std::uint32_t magFilter) {
    if (!texture_)
        return S_OK;
    // EndRender must have run by now, as the texture cannot be sampled while it is still the
    // render target.
    HRESULT hr = device_->BeginScene();
    if (Failed(hr))
        return Fail(hr, SRCLOC);
    // Before EndRender has measured the back buffer the viewport is empty and
    // refused, and the whole target (set with it) stays the viewport.
    (void)device_->SetViewport(viewport_);
    const gpu::Matrix identity = gpu::MatrixIdentity();
    device_->SetTransform(gpu::ts::World, identity);
    device_->SetTransform(gpu::ts::View, identity);
    device_->SetTransform(gpu::ts::Projection, identity);
    device_->SetRenderState(gpu::rs::Lighting, 0);
    device_->SetRenderState(gpu::rs::CullMode, gpu::rsv::CullNone);
    device_->SetRenderState(gpu::rs::ZEnable, 0);
    device_->SetRenderState(gpu::rs::ZWriteEnable, 0);
    // SelectArg1 with the texture as argument passes texels through unchanged, without mixing in a
    // diffuse colour, which QuadVertex does not carry.
    device_->SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::SelectArg1);
    device_->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Texture);
    device_->SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::SelectArg1);
    device_->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Texture);
    device_->SetSamplerState(0, gpu::ss::MagFilter, magFilter);
    device_->SetSamplerState(0, gpu::ss::MinFilter, minFilter);
    // Half a pixel puts texel centres on pixel centres.
    const float left = static_cast<float>(x) - 0.5f, top = static_cast<float>(y) - 0.5f;
    const float right = static_cast<float>(x + width) - 0.5f;
    const float bottom = static_cast<float>(y + height) - 0.5f;
    // For x 0 and width 1024 the edges are -0.5 and 1023.5.
    const float corners[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        quad_[i].x = corners[i][0];
        quad_[i].y = corners[i][1];
    }
    device_->SetFVF(0x104);
    hr = device_->SetTexture(0, texture_);
    if (Succeeded(hr))
        hr = device_->DrawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, quad_, sizeof(QuadVertex));
    (void)device_->SetTexture(0, {});  // unbinding cannot fail
    // Runs even if the draw failed, to close the BeginScene above. The draw's error is then the
    // one returned.
    const HRESULT ended = device_->EndScene();
    if (Failed(hr))
        return Fail(hr, SRCLOC);
    if (Failed(ended))
        return Fail(ended, SRCLOC);
    return S_OK;
}

HRESULT CVFS::GetRenderTexture(gpu::SurfacePtr* out) {
    // On failure the caller's pointer is left unchanged.
    if (!level_)
        return Fail(HR_NOT_FOUND, SRCLOC);
    *out = level_;
    return S_OK;
}

void CVFS::FitToWindow(SScreenFit* fit, double* scaleX, double* scaleY, std::int32_t width,
                       std::int32_t height) {
    const double ratio = static_cast<double>(height) / static_cast<double>(width);
    // A window wider than 4:3 gets bars at the sides: 1920x1080 has ratio 0.5625, so the picture
    // is 1440x1080 at x 240 and both scales are 1.8 for the 800x600 screen.
    if (ratio < 0.75) {
        fit->height = height;
        fit->width = static_cast<std::int32_t>(height / 0.75);
        fit->x = (width - fit->width) >> 1;
        fit->y = 0;
    } else {
        // A taller window gets bars above and below: 1280x1024 gives 1280x960 at y 32. A zero
        // width also ends up here, because the ratio is then infinite or NaN, and yields an empty
        // fit.
        fit->width = width;
        fit->height = static_cast<std::int32_t>(width * 0.75);
        fit->x = 0;
        fit->y = (height - fit->height) >> 1;
    }
    *scaleX = fit->width / double{kVirtualScreenWidth};
    *scaleY = fit->height / double{kVirtualScreenHeight};
}

bool CVFS::HitTest(const SScreenFit& fit, std::int32_t x, std::int32_t y, std::int32_t left,
                   std::int32_t top, std::int32_t width, std::int32_t height) {
    // Unsigned comparisons: a negative difference fails too.
    auto below = [](std::int64_t v, std::int32_t limit) {
        // A difference of -1 becomes 4294967295 and is above any valid limit, so one comparison
        // checks both ends. The far edge itself is outside.
        return static_cast<std::uint32_t>(v) < static_cast<std::uint32_t>(limit);
    };
    const std::int64_t dy = std::int64_t{y} - fit.y;
    if (!below(dy, fit.height))
        return false;
    const std::int64_t dx = std::int64_t{x} - fit.x;
    if (!below(dx, fit.width))
        return false;
    // Only points inside the picture get this far, so an empty fit is refused before its zero
    // scale could be a divisor. With scale 1.8, dy 540 becomes row 300.
    const auto vy = static_cast<std::int64_t>(static_cast<double>(dy) / fit.scaleY);
    if (!below(vy - top, height))
        return false;
    const auto vx = static_cast<std::int64_t>(static_cast<double>(dx) / fit.scaleX);
    return below(vx - left, width);
}

bool CVFS::WindowToVirtual(const SScreenFit& fit, std::int32_t* x, std::int32_t* y,
                           std::int32_t width, std::int32_t height) {
    const std::int64_t dy = std::int64_t{*y} - fit.y, dx = std::int64_t{*x} - fit.x;
    // Points on the bars are refused, and *x and *y then keep their window values.
    if (static_cast<std::uint32_t>(dy) >= static_cast<std::uint32_t>(fit.height) ||
        static_cast<std::uint32_t>(dx) >= static_cast<std::uint32_t>(fit.width))
        return false;
    // Drops the fraction and holds the result in 0 to size - 1: dx 1439 at scale 1.8 is 799.4 and
    // gives 799.
    auto limit = [](double v, std::int32_t size) {
        const auto i = static_cast<std::int64_t>(v);
        return static_cast<std::int32_t>(i < 0 ? 0 : (i > size - 1 ? size - 1 : i));
    };
    *y = limit(static_cast<double>(dy) / fit.scaleY, height);
    *x = limit(static_cast<double>(dx) / fit.scaleX, width);
    return true;
}

bool CVFS::WindowToScreen(std::int32_t* x, std::int32_t* y) {
    // Depends on g_ScreenFit describing the current window; it has to be refitted when the
    // window's size changes.
    return WindowToVirtual(g_ScreenFit, x, y, kVirtualScreenWidth, kVirtualScreenHeight);
}

}  // namespace talvenia::engine
