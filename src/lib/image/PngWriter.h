#pragma once
// PNG encoding of a rectangle whose pixels a callback supplies, one row at
// a time. Through libpng, or for most sizes directly: the same filter
// choice and deflate stream as libpng's defaults, so the same bytes, without
// libpng's slow per-row filter trials (most of a frame capture's time).
#include <cstdint>

#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

class CPngWriter : public IPngWriter {
public:
    CPngWriter() = default;
    ~CPngWriter() override = default;
    CPngWriter(const CPngWriter&) = delete;
    CPngWriter& operator=(const CPngWriter&) = delete;

    GrCode SetWriteCallbacks(WriteFn write, FlushFn flush, void* reserved1, void* reserved2,
                             void* user) override;
    // colourType: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
    GrCode Write(const SRect* rect, PixelFn pixel, void* user, std::uint32_t colourType) override;

    // libpng's hooks.
    GrCode Put(const void* bytes, std::uint32_t count) {
        return AsGrCode(write_(bytes, count, phase_, user_));
    }
    void Flush() { flush_(user_); }

    // Off: every image goes through libpng (the reference the direct
    // encoder is checked against).
    void SetDirectEncoder(bool on) { direct_ = on; }

private:
    GrCode WriteRows(void* png, void* info, const SRect& rect, PixelFn pixel, void* user,
                     std::uint32_t colourType, std::uint32_t bytesPerPixel);
    GrCode WriteDirect(const SRect& rect, PixelFn pixel, void* user, std::uint32_t colourType,
                       std::uint32_t bytesPerPixel);
    GrCode PutChunk(const char* type, const std::uint8_t* data, std::uint32_t size);

    WriteFn write_ = nullptr;
    FlushFn flush_ = nullptr;
    void* user_ = nullptr;
    void* reserved_[2] = {};
    std::uint32_t phase_ = kPhaseIdle;
    std::uint8_t* row_ = nullptr;
    bool direct_ = true;
};

}  // namespace talvenia::lib
