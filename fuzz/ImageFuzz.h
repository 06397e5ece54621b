#pragma once
// Shared by the picture fuzzers: read callbacks over the input and a
// pixel target sized to the header, within a bound that keeps runs fast.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/image/ImageCodec.h"
#include "lib/image/PixelTarget.h"

namespace talvenia::lib {

struct SFuzzStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    static std::uint32_t Exact(void* buffer, std::uint32_t count, std::uint32_t, void* user) {
        auto* s = static_cast<SFuzzStream*>(user);
        if (count > s->size - s->pos)
            return kGrReadFailed;
        std::memcpy(buffer, s->data + s->pos, count);
        s->pos += count;
        return kGrOk;
    }
    static std::uint32_t Partial(void* buffer, std::uint32_t* count, std::uint32_t, void* user) {
        auto* s = static_cast<SFuzzStream*>(user);
        const std::size_t n = std::min<std::size_t>(*count, s->size - s->pos);
        if (n)
            std::memcpy(buffer, s->data + s->pos, n);
        s->pos += n;
        *count = static_cast<std::uint32_t>(n);
        return kGrOk;
    }
    static std::uint32_t Rewind(void* user) {
        static_cast<SFuzzStream*>(user)->pos = 0;
        return kGrOk;
    }
};

constexpr std::uint64_t kFuzzMaxPixels = 1u << 20;

// A 32-bit and a 16-bit target of width x height pixels.
struct SFuzzTargets {
    std::vector<std::uint32_t> argb;
    std::vector<std::uint16_t> rgb565;
    SPixelTarget targets[2] = {};

    SFuzzTargets(std::uint32_t width, std::uint32_t height)
        : argb(static_cast<std::size_t>(width) * height), rgb565(argb.size()) {
        targets[0] = MakePixelTarget(argb.data(), static_cast<std::int32_t>(width * 4), 4, 0xFF0000,
                                     0xFF00, 0xFF, 0xFF000000);
        targets[1] = MakePixelTarget(rgb565.data(), static_cast<std::int32_t>(width * 2), 2, 0xF800,
                                     0x07E0, 0x001F, 0, 0);
    }
};

// Reads the header, then decodes into both targets when the picture is small enough.
template <class Loader, class ReadFn>
void FuzzCodec(const std::uint8_t* data, std::size_t size, ReadFn read) {
    SFuzzStream stream{data, size};
    Loader loader;
    if (loader.SetReadCallbacks(read, SFuzzStream::Rewind, nullptr, nullptr, &stream) != kGrOk ||
        loader.ReadHeader() != kGrOk)
        return;
    const std::uint64_t pixels = std::uint64_t{loader.GetWidth()} * loader.GetHeight();
    if (pixels == 0 || pixels > kFuzzMaxPixels)
        return;
    SFuzzTargets t(loader.GetWidth(), loader.GetHeight());
    (void)loader.DecodeToTargets(t.targets, 2, nullptr, nullptr);  // any answer will do
}

}  // namespace talvenia::lib
