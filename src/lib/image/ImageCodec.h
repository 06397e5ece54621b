#pragma once
// What the image codecs share: result codes, callback shapes, the API-version
// check, the interfaces of the PNG and JPEG codecs and the file-window
// callbacks. The codecs never open files or lock surfaces: bytes come and go
// through the caller's callbacks, pixels through SPixelTarget records.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/os/File.h"

namespace talvenia::lib {

// Result codes of every codec operation ("gr=%u" in reports). Values are
// stored and reported as they are; GrCodeToHResult translates them.
enum [[nodiscard]] GrCode : std::uint32_t{
    kGrOk = 0,
    kGrOutOfMemory = 2,
    kGrBadApiVersion = 3,
    kGrInvalidArg = 4,
    kGrInvalidTarget = 5,
    kGrNotGaf4 = 7,
    kGrUnsupported = 8,
    kGrDamaged = 9,
    kGrReadFailed = 10,
    kGrWriteFailed = 11,
    kGrBufferTooSmall = 12,
    kGrPngReadStruct = 13,
    kGrPngWriteStruct = 14,
    kGrPngInfoStruct = 15,
    kGrNoCallbacks = 16,
    kGrEmptyRect = 17,
    kGrPngError = 18,
    kGrCancelled = 20,
    kGrSeekFailed = 21,
    kGrBadRecordSize = 22,
    kGrNotOpen = 23,
    kGrIndexRange = 24,
    kGrApiVersionLowBits = 25,
    kGrGaf4Version = 26,
    kGrNoKey = 28,
    kGrColourSpace = 31,
    kGrJpegError = 33,
    kGrAbsent = 34,
    kGrLastCode = 42,
};

constexpr std::uint32_t kCodecApiVersion = 0x000B0001;

// 0 when the upper 16 bits are 0x000B and bits 8..15 are 0; else 3 or 25.
GrCode CheckCodecApiVersion(std::uint32_t version);
// Codes above 42 translate to E_FAIL.
HRESULT GrCodeToHResult(std::uint32_t code);

// A callback's answer taken as a code (callbacks answer with the same codes).
constexpr GrCode AsGrCode(std::uint32_t answer) {
    return static_cast<GrCode>(answer);
}

// Phases handed to read callbacks.
enum CodecPhase : std::uint32_t { kPhaseIdle = 0, kPhaseHeader = 1, kPhaseDecode = 2 };

// Fills the whole buffer.
using PngReadFn = std::uint32_t (*)(void* buffer, std::uint32_t count, std::uint32_t phase,
                                    void* user);
// *count comes in as the buffer size and goes out as the bytes delivered; 0 is the end.
using JpegReadFn = std::uint32_t (*)(void* buffer, std::uint32_t* count, std::uint32_t phase,
                                     void* user);
// Back to the stream's first byte.
using RewindFn = std::uint32_t (*)(void* user);
using WriteFn = std::uint32_t (*)(const void* bytes, std::uint32_t count, std::uint32_t phase,
                                  void* user);
using FlushFn = std::uint32_t (*)(void* user);
// Non-zero stops a decode; asked before every row.
using CancelFn = int (*)(void* user);

int NeverCancel(void* user);

struct SPixelTarget;

class IPngLoader {
public:
    virtual ~IPngLoader() = default;
    virtual GrCode SetReadCallbacks(PngReadFn read, RewindFn rewind, void* reserved1,
                                    void* reserved2, void* user) = 0;
    virtual GrCode ReadHeader() = 0;
    virtual GrCode DecodeToTargets(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                                   void* cancelUser) = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual std::uint32_t GetColourType() const = 0;
};

class IJpegLoader {
public:
    virtual ~IJpegLoader() = default;
    virtual GrCode SetReadCallbacks(JpegReadFn read, RewindFn rewind, void* reserved1,
                                    void* reserved2, void* user) = 0;
    virtual GrCode ReadHeader() = 0;
    virtual GrCode DecodeToTargets(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                                   void* cancelUser) = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual std::uint32_t GetColourSpace() const = 0;
};

// {left, top, right, bottom}; right and bottom exclusive.
struct SRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// One pixel asked of the writer's pixel callback: the pixel at
// (left + x, top + y), as PNG channel bytes (grey / grey, alpha / RGB / RGBA).
struct SPixelRequest {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t x;
    std::uint32_t y;
    std::int32_t left;
    std::int32_t top;
    std::uint8_t pixel[4];
};
using PixelFn = void (*)(SPixelRequest* request, void* user);

class IPngWriter {
public:
    virtual ~IPngWriter() = default;
    virtual GrCode SetWriteCallbacks(WriteFn write, FlushFn flush, void* reserved1, void* reserved2,
                                     void* user) = 0;
    virtual GrCode Write(const SRect* rect, PixelFn pixel, void* user,
                         std::uint32_t colourType) = 0;
};

class IGaf004Loader;

GrCode CreatePngWriter(std::uint32_t version, IPngWriter** out);
GrCode CreateGaf004Loader(std::uint32_t version, IGaf004Loader** out);
void ReleasePngWriter(IPngWriter* writer);
void ReleaseGaf004Loader(IGaf004Loader* loader);

// A picture inside a file: the handle and the picture's first byte.
struct SFileWindow {
    os::FileHandle handle;
    std::uint32_t start;
};
// Exactly count bytes from the current position (10 otherwise). user: SFileWindow*.
std::uint32_t FileWindowRead(void* buffer, std::uint32_t count, std::uint32_t phase, void* user);
// Seeks to the window's start (21 otherwise).
std::uint32_t FileWindowRewind(void* user);

}  // namespace talvenia::lib
