/*
 * Reads a container of picture entries through a file handle the caller has already opened.
 * OpenHandle checks the header block and builds the key stream for the offset table; each entry
 * call then finds its entry, walks the chunks into a map and reads the bodies it needs. Pictures
 * go to the PNG or JPEG codec, which pulls its bytes through callbacks that stay inside one chunk
 * and unscramble as they read. Two keys are involved: the table key passed to OpenHandle, and the
 * payload key from SetKey, which must be set before an entry is read. All calls share the handle's
 * file pointer and the current stream bounds, so calls on one loader must not overlap.
 */
#include "lib/image/Gaf004Loader.h"

#include <cstring>
#include <new>

#include "lib/hash/Crc16.h"
#include "lib/image/CodecSupport.h"
#include "lib/image/Gaf4Format.h"
#include "lib/image/PixelTarget.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

constexpr std::uint32_t kChunkHeaderSize = 10;  // tag, S, CRC
constexpr std::uint32_t kFormatSize = 6;        // format word, CRC
constexpr std::uint32_t kTextCrcSize = 2;
// Four entry offsets per table byte group; a table past 2^32 bytes cannot
// address anything a 32-bit offset reaches.
constexpr std::uint32_t kMaxEntryCount = 0x3FFFFFFF;

// The array parameter accepts only four-letter literals, whose terminator makes the fifth char.
// Tags in the file have no terminator, hence the compare of exactly 4 bytes.
bool TagIs(const std::uint8_t* tag, const char (&name)[5]) {
    return std::memcmp(tag, name, 4) == 0;
}

GrCode Fail(GrCode gr, const CSourceLocation& where) {
    return CodecFail(gr, where);
}

}  // namespace

CGaf004Loader::CGaf004Loader() {
    info_.size = sizeof(SGaf4Info);
}

CGaf004Loader::~CGaf004Loader() {
    Close();
    ClearKey();
}

// Keeps its own copy of the key. A refused argument leaves the previous key in place, but a failed
// allocation leaves none, since the old key is dropped first.
GrCode CGaf004Loader::SetKey(const std::uint8_t* key, std::uint32_t length) {
    // The stream index runs modulo length - 1: a 1-byte key has no stream.
    if (!key || length < 2)
        return Fail(kGrInvalidArg, SRCLOC);
    ClearKey();
    key_.reset(new (std::nothrow) std::uint8_t[length]);
    if (!key_)
        return Fail(kGrOutOfMemory, SRCLOC);
    std::memcpy(key_.get(), key, length);
    keyLength_ = length;
    return kGrOk;
}

void CGaf004Loader::ClearKey() {
    key_.reset();
    keyLength_ = 0;
}

// position is an absolute file position. The key stream counts from the container's first byte, so
// start_ is taken off; a container that begins in the middle of a file unscrambles the same way.
void CGaf004Loader::UnscramblePayload(std::uint8_t* bytes, std::uint32_t count,
                                      std::uint64_t position) const {
    Gaf4Unscramble(bytes, count, position - start_, key_.get(), keyLength_);
}

GrCode CGaf004Loader::SeekTo(std::uint64_t position) {
    if (!os::SetFilePointer(handle_, static_cast<std::int64_t>(position), os::kSeekBegin,
                            nullptr)) {
        Report(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
        return kGrSeekFailed;
    }
    return kGrOk;
}

// Anything short of count bytes is a failure. The CRC, when asked for, runs over the bytes as
// stored, so callers unscramble only afterwards.
GrCode CGaf004Loader::ReadRaw(void* buffer, std::uint32_t count, std::uint16_t* crc) {
    std::uint32_t done = 0;
    if (!os::ReadFile(handle_, buffer, count, &done) || done != count)
        return Fail(kGrReadFailed, SRCLOC);
    if (crc)
        Crc16Update(buffer, count, crc);
    return kGrOk;
}

// The container begins at the handle's current file pointer, not necessarily at byte 0. The handle
// stays the caller's to close: Close only forgets it. After a failure the loader is closed again.
GrCode CGaf004Loader::OpenHandle(os::FileHandle handle, const std::uint8_t* tableKey,
                                 std::uint32_t tableKeyLength) {
    Close();
    if (handle == os::kInvalidFile || handle < 0)
        return Fail(kGrInvalidTarget, SRCLOC);
    std::uint64_t start = 0;
    if (!os::GetFilePointer(handle, &start)) {
        Report(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
        return kGrSeekFailed;
    }
    handle_ = handle;
    start_ = start;
    GrCode gr = ReadHeaderBlock(tableKey, tableKeyLength);
    if (gr == kGrOk) {
        // Cannot overflow: ReadHeaderBlock caps the count at 0x3FFFFFFF, and four times that is
        // 0xFFFFFFFC.
        tableLength_ = 4 * info_.entryCount;
        table_.reset(new (std::nothrow) std::uint8_t[tableLength_ ? tableLength_ : 1]);
        if (!table_)
            gr = Fail(kGrOutOfMemory, SRCLOC);
        else if (tableLength_)
            BuildOffsetTableStream(table_.get(), tableKey, tableKeyLength, info_.entryCount);
    }
    if (gr != kGrOk) {
        // Close wipes info_, so the version is carried across it and GetInfo can still tell which
        // version was refused.
        const std::uint16_t version = info_.version;
        Close();
        info_.version = version;
        Report(SRCLOC, ReportLevel::Error, "gr=%u", gr);
    }
    return gr;
}

// Every byte from the magic to the stored CRC passes through one running CRC, so the reads must
// stay in file order with none left out. The entry count and header text reach info_ only once all
// checks have passed.
GrCode CGaf004Loader::ReadHeaderBlock(const std::uint8_t* tableKey, std::uint32_t tableKeyLength) {
    if (const GrCode gr = SeekTo(start_); gr != kGrOk)
        return gr;
    std::uint16_t crc = 0;
    std::uint8_t magic[4];
    if (const GrCode gr = ReadRaw(magic, 4, &crc); gr != kGrOk)
        return gr;
    if (std::memcmp(magic, kGaf4Magic, 4) != 0)
        return Fail(kGrNotGaf4, SRCLOC);
    std::uint8_t version[2];
    if (const GrCode gr = ReadRaw(version, 2, &crc); gr != kGrOk)
        return gr;
    info_.version = static_cast<std::uint16_t>(version[0] | (version[1] << 8));
    if (info_.version != kGaf4Version)
        return Fail(kGrGaf4Version, SRCLOC);
    // Another version is refused even without a key.
    if (!tableKey || tableKeyLength == 0)
        return Fail(kGrNoKey, SRCLOC);
    // The filler lengths come from the key, not from the file. A key that yields other lengths
    // makes the CRC span end in the wrong place.
    ComputeFillerLengths(tableKey, tableKeyLength, &fillerP_, &fillerQ_);
    char header[kGaf4HeaderTextSize];
    std::uint8_t count[4];
    if (GrCode gr = ReadRaw(header, sizeof header, &crc); gr != kGrOk)
        return gr;
    if (GrCode gr = ReadRaw(count, 4, &crc); gr != kGrOk)
        return gr;
    const std::uint32_t n = ReadU32LE(count);
    if (n > kMaxEntryCount)
        return Fail(kGrNotGaf4, SRCLOC);
    // Filler, offset table and filler only feed the CRC.
    std::uint64_t rest = fillerP_ + 4ull * n + fillerQ_;
    std::uint8_t buffer[4096];
    // Read in pieces, so a large count in a damaged file costs no memory. A rest of 10000 bytes
    // goes as 4096, 4096 and 1808.
    while (rest > 0) {
        const auto step = static_cast<std::uint32_t>(rest < sizeof buffer ? rest : sizeof buffer);
        if (GrCode gr = ReadRaw(buffer, step, &crc); gr != kGrOk)
            return gr;
        rest -= step;
    }
    std::uint8_t stored[2];
    if (GrCode gr = ReadRaw(stored, 2, &crc); gr != kGrOk)
        return gr;
    // The stored CRC has itself been fed into the running one, so intact data is recognised by a
    // remainder of zero, not by comparing two values. The other CRC checks here work the same way.
    if (crc != 0)
        return Fail(kGrNotGaf4, SRCLOC);
    // Guarantees that info_.header can be used as a C string.
    if (std::memchr(header, '\0', sizeof header) == nullptr)
        return Fail(kGrNotGaf4, SRCLOC);
    std::memcpy(info_.header, header, sizeof header);
    info_.entryCount = n;
    return kGrOk;
}

std::uint32_t CGaf004Loader::GetEntryCount() const {
    return IsOpen() ? info_.entryCount : 0;
}

// The caller fills in info->size beforehand. The loader need not be open, which lets a caller read
// the version after a refused OpenHandle.
GrCode CGaf004Loader::GetInfo(SGaf4Info* info) const {
    if (!info)
        return Fail(kGrInvalidArg, SRCLOC);
    if (info->size != sizeof(SGaf4Info))
        return Fail(kGrBadRecordSize, SRCLOC);
    *info = info_;
    return kGrOk;
}

// Leaves the payload key alone, so it also serves the next container; ClearKey is separate for
// that reason.
void CGaf004Loader::Close() {
    handle_ = os::kInvalidFile;
    info_ = {};
    info_.size = sizeof(SGaf4Info);
    table_.reset();
    tableLength_ = 0;
    fillerP_ = 0;
    fillerQ_ = 0;
}

// Expects an index already checked against the entry count. On success the file pointer stands at
// the entry's first chunk header.
GrCode CGaf004Loader::EnterEntry(std::uint32_t index, std::uint64_t* position) {
    // Counted from the container start, because it doubles as the key stream index below. Entry 3
    // lies 12 bytes into the table.
    const std::uint64_t slot = kGaf4FixedHeaderSize + fillerP_ + 4ull * index;
    if (const GrCode gr = SeekTo(start_ + slot); gr != kGrOk)
        return gr;
    std::uint8_t bytes[4];
    if (const GrCode gr = ReadRaw(bytes, 4, nullptr); gr != kGrOk)
        return gr;
    // Table entries use the stream built from the table key, not the payload key.
    Gaf4Unscramble(bytes, 4, slot, table_.get(), tableLength_);
    *position = start_ + ReadU32LE(bytes);
    return SeekTo(*position);
}

// The file pointer must already stand at position, which serves only to pick the right part of the
// key stream.
GrCode CGaf004Loader::ReadFormatWord(std::uint64_t position, std::uint32_t* format) {
    std::uint16_t crc = 0;
    std::uint8_t bytes[kFormatSize];
    if (const GrCode gr = ReadRaw(bytes, kFormatSize, &crc); gr != kGrOk)
        return gr;
    if (crc != 0)
        return Fail(kGrDamaged, SRCLOC);
    UnscramblePayload(bytes, 4, position);
    *format = ReadU32LE(bytes);
    // The CRC covers the scrambled bytes and so passes whatever the payload key is. These 16 bits,
    // which must be zero, are the first test here that a wrong key can fail.
    if ((*format & 0xFFFF) != 0)
        return Fail(kGrDamaged, SRCLOC);
    return kGrOk;
}

// Tag, size and the CRC over both as stored; the first two unscrambled.
GrCode CGaf004Loader::ReadChunkHeader(std::uint64_t position, std::uint8_t* head) {
    std::uint16_t crc = 0;
    if (const GrCode gr = ReadRaw(head, kChunkHeaderSize, &crc); gr != kGrOk)
        return gr;
    if (crc != 0)
        return Fail(kGrDamaged, SRCLOC);
    UnscramblePayload(head, 8, position);
    return kGrOk;
}

// Records where each known chunk's body lies. The first PICT, EXAL, CMNT and MOZ_ count, and the
// first three FTAG; further ones and unknown tags are skipped. Position 0 stands for absent, which
// no real body can have, as a chunk header precedes it.
GrCode CGaf004Loader::BuildChunkMap(std::uint32_t index, SGaf4ChunkMap* map) {
    if (!IsOpen())
        return Fail(kGrNotOpen, SRCLOC);
    if (index >= info_.entryCount)
        return Fail(kGrIndexRange, SRCLOC);
    if (!key_)
        return Fail(kGrNoKey, SRCLOC);
    entry_ = index;
    std::uint64_t pos = 0;
    if (const GrCode gr = EnterEntry(index, &pos); gr != kGrOk)
        return gr;
    std::uint8_t head[kChunkHeaderSize];
    if (const GrCode gr = ReadChunkHeader(pos, head); gr != kGrOk)
        return gr;
    // In the DSET header this field is the number of chunks that follow, not a byte size.
    const std::uint32_t chunks = ReadU32LE(head + 4);
    if (!TagIs(head, "DSET") || chunks > kGaf4MaxChunkSize)
        return Fail(kGrDamaged, SRCLOC);
    pos += kChunkHeaderSize;
    *map = {};
    map->pictComponent = map->exalComponent = map->mozComponent = -1;
    // Numbers picture and mosaic chunks in file order; text chunks get no number. PICT, CMNT,
    // MOZ_, EXAL gives 0, 1 and 2 for the three that count, and an absent one stays at -1.
    std::int32_t component = 0;
    for (std::uint32_t c = 0; c < chunks; ++c) {
        if (const GrCode gr = ReadChunkHeader(pos, head); gr != kGrOk)
            return gr;
        const std::uint32_t s = ReadU32LE(head + 4);
        if (s > kGaf4MaxChunkSize)
            return Fail(kGrNotGaf4, SRCLOC);
        const std::uint64_t body = pos + kChunkHeaderSize;
        const bool pict = TagIs(head, "PICT") && map->pict.position == 0;
        const bool exal = TagIs(head, "EXAL") && map->exal.position == 0;
        if (pict || exal) {
            // The format word and its CRC at least; a shorter body would
            // make the picture stream's length negative.
            if (s < kFormatSize)
                return Fail(kGrDamaged, SRCLOC);
            std::uint32_t format = 0;
            if (const GrCode gr = ReadFormatWord(body, &format); gr != kGrOk)
                return gr;
            (pict ? map->pict : map->exal) = {body, s};
            (pict ? map->pictFormat : map->exalFormat) = format;
            (pict ? map->pictComponent : map->exalComponent) = component++;
        } else if (TagIs(head, "CMNT") && map->cmnt.position == 0) {
            // The size includes the stored CRC, so anything under 2 cannot be a text chunk.
            // ReadTag relies on the same check for FTAG when it subtracts those 2 bytes.
            if (s < kTextCrcSize)
                return Fail(kGrDamaged, SRCLOC);
            map->cmnt = {body, s};
        } else if (TagIs(head, "MOZ_") && map->moz.position == 0) {
            map->moz = {body, s};
            map->mozComponent = component++;
        } else if (TagIs(head, "FTAG") && map->ftagCount < 3) {
            if (s < kTextCrcSize)
                return Fail(kGrDamaged, SRCLOC);
            map->ftag[map->ftagCount++] = {body, s};
        }
        // Worked out from the header rather than from the file pointer, which has moved 6 bytes
        // into a picture body but not into others. A header at 100 with size 50 has its body at
        // 110 and the next header at 160.
        pos = body + s;
        if (const GrCode gr = SeekTo(pos); gr != kGrOk)
            return gr;
    }
    return kGrOk;
}

// Sets the bounds the read callbacks obey and connects the codec; it does not move the file
// pointer. A body at 110 with size 50 gives a stream from 116 to 160, as the format word and its
// CRC are not part of the picture.
GrCode CGaf004Loader::OpenPicture(const SGaf4Chunk& chunk, std::uint32_t format) {
    streamStart_ = chunk.position + kFormatSize;
    streamEnd_ = chunk.position + chunk.size;
    GrCode gr = kGrOk;
    // The two codecs take different kinds of read: PNG gets all the bytes it asks for or an error,
    // JPEG may get fewer and is told how many.
    switch (Gaf4CodecOf(format)) {
        case kGaf4CodecPng:
            gr = png_.SetReadCallbacks(ExactRead, RewindStream, nullptr, nullptr, this);
            break;
        case kGaf4CodecJpeg:
            gr = jpeg_.SetReadCallbacks(PartialRead, RewindStream, nullptr, nullptr, this);
            break;
        default:
            return Fail(kGrColourSpace, SRCLOC);
    }
    if (gr != kGrOk)
        Report(SRCLOC, ReportLevel::Error, "gr=%u", gr);
    return gr;
}

GrCode CGaf004Loader::ReadPictureInfo(const SGaf4Chunk& chunk, SGaf4PictureInfo* info) {
    *info = {};
    // An absent picture is no error: the record stays zeroed, and callers can ask for both
    // pictures without checking the map first.
    if (chunk.position == 0 || chunk.size < kFormatSize)
        return kGrOk;
    if (const GrCode gr = SeekTo(chunk.position); gr != kGrOk)
        return gr;
    std::uint32_t format = 0;
    if (const GrCode gr = ReadFormatWord(chunk.position, &format); gr != kGrOk)
        return gr;
    if (const GrCode gr = OpenPicture(chunk, format); gr != kGrOk)
        return gr;
    const bool png = Gaf4CodecOf(format) == kGaf4CodecPng;
    if (const GrCode gr = png ? png_.ReadHeader() : jpeg_.ReadHeader(); gr != kGrOk) {
        Report(SRCLOC, ReportLevel::Error, "gr=%u", gr);
        return gr;
    }
    info->dataSize = chunk.size - kFormatSize;
    info->width = png ? png_.GetWidth() : jpeg_.GetWidth();
    info->height = png ? png_.GetHeight() : jpeg_.GetHeight();
    info->colour = png ? png_.GetColourType() : jpeg_.GetColourSpace();
    info->format = format;
    // Bit 4 of a PNG colour type means an alpha channel: type 6 has it, type 2 does not. JPEG
    // colour space numbers have no such bit, hence the test for png.
    if (png && (info->colour & 4))
        info->format |= kGaf4FormatHasAlpha;
    return kGrOk;
}

GrCode CGaf004Loader::GetEntryInfo(std::uint32_t index, SGaf4EntryInfo* info) {
    if (!info)
        return Fail(kGrInvalidArg, SRCLOC);
    if (!IsOpen())
        return Fail(kGrNotOpen, SRCLOC);
    // Tested before BuildChunkMap, which would answer kGrIndexRange; here an index past the end
    // gives kGrAbsent.
    if (index >= info_.entryCount)
        return Fail(kGrAbsent, SRCLOC);
    if (info->size != sizeof(SGaf4EntryInfo))
        return Fail(kGrBadRecordSize, SRCLOC);
    *info = {};
    info->size = sizeof(SGaf4EntryInfo);
    // The map has to come first, since both picture reads take their chunk from it. If a later
    // step fails, the parts already filled in stay in info.
    GrCode gr = BuildChunkMap(index, &info->map);
    if (gr == kGrOk) {
        info->index = index;
        gr = ReadPictureInfo(info->map.pict, &info->picture);
    }
    if (gr == kGrOk)
        gr = ReadPictureInfo(info->map.exal, &info->alpha);
    if (gr != kGrOk)
        Report(SRCLOC, ReportLevel::Error, "gr=%u", gr);
    return gr;
}

GrCode CGaf004Loader::ReadMosaicData(std::uint32_t index, void* buffer, std::uint32_t bufferSize) {
    if (!buffer)
        return Fail(kGrInvalidArg, SRCLOC);
    if (!IsOpen())
        return Fail(kGrNotOpen, SRCLOC);
    SGaf4ChunkMap map;
    if (const GrCode gr = BuildChunkMap(index, &map); gr != kGrOk)
        return gr;
    // A missing mosaic chunk is an ordinary answer, so it is returned without a report.
    if (map.moz.position == 0)
        return kGrAbsent;
    // No valid mosaic-area stream is longer.
    if (map.moz.size > kGaf4MaxMosaicSize)
        return Fail(kGrDamaged, SRCLOC);
    if (bufferSize < map.moz.size)
        return Fail(kGrBufferTooSmall, SRCLOC);
    if (const GrCode gr = SeekTo(map.moz.position); gr != kGrOk)
        return gr;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (const GrCode gr = ReadRaw(bytes, map.moz.size, nullptr); gr != kGrOk)
        return gr;
    UnscramblePayload(bytes, map.moz.size, map.moz.position);
    return kGrOk;
}

GrCode CGaf004Loader::ReadTag(std::uint32_t index, std::uint32_t tag, char* buffer,
                              std::uint32_t bufferSize) {
    if (!buffer)
        return Fail(kGrInvalidArg, SRCLOC);
    SGaf4ChunkMap map;
    if (const GrCode gr = BuildChunkMap(index, &map); gr != kGrOk)
        return gr;
    if (tag >= map.ftagCount)
        return Fail(kGrIndexRange, SRCLOC);
    const SGaf4Chunk& chunk = map.ftag[tag];
    // Cannot go below zero, because the map takes no FTAG chunk under 2 bytes. A size of 12 means
    // 10 bytes of text.
    const std::uint32_t textSize = chunk.size - kTextCrcSize;
    if (bufferSize < chunk.size - 1)
        return Fail(kGrBufferTooSmall, SRCLOC);
    if (const GrCode gr = SeekTo(chunk.position); gr != kGrOk)
        return gr;
    std::uint16_t crc = 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
    std::uint8_t stored[kTextCrcSize];
    if (GrCode gr = ReadRaw(bytes, textSize, &crc); gr != kGrOk)
        return gr;
    // The stored CRC goes into its own array, so the caller's buffer receives text only. That text
    // is already written when the CRC is judged, so on kGrDamaged the buffer's contents must be
    // ignored.
    if (GrCode gr = ReadRaw(stored, kTextCrcSize, &crc); gr != kGrOk)
        return gr;
    UnscramblePayload(bytes, textSize, chunk.position);
    if (crc != 0)
        return Fail(kGrDamaged, SRCLOC);
    return kGrOk;
}

// The codec callbacks receive no position, yet unscrambling needs one, so they ask for the file
// pointer before each read.
GrCode CGaf004Loader::QueryPosition(std::uint64_t* position) const {
    if (!os::GetFilePointer(handle_, position)) {
        Report(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
        return kGrSeekFailed;
    }
    return kGrOk;
}

// The codec reads stay inside the picture's chunk body.
std::uint32_t CGaf004Loader::ExactRead(void* buffer, std::uint32_t count, std::uint32_t,
                                       void* user) {
    auto* self = static_cast<CGaf004Loader*>(user);
    std::uint64_t pos = 0;
    if (const GrCode gr = self->QueryPosition(&pos); gr != kGrOk)
        return gr;
    // With the stream ending at 160, a read of 10 bytes at 150 passes and one of 11 is refused
    // before anything is read.
    if (pos + count > self->streamEnd_)
        return Fail(kGrReadFailed, SRCLOC);
    if (const GrCode gr = self->ReadRaw(buffer, count, nullptr); gr != kGrOk)
        return gr;
    if (!self->key_)
        return Fail(kGrNoKey, SRCLOC);
    self->UnscramblePayload(static_cast<std::uint8_t*>(buffer), count, pos);
    return kGrOk;
}

std::uint32_t CGaf004Loader::PartialRead(void* buffer, std::uint32_t* count, std::uint32_t,
                                         void* user) {
    auto* self = static_cast<CGaf004Loader*>(user);
    std::uint64_t pos = 0;
    if (const GrCode gr = self->QueryPosition(&pos); gr != kGrOk)
        return gr;
    // Trims the request instead of refusing it: with 10 bytes left, a request for 4096 reads 10.
    // At the end of the stream it succeeds with a count of 0.
    const std::uint64_t left = pos < self->streamEnd_ ? self->streamEnd_ - pos : 0;
    const auto want = static_cast<std::uint32_t>(left < *count ? left : *count);
    std::uint32_t done = 0;
    if (!os::ReadFile(self->handle_, buffer, want, &done)) {
        *count = 0;
        return Fail(kGrReadFailed, SRCLOC);
    }
    *count = done;
    if (!self->key_)
        return Fail(kGrNoKey, SRCLOC);
    self->UnscramblePayload(static_cast<std::uint8_t*>(buffer), done, pos);
    return kGrOk;
}

// Goes back to the first picture byte after the format word, not to the start of the chunk body.
std::uint32_t CGaf004Loader::RewindStream(void* user) {
    auto* self = static_cast<CGaf004Loader*>(user);
    return self->SeekTo(self->streamStart_);
}

namespace {

// Keeps a cancel by the user apart from real errors in the reports.
void ReportCodecFailure(GrCode gr, const CSourceLocation& where) {
    if (gr == kGrCancelled)
        Report(where, ReportLevel::Cancel, "cancel");
    else
        Report(where, ReportLevel::Error, "gr=%u", gr);
}

// The alpha pass describes the same pixel memory with the colour masks zero, leaving only the
// alpha mask to be filled.
SPixelTarget CodecTarget(const SGaf4Target& t, bool alphaPass) {
    return alphaPass ? MakePixelTarget(t.pixels, t.pitch, t.bytesPerPixel, 0, 0, 0, t.alphaMask, 0)
                     : MakePixelTarget(t.pixels, t.pitch, t.bytesPerPixel, t.redMask, t.greenMask,
                                       t.blueMask, t.alphaMask);
}

}  // namespace

GrCode CGaf004Loader::DecodePicture(const SGaf4Chunk& chunk, std::uint32_t format,
                                    SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                                    void* cancelUser) {
    if (const GrCode gr = OpenPicture(chunk, format); gr != kGrOk)
        return gr;
    if (const GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    const GrCode gr = Gaf4CodecOf(format) == kGaf4CodecPng
                          ? png_.DecodeToTargets(targets, count, cancel, cancelUser)
                          : jpeg_.DecodeToTargets(targets, count, cancel, cancelUser);
    if (gr != kGrOk)
        ReportCodecFailure(gr, SRCLOC);
    return gr;
}

// Fills the targets in up to two passes over the same pixels: PICT first, then EXAL. The alpha
// pass has to come second, since a target with an alpha mask may take part in the first pass too.
GrCode CGaf004Loader::Decode(std::uint32_t index, const SGaf4Target* targets, std::uint32_t count,
                             CancelFn cancel, void* cancelUser) {
    // Lets everything below call cancel without testing it for null.
    if (!cancel)
        cancel = NeverCancel;
    if (!targets && count > 0)
        return Fail(kGrInvalidArg, SRCLOC);
    std::unique_ptr<SPixelTarget[]> codec(new (std::nothrow) SPixelTarget[count ? count : 1]);
    if (!codec)
        return Fail(kGrOutOfMemory, SRCLOC);
    // All targets are checked before the file is read or a pixel written, so a bad last record
    // leaves the earlier targets untouched.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (targets[i].size != sizeof(SGaf4Target))
            return Fail(kGrBadRecordSize, SRCLOC);
        if (targets[i].kind != kPixelKindMasked)
            return Fail(kGrInvalidArg, SRCLOC);
    }
    entry_ = index;
    if (const GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    SGaf4ChunkMap map;
    if (const GrCode gr = BuildChunkMap(index, &map); gr != kGrOk)
        return gr;
    if (const GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    const bool hasAlpha = map.exal.size != 0;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SGaf4Target& t = targets[i];
        // A target without colour masks needs nothing from PICT when the EXAL pass will serve it.
        // If the entry has no EXAL, or the target's flag declines it, the target stays in the
        // first pass.
        const bool alphaOnly = hasAlpha && !(t.flags & kGaf4TargetNoExtraAlpha) && t.redMask == 0 &&
                               t.greenMask == 0 && t.blueMask == 0;
        if (!alphaOnly)
            codec[n++] = CodecTarget(t, false);
    }
    GrCode gr = kGrOk;
    if (n > 0) {
        if (map.pict.position == 0)
            return Fail(kGrAbsent, SRCLOC);
        if ((gr = AskCodecCancel(cancel, cancelUser)) != kGrOk)
            return gr;
        if ((gr = DecodePicture(map.pict, map.pictFormat, codec.get(), n, cancel, cancelUser)) !=
            kGrOk)
            return gr;
    }
    if (!hasAlpha)
        return gr;
    if ((gr = AskCodecCancel(cancel, cancelUser)) != kGrOk)
        return gr;
    // Callers size the pixel memory by the picture: a larger alpha picture
    // would write past it.
    SGaf4PictureInfo picture, alpha;
    // If there is no PICT its record is all zero, so the size test below refuses an EXAL picture
    // of any non-zero size.
    if ((gr = ReadPictureInfo(map.pict, &picture)) != kGrOk ||
        (gr = ReadPictureInfo(map.exal, &alpha)) != kGrOk)
        return gr;
    // Beside a 100 by 80 picture, an alpha picture of 100 by 80 or smaller passes and one of 101
    // by 80 is refused.
    if (alpha.width > picture.width || alpha.height > picture.height)
        return Fail(kGrDamaged, SRCLOC);
    // The array is reused, as the first pass is finished with it. Each target adds at most one
    // element per pass, so count elements are enough.
    n = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!(targets[i].flags & kGaf4TargetNoExtraAlpha) && targets[i].alphaMask != 0)
            codec[n++] = CodecTarget(targets[i], true);
    if (n > 0)
        gr = DecodePicture(map.exal, map.exalFormat, codec.get(), n, cancel, cancelUser);
    return gr;
}

}  // namespace talvenia::lib
