#pragma once
// PNG decoding through libpng, row by row straight into pixel targets.
// Samples come out as 8 bits: 16-bit ones are stripped, 1-, 2- and 4-bit
// ones expanded; palettes, grey and alpha are expanded by the row
// converters. Interlaced pictures read their header but do not decode.
#include <cstdint>

#include "lib/image/CodecSupport.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

class CPngLoader : public IPngLoader {
public:
    CPngLoader() = default;
    ~CPngLoader() override;
    CPngLoader(const CPngLoader&) = delete;
    CPngLoader& operator=(const CPngLoader&) = delete;

    GrCode SetReadCallbacks(PngReadFn read, RewindFn rewind, void* reserved1, void* reserved2,
                            void* user) override;
    GrCode ReadHeader() override;
    GrCode DecodeToTargets(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                           void* cancelUser) override;
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    std::uint32_t GetColourType() const override { return colourType_; }
    std::uint32_t GetBitDepth() const { return bitDepth_; }
    std::uint32_t GetInterlace() const { return interlace_; }

    // libpng's hooks; public so the C callbacks can reach them.
    void OnError(const char* message);
    GrCode Read(void* buffer, std::uint32_t count);

private:
    GrCode OpenDecoder();
    void DestroyDecoder();
    GrCode ReadInfo();
    GrCode CaughtCode() const { return lastError_ != kGrOk ? lastError_ : kGrPngError; }
    GrCode DecodeRows(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                      void* cancelUser);

    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
    SCodecSource<PngReadFn> source_;
    std::uint32_t phase_ = kPhaseIdle;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t bitDepth_ = 0;
    std::uint32_t colourType_ = 0;
    std::uint32_t interlace_ = 0;
    std::uint32_t compression_ = 0;
    std::uint32_t filter_ = 0;
    GrCode lastError_ = kGrOk;
    std::uint8_t* row_ = nullptr;
};

}  // namespace talvenia::lib
