#pragma once
// The entry object of the software device: the adapters (one per display),
// their modes and capabilities, format checks, and device creation.
//
// Each display offers its modes in the three display formats the engine
// asks about (X1R5G5B5, R5G6B5, X8R8G8B8); the software device presents any
// of them. Only the HAL device type exists; REF and SW answer
// kNotAvailable.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/Types.h"

namespace talvenia::gpu {

struct DisplayInfo {
    std::string name;
    std::uint32_t width = 0;  // current mode
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    struct Mode {
        std::uint32_t width, height, refreshRate;
    };
    std::vector<Mode> modes;  // every mode the display offers
};

// The displays SDL reports; SDL's dummy driver stands in when there is no
// display, so a headless run still has one adapter.
std::vector<DisplayInfo> QuerySystemDisplays();

// A fixed 1024x768 display with the usual 4:3 modes, for tests.
DisplayInfo MakeTestDisplay(const std::string& name);

class Runtime {
public:
    explicit Runtime(std::vector<DisplayInfo> displays);

    std::uint32_t GetAdapterCount() const;
    Result GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                AdapterIdentifier* out) const;
    Result GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* out) const;
    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, Format format) const;
    Result EnumAdapterModes(std::uint32_t adapter, Format format, std::uint32_t index,
                            DisplayMode* out) const;
    Result GetDeviceCaps(std::uint32_t adapter, DeviceType type, Caps* out) const;
    Result CheckDeviceType(std::uint32_t adapter, DeviceType type, Format displayFormat,
                           Format backBufferFormat, bool windowed) const;
    Result CheckDeviceFormat(std::uint32_t adapter, DeviceType type, Format adapterFormat,
                             std::uint32_t usage, ResourceType resourceType,
                             Format checkFormat) const;
    Result CheckDeviceFormatConversion(std::uint32_t adapter, DeviceType type, Format source,
                                       Format target) const;
    // Behaviour must name exactly one vertex-processing kind; hardware
    // processing is refused, since the caps do not offer it.
    Result CreateDevice(std::uint32_t adapter, DeviceType type, WindowId focusWindow,
                        std::uint32_t behaviour, PresentParams* params, DevicePtr* out) const;

    // Video memory given to each new device.
    void SetVideoMemory(std::uint64_t bytes) { videoMemory_ = bytes; }

private:
    std::vector<DisplayMode> ModesOf(std::uint32_t adapter, Format format) const;
    std::vector<DisplayInfo> displays_;
    std::uint64_t videoMemory_ = 256ull << 20;
};

// The capabilities of the software device.
Caps SoftwareCaps(std::uint32_t adapter);

}  // namespace talvenia::gpu
