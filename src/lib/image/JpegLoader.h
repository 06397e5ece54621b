#pragma once
// JPEG decoding through libjpeg with its default settings, row by row
// into pixel targets. Only greyscale and RGB output decodes; a CMYK picture
// reads its header but does not decode.
#include <cstdint>

#include "lib/image/CodecSupport.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

class CJpegLoader : public IJpegLoader {
public:
    CJpegLoader() = default;
    ~CJpegLoader() override = default;
    CJpegLoader(const CJpegLoader&) = delete;
    CJpegLoader& operator=(const CJpegLoader&) = delete;

    GrCode SetReadCallbacks(JpegReadFn read, RewindFn rewind, void* reserved1, void* reserved2,
                            void* user) override;
    GrCode ReadHeader() override;
    // A count of 0 reads the whole stream and writes nothing.
    GrCode DecodeToTargets(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                           void* cancelUser) override;
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    std::uint32_t GetColourSpace() const override { return colourSpace_; }

    // The source manager's way to the callbacks.
    GrCode Read(void* buffer, std::uint32_t* count) {
        return AsGrCode(source_.read(buffer, count, phase_, source_.user));
    }
    GrCode Rewind() { return AsGrCode(source_.rewind(source_.user)); }

private:
    SCodecSource<JpegReadFn> source_;
    std::uint32_t phase_ = kPhaseIdle;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t colourSpace_ = 0;
};

}  // namespace talvenia::lib
