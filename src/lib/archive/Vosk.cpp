#include "lib/archive/Vosk.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/FormatConstants.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "lib/util/NameCompare.h"
#include "lib/util/PathString.h"
#include "platform/os/ChangeWatch.h"
#include "platform/os/LastError.h"
#include "platform/os/Path.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

constexpr std::uint16_t kRecordTag = 0x1001;
constexpr std::uint32_t kVersion = 2;
constexpr std::uint64_t kChunkOffset = 22;
constexpr std::uint32_t kSlotSize = 8;
constexpr std::uint32_t kCadrSlotSize = 12;
constexpr std::uint32_t kDataHeaderSize = 30;
constexpr std::size_t kMaxPath = 260;

std::uint32_t Fail(const CSourceLocation& where, std::uint32_t code) {
    Report(where, ReportLevel::Error, "error");
    return code;
}

std::uint32_t Pass(const CSourceLocation& where, std::uint32_t code) {
    Report(where, ReportLevel::Error, "xr=%u", code);
    return code;
}

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint64_t U64(const std::uint8_t* p) {
    return ReadU32LE(p) | (static_cast<std::uint64_t>(ReadU32LE(p + 4)) << 32);
}

// A unit followed by its stored CRC gives 0.
bool CrcOk(const std::uint8_t* unit, std::size_t sizeWithCrc) {
    return Crc16Update(unit, sizeWithCrc, nullptr) == 0;
}

std::uint32_t ReadExact(os::FileHandle h, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    if (!os::ReadFile(h, buffer, count, &done) || done != count)
        return Fail(SRCLOC, kVoskReadFailed);
    return kVoskOk;
}

std::uint32_t SeekTo(os::FileHandle h, std::uint64_t position) {
    if (position > static_cast<std::uint64_t>(INT64_MAX) ||
        !os::SetFilePointer(h, static_cast<std::int64_t>(position), os::kSeekBegin, nullptr))
        return Fail(SRCLOC, kVoskSeekFailed);
    return kVoskOk;
}

// As much of text as fits, always terminated.
template <std::size_t N>
void CopyText(char (&out)[N], const char* text) {
    const std::size_t n = strnlen(text, N - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void Unscramble(char* out, const std::uint8_t* stored, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(stored[i] ^ format::kVoskNameXor);
    out[n] = '\0';
}

// The result of an open that failed, reported with the path. A folder at
// the archive's name is a refusal (20), as the open gives it.
std::uint32_t OpenFailed(const char* path) {
    const std::uint32_t err = os::GetLastError();
    Report(SRCLOC, ReportLevel::Error, "error : hr=0x%08x, file=\"%s\"",
           static_cast<unsigned>(HResultFromWin32(err)), path);
    switch (err) {
        case os::ERROR_ACCESS_DENIED:
            return kVoskAccessDenied;
        case os::ERROR_SHARING_VIOLATION:
            return kVoskSharingViolation;
        case os::ERROR_FILE_NOT_FOUND:
            return kVoskFileNotFound;
        case os::ERROR_PATH_NOT_FOUND:
            return kVoskPathNotFound;
        default:
            return kVoskOpenFailed;
    }
}

// Opens for reading; *identity (when not null) receives the opened file's.
std::uint32_t OpenFile(os::ScopedHandle& out, const char* path,
                       os::FileIdentity* identity = nullptr) {
    const os::FileHandle h =
        std::strlen(path) > kMaxPath
            ? (os::SetLastError(os::ERROR_FILENAME_EXCED_RANGE), os::kInvalidFile)
            : os::OpenForReading(path, identity);
    if (h == os::kInvalidFile)
        return OpenFailed(path);
    out.Reset(h);
    return kVoskOk;
}

// What the fixed front of an archive or volume says.
struct Front {
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    std::uint32_t count = 0;
    std::uint64_t cadrOffset = 0;
    std::string base;
    std::string extension;
    std::uint16_t digits = 0;
    std::uint64_t nameIndex = 0;  // position of the "NDIX" tag
    std::uint32_t Kind() const { return flags & 0xF; }
};

struct CachedData {
    std::uint32_t size = 0, attribute = 0;
    os::SystemTime time{};
};

constexpr std::uint32_t kNumberUnread = 0xFFFFFFFE;

// What the index of one archive file has been read and checked to say. A
// unit enters only once it has been read and passed its checks, so a
// damaged unit is read (and fails, and is reported) on every look-up as
// it would be without the cache.
struct CachedEntry {
    bool known = false;
    std::uint32_t entryOffset = 0;
    std::uint16_t volume = 0, slot = 0;
    std::uint64_t dataOffset = 0;
    std::uint32_t nameAt = 0;  // in IndexCache::text
    std::uint16_t nameLength = 0;
    bool dataKnown = false;  // the data header at dataOffset, single-file archives
    CachedData data;
    std::uint32_t number = kNumberUnread;  // from the number index, or kVoskNoNumber
};

// The name as CompareNamesNoCase sees it, into out (name.size() bytes):
// single-byte letters in upper case, both bytes of a double-byte character
// as they are. Keys compare byte by byte (unsigned, shorter first) in that
// function's order.
void FoldName(char* out, std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (text::IsLeadByte(c) && i + 1 < name.size()) {
            out[i] = name[i];
            ++i;
            out[i] = name[i];
        } else {
            out[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
}

// The key of a known name-index entry: a short one in place, so that a step
// of a bisection touches one line of memory; a longer one in
// IndexCache::text.
struct alignas(32) NameKey {
    static constexpr std::size_t kInPlace = 25;
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    bool known = false;
    char inPlace[kInPlace] = {};
};
static_assert(sizeof(NameKey) == 32);

struct IndexCache {
    // Set before the cache is shared, then fixed.
    os::FileIdentity identity;
    std::shared_ptr<const os::KeptFile> kept;  // the file it was made from, when it could be kept
    // The change count (os::WatchFile) when the path last named that file;
    // under the table's lock.
    std::uint64_t seen = 0;

    std::mutex lock;  // the rest
    Front front;
    bool nameTag = false, numberTag = false;
    std::vector<CachedEntry> byName, byNumber;
    std::vector<NameKey> nameKeys;
    std::string text;                       // the names of the known entries, and the long keys
    std::vector<std::int64_t> numberSlots;  // entry offset of each number slot, -1 unread
};

std::uint32_t ReadHeaderAndRecord(os::FileHandle h, Front& f) {
    std::uint8_t header[10];
    if (const auto r = ReadExact(h, header, sizeof header))
        return r;
    if (std::memcmp(header, "VOSK", 4) != 0)
        return Fail(SRCLOC, kVoskWrongFile);
    if (!CrcOk(header, sizeof header))
        return Fail(SRCLOC, kVoskCrc);
    f.version = ReadU32LE(header + 4);
    if (f.version != kVersion)
        return Fail(SRCLOC, kVoskVersion);
    std::uint8_t record[12];
    if (const auto r = ReadExact(h, record, sizeof record))
        return r;
    if (!CrcOk(record, sizeof record))
        return Fail(SRCLOC, kVoskCrc);
    if (U16(record) != kRecordTag)
        return Fail(SRCLOC, kVoskMalformed);
    f.flags = ReadU32LE(record + 2);
    f.count = ReadU32LE(record + 6);
    if (f.count == 0)
        return Fail(SRCLOC, kVoskMalformed);
    if (f.Kind() > kVoskDataVolume)
        return Fail(SRCLOC, kVoskMalformed);
    return kVoskOk;
}

std::uint32_t ReadChunk(os::FileHandle h, Front& f) {
    if (f.Kind() == kVoskSingle) {
        std::uint8_t chunk[14];
        if (const auto r = ReadExact(h, chunk, sizeof chunk))
            return r;
        if (!CrcOk(chunk, sizeof chunk))
            return Fail(SRCLOC, kVoskCrc);
        f.cadrOffset = U64(chunk + 4);
        if (std::memcmp(chunk, "DFNM", 4) != 0 ||
            f.cadrOffset > static_cast<std::uint64_t>(INT64_MAX))
            return Fail(SRCLOC, kVoskMalformed);
        f.nameIndex = kChunkOffset + sizeof chunk;
        return kVoskOk;
    }
    if (f.Kind() == kVoskSplitIndex) {
        std::uint8_t chunk[12];
        if (const auto r = ReadExact(h, chunk, sizeof chunk))
            return r;
        if (!CrcOk(chunk, sizeof chunk))
            return Fail(SRCLOC, kVoskCrc);
        const std::uint16_t baseLength = U16(chunk + 4);
        const std::uint16_t extLength = U16(chunk + 6);
        f.digits = U16(chunk + 8);
        if (std::memcmp(chunk, "DFNM", 4) != 0 || baseLength >= 261 || extLength >= 261 ||
            f.digits >= 11)
            return Fail(SRCLOC, kVoskMalformed);
        std::uint8_t strings[261 + 261 + 2];
        const std::uint32_t n = baseLength + extLength + 2u;
        if (const auto r = ReadExact(h, strings, n))
            return r;
        if (!CrcOk(strings, n))
            return Fail(SRCLOC, kVoskCrc);
        char plain[261];
        Unscramble(plain, strings, baseLength);
        f.base = plain;
        Unscramble(plain, strings + baseLength, extLength);
        f.extension = plain;
        f.nameIndex = kChunkOffset + sizeof chunk + n;
        return kVoskOk;
    }
    f.cadrOffset = kChunkOffset;
    return kVoskOk;
}

std::uint32_t ReadSlot(os::FileHandle h, std::uint64_t position, std::uint32_t* entryOffset) {
    if (const auto r = SeekTo(h, position))
        return r;
    std::uint8_t slot[kSlotSize];
    if (const auto r = ReadExact(h, slot, sizeof slot))
        return r;
    if (!CrcOk(slot, sizeof slot))
        return Fail(SRCLOC, kVoskCrc);
    if (U16(slot) != kRecordTag)
        return Fail(SRCLOC, kVoskMalformed);
    *entryOffset = ReadU32LE(slot + 2);
    return kVoskOk;
}

std::uint32_t ReadEntry(os::FileHandle h, std::uint32_t offset, SVoskEntry& e) {
    if (const auto r = SeekTo(h, offset))
        return r;
    std::uint8_t fixed[10];
    if (const auto r = ReadExact(h, fixed, sizeof fixed))
        return r;
    if (!CrcOk(fixed, sizeof fixed))
        return Fail(SRCLOC, kVoskCrc);
    const std::uint16_t length = U16(fixed + 6);
    if (U16(fixed) != kRecordTag || length > kVoskMaxName)
        return Fail(SRCLOC, kVoskMalformed);
    e.volume = U16(fixed + 2);
    e.slot = U16(fixed + 4);
    std::uint8_t name[kVoskMaxName + 2];
    if (const auto r = ReadExact(h, name, length + 2u))
        return r;
    if (!CrcOk(name, length + 2u))
        return Fail(SRCLOC, kVoskCrc);
    Unscramble(e.name, name, length);
    return kVoskOk;
}

// The data offset of one CADR slot of a table with slotCount slots.
std::uint32_t ReadCadrSlot(os::FileHandle h, std::uint64_t table, std::uint32_t slotCount,
                           SVoskEntry& e) {
    if (const auto r = SeekTo(h, table))
        return r;
    std::uint8_t tag[4];
    if (const auto r = ReadExact(h, tag, sizeof tag))
        return r;
    if (std::memcmp(tag, "CADR", 4) != 0 || e.slot >= slotCount)
        return Fail(SRCLOC, kVoskMalformed);
    if (const auto r = SeekTo(h, table + 4 + std::uint64_t{kCadrSlotSize} * e.slot))
        return r;
    std::uint8_t slot[kCadrSlotSize];
    if (const auto r = ReadExact(h, slot, sizeof slot))
        return r;
    if (!CrcOk(slot, sizeof slot))
        return Fail(SRCLOC, kVoskCrc);
    if (U16(slot) != kRecordTag)
        return Fail(SRCLOC, kVoskMalformed);
    e.dataOffset = U64(slot + 2);
    return kVoskOk;
}

std::uint32_t ReadTag(os::FileHandle h, std::uint64_t position, const char* expected) {
    if (const auto r = SeekTo(h, position))
        return r;
    std::uint8_t tag[4];
    if (const auto r = ReadExact(h, tag, sizeof tag))
        return r;
    if (std::memcmp(tag, expected, 4) != 0)
        return Fail(SRCLOC, kVoskMalformed);
    return kVoskOk;
}

void FromCache(const IndexCache& cache, const CachedEntry& c, SVoskEntry& e,
               std::uint32_t* entryOffset) {
    *entryOffset = c.entryOffset;
    e.volume = c.volume;
    e.slot = c.slot;
    e.dataOffset = c.dataOffset;
    std::memcpy(e.name, cache.text.data() + c.nameAt, c.nameLength);
    e.name[c.nameLength] = '\0';
}

// Keeps what entry e says in *cached, and its key in *key when not null.
// An entry the cache has no room for stays unknown, read on each look-up.
void KeepEntry(IndexCache& cache, const SVoskEntry& e, std::uint32_t entryOffset,
               CachedEntry* cached, NameKey* key) {
    const std::string_view name(e.name);
    const bool longKey = key != nullptr && name.size() > NameKey::kInPlace;
    const std::size_t room = longKey ? 2 * name.size() : name.size();
    if (cache.text.size() > UINT32_MAX - room)
        return;
    const auto at = static_cast<std::uint32_t>(cache.text.size());
    const auto length = static_cast<std::uint16_t>(name.size());
    cache.text.resize(cache.text.size() + room);
    char* out = cache.text.data() + at;
    if (key != nullptr) {
        key->offset = at;
        key->length = length;
        key->known = true;
        FoldName(longKey ? out : key->inPlace, name);
        if (longKey)
            out += name.size();
    }
    std::memcpy(out, name.data(), name.size());
    *cached = {true,         entryOffset,  e.volume,
               e.slot,       e.dataOffset, static_cast<std::uint32_t>(out - cache.text.data()),
               length,       false,        {},
               kNumberUnread};
}

// Reads the entry an index slot points at and, in a single-file archive, its
// data offset. *entryOffset receives the slot's value. With a cache, cached
// is the entry's place in it, key its key's place for the name index.
std::uint32_t ReadIndexedEntry(os::FileHandle h, const Front& f, std::uint64_t slotPosition,
                               SVoskEntry& e, std::uint32_t* entryOffset,
                               IndexCache* cache = nullptr, CachedEntry* cached = nullptr,
                               NameKey* key = nullptr) {
    if (cached != nullptr && cached->known) {
        FromCache(*cache, *cached, e, entryOffset);
        return kVoskOk;
    }
    if (const auto r = ReadSlot(h, slotPosition, entryOffset))
        return r;
    if (const auto r = ReadEntry(h, *entryOffset, e))
        return r;
    if (f.Kind() == kVoskSingle)
        if (const auto r = ReadCadrSlot(h, f.cadrOffset, f.count, e))
            return r;
    if (cached != nullptr)
        KeepEntry(*cache, e, *entryOffset, cached, key);
    return kVoskOk;
}

// A tag read once per cached archive.
std::uint32_t CheckTag(os::FileHandle h, std::uint64_t position, const char* expected,
                       bool* checked) {
    if (checked != nullptr && *checked)
        return kVoskOk;
    if (const auto r = ReadTag(h, position, expected))
        return r;
    if (checked != nullptr)
        *checked = true;
    return kVoskOk;
}

std::uint64_t NumberIndex(const Front& f) {
    return f.nameIndex + 4 + std::uint64_t{kSlotSize} * f.count;
}

// Bisection over the name index. kVoskNotFound is returned unreported.
// *match receives the cached entry found, when there is a cache.
std::uint32_t FindByName(os::FileHandle h, const Front& f, const char* name, bool wantNumber,
                         SVoskEntry& e, IndexCache* cache, CachedEntry** match = nullptr) {
    e.number = kVoskNoNumber;
    const std::string_view wanted(name);
    if (wanted.size() > kVoskMaxName)
        return kVoskNotFound;
    if (const auto r = CheckTag(h, f.nameIndex, "NDIX", cache ? &cache->nameTag : nullptr))
        return r;
    char folded[kVoskMaxName];
    FoldName(folded, wanted);
    const std::string_view wantedKey(folded, wanted.size());
    const std::uint64_t base = f.nameIndex + 4;
    std::int64_t lo = 0;
    std::int64_t hi = static_cast<std::int64_t>(f.count) - 1;
    std::uint32_t foundOffset = 0;
    bool found = false;
    CachedEntry* entry = nullptr;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        const auto at = static_cast<std::size_t>(mid);
        CachedEntry* cached = cache ? &cache->byName[at] : nullptr;
        int order = 0;
        if (cached != nullptr && cache->nameKeys[at].known) {
            // Compared in place; the entry is filled only for the match.
            const NameKey& key = cache->nameKeys[at];
            order = wantedKey.compare(
                key.length <= NameKey::kInPlace
                    ? std::string_view(key.inPlace, key.length)
                    : std::string_view(cache->text).substr(key.offset, key.length));
            if (order == 0)
                FromCache(*cache, *cached, e, &foundOffset);
        } else {
            if (const auto r = ReadIndexedEntry(
                    h, f, base + kSlotSize * static_cast<std::uint64_t>(mid), e, &foundOffset,
                    cache, cached, cache != nullptr ? &cache->nameKeys[at] : nullptr))
                return r;
            order = CompareNamesNoCase(wanted, e.name);
        }
        if (order < 0) {
            hi = mid - 1;
        } else if (order > 0) {
            lo = mid + 1;
        } else {
            found = true;
            entry = cached;
            if (match != nullptr)
                *match = cached;
            break;
        }
    }
    if (!found)
        return kVoskNotFound;
    if (!wantNumber)
        return kVoskOk;
    if (entry != nullptr && entry->number != kNumberUnread) {
        e.number = entry->number;
        return kVoskOk;
    }
    if (const auto r = CheckTag(h, NumberIndex(f), "EDIX", cache ? &cache->numberTag : nullptr))
        return r;
    for (std::uint32_t i = 0; i < f.count; ++i) {
        std::int64_t* known = cache ? &cache->numberSlots[i] : nullptr;
        std::uint32_t offset = 0;
        if (known != nullptr && *known >= 0) {
            offset = static_cast<std::uint32_t>(*known);
        } else {
            if (const auto r =
                    ReadSlot(h, NumberIndex(f) + 4 + std::uint64_t{kSlotSize} * i, &offset))
                return r;
            if (known != nullptr)
                *known = offset;
        }
        if (offset == foundOffset) {
            e.number = i;
            break;
        }
    }
    // Every slot before the match was read and passed: the next scan would
    // find the same.
    if (entry != nullptr)
        entry->number = e.number;
    return kVoskOk;
}

std::uint32_t FindByNumber(os::FileHandle h, const Front& f, std::uint32_t number, SVoskEntry& e,
                           IndexCache* cache, CachedEntry** match) {
    if (number >= f.count)
        return Fail(SRCLOC, kVoskBadNumber);
    if (const auto r = CheckTag(h, NumberIndex(f), "EDIX", cache ? &cache->numberTag : nullptr))
        return r;
    std::uint32_t offset = 0;
    CachedEntry* cached = cache ? &cache->byNumber[number] : nullptr;
    if (const auto r =
            ReadIndexedEntry(h, f, NumberIndex(f) + 4 + std::uint64_t{kSlotSize} * number, e,
                             &offset, cache, cached))
        return r;
    *match = cached;
    e.number = number;
    return kVoskOk;
}

// "<folder of the index><base><number, at least digits wide>[.<ext>]",
// looked up case-insensitively below the index's folder.
std::uint32_t VolumePath(std::string& out, const char* indexPath, const Front& f,
                         std::uint16_t volume) {
    const std::string_view folder(indexPath,
                                  static_cast<std::size_t>(FindFileName(indexPath) - indexPath));
    const int width = f.digits < 11 ? f.digits : 10;
    char name[600];
    if (f.extension.empty())
        std::snprintf(name, sizeof name, "%s%0*u", f.base.c_str(), width, volume);
    else
        std::snprintf(name, sizeof name, "%s%0*u.%s", f.base.c_str(), width, volume,
                      f.extension.c_str());
    if (folder.size() + std::strlen(name) > kMaxPath)
        return Fail(SRCLOC, kVoskMalformed);
    const auto resolved = os::ResolveBelow(folder.empty() ? std::string_view(".") : folder, name);
    if (!resolved || resolved->size() > kMaxPath)
        return Fail(SRCLOC, kVoskMalformed);
    out = *resolved;
    return kVoskOk;
}

// Reads the data header at position and fills the member information.
// fileSize is the size the open saw; cached, when not null, is the cached
// entry whose data header this is.
std::uint32_t ReadDataHeader(os::FileHandle h, std::uint64_t fileSize, std::uint64_t position,
                             const char* path, const SVoskEntry& e, SVoskMemberInfo* info,
                             CachedEntry* cached = nullptr) {
    if (position > static_cast<std::uint64_t>(INT64_MAX) - kDataHeaderSize)
        return Fail(SRCLOC, kVoskMalformed);
    CachedData d;
    if (cached != nullptr && cached->dataKnown) {
        d = cached->data;
        if (const auto r = SeekTo(h, position + kDataHeaderSize))
            return r;
    } else {
        if (const auto r = SeekTo(h, position))
            return r;
        std::uint8_t header[kDataHeaderSize];
        if (const auto r = ReadExact(h, header, sizeof header))
            return r;
        if (!CrcOk(header, sizeof header))
            return Fail(SRCLOC, kVoskCrc);
        d.size = ReadU32LE(header + 24);
        if (std::memcmp(header, "DATA", 4) != 0 || d.size > kVoskMaxContent)
            return Fail(SRCLOC, kVoskMalformed);
        // A content cut short by a truncated file is a read that ended early.
        if (fileSize < position + kDataHeaderSize || fileSize - position - kDataHeaderSize < d.size)
            return Fail(SRCLOC, kVoskReadFailed);
        d.attribute = ReadU32LE(header + 4);
        std::uint16_t t[8];
        for (int i = 0; i < 8; ++i)
            t[i] = U16(header + 8 + 2 * i);
        d.time = {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
        if (cached != nullptr) {
            cached->data = d;
            cached->dataKnown = true;
        }
    }
    if (info != nullptr) {
        CopyText(info->path, path);
        info->number = e.number;
        CopyText(info->name, e.name);
        info->contentOffset = position + kDataHeaderSize;
        info->size = d.size;
        info->attribute = d.attribute;
        info->time = d.time;
    }
    return kVoskOk;
}

std::uint32_t OpenVolumeMember(os::ScopedHandle& h, const char* indexPath, const Front& index,
                               SVoskEntry& e, SVoskMemberInfo* info) {
    std::string path;
    if (const auto r = VolumePath(path, indexPath, index, e.volume))
        return r;
    h.Reset();
    os::FileIdentity opened;
    if (const auto r = OpenFile(h, path.c_str(), &opened))
        return r;
    Front volume;
    if (const auto r = ReadHeaderAndRecord(h.Get(), volume))
        return Pass(SRCLOC, r);
    if (volume.Kind() != kVoskDataVolume)
        return Fail(SRCLOC, kVoskWrongFile);
    if (const auto r = ReadCadrSlot(h.Get(), kChunkOffset, volume.count, e))
        return Pass(SRCLOC, r);
    const std::uint64_t dataArea = kChunkOffset + 4 + std::uint64_t{kCadrSlotSize} * volume.count;
    if (e.dataOffset > static_cast<std::uint64_t>(INT64_MAX) - dataArea)
        return Fail(SRCLOC, kVoskMalformed);
    return ReadDataHeader(h.Get(), opened.size, dataArea + e.dataOffset, path.c_str(), e, info);
}

// Index caches by archive path. A file whose change time lies within
// kSettleTime of now is read without one: file times are kept at a coarse
// step, so a rewrite of the same size inside that step would otherwise go
// unseen.
constexpr auto kSettleTime = std::chrono::seconds(2);

bool Settled(std::int64_t changedNs) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return changedNs <= (now - kSettleTime).count();
}

class CacheTable {
public:
    // The cache for the archive at path, opened as h with that identity
    // after the change count stood at seen, when its file allows one (made
    // anew when the identity changed), else null. A new cache keeps the file
    // open while fewer than kMaxKept do.
    std::shared_ptr<IndexCache> For(const char* path, const os::FileIdentity& identity,
                                    os::FileHandle h, std::uint64_t seen) {
        const bool settled = Settled(identity.changedNs);
        const std::string_view key(path);
        std::lock_guard<std::mutex> g(lock_);
        auto at = caches_.find(key);
        if (!settled) {
            if (at != caches_.end()) {
                Drop(at->second);
                caches_.erase(at);
            }
            return nullptr;
        }
        if (at == caches_.end())
            at = caches_.emplace(std::string(key), nullptr).first;
        std::shared_ptr<IndexCache>& c = at->second;
        if (c == nullptr || c->identity != identity) {
            Drop(c);
            c = std::make_shared<IndexCache>();
            c->identity = identity;
            if (keptFiles_ < kMaxKept)
                c->kept = os::KeptFile::Keep(h);
            if (c->kept != nullptr && c->kept->Identity() != identity)
                c->kept.reset();
            if (c->kept != nullptr)
                ++keptFiles_;
        }
        c->seen = seen;
        return c;
    }

    // The cache made from the file that path names now (its identity, from
    // one status query of the path after the change count stood at seen),
    // when it kept that file open.
    std::shared_ptr<IndexCache> Kept(const char* path, const os::FileIdentity& identity,
                                     std::uint64_t seen) {
        std::lock_guard<std::mutex> g(lock_);
        const auto at = caches_.find(std::string_view(path));
        if (at == caches_.end() || at->second->kept == nullptr || at->second->identity != identity)
            return nullptr;
        at->second->seen = seen;
        return at->second;
    }

    // The cache that kept the file path named when nothing watched has
    // changed since: that file is still the one at the path.
    std::shared_ptr<IndexCache> Unchanged(const char* path) {
        std::lock_guard<std::mutex> g(lock_);
        const auto at = caches_.find(std::string_view(path));
        if (at == caches_.end() || at->second->kept == nullptr ||
            !os::UnchangedSince(at->second->seen))
            return nullptr;
        return at->second;
    }

    // Caches in use stay with their users until those let go.
    void Clear() {
        std::lock_guard<std::mutex> g(lock_);
        caches_.clear();
        keptFiles_ = 0;
    }

private:
    // Descriptors the table may hold, well below any process's limit.
    static constexpr int kMaxKept = 64;

    void Drop(const std::shared_ptr<IndexCache>& c) {
        if (c != nullptr && c->kept != nullptr)
            --keptFiles_;
    }

    std::mutex lock_;
    std::map<std::string, std::shared_ptr<IndexCache>, std::less<>> caches_;
    int keptFiles_ = 0;
};

CacheTable& Caches() {
    static CacheTable table;
    return table;
}

// The archive opened for a look-up, and its cache when it has one (locked
// in held). While the path names the file a cache was made from, unchanged
// and settled, the handle comes from the kept file without opening the path;
// while nothing in its folder changed, without a status query of it either.
std::uint32_t OpenCached(os::ScopedHandle& h, const char* path, std::uint64_t& size,
                         std::shared_ptr<IndexCache>& cache, std::unique_lock<std::mutex>& held) {
    os::FileIdentity identity;
    std::uint64_t seen = 0;
    // A cache is only made for a settled file, and a change since would have
    // given it a later time: an equal identity is still settled.
    if (std::strlen(path) <= kMaxPath) {
        cache = Caches().Unchanged(path);
        if (cache == nullptr) {
            seen = os::WatchFile(path);
            if (os::GetPathIdentity(path, &identity))
                cache = Caches().Kept(path, identity, seen);
        }
        if (cache != nullptr) {
            held = std::unique_lock<std::mutex>(cache->lock);
            const os::FileHandle kept = cache->kept->Open();
            if (kept == os::kInvalidFile)
                return OpenFailed(path);
            h.Reset(kept);
            size = cache->identity.size;
            return kVoskOk;
        }
    }
    if (const auto r = OpenFile(h, path, &identity))
        return r;
    size = identity.size;
    cache = Caches().For(path, identity, h.Get(), seen);
    if (cache != nullptr)
        held = std::unique_lock<std::mutex>(cache->lock);
    return kVoskOk;
}

// The front from the cache, or read (and kept when it passes and its index
// slots fit in the file: a count that cannot would make the cache huge).
std::uint32_t CachedFront(os::ScopedHandle& h, const char* path, Front& f, std::uint64_t& size,
                          std::shared_ptr<IndexCache>& cache, std::unique_lock<std::mutex>& held) {
    if (const auto r = OpenCached(h, path, size, cache, held))
        return r;
    if (cache != nullptr && cache->front.count != 0) {
        f = cache->front;
        return kVoskOk;
    }
    if (const auto r = ReadHeaderAndRecord(h.Get(), f))
        return Pass(SRCLOC, r);
    if (const auto r = ReadChunk(h.Get(), f))
        return Pass(SRCLOC, r);
    if (cache != nullptr) {
        if (f.Kind() == kVoskDataVolume || std::uint64_t{f.count} * 2 * kSlotSize > size) {
            held = {};
            cache.reset();
            return kVoskOk;
        }
        cache->front = f;
        cache->byName.resize(f.count);
        cache->nameKeys.resize(f.count);
        cache->byNumber.resize(f.count);
        cache->numberSlots.assign(f.count, -1);
    }
    return kVoskOk;
}

std::uint32_t OpenBody(os::FileHandle* out, const char* archivePath, const char* member,
                       std::uint32_t number, std::uint32_t* count, SVoskMemberInfo* info,
                       bool wantNumber) {
    if (out == nullptr || archivePath == nullptr)
        return Fail(SRCLOC, kVoskNoOutput);
    *out = os::kInvalidFile;
    os::ScopedHandle h;
    Front f;
    std::uint64_t size = 0;
    std::shared_ptr<IndexCache> cache;
    std::unique_lock<std::mutex> held;
    if (const auto r = CachedFront(h, archivePath, f, size, cache, held))
        return r;
    if (f.Kind() == kVoskDataVolume)
        return Fail(SRCLOC, kVoskWrongFile);
    SVoskEntry e{};
    CachedEntry* match = nullptr;
    if (member != nullptr) {
        const auto r = FindByName(h.Get(), f, member, wantNumber, e, cache.get(), &match);
        if (r == kVoskNotFound)
            return Fail(SRCLOC, r);
        if (r != kVoskOk)
            return Pass(SRCLOC, r);
    } else if (const auto r = FindByNumber(h.Get(), f, number, e, cache.get(), &match)) {
        return Pass(SRCLOC, r);
    }
    std::uint32_t r = kVoskOk;
    if (f.Kind() == kVoskSingle)
        r = ReadDataHeader(h.Get(), size, e.dataOffset, archivePath, e, info, match);
    else
        r = OpenVolumeMember(h, archivePath, f, e, info);
    if (r != kVoskOk)
        return Pass(SRCLOC, r);
    if (count != nullptr)
        *count = f.count;
    *out = h.Release();
    return kVoskOk;
}

}  // namespace

std::uint32_t VoskOpenByName(os::FileHandle* out, const char* archivePath, const char* member,
                             std::uint32_t* count, SVoskMemberInfo* info, bool wantNumber) {
    if (member == nullptr)
        return Fail(SRCLOC, kVoskNoOutput);
    return OpenBody(out, archivePath, member, 0, count, info, wantNumber);
}

std::uint32_t VoskOpenByNumber(os::FileHandle* out, const char* archivePath, std::uint32_t number,
                               std::uint32_t* count, SVoskMemberInfo* info) {
    return OpenBody(out, archivePath, nullptr, number, count, info, false);
}

std::uint32_t VoskFindName(const char* archivePath, const char* member) {
    if (archivePath == nullptr || member == nullptr)
        return Fail(SRCLOC, kVoskNoOutput);
    os::ScopedHandle h;
    Front f;
    std::uint64_t size = 0;
    std::shared_ptr<IndexCache> cache;
    std::unique_lock<std::mutex> held;
    if (const auto r = CachedFront(h, archivePath, f, size, cache, held))
        return Pass(SRCLOC, r);
    if (f.Kind() == kVoskDataVolume)
        return Fail(SRCLOC, kVoskWrongFile);
    SVoskEntry e{};
    const auto r = FindByName(h.Get(), f, member, false, e, cache.get());
    if (r != kVoskOk && r != kVoskNotFound)
        return Pass(SRCLOC, r);
    return r;
}

std::uint32_t VoskReadArchiveInfo(const char* archivePath, std::uint32_t* version,
                                  SVoskArchiveInfo* info) {
    if (archivePath == nullptr)
        return Fail(SRCLOC, kVoskNoOutput);
    os::ScopedHandle h;
    Front f;
    if (const auto r = OpenFile(h, archivePath))
        return r;
    if (const auto r = ReadHeaderAndRecord(h.Get(), f))
        return Pass(SRCLOC, r);
    if (f.Kind() != kVoskDataVolume) {
        if (const auto r = ReadChunk(h.Get(), f))
            return Pass(SRCLOC, r);
    } else {
        f.cadrOffset = kChunkOffset;
    }
    if (version != nullptr)
        *version = f.version;
    if (info != nullptr) {
        *info = {};
        info->flags = f.flags;
        info->count = f.count;
        info->cadrOffset = f.cadrOffset;
        std::snprintf(info->baseName, sizeof info->baseName, "%s", f.base.c_str());
        std::snprintf(info->extension, sizeof info->extension, "%s", f.extension.c_str());
        info->digits = f.digits;
    }
    return kVoskOk;
}

void VoskDropCaches() {
    Caches().Clear();
    os::DropWatches();
}

HRESULT ArchiveErrorToHr(std::uint32_t number) {
    switch (number) {
        case kVoskOk:
            return S_OK;
        case kVoskCancelled:
            return HR_CANCELLED;
        case kVoskReadFailed:
            return HR_READ_FAULT;
        case kVoskWriteFault:
            return HR_WRITE_FAULT;
        case kVoskOpenFailed:
            return HR_OPEN_FAILED;
        case kVoskOutOfMemory:
            return E_OUTOFMEMORY;
        case kVoskNoOutput:
            return E_INVALIDARG;
        case kVoskWrongFile:
        case kVoskCrc:
        case kVoskNotFound:
        case kVoskVersion:
            return HR_DAMAGED_DATA;
        case kVoskSeekFailed:
            return HR_SEEK;
        case kVoskMalformed:
            return HR_INVALID_DATA;
        case kVoskAccessDenied:
            return E_ACCESSDENIED;
        case kVoskSharingViolation:
            return HR_SHARING_VIOLATION;
        case kVoskFileNotFound:
            return HR_FILE_NOT_FOUND;
        case kVoskPathNotFound:
            return HR_PATH_NOT_FOUND;
        default:
            return E_FAIL;
    }
}

}  // namespace talvenia::lib
