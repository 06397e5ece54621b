/*
 * Builds one renderer per layer of a skin window part and gives them all the same position, size
 * and alpha. The setters only store values and mark them changed; Update turns them into a Layout
 * call on each layer, and Draw runs Update before it draws. Build may come before or after the
 * setters, since it keeps the stored position, size and alpha. The texture list is held as a plain
 * pointer and is not freed here.
 */
#include "engine/advwindow/WindowRender.h"

#include <new>
#include <type_traits>
#include <variant>

#include "engine/draw2d/QuadDraw.h"
#include "engine/save/SystemInf.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvWindow {

namespace {

// Update only tests whether any bit is set, so each bit leads to the same full layout.
constexpr std::uint32_t kDirtyPosition = 0x1;
constexpr std::uint32_t kDirtySize = 0x2;
constexpr std::uint32_t kDirtyAlpha = 0x4;

// Any opacity value other than kSkinOpacityFrame takes the base alpha.
std::uint8_t AlphaFor(std::int32_t opacity, std::uint8_t base, std::uint8_t frame) {
    return opacity == kSkinOpacityFrame ? frame : base;
}

}  // namespace

HRESULT CWindowRender_VariableLayer::Initialize(const SSkinVariableLayer& record,
                                                CTexture* texture) {
    SPolyWindowDesc d{};
    for (std::size_t i = 0; i < kFrameCount; ++i)
        d.frame[i] = record.frame[i];
    for (std::size_t i = 0; i < kPartCount; ++i)
        d.parts[i] = {record.parts[i].x, record.parts[i].y,
                      static_cast<std::uint32_t>(record.parts[i].sizing)};
    d.status = record.status;
    d.statusCount = kSkinStatusCount;
    d.minWidth = record.minSize.width;
    d.minHeight = record.minSize.height;
    d.maxWidth = record.maxSize.width;
    d.maxHeight = record.maxSize.height;
    d.texture = texture;
    if (const HRESULT hr = frame_.Initialize(&d); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Layout reads entries 0 and 2 as the horizontal edges and 1 and 3 as the vertical ones, so
    // the order must stay.
    for (int i = 0; i < 4; ++i)
        edges_[i] = record.margin[i];
    opacity_ = record.opacity;
    blend_ = record.blend;
    return S_OK;
}

HRESULT CWindowRender_VariableLayer::Draw(CGraphics* graphics, const gpu::Rect* clip) {
    return frame_.Draw(graphics, clip);
}

HRESULT CWindowRender_VariableLayer::Layout(const SSkinPoint& position, const SSkinSize& size,
                                            std::uint8_t base, std::uint8_t frame) {
    // Each edge is resolved on its own between the two ends of the window, so a frame can follow
    // either side or stretch with both.
    std::int32_t x0 = ResolveSkinOrigin(position.x, position.x + size.width, edges_[0]);
    const std::int32_t x1 = ResolveSkinOrigin(position.x, position.x + size.width, edges_[2]);
    std::int32_t y0 = ResolveSkinOrigin(position.y, position.y + size.height, edges_[1]);
    const std::int32_t y1 = ResolveSkinOrigin(position.y, position.y + size.height, edges_[3]);
    // In a window too small for its margins the edges can cross. The first edge then moves onto
    // the second, so the size never goes negative: x0 = 50 and x1 = 30 give x0 = 30 and width 0.
    if (x1 < x0)
        x0 = x1;
    if (y1 < y0)
        y0 = y1;
    // All three values are handed over before the single Update call, whose result becomes that of
    // the layout.
    frame_.SetPosition(x0, y0);
    frame_.SetSize(x1 - x0, y1 - y0);
    frame_.SetOpacity(AlphaFor(opacity_, base, frame));
    return frame_.Update();
}

HRESULT CWindowRender_FixedLayer::Initialize(const SSkinFixedLayer& record, CTexture* texture) {
    if (texture == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // A fixed layer has one anchor point, so only two margins are used, horizontal first.
    horizontal_ = record.margin[0];
    vertical_ = record.margin[1];
    opacity_ = record.opacity;
    blend_ = static_cast<std::uint32_t>(record.blend);
    texture_ = texture;
    source_ = record.image;
    return S_OK;
}

HRESULT CWindowRender_FixedLayer::Draw(CGraphics* graphics, const gpu::Rect* clip) {
    // The record holds a corner and a size, the rectangle two corners: 64 by 48 at (16, 32)
    // becomes 16, 32, 80, 80.
    const gpu::Rect source{source_.x, source_.y, source_.x + source_.width,
                           source_.y + source_.height};
    return draw2d::DrawSprite(graphics, clip, x_, y_, texture_, &source, 0, 0, 1, 1, 0, 0xFFFFFF,
                              static_cast<std::uint16_t>(alpha_), blend_);
}

// The size only moves the anchor; it is not kept, and Draw takes the picture's extent from
// source_.
HRESULT CWindowRender_FixedLayer::Layout(const SSkinPoint& position, const SSkinSize& size,
                                         std::uint8_t base, std::uint8_t frame) {
    x_ = ResolveSkinOrigin(position.x, position.x + size.width, horizontal_);
    y_ = ResolveSkinOrigin(position.y, position.y + size.height, vertical_);
    alpha_ = AlphaFor(opacity_, base, frame);
    return S_OK;
}

HRESULT CWindowRender::Build(const CWindowSkinInfo* part, CSkinVTextureList* textures) {
    // The arguments are checked before Release, so a refused call leaves the present layers in
    // place.
    if (part == nullptr || textures == nullptr || textures->GetCount() == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Release();
    // AddLayer reads textures_, so it must be set before the loop.
    textures_ = textures;
    for (const SkinLayer& layer : part->GetLayers()) {
        if (const HRESULT hr = AddLayer(layer); Failed(hr)) {
            Release();
            textures_ = nullptr;
            return ReportFailedCall(SRCLOC, hr);
        }
    }
    // The new layers have had no Layout yet. These values make the next Update run even if no
    // setter is called in between.
    opacitySeen_ = -1;
    frameAlpha_ = 255;
    dirty_ |= kDirtyPosition | kDirtySize;
    return S_OK;
}

HRESULT CWindowRender::AddLayer(const SkinLayer& layer) {
    if (textures_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    // The two layer types keep their picture index in different places: directly in a variable
    // layer, inside the image record in a fixed one.
    const std::int32_t image = std::visit(
        [](const auto& l) {
            if constexpr (std::is_same_v<std::decay_t<decltype(l)>, SSkinVariableLayer>)
                return l.image;
            else
                return l.image.index;
        },
        layer);
    CVTexture* texture = nullptr;
    if (const HRESULT hr = textures_->GetTexture(static_cast<std::uint32_t>(image), &texture);
        Failed(hr))
        return hr;
    HRESULT hr = S_OK;
    std::unique_ptr<CWindowLayerRender> made;
    if (const auto* v = std::get_if<SSkinVariableLayer>(&layer)) {
        auto render = std::unique_ptr<CWindowRender_VariableLayer>(new (std::nothrow)
                                                                       CWindowRender_VariableLayer);
        if (!render)
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        hr = render->Initialize(*v, texture);
        made = std::move(render);
    } else {
        auto render =
            std::unique_ptr<CWindowRender_FixedLayer>(new (std::nothrow) CWindowRender_FixedLayer);
        if (!render)
            return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
        hr = render->Initialize(std::get<SSkinFixedLayer>(layer), texture);
        made = std::move(render);
    }
    // One check serves both branches. Returning here destroys the half-made renderer, as it joins
    // layers_ only after its Initialize succeeds.
    if (Failed(hr))
        return hr;
    layers_.push_back(std::move(made));
    return S_OK;
}

HRESULT CWindowRender::SetPosition(const SSkinPoint* position) {
    if (position == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    position_ = *position;
    dirty_ |= kDirtyPosition;
    return S_OK;
}

HRESULT CWindowRender::SetSize(const SSkinSize* size) {
    // A zero width or height is accepted; a refused size leaves the old one in force.
    if (size == nullptr || size->width < 0 || size->height < 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    size_ = *size;
    dirty_ |= kDirtySize;
    return S_OK;
}

HRESULT CWindowRender::SetAlpha(std::uint32_t alpha) {
    // Full alpha is 256, not 255, so that the shift by 8 in Update gives back the other factor
    // unchanged.
    alpha_ = alpha > 256 ? 256 : alpha;
    dirty_ |= kDirtyAlpha;
    return S_OK;
}

// The player's opacity can change without any setter being called, so it is read and compared on
// every call.
HRESULT CWindowRender::Update() {
    const std::int32_t opacity = g_SystemInf.GetWindowOpacity();
    if (dirty_ == 0 && opacity == opacitySeen_)
        return S_OK;
    opacitySeen_ = opacity;
    // With alpha 128 and opacity 200 this is 25600 >> 8 = 100; with alpha 256 it stays 200.
    const auto base =
        static_cast<std::uint8_t>((alpha_ * static_cast<std::uint32_t>(opacity)) >> 8);
    // Frame layers ignore the player's opacity and fade with alpha_ alone: 256 gives 255, 128
    // gives 127.
    const auto frame = static_cast<std::uint8_t>((alpha_ * frameAlpha_) >> 8);
    for (const auto& layer : layers_)
        if (const HRESULT hr = layer->Layout(position_, size_, base, frame); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    // Cleared only after every layer has been laid out, so a bit set by a setter outlives a failed
    // Layout.
    dirty_ = 0;
    return S_OK;
}

HRESULT CWindowRender::Draw(CGraphics* graphics, const gpu::Rect* clip) {
    if (graphics == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Layers draw from what Layout stored, so pending changes must be applied first.
    if (const HRESULT hr = Update(); Failed(hr))
        return hr;
    // Later layers go over earlier ones. A failure stops the loop with the earlier layers already
    // drawn.
    for (const auto& layer : layers_)
        if (const HRESULT hr = layer->Draw(graphics, clip); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Destroys the layer renderers only; position, size and alpha stay for the next Build.
void CWindowRender::Release() {
    layers_.clear();
}

}  // namespace talvenia::engine::AdvWindow
