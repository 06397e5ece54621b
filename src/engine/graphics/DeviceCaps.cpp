// The device capability enumeration behind the start-up settings dialog.
#include "engine/graphics/DeviceInfo.h"
#include "engine/graphics/PixelMasks.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr gpu::Format kDisplayFormats[] = {gpu::fmt::X1R5G5B5, gpu::fmt::R5G6B5,
                                           gpu::fmt::X8R8G8B8};
constexpr gpu::Format kTextureFormats[] = {gpu::fmt::A4R4G4B4, gpu::fmt::A8R8G8B8};
constexpr gpu::DeviceType kTypes[] = {gpu::DeviceType::Hal, gpu::DeviceType::Ref};

// Adds a texture format to the mode only when the adapter can render to it both as a texture and
// as a plain surface under this display format. AddTextureFormat ignores a format already listed,
// so calling this again for the same mode does no harm.
void CheckTextureFormats(const gpu::Runtime& runtime, std::uint32_t adapter, gpu::DeviceType type,
                         gpu::Format display, CDeviceModeInfo& mode) {
    for (gpu::Format t : kTextureFormats) {
        const bool texture =
            runtime.CheckDeviceFormat(adapter, type, display, gpu::usage::RenderTarget,
                                      gpu::ResourceType::Texture, t) == S_OK;
        const bool surface =
            runtime.CheckDeviceFormat(adapter, type, display, gpu::usage::RenderTarget,
                                      gpu::ResourceType::Surface, t) == S_OK;
        if (texture && surface)
            mode.AddTextureFormat(t);
    }
}

// Fills the record's HAL and REF mode lists with the display formats that offer the exact screen
// size. The runtime lists a size once per refresh rate, so the same format can come by several
// times; FindOrAddMode folds these into one entry. A size offered at 60 and 75 Hz in one format
// thus gives one HAL and one REF entry.
void CollectModes(const gpu::Runtime& runtime, std::uint32_t adapter, std::uint32_t width,
                  std::uint32_t height, CDeviceInfo& record) {
    for (std::uint32_t fi = 0; fi < std::size(kDisplayFormats); ++fi) {
        const gpu::Format f = kDisplayFormats[fi];
        const std::uint32_t count = runtime.GetAdapterModeCount(adapter, f);
        for (std::uint32_t m = 0; m < count; ++m) {
            gpu::DisplayMode mode;
            if (runtime.EnumAdapterModes(adapter, f, m, &mode) != S_OK)
                continue;
            TraceLocation(SRCLOC, "adapter=%u, fomrt=%u(%s), width=%u, height=%u, hz=%u\n", adapter,
                          fi, GetFormatName(mode.format), mode.width, mode.height,
                          mode.refreshRate);
            if (mode.width != width || mode.height != height)
                continue;
            // The check is made for HAL alone, but its result counts for both types: a mode that
            // fails here is added to neither list.
            if (runtime.CheckDeviceFormatConversion(adapter, gpu::DeviceType::Hal, f, f) != S_OK) {
                Report(SRCLOC, ReportLevel::Information,
                       "adapter=%u, fomrt=%u(%s) : StretchRect not available.\n", adapter, fi,
                       GetFormatName(mode.format));
                continue;
            }
            TraceLocation(SRCLOC, "adapter=%u, fomrt=%u(%s)\n", adapter, fi,
                          GetFormatName(mode.format));
            for (gpu::DeviceType type : kTypes) {
                const auto t = static_cast<std::uint32_t>(type);
                const std::int32_t index = record.FindOrAddMode(t, mode.format);
                // The pointer leads into the record's vector, which may move when another mode is
                // added, so it is used at once and not kept past this pass.
                CDeviceModeInfo* info =
                    index >= 0 ? record.GetMode(t, static_cast<std::uint32_t>(index)) : nullptr;
                if (info == nullptr) {
                    Report(SRCLOC, ReportLevel::Error, "error");
                    continue;
                }
                CheckTextureFormats(runtime, adapter, type, mode.format, *info);
            }
        }
    }
}

}  // namespace

// Rebuilds the list from nothing, so pointers handed out by GetDevice or FindByDeviceIdentifier
// before the call are no longer valid. A null runtime leaves the list empty and still returns
// S_OK.
HRESULT CDeviceInfoList::Enumerate(const gpu::Runtime* runtime, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t minPixelShader,
                                   std::uint32_t minVertexShader, DeviceAcceptTest test,
                                   void* user) {
    Clear();
    if (runtime == nullptr)
        return S_OK;
    if (test == nullptr)
        test = AcceptAnyDevice;
    // Adapters can be skipped below, so a position in the list need not equal the adapter ordinal.
    // With adapter 0 left out, adapter 1 sits at index 0; use the record's GetAdapterOrdinal when
    // talking to the runtime.
    for (std::uint32_t adapter = 0; adapter < runtime->GetAdapterCount(); ++adapter) {
        CDeviceInfo record;
        gpu::AdapterIdentifier id;
        if (runtime->GetAdapterIdentifier(adapter, 0, &id) != S_OK) {
            Report(SRCLOC, ReportLevel::Error, "error");
            continue;
        }
        gpu::DisplayMode desktop;
        if (runtime->GetAdapterDisplayMode(adapter, &desktop) != S_OK)
            desktop.format = 0;
        record.SetDesktopFormat(desktop.format);
        CollectModes(*runtime, adapter, width, height, record);
        record.SetAdapter(adapter, &id);
        for (gpu::DeviceType type : kTypes) {
            gpu::Caps caps;
            // A type without caps keeps the record's defaults: not usable, no shaders, no mipmaps.
            if (runtime->GetDeviceCaps(adapter, type, &caps) != S_OK)
                continue;
            const auto t = static_cast<std::uint32_t>(type);
            const bool usable = test(caps, user);
            if (type == gpu::DeviceType::Hal) {
                record.SetHalUsable(usable);
                record.SetHalFilterCaps(caps.textureFilterCaps, caps.maxAnisotropy);
                record.SetHardwareTnL((caps.devCaps & gpu::devcaps::HwTransformAndLight) != 0);
            } else {
                record.SetRefUsable(usable);
                record.SetRefFilterCaps(caps.textureFilterCaps, caps.maxAnisotropy);
            }
            // The shader minimums are only noted per type; they don't make a device unusable. The
            // acceptance test alone decides that.
            record.SetPixelShaderOk(t, caps.pixelShaderVersion >= minPixelShader);
            record.SetVertexShaderOk(t, caps.vertexShaderVersion >= minVertexShader);
            record.SetMipmapCapable(t, (caps.textureCaps & gpu::texcaps::Mipmap) != 0);
        }
        // One accepted type is enough to keep the adapter. Its mode lists may still be empty when
        // no mode had the requested size.
        if (record.IsHalUsable() || record.IsRefUsable())
            devices_.push_back(record);
    }
    return S_OK;
}

}  // namespace talvenia::engine
