#pragma once
// A plain buffer of one byte per pixel (coverage or alpha, 0 to 255): the
// base of the text glyph buffers and the thumbnail maker's mosaic mask. It
// holds no device resource and survives device loss.
#include <cstdint>
#include <memory>

namespace talvenia::engine {

class CAlphaSurface {
public:
    CAlphaSurface() = default;
    virtual ~CAlphaSurface();
    CAlphaSurface(const CAlphaSurface&) = delete;
    CAlphaSurface& operator=(const CAlphaSurface&) = delete;

    // Rows are width rounded up to alignment (0 or a power of two) bytes;
    // a bottom-up buffer has a negative pitch. The contents start undefined.
    bool Create(std::uint32_t width, std::uint32_t height, std::uint32_t alignment, bool bottomUp);
    void Free();
    bool Clear();
    // Sets the first width bytes of every row; padding stays as it was.
    bool Fill(std::uint8_t value);

    // Row 0 (the top row); row y is at GetFirstRowAddress() + y * GetPitch().
    std::uint8_t* GetFirstRowAddress() const;
    std::uint8_t* GetBits() const { return bits_.get(); }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    std::int32_t GetPitch() const { return pitch_; }

private:
    std::unique_ptr<std::uint8_t[]> bits_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::int32_t pitch_ = 0;
};

}  // namespace talvenia::engine
