/*
 * Finds one entry's stream in a sound pack, or takes a range from an open handle, and presents it
 * to the decoder as if it were a file of its own. ReadSoundPackEntry and OpenHandleWindow check
 * the range against the file size and fill an SFileWindow. WindowRead, WindowSeek and WindowTell
 * then work on that window, whose absolute position must stay in step with the file pointer.
 */
#include "lib/sound/SoundPack.h"

#include <algorithm>

#include "lib/report/Report.h"

namespace talvenia::lib {
namespace {

bool ReadAt(os::FileHandle file, std::uint64_t at, std::uint8_t* out, std::uint32_t n) {
    std::uint32_t done = 0;
    return os::SetFilePointer(file, static_cast<std::int64_t>(at), os::kSeekBegin, nullptr) &&
           os::ReadFile(file, out, n, &done) && done == n;
}

std::uint32_t U32(const std::uint8_t* p) {
    // The lowest byte comes first: 04 01 00 00 gives 4 + 256 = 260. The top byte is cast before
    // its shift because a value of 128 or more would reach the sign bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int Refuse(const char* path, const char* why, std::uint64_t a, std::uint64_t b) {
    Report(SRCLOC, ReportLevel::Error, "sound pack \"%s\" : %s (%llu, %llu)", path ? path : "", why,
           static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return -1;
}

}  // namespace

int ReadSoundPackEntry(os::FileHandle file, const char* path, std::uint32_t index,
                       SFileWindow* window) {
    std::uint64_t size = 0;
    // Holds the kind and the whole of entry 0, whose stream offset lies at byte 4 + 4 = 8.
    std::uint8_t head[4 + kSoundPackEntryBytes];
    if (!os::GetFileSize(file, &size) || !ReadAt(file, 0, head, sizeof head))
        return Refuse(path, "too short for its table", size, sizeof head);
    if (U32(head) != kSoundPackKind)
        return Refuse(path, "kind is not 1", U32(head), kSoundPackKind);
    const std::uint32_t first = U32(head + 8);
    // This check must precede the count: a first below 4 would wrap the unsigned subtraction into
    // a huge count.
    if (first < kSoundPackFirstStream || first > size)
        return Refuse(path, "first stream outside the file", first, size);
    // A first stream at 52 gives (52 - 4) / 16 = 3 entries, so indexes 0 to 2 pass.
    const std::uint32_t count = (first - 4) / kSoundPackEntryBytes;
    if (index >= count)
        return Refuse(path, "no such entry", index, count);
    std::uint8_t entry[kSoundPackEntryBytes];
    if (!ReadAt(file, 4 + static_cast<std::uint64_t>(kSoundPackEntryBytes) * index, entry,
                sizeof entry))
        return Refuse(path, "entry cannot be read", index, count);
    // Held in 64 bits so that the sum below cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32
    // bits and pass the check.
    const std::uint64_t length = U32(entry), start = U32(entry + 4);
    if (start + length > size)
        return Refuse(path, "stream leaves the file", start + length, size);
    if (!os::SetFilePointer(file, static_cast<std::int64_t>(start), os::kSeekBegin, nullptr))
        return Refuse(path, "stream cannot be reached", start, size);
    *window = {file, start, length, U32(entry + 8), U32(entry + 12), start};
    return 0;
}

int OpenHandleWindow(os::FileHandle file, std::uint64_t length, SFileWindow* window) {
    std::uint64_t at = 0, size = 0;
    if (!os::GetFilePointer(file, &at) || !os::GetFileSize(file, &size) || at + length > size) {
        Report(SRCLOC, ReportLevel::Error, "sound stream of %llu bytes at %llu leaves the file",
               static_cast<unsigned long long>(length), static_cast<unsigned long long>(at));
        return -1;
    }
    *window = {file, at, length, 0, 0, at};
    return os::SetFilePointer(file, static_cast<std::int64_t>(at), os::kSeekBegin, nullptr) ? 0
                                                                                            : -1;
}

std::size_t WindowRead(SFileWindow* w, void* buffer, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0)
        return 0;
    const std::uint64_t end = w->start + w->length;
    // A seek may have put the position past the end; left is then 0 rather than a wrapped
    // difference, and the read returns 0.
    const std::uint64_t left = w->position < end ? end - w->position : 0;
    // One read of at most 2 GiB: the decoder asks for a few kilobytes.
    const std::uint64_t want =
        std::min<std::uint64_t>({left, static_cast<std::uint64_t>(size) * count, 0x7FFFFFFF});
    std::uint32_t done = 0;
    if (want == 0 || !os::ReadFile(w->file, buffer, static_cast<std::uint32_t>(want), &done))
        return 0;
    // The position moves by the bytes read, even where they end inside an element: 10 bytes of
    // size 4 return 2 but advance by 10.
    w->position += done;
    return done / size;
}

int WindowSeek(SFileWindow* w, std::int64_t offset, int origin) {
    // An offset of 0xFFFFFFFF becomes -1, a step back of one byte.
    const std::int64_t by = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset));
    std::int64_t base = 0;
    switch (origin) {
        case 0:
            base = static_cast<std::int64_t>(w->start);
            break;
        case 1:
            base = static_cast<std::int64_t>(w->position);
            break;
        case 2:
            base = static_cast<std::int64_t>(w->start + w->length);
            break;
        default:
            return -1;
    }
    const std::int64_t to = base + by;
    // A target before the start is refused, but one past the end is accepted. The position changes
    // after the file pointer has moved, so a failed seek leaves it as it was.
    if (to < static_cast<std::int64_t>(w->start) ||
        !os::SetFilePointer(w->file, to, os::kSeekBegin, nullptr))
        return -1;
    w->position = static_cast<std::uint64_t>(to);
    return 0;
}

long WindowTell(const SFileWindow* w) {
    return static_cast<long>(w->position - w->start);
}

}  // namespace talvenia::lib
