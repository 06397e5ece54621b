#pragma once
// A whole window from the layers of a skin window part: each variable
// layer a nine-part frame, each fixed layer one picture at an anchored
// point, laid out in the window rectangle, faded with one alpha and drawn in
// skin order.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/advwindow/PolyWindow.h"
#include "engine/advwindow/SkinDatabase.h"
#include "engine/advwindow/SkinImages.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine::AdvWindow {

class CWindowLayerRender {
public:
    virtual ~CWindowLayerRender() = default;
    virtual std::int32_t GetKind() const = 0;
    virtual HRESULT Draw(CGraphics* graphics, const gpu::Rect* clip) = 0;
    // base: the alpha of Base layers, frame: that of Frame layers.
    virtual HRESULT Layout(const SSkinPoint& position, const SSkinSize& size, std::uint8_t base,
                           std::uint8_t frame) = 0;
};

class CWindowRender_VariableLayer final : public CWindowLayerRender {
public:
    HRESULT Initialize(const SSkinVariableLayer& record, CTexture* texture);
    std::int32_t GetKind() const override { return kSkinLayerVariable; }
    HRESULT Draw(CGraphics* graphics, const gpu::Rect* clip) override;
    HRESULT Layout(const SSkinPoint& position, const SSkinSize& size, std::uint8_t base,
                   std::uint8_t frame) override;
    CPolyWindow& Frame() { return frame_; }

private:
    CPolyWindow frame_;
    SSkinOriginPos edges_[4]{};
    std::int32_t opacity_ = kSkinOpacityBase;
    // Kept, not applied: the frame draws with its own blend index.
    std::int32_t blend_ = 0;
};

class CWindowRender_FixedLayer final : public CWindowLayerRender {
public:
    HRESULT Initialize(const SSkinFixedLayer& record, CTexture* texture);
    std::int32_t GetKind() const override { return kSkinLayerFixed; }
    HRESULT Draw(CGraphics* graphics, const gpu::Rect* clip) override;
    HRESULT Layout(const SSkinPoint& position, const SSkinSize& size, std::uint8_t base,
                   std::uint8_t frame) override;
    SSkinPoint Position() const { return {x_, y_}; }
    std::uint32_t Alpha() const { return alpha_; }

private:
    SSkinOriginPos horizontal_{}, vertical_{};
    std::int32_t opacity_ = kSkinOpacityBase;
    std::uint32_t blend_ = 0;
    CTexture* texture_ = nullptr;
    SSkinImage source_{};
    std::int32_t x_ = 0, y_ = 0;
    std::uint32_t alpha_ = 255;
};

class CWindowRender {
public:
    CWindowRender() = default;
    virtual ~CWindowRender() = default;
    CWindowRender(const CWindowRender&) = delete;
    CWindowRender& operator=(const CWindowRender&) = delete;

    // A layer that fails leaves no layers at all.
    HRESULT Build(const CWindowSkinInfo* part, CSkinVTextureList* textures);
    HRESULT SetPosition(const SSkinPoint* position);
    HRESULT SetSize(const SSkinSize* size);
    // 0..256; more counts as 256.
    HRESULT SetAlpha(std::uint32_t alpha);
    // Lays the layers out when something changed or the player's window
    // opacity differs from the one seen last.
    HRESULT Update();
    HRESULT Draw(CGraphics* graphics, const gpu::Rect* clip);
    void Release();

    const std::vector<std::unique_ptr<CWindowLayerRender>>& Layers() const { return layers_; }

private:
    HRESULT AddLayer(const SkinLayer& layer);

    std::vector<std::unique_ptr<CWindowLayerRender>> layers_;
    CSkinVTextureList* textures_ = nullptr;
    std::uint32_t dirty_ = 0;
    SSkinPoint position_{};
    SSkinSize size_{};
    std::int32_t opacitySeen_ = -1;
    std::uint32_t frameAlpha_ = 255;
    std::uint32_t alpha_ = 256;
};

}  // namespace talvenia::engine::AdvWindow
