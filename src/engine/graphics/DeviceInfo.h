#pragma once
// What each adapter can do, as the start-up settings dialog reads it: per
// device type (1 HAL, 2 REF) the display formats with a mode of the game's
// screen size and, for each, the texture formats usable as render targets.
#include <array>
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

class CDeviceModeInfo {
public:
    virtual ~CDeviceModeInfo() = default;
    gpu::Format GetDisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(gpu::Format f) { displayFormat_ = f; }
    std::uint32_t GetTextureFormatCount() const {
        return static_cast<std::uint32_t>(textureFormats_.size());
    }
    std::int32_t FindTextureFormat(gpu::Format format) const;
    std::int32_t AddTextureFormat(gpu::Format format);
    // 0 (reported) when the index is not below the count.
    gpu::Format GetTextureFormat(std::uint32_t index) const;

private:
    gpu::Format displayFormat_ = 0;
    std::vector<gpu::Format> textureFormats_;
};

// Decides whether a device type with these caps can run the game.
using DeviceAcceptTest = bool (*)(const gpu::Caps& caps, void* user);
bool AcceptAnyDevice(const gpu::Caps& caps, void* user);

class CDeviceInfo {
public:
    virtual ~CDeviceInfo() = default;

    // Device type 1 or 2; anything else is reported ("error").
    std::vector<CDeviceModeInfo>* GetModeList(std::uint32_t type);
    std::uint32_t GetModeCount(std::uint32_t type);
    std::int32_t FindMode(std::uint32_t type, gpu::Format displayFormat);
    std::int32_t FindOrAddMode(std::uint32_t type, gpu::Format displayFormat);
    CDeviceModeInfo* GetMode(std::uint32_t type, std::uint32_t index);

    bool IsHalUsable() const { return halUsable_; }
    bool IsRefUsable() const { return refUsable_; }
    bool HasHardwareTnL() const { return hardwareTnL_; }
    void SetHalUsable(bool v) { halUsable_ = v; }
    void SetRefUsable(bool v) { refUsable_ = v; }
    void SetHardwareTnL(bool v) { hardwareTnL_ = v; }
    void SetHalFilterCaps(std::uint32_t caps, std::uint32_t maxAnisotropy);
    void SetRefFilterCaps(std::uint32_t caps, std::uint32_t maxAnisotropy);
    bool IsFilterSupportedHal(std::uint32_t mode) const;
    bool IsFilterSupportedRef(std::uint32_t mode) const;
    void SetDesktopFormat(gpu::Format f) { desktopFormat_ = f; }
    gpu::Format GetDesktopFormat() const { return desktopFormat_; }
    // The identifier is copied only when given.
    void SetAdapter(std::uint32_t ordinal, const gpu::AdapterIdentifier* identifier);
    std::uint32_t GetAdapterOrdinal() const { return adapter_; }
    const gpu::AdapterIdentifier& GetIdentifier() const { return identifier_; }

    // Type 1 selects the HAL value, type 2 the REF value; others read false
    // and write nothing.
    bool IsPixelShaderOk(std::uint32_t type) const;
    bool IsVertexShaderOk(std::uint32_t type) const;
    bool IsMipmapCapable(std::uint32_t type) const;
    void SetPixelShaderOk(std::uint32_t type, bool v);
    void SetVertexShaderOk(std::uint32_t type, bool v);
    void SetMipmapCapable(std::uint32_t type, bool v);

private:
    std::vector<CDeviceModeInfo> halModes_, refModes_;
    std::uint32_t adapter_ = 0xFFFFFFFF;
    gpu::AdapterIdentifier identifier_{};
    bool halUsable_ = false, hardwareTnL_ = false, refUsable_ = false;
    gpu::Format desktopFormat_ = 0;
    std::uint32_t halFilterCaps_ = 0, halMaxAnisotropy_ = 0;
    std::uint32_t refFilterCaps_ = 0, refMaxAnisotropy_ = 0;
    // Index 0 HAL, 1 REF.
    std::array<bool, 2> pixelShaderOk_{}, vertexShaderOk_{}, mipmap_{};
};

class CDeviceInfoList {
public:
    virtual ~CDeviceInfoList() = default;
    // Fills the list with one record per adapter whose HAL or REF passes the
    // test (null: every device passes). Returns 0.
    HRESULT Enumerate(const gpu::Runtime* runtime, std::uint32_t width, std::uint32_t height,
                      std::uint32_t minPixelShader, std::uint32_t minVertexShader,
                      DeviceAcceptTest test, void* user);
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(devices_.size()); }
    CDeviceInfo* GetDevice(std::uint32_t index);
    CDeviceInfo* FindByDeviceIdentifier(const std::array<std::uint8_t, 16>& id);
    void Clear() { devices_.clear(); }

private:
    std::vector<CDeviceInfo> devices_;
};

extern CDeviceInfoList g_DeviceInfoList;

}  // namespace talvenia::engine
