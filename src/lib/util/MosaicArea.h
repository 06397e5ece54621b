#pragma once
// Mosaic areas: rectangles of a picture that are shown pixelated.
// CMosaicArea reads the 'MOZ0' stream an image file carries; CEsMosaicArea
// is the run-time list that scene objects fill each frame, moved, turned
// and scaled like the object, from nodes kept for reuse.
#include <cstdint>
#include <vector>

namespace talvenia::lib {

// Status codes of both classes.
namespace mosaic {
constexpr int kOk = 0;
constexpr int kOutOfMemory = 2;
constexpr int kBadArgument = 3;
constexpr int kBadMagic = 5;
constexpr int kBadData = 6;  // count, CRC, kind or area size
constexpr int kReadError = 7;
constexpr int kNotCreated = 11;
constexpr int kSeekError = 12;
constexpr int kTooMany = 15;
constexpr std::uint32_t kMaxAreas = 1024;
}  // namespace mosaic

// Kind 0: centre x, y and half width, height. Kind 1: left, top, width, height.
constexpr std::uint8_t kMosaicCentred = 0;
constexpr std::uint8_t kMosaicCornered = 1;

// The stream operations CMosaicArea::Load reads through; each returns 0 or
// a status code.
struct SMosaicStream {
    int (*read)(void* context, void* buffer, std::uint32_t size);
    int (*seek)(void* context, std::uint32_t offset);
    int (*tell)(void* context, std::uint32_t* offset);
    void* context;
};

class CMosaicArea {
public:
    struct Entry {
        std::uint8_t kind;
        std::int32_t data[4];
    };
    virtual ~CMosaicArea() = default;

    int LoadFromMemory(const void* stream, std::uint32_t size);
    int Load(const SMosaicStream& stream);
    int AddArea(std::uint8_t kind, const void* data16);
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    int LoadEntries(const SMosaicStream& stream);
    std::vector<Entry> entries_;
};

struct SMosaicRecord {
    std::uint8_t kind;
    std::int32_t x, y, w, h;
    float angle;
};

struct SMosaicRect {
    std::int32_t left, top, right, bottom;
};

// The rectangle of a record by its kind; {0,0,0,0} for an unknown kind.
SMosaicRect MosaicRectOf(const SMosaicRecord& area);

class CEsMosaicArea {
public:
    CEsMosaicArea() = default;
    virtual ~CEsMosaicArea() = default;
    CEsMosaicArea(const CEsMosaicArea&) = delete;
    CEsMosaicArea& operator=(const CEsMosaicArea&) = delete;

    int Create(std::uint32_t capacity, std::int32_t width, std::int32_t height);
    void SetSize(std::int32_t width, std::int32_t height);
    void Clear();
    void Destroy();
    // Skips an area that lies outside the size.
    int Add(const SMosaicRecord* area);
    int AddFrom(const CEsMosaicArea* source, const SMosaicRect* clip);
    int CopyFrom(const CEsMosaicArea* source, const SMosaicRect* clip);
    bool AddTranslated(const CEsMosaicArea* source, const SMosaicRect* clip, std::int32_t dx,
                       std::int32_t dy);
    bool AddTransformed(const CEsMosaicArea* source, const SMosaicRect* clip, std::int32_t dx,
                        std::int32_t dy, float cx, float cy, float sx, float sy, float angle);
    int AddFromMosaicArea(const CMosaicArea* source, const SMosaicRect* clip);
    int CopyFromMosaicArea(const CMosaicArea* source, const SMosaicRect* clip);

    bool IsCreated() const { return created_; }
    const std::vector<SMosaicRecord>& Areas() const { return areas_; }

private:
    // Adds the area unless it lies outside clip; a failing add is reported.
    int ClipAndAdd(const SMosaicRecord& area, const SMosaicRect* clip);

    bool created_ = false;
    // Reserved to the capacity, so refilling every frame does not allocate.
    std::vector<SMosaicRecord> areas_;
    std::uint32_t capacity_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace talvenia::lib
