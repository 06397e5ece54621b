// JPEG pictures come inside GAF4 containers.
#include <cstddef>
#include <cstdint>

#include "ImageFuzz.h"
#include "lib/image/JpegLoader.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzCodec<CJpegLoader>(data, size, SFuzzStream::Partial);
    return 0;
}

}  // namespace talvenia::lib
