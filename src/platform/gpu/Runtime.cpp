/*
 * Answers what the software adapters can do from a list of displays fixed at construction, and
 * creates devices from the same answers. The mode count, mode enumeration and a new device's
 * full-screen list all come from ModesOf, and both the reported and the device's capabilities from
 * SoftwareCaps, so they agree with each other. Queries change no state here; only the video-memory
 * size can be altered between device creations. A bad adapter index gives kInvalidCall in the
 * calls that return a Result, while an unsupported type or format in the device checks gives
 * kNotAvailable.
 */
#include "platform/gpu/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gpu/PixelFormat.h"

namespace talvenia::gpu {
namespace {

// Both the format checks and the mode list of a new device follow this array, so an added entry
// takes effect in each.
constexpr Format kDisplayFormats[] = {fmt::X1R5G5B5, fmt::R5G6B5, fmt::X8R8G8B8};

bool IsDisplayFormat(Format f) {
    return std::find(std::begin(kDisplayFormats), std::end(kDisplayFormats), f) !=
           std::end(kDisplayFormats);
}

std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed) {
    std::uint64_t h = seed;
    // Reading bytes as unsigned keeps characters above 0x7F from being sign-extended into the high
    // bits of the hash. The multiplication wraps modulo 2^64 by design of the algorithm.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

template <std::size_t N>
void CopyText(std::array<char, N>& to, const std::string& text) {
    // Text longer than N - 1 bytes is cut so that the terminator always fits. Bytes after the
    // terminator keep their earlier content.
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(to.data(), text.data(), n);
    to[n] = '\0';
}

}  // namespace

Caps SoftwareCaps(std::uint32_t adapter) {
    Caps c;
    c.deviceType = DeviceType::Hal;
    c.adapterOrdinal = adapter;
    // No device capability bits are offered, in line with CreateDevice refusing hardware vertex
    // processing.
    c.devCaps = 0;
    c.devCaps2 = devcaps::CanStretchRectFromTextures;
    c.rasterCaps = rastercaps::MipmapLodBias | rastercaps::ScissorTest;
    c.textureCaps = texcaps::Alpha | texcaps::Mipmap;
    c.textureFilterCaps = filtercaps::MinPoint | filtercaps::MinLinear | filtercaps::MipPoint |
                          filtercaps::MipLinear | filtercaps::MagPoint | filtercaps::MagLinear;
    c.stretchRectFilterCaps =
        filtercaps::MinPoint | filtercaps::MinLinear | filtercaps::MagPoint | filtercaps::MagLinear;
    c.maxTextureWidth = 4096;
    c.maxTextureHeight = 4096;
    c.maxAnisotropy = 1;
    // These limits come from shared constants rather than literals, so the reported values follow
    // them when they change.
    c.maxTextureBlendStages = kStageCount;
    c.maxSimultaneousTextures = kStageCount;
    c.maxActiveLights = kMaxLights;
    c.maxVertexBlendMatrices = kWorldCount;
    c.maxPrimitiveCount = 0xFFFFF;
    c.maxVertexIndex = 0xFFFFFF;
    c.vertexShaderVersion = 0;
    c.pixelShaderVersion = 0;
    return c;
}

DisplayInfo MakeTestDisplay(const std::string& name) {
    DisplayInfo d;
    d.name = name;
    d.width = 1024;
    d.height = 768;
    d.refreshRate = 60;
    // Three sizes at two rates give six modes, ordered by size and then rate; the current mode set
    // above is one of them.
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}})
        for (std::uint32_t hz : {60u, 75u})
            d.modes.push_back({w, h, hz});
    return d;
}

Runtime::Runtime(std::vector<DisplayInfo> displays) : displays_(std::move(displays)) {}

std::uint32_t Runtime::GetAdapterCount() const {
    return static_cast<std::uint32_t>(displays_.size());
}

Result Runtime::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t,
                                     AdapterIdentifier* out) const {
    if (adapter >= displays_.size() || out == nullptr)
        return kInvalidCall;
    const DisplayInfo& d = displays_[adapter];
    *out = AdapterIdentifier{};
    // The structure was cleared just before, so whatever CopyText does not reach stays at its
    // default. The flags argument is ignored.
    CopyText(out->driver, "talvenia-software");
    CopyText(out->description, "Software device on " + d.name);
    char device[32];
    // Names count from 1: adapter 0 becomes DISPLAY1. Even a ten-digit number fits the 32-byte
    // buffer.
    std::snprintf(device, sizeof device, "\\\\.\\DISPLAY%u", adapter + 1);
    CopyText(out->deviceName, device);
    out->driverVersion = 0x0001000000000000ll;
    // Stable across runs for the same display, so a stored choice finds it.
    const std::string key = d.name + "#" + std::to_string(adapter);
    // Two hashes of one key with different seeds fill the two 8-byte halves of the identifier. The
    // key includes the adapter index, so displays with equal names differ, but a display that
    // moves to another index gets a new identifier.
    const std::uint64_t a = Fnv1a(key, 0xCBF29CE484222325ull);
    const std::uint64_t b = Fnv1a(key, 0x84222325CBF29CE4ull);
    std::memcpy(out->deviceIdentifier.data(), &a, 8);
    std::memcpy(out->deviceIdentifier.data() + 8, &b, 8);
    return kOk;
}

// The desktop is reported as X8R8G8B8 for every display, whatever the real one uses.
Result Runtime::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* out) const {
    if (adapter >= displays_.size() || out == nullptr)
        return kInvalidCall;
    const DisplayInfo& d = displays_[adapter];
    *out = DisplayMode{d.width, d.height, d.refreshRate, fmt::X8R8G8B8};
    return kOk;
}

// An unknown adapter or a format that is not a display format yields an empty list, which the
// callers turn into a count of 0 or kInvalidCall. Otherwise the display's modes keep their order,
// so an index below the count is valid.
std::vector<DisplayMode> Runtime::ModesOf(std::uint32_t adapter, Format format) const {
    std::vector<DisplayMode> modes;
    if (adapter >= displays_.size() || !IsDisplayFormat(format))
        return modes;
    for (const auto& m : displays_[adapter].modes)
        modes.push_back({m.width, m.height, m.refreshRate, format});
    return modes;
}

std::uint32_t Runtime::GetAdapterModeCount(std::uint32_t adapter, Format format) const {
    return static_cast<std::uint32_t>(ModesOf(adapter, format).size());
}

Result Runtime::EnumAdapterModes(std::uint32_t adapter, Format format, std::uint32_t index,
                                 DisplayMode* out) const {
    const auto modes = ModesOf(adapter, format);
    if (out == nullptr || index >= modes.size())
        return kInvalidCall;
    *out = modes[index];
    return kOk;
}

Result Runtime::GetDeviceCaps(std::uint32_t adapter, DeviceType type, Caps* out) const {
    if (adapter >= displays_.size() || out == nullptr)
        return kInvalidCall;
    if (type != DeviceType::Hal)
        return kNotAvailable;
    *out = SoftwareCaps(adapter);
    return kOk;
}

Result Runtime::CheckDeviceType(std::uint32_t adapter, DeviceType type, Format displayFormat,
                                Format backBufferFormat, bool windowed) const {
    if (adapter >= displays_.size())
        return kInvalidCall;
    // The display format matters only for full screen; in windowed mode it is not looked at.
    if (type != DeviceType::Hal || (!windowed && !IsDisplayFormat(displayFormat)) ||
        !IsColorFormat(backBufferFormat))
        return kNotAvailable;
    return kOk;
}

Result Runtime::CheckDeviceFormat(std::uint32_t adapter, DeviceType type, Format adapterFormat,
                                  std::uint32_t use, ResourceType, Format checkFormat) const {
    if (adapter >= displays_.size())
        return kInvalidCall;
    if (type != DeviceType::Hal || !IsDisplayFormat(adapterFormat))
        return kNotAvailable;
    const FormatInfo* info = FindFormat(checkFormat);
    if (info == nullptr)
        return kNotAvailable;
    // Depth and colour uses exclude each other: a depth format passes only when depth-stencil use
    // is asked for, and then a colour format fails. This test must come first, since the next one
    // rejects every depth format.
    if ((use & usage::DepthStencil) != 0)
        return info->depth ? kOk : kNotAvailable;
    if (info->depth)
        return kNotAvailable;
    // A8 serves as a texture only; every colour format can be drawn into.
    if ((use & usage::RenderTarget) != 0 && checkFormat == fmt::A8)
        return kNotAvailable;
    return kOk;
}

Result Runtime::CheckDeviceFormatConversion(std::uint32_t adapter, DeviceType type, Format source,
                                            Format target) const {
    if (adapter >= displays_.size())
        return kInvalidCall;
    // Any pair of colour formats is accepted, in either direction, with no check of the pair
    // itself.
    if (type != DeviceType::Hal || !IsColorFormat(source) || !IsColorFormat(target))
        return kNotAvailable;
    return kOk;
}

Result Runtime::CreateDevice(std::uint32_t adapter, DeviceType type, WindowId focusWindow,
                             std::uint32_t behaviour, PresentParams* params, DevicePtr* out) const {
    if (out == nullptr || params == nullptr || adapter >= displays_.size())
        return kInvalidCall;
    *out = nullptr;
    // The caller's pointer is already null here, so each later failure leaves it without a device.
    if (type != DeviceType::Hal)
        return kNotAvailable;
    constexpr std::uint32_t kVp = createflag::SoftwareVertexProcessing |
                                  createflag::HardwareVertexProcessing |
                                  createflag::MixedVertexProcessing;
    const std::uint32_t vp = behaviour & kVp;
    // Comparing the masked bits for equality rejects no kind and several kinds as well as hardware
    // alone. Other behaviour bits are not examined and reach the device unchanged.
    if (vp != createflag::SoftwareVertexProcessing && vp != createflag::MixedVertexProcessing)
        return kInvalidCall;
    DeviceConfig config;
    config.adapter = adapter;
    config.caps = SoftwareCaps(adapter);
    (void)GetAdapterDisplayMode(adapter, &config.desktop);  // adapter checked above
    // Modes are grouped by format; a display with six modes contributes 18 entries.
    for (Format f : kDisplayFormats) {
        const auto modes = ModesOf(adapter, f);
        config.fullScreenModes.insert(config.fullScreenModes.end(), modes.begin(), modes.end());
    }
    config.videoMemory = videoMemory_;
    // The default window is written into the caller's own parameters, and stays there even if
    // initialisation then fails.
    if (params->deviceWindow == nullptr)
        params->deviceWindow = focusWindow;
    auto device = std::make_shared<Device>(config, behaviour);
    // The device is handed out only after Initialise succeeds; on failure the local pointer
    // releases it and the caller gets the error code.
    const Result r = device->Initialise(*params);
    if (os::Failed(r))
        return r;
    *out = std::move(device);
    return kOk;
}

}  // namespace talvenia::gpu
