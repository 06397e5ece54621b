#pragma once
// The vocabulary of the sound layer: result codes, the PCM format record and
// the numbers of buffer flags, play flags, status bits and limits. The
// numbers are the ones the engine's sound code was written against.
#include <cstdint>

#include "platform/os/Result.h"

namespace talvenia::audio {

// Result codes: the program's checked result type (the engine's HRESULT).
using Result = os::Result;
// The sound layer's short names of the platform's codes (platform/os/Result.h).
constexpr Result kOk = os::S_OK;
constexpr Result kFail = os::E_FAIL;
constexpr Result kInvalidArg = os::E_INVALIDARG;
constexpr Result kOutOfMemory = os::E_OUTOFMEMORY;
constexpr Result kControlUnavailable = os::HR_SOUND_CONTROL_UNAVAILABLE;
constexpr Result kInvalidCall = os::HR_SOUND_INVALID_CALL;
constexpr Result kBadFormat = os::HR_SOUND_BAD_FORMAT;
constexpr Result kNoDriver = os::HR_SOUND_NO_DRIVER;

// The 18-byte PCM format record (cbSize is always 0 here).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t cbSize = 0;
};
constexpr std::uint16_t kFormatPcm = 1;

// 16-bit PCM of the given channels and rate.
constexpr WaveFormat Pcm16(std::uint16_t channels, std::uint32_t rate) {
    return {
        kFormatPcm, channels, rate, rate * channels * 2u, static_cast<std::uint16_t>(channels * 2u),
        16,         0};
}

// Buffer creation flags.
constexpr std::uint32_t kBufferPrimary = 0x1;
constexpr std::uint32_t kBufferLocSoftware = 0x8;
constexpr std::uint32_t kBufferCtrlFrequency = 0x20;
constexpr std::uint32_t kBufferCtrlPan = 0x40;
constexpr std::uint32_t kBufferCtrlVolume = 0x80;
constexpr std::uint32_t kBufferCtrlPositionNotify = 0x100;
constexpr std::uint32_t kBufferGlobalFocus = 0x8000;
constexpr std::uint32_t kBufferGetCurrentPosition2 = 0x10000;

// Play flags and status bits.
constexpr std::uint32_t kPlayLooping = 0x1;
constexpr std::uint32_t kStatusPlaying = 0x1;
constexpr std::uint32_t kStatusLooping = 0x4;

// Lock flags.
constexpr std::uint32_t kLockFromWriteCursor = 0x1;
constexpr std::uint32_t kLockEntireBuffer = 0x2;

// The notification offset that fires when the buffer stops.
constexpr std::uint32_t kNotifyOffsetStop = 0xFFFFFFFF;

// Cooperative level.
constexpr std::uint32_t kLevelPriority = 2;

// Volume in hundredths of a decibel, pan from left to right, frequency in
// frames a second (0 in SetFrequency restores the format's own).
constexpr std::int32_t kVolumeMin = -10000;
constexpr std::int32_t kVolumeMax = 0;
constexpr std::int32_t kPanLeft = -10000;
constexpr std::int32_t kPanRight = 10000;
constexpr std::uint32_t kFrequencyMin = 100;
constexpr std::uint32_t kFrequencyMax = 200000;
// The smallest and largest secondary buffer in bytes.
constexpr std::uint32_t kBufferBytesMin = 4;
constexpr std::uint32_t kBufferBytesMax = 0x0FFFFFFF;

// The one output every buffer is mixed into: 16-bit stereo at 44.1 kHz.
constexpr std::uint32_t kOutputRate = 44100;
constexpr std::uint32_t kOutputChannels = 2;

// Waits: the time-out that never ends, and the answer of one that did.
constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
constexpr int kWaitTimeout = -1;

}  // namespace talvenia::audio
