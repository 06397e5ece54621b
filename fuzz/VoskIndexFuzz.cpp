// Archive files come from the data folder: every index and unit is outside input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzFile.h"
#include "lib/archive/Vosk.h"

namespace talvenia::lib {

// The raw input is written out as an archive file, because the library opens archives by path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("fuzz.arc", data, size);
    for (const char* name : {"a.bin", "M", "zz\\deep.def"}) {
        os::FileHandle h = os::kInvalidFile;
        SVoskMemberInfo info{};
        if (VoskOpenByName(&h, path.c_str(), name, nullptr, &info, true) == kVoskOk) {
            // A member that opened must lie inside the input: with 100 bytes, offset 90 and size
            // 10 pass, size 11 traps.
            if (info.contentOffset + info.size > size)
                __builtin_trap();
            os::CloseFile(h);
        }
        VoskFindName(path.c_str(), name);
    }
    // Opening by number asks for no member information, so there are no bounds to compare here.
    for (std::uint32_t n : {0u, 1u, 7u}) {
        os::FileHandle h = os::kInvalidFile;
        if (VoskOpenByNumber(&h, path.c_str(), n, nullptr, nullptr) == kVoskOk)
            os::CloseFile(h);
    }
    return 0;
}

}  // namespace talvenia::lib
