/*
 * Answers lookups from constant tables and switches, with no state that changes. Pixel code asks
 * for channel masks before it touches memory, and filter code turns a mode number into sampler
 * values or checks it against the device's capabilities. The name functions return "unknown" for a
 * value they do not cover, so their results can go straight into a log line.
 */
#include "engine/graphics/PixelMasks.h"

#include "lib/report/Report.h"
#include "platform/gpu/PixelFormat.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr gpu::Format kKnown[] = {gpu::fmt::Unknown, gpu::fmt::A8R8G8B8, gpu::fmt::X8R8G8B8,
                                  gpu::fmt::R5G6B5,  gpu::fmt::X1R5G5B5, gpu::fmt::A4R4G4B4,
                                  gpu::fmt::X4R4G4B4};

struct FilterMode {
    std::uint32_t mag, min, anisotropy;
    const char* name;
};

// The row index is the mode number, so the order must stay. GetFilterDisplayName and
// IsFilterSupported know the same numbers on their own and have to change along with it. Raising
// kFilterModeCount without adding a row would leave a zeroed entry with a null name.
constexpr FilterMode kFilters[kFilterModeCount] = {
    {gpu::filter::Point, gpu::filter::Point, 1, "Point"},
    {gpu::filter::Linear, gpu::filter::Linear, 1, "Linear"},
    {gpu::filter::Linear, gpu::filter::Anisotropic, 2, "Anisotropic x2"},
    {gpu::filter::Linear, gpu::filter::Anisotropic, 4, "Anisotropic x4"},
    {gpu::filter::Linear, gpu::filter::Anisotropic, 8, "Anisotropic x8"},
    {gpu::filter::Linear, gpu::filter::Anisotropic, 16, "Anisotropic x16"},
    {gpu::filter::Linear, gpu::filter::Anisotropic, 32, "Anisotropic x32"},
};

}  // namespace

bool GetFormatPixelMasks(gpu::Format format, SPixelFormatMasks* out) {
    if (out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    for (gpu::Format f : kKnown) {
        if (f != format)
            continue;
        *out = SPixelFormatMasks{};
        // Unknown is in the accepted list; when FindFormat has no entry, the zeroed masks stay and
        // the result is still true. Callers that need real pixels must therefore test the byte
        // count.
        if (const gpu::FormatInfo* info = gpu::FindFormat(format))
            *out = {info->bytes, info->red, info->green, info->blue, info->alpha};
        return true;
    }
    out->bytes = 0;
    Report(SRCLOC, ReportLevel::Error, "error");
    return false;
}

// The formats named here differ from those with masks: R8G8B8 has a name only, and X4R4G4B4 has
// masks but is named "unknown".
const char* GetFormatName(gpu::Format format) {
    switch (format) {
        case gpu::fmt::R8G8B8:
            return "24 bit (R8G8B8)";
        case gpu::fmt::A8R8G8B8:
            return "32 bit (A8R8G8B8)";
        case gpu::fmt::X8R8G8B8:
            return "32 bit (X8R8G8B8)";
        case gpu::fmt::R5G6B5:
            return "16 bit (R5G6B5)";
        case gpu::fmt::X1R5G5B5:
            return "16 bit (X1R5G5B5)";
        case gpu::fmt::A4R4G4B4:
            return "16 bit (A4R4G4B4)";
        default:
            return "unknown";
    }
}

const char* GetPoolName(std::uint32_t pool) {
    static const char* const kNames[] = {"Default", "Managed", "SystemMem", "Scratch"};
    return pool < 4 ? kNames[pool] : "unknown";
}

// Device types count from 1, unlike the pools above: type 2 reads kNames[1], "REF", and 0 is
// unknown.
const char* GetDeviceTypeName(std::uint32_t type) {
    static const char* const kNames[] = {"HAL", "REF", "SW"};
    return type >= 1 && type <= 3 ? kNames[type - 1] : "unknown";
}

const char* GetFilterName(std::uint32_t mode) {
    return mode < kFilterModeCount ? kFilters[mode].name : "unknown";
}

const char* GetFilterDisplayName(std::uint32_t mode) {
    switch (mode) {
        case 0:
            return text::Cp932("なし");
        case 1:
            return text::Cp932("バイリニア");
        case 2:
            return text::Cp932("異方性フィルタ x2");
        case 3:
            return text::Cp932("異方性フィルタ x4");
        case 4:
            return text::Cp932("異方性フィルタ x8");
        case 5:
            return text::Cp932("異方性フィルタ x16");
        case 6:
            return text::Cp932("異方性フィルタ x32");
        default:
            return "unknown";
    }
}

HRESULT GetFilterModeStates(std::uint32_t mode, std::uint32_t* mag, std::uint32_t* min,
                            std::uint32_t* maxAnisotropy) {
    if (mode >= kFilterModeCount || mag == nullptr || min == nullptr || maxAnisotropy == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *mag = kFilters[mode].mag;
    *min = kFilters[mode].min;
    *maxAnisotropy = kFilters[mode].anisotropy;
    return S_OK;
}

bool IsFilterSupported(std::uint32_t mode, std::uint32_t caps, std::uint32_t maxAnisotropy) {
    using namespace gpu::filtercaps;
    // Demands all the given bits, so support for magnification alone is not enough.
    auto has = [caps](std::uint32_t bits) { return (caps & bits) == bits; };
    if (mode == 0)
        return has(MagPoint | MinPoint);
    if (mode == 1)
        return has(MagLinear | MinLinear);
    // A device with linear magnification, anisotropic minification and a maximum of 16 supports
    // modes 2 to 5 but not 6, whose row asks for 32.
    if (mode < kFilterModeCount)
        return has(MagLinear | MinAnisotropic) && maxAnisotropy >= kFilters[mode].anisotropy;
    return false;
}

}  // namespace talvenia::engine
