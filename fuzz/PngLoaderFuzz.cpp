// PNG files come from the data folder, archives and GAF4 containers.
#include <cstddef>
#include <cstdint>

#include "ImageFuzz.h"
#include "lib/image/PngLoader.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzCodec<CPngLoader>(data, size, SFuzzStream::Exact);
    return 0;
}

}  // namespace talvenia::lib
