// Digest texts come from the external MD5 list, a data file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "lib/hash/Md5.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::uint8_t digest[16];
    if (Md5HexToDigest(digest, text.c_str()) == S_OK) {
        char back[33];
        Md5DigestToHex(back, digest);
        // Parsing accepted exactly 32 hex digits, so the text round-trips ignoring case.
        for (int i = 0; i < 32; ++i)
            if ((back[i] | 0x20) != (text[static_cast<std::size_t>(i)] | 0x20))
                __builtin_trap();
    }
    return 0;
}

}  // namespace talvenia::lib
