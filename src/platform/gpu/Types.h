/*
 * Provides the constants, enums and value structs that the device, its state code and the present
 * sink exchange. Flags and state values are plain 32-bit integers, so they can be combined with |
 * or stored in the state arrays, while closed choices are enum classes. Member initializers give
 * each struct defined values from the start. The only logic is the rectangle arithmetic, which
 * treats right and bottom as exclusive edges.
 */
#pragma once
// Plain types of the software graphics device. Every number that settings,
// logs or stored files carry (format codes, pools, usages, lock flags, state
// numbers, filters, result codes) keeps the value the engine's design gives
// it; the names are our own.
#include <array>
#include <cstdint>

#include "platform/os/Result.h"

namespace talvenia::gpu {

// Result codes: the program's checked result type (the engine's HRESULT).
using Result = os::Result;
// The device's short names of the platform's codes (platform/os/Result.h).
constexpr Result kOk = os::S_OK;
constexpr Result kFail = os::E_FAIL;
constexpr Result kInvalidArg = os::E_INVALIDARG;
constexpr Result kOutOfMemory = os::E_OUTOFMEMORY;
// SdlPresenter::Show returns this for a null window or an image with a zero side, before it
// touches the renderer.
constexpr Result kInvalidCall = os::HR_INVALID_CALL;
constexpr Result kDeviceLost = os::HR_DEVICE_LOST;
constexpr Result kDeviceNotReset = os::HR_DEVICE_NOT_RESET;
constexpr Result kNotAvailable = os::HR_NOT_AVAILABLE;
constexpr Result kOutOfVideoMemory = os::HR_OUT_OF_VIDEO_MEMORY;
constexpr Result kWasStillDrawing = os::HR_WAS_STILL_DRAWING;

using Format = std::uint32_t;
namespace fmt {
// Doubles as the "not set" default in PresentParams, SurfaceDesc and DisplayMode.
constexpr Format Unknown = 0;
constexpr Format R8G8B8 = 20;
// Names list the channels from the highest bits down: a pixel is the word 0xAARRGGBB, which
// little-endian memory holds as the bytes B, G, R, A.
constexpr Format A8R8G8B8 = 21;
constexpr Format X8R8G8B8 = 22;
constexpr Format R5G6B5 = 23;
constexpr Format X1R5G5B5 = 24;
constexpr Format A1R5G5B5 = 25;
constexpr Format A4R4G4B4 = 26;
constexpr Format A8 = 28;
constexpr Format X4R4G4B4 = 30;
// From here on the codes are depth formats; of these D24S8 alone has stencil bits, 8 beside 24 of
// depth in one 32-bit word.
constexpr Format D16Lockable = 70;
constexpr Format D32 = 71;
constexpr Format D24S8 = 75;
constexpr Format D24X8 = 77;
constexpr Format D16 = 80;
}  // namespace fmt

enum class Pool : std::uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };

namespace usage {
constexpr std::uint32_t RenderTarget = 0x1;
constexpr std::uint32_t DepthStencil = 0x2;
constexpr std::uint32_t Dynamic = 0x200;
constexpr std::uint32_t AutoGenMipmap = 0x400;
}  // namespace usage

namespace lockflag {
// Separate bits, combined with |: NoOverwrite with NoDirtyUpdate is 0x9000.
constexpr std::uint32_t ReadOnly = 0x10;
constexpr std::uint32_t NoOverwrite = 0x1000;
constexpr std::uint32_t Discard = 0x2000;
constexpr std::uint32_t NoDirtyUpdate = 0x8000;
}  // namespace lockflag

namespace clearflag {
// Separate bits again: depth and stencil together are 0x6, all three 0x7.
constexpr std::uint32_t Target = 0x1;
constexpr std::uint32_t ZBuffer = 0x2;
constexpr std::uint32_t Stencil = 0x4;
}  // namespace clearflag

enum class DeviceType : std::uint32_t { Hal = 1, Ref = 2, Sw = 3 };

namespace createflag {
constexpr std::uint32_t FpuPreserve = 0x2;
constexpr std::uint32_t Multithreaded = 0x4;
constexpr std::uint32_t PureDevice = 0x10;
constexpr std::uint32_t SoftwareVertexProcessing = 0x20;
constexpr std::uint32_t HardwareVertexProcessing = 0x40;
constexpr std::uint32_t MixedVertexProcessing = 0x80;
}  // namespace createflag

// Texture filters (sampler values and StretchRect filters).
namespace filter {
// Being 0, this is also what a zeroed sampler row holds; SetDefaultState uses it for the mip
// filter and Point for the other two.
constexpr std::uint32_t None = 0;
constexpr std::uint32_t Point = 1;
constexpr std::uint32_t Linear = 2;
constexpr std::uint32_t Anisotropic = 3;
}  // namespace filter

constexpr std::uint32_t kPresentIntervalDefault = 0;
constexpr std::uint32_t kPresentIntervalOne = 1;
// The top bit of the word, beyond the range of a signed 32-bit integer; keep the variables that
// carry it unsigned.
constexpr std::uint32_t kPresentIntervalImmediate = 0x80000000;
constexpr std::uint32_t kPresentFlagLockableBackBuffer = 0x1;

enum class SwapEffect : std::uint32_t { Discard = 1, Flip = 2, Copy = 3 };

// Edges, not a size: {10, 20, 110, 70} is 100 wide and 50 high, and column 110 lies outside.
struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Negative when the edges are swapped, so check Empty before using the result as a size.
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    // Swapped edges count as empty, and so does a default-constructed Rect.
    bool Empty() const { return right <= left || bottom <= top; }
};

// True when r is non-empty and lies inside a width x height image.
constexpr bool RectInside(const Rect& r, std::uint32_t width, std::uint32_t height) {
    // The first four tests make right and bottom positive, so the casts to unsigned cannot turn a
    // negative edge into a huge one. An edge may equal the size: in a 640 x 480 image a right of
    // 640 passes and 641 fails.
    return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
           static_cast<std::uint32_t>(r.right) <= width &&
           static_cast<std::uint32_t>(r.bottom) <= height;
}

// The device window is opaque to the device: it only hands it to the
// present sink.
using WindowId = void*;

// The defaults describe a windowed device with one back buffer, no multisampling and no automatic
// depth buffer.
struct PresentParams {
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    Format backBufferFormat = fmt::Unknown;
    std::uint32_t backBufferCount = 1;
    std::uint32_t multiSampleType = 0;
    std::uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    // SdlPresenter::Show ignores the id it is passed and draws in the window given to its
    // constructor.
    WindowId deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = fmt::Unknown;
    std::uint32_t flags = 0;
    std::uint32_t fullScreenRefreshRate = 0;
    std::uint32_t presentationInterval = kPresentIntervalDefault;
};

// The values have a gap at 2, so they do not serve as a dense array index.
enum class ResourceType : std::uint32_t { Surface = 1, Texture = 3 };

struct SurfaceDesc {
    Format format = fmt::Unknown;
    ResourceType type = ResourceType::Surface;
    std::uint32_t usage = 0;
    Pool pool = Pool::Default;
    std::uint32_t multiSampleType = 0;
    std::uint32_t multiSampleQuality = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// pitch is the distance in bytes between row starts and can exceed the visible row. Row y begins y
// * pitch bytes after bits, so cast bits to a byte pointer before adding.
struct LockedRect {
    std::int32_t pitch = 0;
    void* bits = nullptr;
};

// Origin and size, unlike Rect with its edges: x = 10 with width = 100 covers columns 10 to 109.
struct Viewport {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    // Compares member by member, and a member added later joins in by itself. Floats compare by
    // value: 0.0f equals -0.0f, and a NaN makes two viewports unequal.
    bool operator==(const Viewport&) const = default;
};

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

// Starts all zero, alpha included; SetDefaultState puts exactly this into the device.
struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
    LightType type = LightType::Directional;
    // Unlike a material, a fresh light is not black: its diffuse is white with alpha 0, while
    // specular and ambient stay zero.
    ColorValue diffuse{1, 1, 1, 0}, specular, ambient;
    Vector3 position;
    Vector3 direction{0, 0, 1};
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
    bool operator==(const Light&) const = default;
};

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    Format format = fmt::Unknown;
};

// 1100 bytes of adapter description, laid out as the settings dialog and the
// device records keep it.
struct AdapterIdentifier {
    std::array<char, 512> driver{};
    std::array<char, 512> description{};
    std::array<char, 32> deviceName{};
    // The arrays before it take 512 + 512 + 32 = 1056 bytes, a multiple of 8, so no padding comes
    // in between.
    std::int64_t driverVersion = 0;
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
    std::uint32_t subSysId = 0;
    std::uint32_t revision = 0;
    std::array<std::uint8_t, 16> deviceIdentifier{};
    // Ends at byte 1100. Where int64 is aligned to 8, sizeof rounds up to 1104, so the size of the
    // struct is not the size of the record.
    std::uint32_t whqlLevel = 0;
};

namespace devcaps {
constexpr std::uint32_t HwTransformAndLight = 0x10000;
// Test it against devCaps2 only; devCaps is a separate word with its own bits.
constexpr std::uint32_t CanStretchRectFromTextures = 0x10;  // in devCaps2
}  // namespace devcaps
namespace rastercaps {
constexpr std::uint32_t MipmapLodBias = 0x2000;
constexpr std::uint32_t ScissorTest = 0x1000000;
}  // namespace rastercaps
namespace texcaps {
constexpr std::uint32_t Alpha = 0x4;
constexpr std::uint32_t Mipmap = 0x4000;
}  // namespace texcaps
namespace filtercaps {
// Each group follows the filter numbers: minification is 0x80 << filter, so Linear (2) gives
// 0x200. Mip starts from 0x8000 and magnification from 0x800000 in the same way.
constexpr std::uint32_t MinPoint = 0x100;
constexpr std::uint32_t MinLinear = 0x200;
constexpr std::uint32_t MinAnisotropic = 0x400;
constexpr std::uint32_t MipPoint = 0x10000;
constexpr std::uint32_t MipLinear = 0x20000;
constexpr std::uint32_t MagPoint = 0x1000000;
constexpr std::uint32_t MagLinear = 0x2000000;
constexpr std::uint32_t MagAnisotropic = 0x4000000;
}  // namespace filtercaps

// What the device can do, as the engine's capability checks read it.
struct Caps {
    // Apart from the device type the fields start at 0, so a capability bit or limit that is not
    // filled in reads as absent.
    DeviceType deviceType = DeviceType::Hal;
    std::uint32_t adapterOrdinal = 0;
    std::uint32_t devCaps = 0;
    std::uint32_t devCaps2 = 0;
    std::uint32_t rasterCaps = 0;
    std::uint32_t textureCaps = 0;
    std::uint32_t textureFilterCaps = 0;
    std::uint32_t stretchRectFilterCaps = 0;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t maxAnisotropy = 0;
    std::uint32_t maxTextureBlendStages = 0;
    std::uint32_t maxSimultaneousTextures = 0;
    std::uint32_t maxActiveLights = 0;
    std::uint32_t maxVertexBlendMatrices = 0;
    std::uint32_t maxPrimitiveCount = 0;
    std::uint32_t maxVertexIndex = 0;
    std::uint32_t vertexShaderVersion = 0;
    std::uint32_t pixelShaderVersion = 0;
};

}  // namespace talvenia::gpu
