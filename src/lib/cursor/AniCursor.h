#pragma once
// Animated cursor files (RIFF "ACON"):
//   "RIFF" u32 size "ACON", then chunks { char[4] id, u32 size, data, pad
//   to even }:
//   "anih" 36 bytes: u32 header size (36), frames, steps, width, height,
//          bit count, planes, default rate (1/60 s), flags (bit 0 frames are
//          icon/cursor images, bit 1 a "seq " chunk orders them)
//   "rate" steps x u32: the rate of each step (optional)
//   "seq " steps x u32: the frame of each step (optional; else step = frame)
//   "LIST" u32 size "fram" { "icon" u32 size, an icon/cursor file } x frames
//   other chunks (and other LISTs, such as "INFO") are skipped.
// Each frame is an icon/cursor file whose first image is an uncompressed
// device-independent bitmap of 1, 4, 8, 24 or 32 bits with its AND mask;
// cursor files carry the hot spot.
//
// Every size, count and index is checked against the data; anything that
// does not fit is refused with HR_INVALID_DATA and nothing is kept.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/input/Cursor.h"

namespace talvenia::lib {

struct SAniStep {
    std::uint32_t frame;
    std::uint32_t jiffies;  // 1/60 s
};

class CAniCursor {
public:
    static constexpr std::uint32_t kMaxFrames = 1024;
    static constexpr std::uint32_t kMaxSteps = 4096;
    static constexpr std::uint32_t kMaxSide = 256;
    static constexpr std::uint32_t kMaxFileSize = 16u << 20;

    HRESULT Parse(const std::uint8_t* data, std::size_t size);
    HRESULT LoadFromFile(const char* path);

    const std::vector<input::CursorImage>& frames() const { return frames_; }
    const std::vector<SAniStep>& steps() const { return steps_; }

private:
    std::vector<input::CursorImage> frames_;
    std::vector<SAniStep> steps_;
};

// Decodes the first image of an icon or cursor file.
HRESULT DecodeIconImage(const std::uint8_t* data, std::size_t size, input::CursorImage* out);

}  // namespace talvenia::lib
