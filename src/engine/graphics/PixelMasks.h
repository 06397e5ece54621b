#pragma once
// Small fixed tables of the graphics code: the channel layout of the pixel
// formats the program works with, the seven texture filter modes, and the
// display names of formats, pools and device types (log lines and the
// start-up settings dialog).
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

struct SPixelFormatMasks {
    std::uint32_t bytes = 0;
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// Knows exactly Unknown (all zero), A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5,
// A4R4G4B4 and X4R4G4B4; any other format reports "error" and gives false
// with the byte count 0. A null output reports "error" and gives false.
bool GetFormatPixelMasks(gpu::Format format, SPixelFormatMasks* out);

const char* GetFormatName(gpu::Format format);
const char* GetPoolName(std::uint32_t pool);
const char* GetDeviceTypeName(std::uint32_t type);

constexpr std::uint32_t kFilterModeCount = 7;
// "Point", "Linear", "Anisotropic x2" ... "x32"; "unknown" outside 0..6.
const char* GetFilterName(std::uint32_t mode);
// The settings dialog's names (code page 932).
const char* GetFilterDisplayName(std::uint32_t mode);
// The sampler values of a mode; E_INVALIDARG (reported) for a mode of 7 or
// more or a null output, the outputs untouched.
HRESULT GetFilterModeStates(std::uint32_t mode, std::uint32_t* mag, std::uint32_t* min,
                            std::uint32_t* maxAnisotropy);
bool IsFilterSupported(std::uint32_t mode, std::uint32_t textureFilterCaps,
                       std::uint32_t maxAnisotropy);

}  // namespace talvenia::engine
