// The font map file is the user's: outside input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/font/FaceMap.h"

namespace talvenia {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    font::LoadFaceMapText(std::string_view(reinterpret_cast<const char*>(data), size));
    font::MappedFamily("x");
    font::ResetFaceMap();
    return 0;
}

}  // namespace talvenia
