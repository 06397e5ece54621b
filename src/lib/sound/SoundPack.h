#pragma once
// Sound packs and the file window through which the decoder reads one
// entry. All numbers are unsigned 32-bit little-endian:
//
//   offset 0        kind, must be 1
//   offset 4 + 16i  entry i: stream size, stream offset, loop start frame,
//                   sample count (frames; 0 = the stream's own length)
//
// The entry count is not stored: it is (offset of entry 0's stream - 4) /
// 16, the streams following the table. A pack is outside input: a kind
// other than 1, an index not below the count, an entry 0 offset below 20
// or past the file, and a stream that leaves the file are refused.
//
// The window's read, seek and tell are the decoder's callbacks; positions
// it sees are relative to the window's start. A window borrows its file:
// whoever opened the file closes it.
#include <cstddef>
#include <cstdint>

#include "platform/os/File.h"

namespace talvenia::lib {

constexpr std::uint32_t kSoundPackKind = 1;
constexpr std::uint32_t kSoundPackEntryBytes = 16;
constexpr std::uint32_t kSoundPackFirstStream = 4 + kSoundPackEntryBytes;

struct SFileWindow {
    os::FileHandle file = os::kInvalidFile;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t sampleCount = 0;
    std::uint64_t position = 0;  // absolute, where the next read starts
};

// Fills window from entry index of the open pack (path names it in the
// report) and moves the file to the window's start; 0, or -1 with the
// reason reported. The file stays open.
int ReadSoundPackEntry(os::FileHandle file, const char* path, std::uint32_t index,
                       SFileWindow* window);

// A window of length bytes from the handle's current position; 0, or -1
// when the window leaves the file (reported).
int OpenHandleWindow(os::FileHandle file, std::uint64_t length, SFileWindow* window);

// Reads at most size x count bytes, never past the window's end; returns
// the whole elements read.
std::size_t WindowRead(SFileWindow* window, void* buffer, std::size_t size, std::size_t count);
// Origins 0 (window start), 1 (current), 2 (window end); the offset's low
// 32 bits, signed. 0, or -1 for another origin or a target before the
// window's start.
int WindowSeek(SFileWindow* window, std::int64_t offset, int origin);
long WindowTell(const SFileWindow* window);

}  // namespace talvenia::lib
