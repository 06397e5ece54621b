// Sound packs come from the data folder: the entry table and every window
// it gives are outside input. Each window is read to its end and sought as
// the decoder seeks; nothing may reach outside the window or the file.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "lib/sound/SoundPack.h"
#include "platform/os/File.h"

namespace talvenia::lib {

using namespace talvenia::lib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("pack.bin", data, size);
    const os::ScopedHandle owned(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                                os::FileDisposition::OpenExisting));
    const os::FileHandle file = owned.Get();
    if (!owned.Valid())
        return 0;
    for (std::uint32_t index : {0u, 1u, 5u, 0xFFFFFFFFu}) {
        SFileWindow w;
        if (ReadSoundPackEntry(file, "pack.bin", index, &w) != 0)
            continue;
        if (w.start + w.length > size)
            __builtin_trap();
        std::uint8_t buffer[700];
        std::uint64_t total = 0;
        for (std::size_t n; (n = WindowRead(&w, buffer, 1, sizeof buffer)) > 0;)
            total += n;
        if (total != w.length)
            __builtin_trap();
        const struct {
            std::int64_t offset;
            int origin;
        } seeks[] = {{0, 0},
                     {-64, 2},
                     {17, 1},
                     {-1, 0},
                     {std::int64_t{1} << 33, 0},
                     {-300, 1},
                     {0, 3},
                     {static_cast<std::int64_t>(w.length) + 5, 0}};
        for (const auto& s : seeks) {
            WindowSeek(&w, s.offset, s.origin);
            if (WindowTell(&w) < 0)
                __builtin_trap();
            const std::size_t n = WindowRead(&w, buffer, 3, 50);
            if (w.position > w.start + w.length && n != 0)
                __builtin_trap();
        }
    }
    return 0;
}

}  // namespace talvenia::lib
