// Pictures of the data folder into textures and surfaces: GAF4 entries and
// PNG files with their size checks against the device and the target. The
// first byte chooses the loader (low three bits), the entry or placement
// and the texture format; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Surface.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/DataPictures.h"
#include "engine/picture/Load4ag.h"
#include "engine/picture/PngPicture.h"
#include "engine/picture/TextureArray.h"
#include "lib/file/File.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

namespace {

constexpr char kName[] = "fuzz.4ag";
constexpr gpu::Format kFormats[] = {0, gpu::fmt::A8R8G8B8, gpu::fmt::R5G6B5, gpu::fmt::A4R4G4B4};

// A texture a load filled holds the picture it reported.
void CheckTexture(const CSTexture& texture, const SPictureSize& size) {
    if (texture.GetD3DTexture() != nullptr &&
        (size.width > texture.GetSize() || size.height > texture.GetSize()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = StartFuzzGraphics();
    if (!ready)
        __builtin_trap();
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0] & 7;
    const std::uint32_t choice = data[0] >> 3 & 3;
    const gpu::Format format = kFormats[data[0] >> 5 & 3];
    const std::string path = WriteFuzzFile(kName, data + 1, size - 1);
    CRWFile file;
    if (Failed(file.Open(path.c_str(), true, false, false)))
        return 0;
    const os::FileHandle h = file.GetHandle();
    SPictureSize picture = {};
    switch (mode) {
        case 0: {
            CSTexture texture;
            if (Succeeded(Load4agImage(&texture, &picture, h, choice, true, 0, 0, format, kName,
                                       nullptr, 0)))
                CheckTexture(texture, picture);
            break;
        }
        case 1: {
            CSTexture texture;
            if (Failed(texture.CreateSystemTexture(&g_Graphics, 256, format)))
                break;
            const std::int32_t at = static_cast<std::int32_t>(choice) * 100 - 1;
            // Fits or not, the texture given must stay as it was made.
            (void)Load4agImage(&texture, &picture, h, 0, false, at, at / 2, 0, kName, nullptr, 0);
            if (texture.GetSize() != 256)
                __builtin_trap();  // a texture passed in stays
            break;
        }
        case 2:
        case 3: {
            CSTexture texture;
            if (mode == 3 && Failed(texture.CreateSystemTexture(&g_Graphics, 64, format)))
                break;
            if (Succeeded(
                    LoadPngFromHandle(&texture, &picture, h, format, mode == 2, nullptr, nullptr)))
                CheckTexture(texture, picture);
            break;
        }
        case 4:
        case 5: {
            CSSurface surface;
            if (mode == 5 && Failed(surface.CreateSystemSurface(&g_Graphics, 100, 75, format)))
                break;
            if (Succeeded(LoadPngIntoSurface(&surface, &picture, h, format, mode == 4, nullptr,
                                             nullptr)) &&
                (picture.width > surface.GetWidth() || picture.height > surface.GetHeight()))
                __builtin_trap();
            break;
        }
        case 6: {
            CSTextureArray array;
            if (Succeeded(array.Load4agContents(&file, kName, nullptr, nullptr)))
                for (std::uint32_t i = 0; i < array.GetCount(); ++i)
                    if (array.GetTexture(i) == nullptr)
                        __builtin_trap();
            break;
        }
        default: {
            CEsMosaicArea areas;
            if (areas.Create(16, 800, 600) != mosaic::kOk)
                __builtin_trap();
            // Most entries have no or damaged areas: only the read is under test.
            (void)ReadMosaicAreasFromFile(path.c_str(), choice, nullptr, 0, &areas);
            break;
        }
    }
    return 0;
}

}  // namespace talvenia::engine
