/*
 * Loads rectangles from a checksummed stream and gathers them, clipped and if wanted moved, scaled
 * and turned, in a run-time list. Load reads a directory, then seeks to the 16 bytes of each entry
 * and hands them to AddArea. The run-time list needs Create before it accepts an area. Its bulk
 * adders pass records through ClipAndAdd, which tests the caller's clip rectangle, and then Add,
 * which tests the list's own width and height. An area dropped by either test counts as success,
 * so kOk does not mean that the list grew.
 */
#include "lib/util/MosaicArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

struct MemoryStream {
    const std::uint8_t* base;
    std::uint32_t size;
    std::uint32_t pos;
};

int MemoryRead(void* context, void* buffer, std::uint32_t size) {
    auto* m = static_cast<MemoryStream*>(context);
    // Testing pos first keeps the subtraction from wrapping. With size 10 and pos 8, a read of 4
    // fails and pos stays 8; there are no partial reads.
    if (m->pos > m->size || m->size - m->pos < size)
        return mosaic::kReadError;
    std::memcpy(buffer, m->base + m->pos, size);
    m->pos += size;
    return mosaic::kOk;
}

int MemorySeek(void* context, std::uint32_t offset) {
    auto* m = static_cast<MemoryStream*>(context);
    // An offset equal to size is refused too, so a successful seek leaves at least one byte to
    // read.
    if (offset >= m->size)
        return mosaic::kSeekError;
    m->pos = offset;
    return mosaic::kOk;
}

int MemoryTell(void* context, std::uint32_t* offset) {
    *offset = static_cast<MemoryStream*>(context)->pos;
    return mosaic::kOk;
}

// Sums and float conversions that stay defined for the extreme numbers a file may hold.
std::int32_t AddWrap(std::int32_t a, std::int32_t b) {
    // Unsigned addition wraps where signed overflow would be undefined: INT32_MAX + 1 gives
    // INT32_MIN.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Truncate(float v) {
    // The negated test also catches NaN, which becomes 0. Converting an out-of-range float to an
    // integer is undefined, so both ends are clamped first.
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

bool Outside(const SMosaicRect& r, const SMosaicRect* clip) {
    // A null clip lets everything through. An area whose left equals clip->right is outside, one
    // whose right equals clip->left is not.
    return clip != nullptr && (r.left >= clip->right || r.right < clip->left ||
                               r.top >= clip->bottom || r.bottom < clip->top);
}

}  // namespace

int CEsMosaicArea::ClipAndAdd(const SMosaicRecord& area, const SMosaicRect* clip) {
    if (Outside(MosaicRectOf(area), clip))
        return mosaic::kOk;
    const int code = Add(&area);
    if (code != mosaic::kOk)
        Report(SRCLOC, ReportLevel::Error, "error");
    return code;
}

int CMosaicArea::LoadFromMemory(const void* stream, std::uint32_t size) {
    if (stream == nullptr)
        return mosaic::kBadArgument;
    if (reinterpret_cast<std::uintptr_t>(stream) == ~std::uintptr_t{0})
        return mosaic::kSeekError;
    MemoryStream m{static_cast<const std::uint8_t*>(stream), size, 0};
    return Load({MemoryRead, MemorySeek, MemoryTell, &m});
}

int CMosaicArea::Load(const SMosaicStream& stream) {
    if (stream.read == nullptr || stream.seek == nullptr || stream.tell == nullptr)
        return mosaic::kBadArgument;
    Clear();
    const int code = LoadEntries(stream);
    // Entries added before a later one proved bad must not remain: the caller gets the whole
    // stream or an empty list.
    if (code != mosaic::kOk)
        Clear();
    return code;
}

int CMosaicArea::LoadEntries(const SMosaicStream& stream) {
    struct DirEntry {
        std::uint8_t kind;
        std::uint32_t offset;
        std::uint16_t crc;
    };
    // One running CRC covers the magic, the count and the directory, so bytes must be fed to it in
    // the order they are read.
    std::uint16_t crc = 0;
    std::uint8_t head[8];
    if (stream.read(stream.context, head, 4) != 0)
        return mosaic::kReadError;
    Crc16Update(head, 4, &crc);
    if (std::memcmp(head, "MOZ0", 4) != 0)
        return mosaic::kBadMagic;
    if (stream.read(stream.context, head + 4, 4) != 0)
        return mosaic::kReadError;
    Crc16Update(head + 4, 4, &crc);
    const std::uint32_t count = ReadU32LE(head + 4);
    // The CRC is not verified yet at this point, so the limit keeps a damaged count from
    // requesting a huge directory.
    if (count > mosaic::kMaxAreas)
        return mosaic::kBadData;
    std::vector<DirEntry> directory;
    try {
        directory.resize(count);
    } catch (const std::bad_alloc&) {
        return mosaic::kOutOfMemory;
    }
    for (DirEntry& e : directory) {
        std::uint8_t raw[7];
        if (const int code = stream.read(stream.context, raw, 7); code != 0)
            return code;
        Crc16Update(raw, 7, &crc);
        e.kind = raw[0];
        e.offset = ReadU32LE(raw + 1);
        e.crc = LoadBigEndian16(raw + 5);
        if (e.kind > kMosaicCornered)
            return mosaic::kBadData;
    }
    std::uint8_t stored[2];
    if (stream.read(stream.context, stored, 2) != 0)
        return mosaic::kReadError;
    // Feeding the stored CRC into the running value must leave 0, which replaces a separate
    // comparison.
    if (Crc16Update(stored, 2, &crc) != 0)
        return mosaic::kBadData;
    for (const DirEntry& e : directory) {
        if (const int code = stream.seek(stream.context, e.offset); code != 0)
            return code;
        std::uint8_t data[16];
        if (stream.read(stream.context, data, 16) != 0)
            return mosaic::kReadError;
        if (Crc16Update(data, 16, nullptr) != e.crc)
            return mosaic::kBadData;
        const int code = AddArea(e.kind, data);
        // A size below 1 is a bad argument to AddArea, but here it came from the stream, so it is
        // returned as bad data.
        if (code != mosaic::kOk)
            return code == mosaic::kBadArgument ? mosaic::kBadData : code;
    }
    return mosaic::kOk;
}

int CMosaicArea::AddArea(std::uint8_t kind, const void* data16) {
    if (kind > kMosaicCornered || data16 == nullptr)
        return mosaic::kBadArgument;
    // Load starts empty and accepts at most kMaxAreas entries, so this limit matters for direct
    // calls that add up.
    if (entries_.size() >= mosaic::kMaxAreas)
        return mosaic::kTooMany;
    Entry e{kind, {}};
    const auto* b = static_cast<const std::uint8_t*>(data16);
    for (int i = 0; i < 4; ++i)
        e.data[i] = static_cast<std::int32_t>(ReadU32LE(b + 4 * i));
    if (e.data[2] < 1 || e.data[3] < 1)
        return mosaic::kBadArgument;
    try {
        entries_.push_back(e);
    } catch (const std::bad_alloc&) {
        return mosaic::kOutOfMemory;
    }
    return mosaic::kOk;
}

SMosaicRect MosaicRectOf(const SMosaicRecord& a) {
    // Wide sums: the numbers come from files and may be extreme.
    auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // With x = 10 and w = 4, a centred area spans 6 to 14 and a cornered one 10 to 14.
    if (a.kind == kMosaicCentred)
        return {clamp(std::int64_t{a.x} - a.w), clamp(std::int64_t{a.y} - a.h),
                clamp(std::int64_t{a.x} + a.w), clamp(std::int64_t{a.y} + a.h)};
    if (a.kind == kMosaicCornered)
        return {a.x, a.y, clamp(std::int64_t{a.x} + a.w), clamp(std::int64_t{a.y} + a.h)};
    return {0, 0, 0, 0};
}

int CEsMosaicArea::Create(std::uint32_t capacity, std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kBadArgument;
    }
    // A call refused above keeps the existing list. From here the old list is gone, and a failing
    // reserve leaves the object not created.
    Destroy();
    try {
        areas_.reserve(capacity);
    } catch (const std::exception&) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kOutOfMemory;
    }
    capacity_ = capacity;
    created_ = true;
    SetSize(width, height);
    return mosaic::kOk;
}

void CEsMosaicArea::SetSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
}

void CEsMosaicArea::Clear() {
    areas_.clear();
    // clear keeps the vector's storage, so a list that grew past its capacity is cut back here and
    // the agreed amount reserved again.
    if (areas_.capacity() > capacity_) {
        areas_.shrink_to_fit();
        areas_.reserve(capacity_);
    }
}

void CEsMosaicArea::Destroy() {
    areas_ = {};
    capacity_ = 0;
    created_ = false;
}

int CEsMosaicArea::Add(const SMosaicRecord* area) {
    if (area == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kBadArgument;
    }
    if (!created_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kNotCreated;
    }
    // The rectangle ignores the record's angle. With width_ 100, a left edge of 100 is kept and
    // one of 101 dropped.
    const SMosaicRect r = MosaicRectOf(*area);
    if (r.right < 1 || r.left > width_ || r.bottom < 1 || r.top > height_)
        return mosaic::kOk;
    try {
        areas_.push_back(*area);
    } catch (const std::bad_alloc&) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kOutOfMemory;
    }
    return mosaic::kOk;
}

int CEsMosaicArea::AddFrom(const CEsMosaicArea* source, const SMosaicRect* clip) {
    if (source == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kBadArgument;
    }
    if (!source->created_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kNotCreated;
    }
    // Stops at the first failure; records added before it stay in the list.
    for (const SMosaicRecord& a : source->areas_)
        if (const int code = ClipAndAdd(a, clip); code != mosaic::kOk)
            return code;
    return mosaic::kOk;
}

int CEsMosaicArea::CopyFrom(const CEsMosaicArea* source, const SMosaicRect* clip) {
    // Clear would empty the source before it is read, so copying a list onto itself is refused.
    if (source == this) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kBadArgument;
    }
    Clear();
    return AddFrom(source, clip);
}

bool CEsMosaicArea::AddTranslated(const CEsMosaicArea* source, const SMosaicRect* clip,
                                  std::int32_t dx, std::int32_t dy) {
    if (source == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    for (SMosaicRecord a : source->areas_) {
        // Cornered records are passed over without an error; only centred ones are moved.
        if (a.kind != kMosaicCentred)
            continue;
        a.x = AddWrap(a.x, dx);
        a.y = AddWrap(a.y, dy);
        if (ClipAndAdd(a, clip) != mosaic::kOk)
            return false;
    }
    return true;
}

bool CEsMosaicArea::AddTransformed(const CEsMosaicArea* source, const SMosaicRect* clip,
                                   std::int32_t dx, std::int32_t dy, float cx, float cy, float sx,
                                   float sy, float angle) {
    if (source == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The negated angle and the signs below work together: for an angle of pi/2 the offset (10, 0)
    // from the pivot becomes (0, 10).
    const float c = std::cos(-angle);
    const float s = std::sin(-angle);
    const float m = std::max(sx, sy);
    for (SMosaicRecord a : source->areas_) {
        if (a.kind != kMosaicCentred)
            continue;
        const float ux = (static_cast<float>(a.x) - cx) * sx;
        const float uy = (static_cast<float>(a.y) - cy) * sy;
        const std::int32_t rx = Truncate(ux * c + uy * s);
        const std::int32_t ry = Truncate(-ux * s + uy * c);
        a.x = AddWrap(AddWrap(Truncate(cx), rx), dx);
        a.y = AddWrap(AddWrap(Truncate(cy), ry), dy);
        // Both half sizes take the larger scale: with sx = 1 and sy = 2, 4 by 3 becomes 8 by 6.
        // The turn is recorded in angle alone and does not widen w or h.
        a.w = Truncate(static_cast<float>(a.w) * m);
        a.h = Truncate(static_cast<float>(a.h) * m);
        a.angle += angle;
        if (ClipAndAdd(a, clip) != mosaic::kOk)
            return false;
    }
    return true;
}

int CEsMosaicArea::AddFromMosaicArea(const CMosaicArea* source, const SMosaicRect* clip) {
    if (source == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kBadArgument;
    }
    if (!created_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return mosaic::kNotCreated;
    }
    for (const CMosaicArea::Entry& e : source->Entries()) {
        // data holds x, y, w, h in that order; entries from a stream start unturned.
        const SMosaicRecord a{e.kind, e.data[0], e.data[1], e.data[2], e.data[3], 0.0f};
        if (const int code = ClipAndAdd(a, clip); code != mosaic::kOk)
            return code;
    }
    return mosaic::kOk;
}

int CEsMosaicArea::CopyFromMosaicArea(const CMosaicArea* source, const SMosaicRect* clip) {
    Clear();
    return AddFromMosaicArea(source, clip);
}

}  // namespace talvenia::lib
