// Mosaic-area streams arrive inside image files.
#include <cstddef>
#include <cstdint>

#include "lib/util/MosaicArea.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMosaicArea areas;
    if (areas.LoadFromMemory(data, static_cast<std::uint32_t>(size)) != mosaic::kOk)
        return 0;
    CEsMosaicArea list;
    list.Create(16, 800, 600);
    list.CopyFromMosaicArea(&areas, nullptr);
    // The transformed add reads one list and writes another, so list must be filled first; the
    // stream's areas thus go through the plain copy and then the transform.
    CEsMosaicArea moved;
    moved.Create(16, 800, 600);
    moved.AddTransformed(&list, nullptr, 3, -3, 400.0f, 300.0f, 1.5f, 0.5f, 0.7f);
    return 0;
}

}  // namespace talvenia::lib
