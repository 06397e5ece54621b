/*
 * Manages one-byte-per-pixel memory whose rows may run top-down or bottom-up. Create sets the
 * storage, the size and a signed pitch together, and the row walkers rely on that sign: they start
 * at GetFirstRowAddress and add the pitch, so they need no case for the direction.
 */
#include "engine/graphics/AlphaSurface.h"

#include <cstring>
#include <limits>
#include <new>

#include "lib/report/Report.h"

namespace talvenia::engine {

CAlphaSurface::~CAlphaSurface() = default;

bool CAlphaSurface::Create(std::uint32_t width, std::uint32_t height, std::uint32_t alignment,
                           bool bottomUp) {
    // Bad arguments are refused before Free, so they leave the current buffer in place; a failure
    // further down leaves the surface empty.
    if (width == 0 || height == 0 || (alignment & (alignment - 1)) != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    Free();
    const std::uint64_t align = alignment <= 1 ? 1 : alignment;
    // Width 10 with alignment 4 gives (10 + 3) / 4 * 4 = 12 bytes per row, in 64 bits so the sum
    // can't wrap.
    const std::uint64_t pitch = (width + align - 1) / align * align;
    const std::uint64_t bytes = pitch * height;
    if (pitch > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
        bytes > std::numeric_limits<std::size_t>::max() / 2) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    bits_.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (bits_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    width_ = width;
    height_ = height;
    pitch_ = bottomUp ? -static_cast<std::int32_t>(pitch) : static_cast<std::int32_t>(pitch);
    return true;
}

void CAlphaSurface::Free() {
    bits_.reset();
    width_ = height_ = 0;
    pitch_ = 0;
}

bool CAlphaSurface::Clear() {
    if (bits_ == nullptr)
        return false;
    std::memset(bits_.get(), 0, static_cast<std::size_t>(std::abs(pitch_)) * height_);
    return true;
}

bool CAlphaSurface::Fill(std::uint8_t value) {
    if (bits_ == nullptr)
        return false;
    std::uint8_t* row = GetFirstRowAddress();
    for (std::uint32_t y = 0; y < height_; ++y, row += pitch_)
        std::memset(row, value, width_);
    return true;
}

std::uint8_t* CAlphaSurface::GetFirstRowAddress() const {
    if (bits_ == nullptr || pitch_ >= 0)
        return bits_.get();
    // Bottom-up, the top row is the last in memory: pitch -12 and height 5 give offset 48.
    return bits_.get() + static_cast<std::size_t>(-pitch_) * (height_ - 1);
}

}  // namespace talvenia::engine
