// GAF4 containers come from the data folder and archives. The reader works
// on a file handle, so each input goes through a file of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "ImageFuzz.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/Gaf4Format.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

// Calls the chosen builder twice with the same text: with a null buffer its result gives the key's
// length, then the second call fills a vector of that length. Both calls must take the same
// branch, or the length would not belong to the bytes written.
std::vector<std::uint8_t> KeyOf(const char* text, bool fileName) {
    std::vector<std::uint8_t> key(fileName ? Build4agKeyFromFileName(text, nullptr)
                                           : Build4agKey(text, nullptr));
    fileName ? Build4agKeyFromFileName(text, key.data()) : Build4agKey(text, key.data());
    return key;
}

}  // namespace

// Results from the loader only steer which steps run; none is compared with an expected value, so
// an input ends in 0 unless something crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("fuzz.4ag", data, size);
    const os::FileHandle h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    if (h == os::kInvalidFile)
        return 0;
    // Built once per process: each input is written under this same file name, so the key made
    // from it does not change.
    static const std::vector<std::uint8_t> tableKey = KeyOf("fuzz.4ag", true);
    CGaf004Loader loader;
    if (loader.OpenHandle(h, tableKey.data(), static_cast<std::uint32_t>(tableKey.size())) ==
        kGrOk) {
        SGaf4Info info = {};
        info.size = sizeof info;
        // Every step runs whatever the one before it answered: the loader
        // must refuse what it cannot do, never crash.
        (void)loader.GetInfo(&info);
        // This key comes from the header text just read, so the input itself decides it, unlike
        // the table key.
        const std::vector<std::uint8_t> key = KeyOf(info.header, false);
        (void)loader.SetKey(key.data(), static_cast<std::uint32_t>(key.size()));
        const std::uint32_t n = loader.GetEntryCount() < 8 ? loader.GetEntryCount() : 8;
        for (std::uint32_t i = 0; i < n; ++i) {
            SGaf4EntryInfo e = {};
            e.size = sizeof e;
            if (loader.GetEntryInfo(i, &e) != kGrOk)
                continue;
            // One byte less than the array is offered to ReadTag, so of the 300 zeroed bytes the
            // last stays as a terminator.
            char tag[300] = {};
            for (std::uint32_t k = 0; k < e.map.ftagCount; ++k)
                (void)loader.ReadTag(i, k, tag, sizeof tag - 1);
            std::vector<std::uint8_t> mosaic(kGaf4MaxMosaicSize);
            (void)loader.ReadMosaicData(i, mosaic.data(),
                                        static_cast<std::uint32_t>(mosaic.size()));
            // One target serves both picture and alpha, so each side takes the larger: 10x20 with
            // alpha 16x8 gives 16x20, 320 pixels.
            const std::uint32_t w = std::max(e.picture.width, e.alpha.width);
            const std::uint32_t hgt = std::max(e.picture.height, e.alpha.height);
            // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
            const std::uint64_t pixels = std::uint64_t{w} * hgt;
            // With the height at least 1, this bound also holds the width to 1,048,576, so the row
            // pitch of w * 4 fits a signed 32-bit value.
            if (pixels == 0 || pixels > kFuzzMaxPixels)
                continue;
            std::vector<std::uint32_t> memory(pixels);
            const SGaf4Target target = {sizeof(SGaf4Target),
                                        kPixelKindMasked,
                                        0,
                                        static_cast<std::int32_t>(w * 4),
                                        0xFF0000,
                                        0xFF00,
                                        0xFF,
                                        0xFF000000,
                                        4,
                                        memory.data(),
                                        nullptr,
                                        {},
                                        {}};
            (void)loader.Decode(i, &target, 1, nullptr, nullptr);
        }
    }
    // Reached whether or not the container opened, so long runs do not pile up open handles.
    os::CloseFile(h);
    return 0;
}

}  // namespace talvenia::lib
