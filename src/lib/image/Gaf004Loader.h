#pragma once
// The reader of the GAF4 picture container (.4ag): a numbered list of
// entries, each a chunk list with one PNG or JPEG picture ("PICT"), an
// optional alpha picture ("EXAL"), name tags ("FTAG"), a comment ("CMNT")
// and mosaic-area data ("MOZ_"). The entry offset table is scrambled with a
// stream built from the table key, everything inside the entries with the
// payload key. The reader never loads a whole container: it seeks into the
// one entry asked for and hands the picture stream to the embedded codec
// through callbacks that unscramble in place. Layout: docs/formats-images.md.
#include <cstdint>
#include <memory>

#include "lib/image/ImageCodec.h"
#include "lib/image/JpegLoader.h"
#include "lib/image/PngLoader.h"
#include "platform/os/File.h"

namespace talvenia::lib {

struct SGaf4Info {
    std::uint32_t size;  // preset to sizeof(SGaf4Info)
    std::uint16_t version;
    std::uint32_t entryCount;
    char header[64];  // begins with the NUL-terminated identifier
    std::uint32_t reserved;
};

// A chunk body: absolute file position (0 = absent) and size.
struct SGaf4Chunk {
    std::uint64_t position;
    std::uint32_t size;
};

struct SGaf4ChunkMap {
    SGaf4Chunk pict;
    SGaf4Chunk exal;
    SGaf4Chunk cmnt;
    SGaf4Chunk moz;
    SGaf4Chunk ftag[3];
    std::uint32_t ftagCount;
    // Numbers of PICT, EXAL and MOZ_ in file order; -1 when absent.
    std::int32_t pictComponent;
    std::int32_t exalComponent;
    std::int32_t mozComponent;
    std::uint32_t pictFormat;
    std::uint32_t exalFormat;
};

// Format word: bits 16..19 the codec; bit 1 set by the reader for a PNG
// with an alpha channel.
constexpr std::uint32_t kGaf4CodecPng = 0;
constexpr std::uint32_t kGaf4CodecJpeg = 1;
constexpr std::uint32_t kGaf4FormatHasAlpha = 0x2;
constexpr std::uint32_t Gaf4CodecOf(std::uint32_t format) {
    return (format >> 16) & 0xF;
}

struct SGaf4PictureInfo {
    std::uint32_t dataSize;  // S - 6
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format;
    std::uint32_t colour;  // PNG colour type or JPEG output colour space
};

struct SGaf4EntryInfo {
    std::uint32_t size;  // preset to sizeof(SGaf4EntryInfo)
    std::uint32_t index;
    SGaf4PictureInfo picture;
    SGaf4PictureInfo alpha;
    SGaf4ChunkMap map;
};

// Bit 0 of SGaf4Target::flags: keep the picture's own alpha, ignore EXAL.
constexpr std::uint32_t kGaf4TargetNoExtraAlpha = 0x1;

struct SGaf4Target {
    std::uint32_t size;  // preset to sizeof(SGaf4Target)
    std::uint32_t kind;  // kPixelKindMasked
    std::uint32_t flags;
    std::int32_t pitch;
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
    std::uint32_t bytesPerPixel;
    void* pixels;
    // Working fields, left zero.
    void* rowCursor;
    std::uint8_t leftShift[4];
    std::uint8_t rightShift[4];
};

class IGaf004Loader {
public:
    virtual ~IGaf004Loader() = default;
    virtual GrCode SetKey(const std::uint8_t* key, std::uint32_t length) = 0;
    virtual void ClearKey() = 0;
    virtual GrCode OpenHandle(os::FileHandle handle, const std::uint8_t* tableKey,
                              std::uint32_t tableKeyLength) = 0;
    virtual std::uint32_t GetEntryCount() const = 0;
    virtual GrCode GetInfo(SGaf4Info* info) const = 0;
    virtual GrCode GetEntryInfo(std::uint32_t index, SGaf4EntryInfo* info) = 0;
    virtual GrCode Decode(std::uint32_t index, const SGaf4Target* targets, std::uint32_t count,
                          CancelFn cancel, void* cancelUser) = 0;
    virtual void Close() = 0;
    virtual GrCode ReadMosaicData(std::uint32_t index, void* buffer, std::uint32_t bufferSize) = 0;
    virtual GrCode ReadTag(std::uint32_t index, std::uint32_t tag, char* buffer,
                           std::uint32_t bufferSize) = 0;
};

class CGaf004Loader final : public IGaf004Loader {
public:
    CGaf004Loader();
    ~CGaf004Loader() override;
    CGaf004Loader(const CGaf004Loader&) = delete;
    CGaf004Loader& operator=(const CGaf004Loader&) = delete;

    // A key shorter than 2 bytes is refused (4).
    GrCode SetKey(const std::uint8_t* key, std::uint32_t length) override;
    void ClearKey() override;
    // The handle's position is the container start; the handle stays the caller's.
    GrCode OpenHandle(os::FileHandle handle, const std::uint8_t* tableKey,
                      std::uint32_t tableKeyLength) override;
    std::uint32_t GetEntryCount() const override;
    GrCode GetInfo(SGaf4Info* info) const override;
    GrCode GetEntryInfo(std::uint32_t index, SGaf4EntryInfo* info) override;
    GrCode Decode(std::uint32_t index, const SGaf4Target* targets, std::uint32_t count,
                  CancelFn cancel, void* cancelUser) override;
    void Close() override;
    GrCode ReadMosaicData(std::uint32_t index, void* buffer, std::uint32_t bufferSize) override;
    GrCode ReadTag(std::uint32_t index, std::uint32_t tag, char* buffer,
                   std::uint32_t bufferSize) override;

    // The codecs' read callbacks (user value: the loader).
    static std::uint32_t ExactRead(void* buffer, std::uint32_t count, std::uint32_t phase,
                                   void* user);
    static std::uint32_t PartialRead(void* buffer, std::uint32_t* count, std::uint32_t phase,
                                     void* user);
    static std::uint32_t RewindStream(void* user);

    os::FileHandle GetHandle() const { return handle_; }
    std::uint64_t GetContainerStart() const { return start_; }
    // Unscrambles bytes read at an absolute file position with the payload key.
    void UnscramblePayload(std::uint8_t* bytes, std::uint32_t count, std::uint64_t position) const;

private:
    bool IsOpen() const { return handle_ != os::kInvalidFile; }
    GrCode ReadHeaderBlock(const std::uint8_t* tableKey, std::uint32_t tableKeyLength);
    GrCode SeekTo(std::uint64_t position);
    GrCode ReadRaw(void* buffer, std::uint32_t count, std::uint16_t* crc);
    GrCode QueryPosition(std::uint64_t* position) const;
    GrCode ReadChunkHeader(std::uint64_t position, std::uint8_t* head);
    GrCode EnterEntry(std::uint32_t index, std::uint64_t* position);
    GrCode BuildChunkMap(std::uint32_t index, SGaf4ChunkMap* map);
    GrCode ReadFormatWord(std::uint64_t position, std::uint32_t* format);
    GrCode OpenPicture(const SGaf4Chunk& chunk, std::uint32_t format);
    GrCode ReadPictureInfo(const SGaf4Chunk& chunk, SGaf4PictureInfo* info);
    GrCode DecodePicture(const SGaf4Chunk& chunk, std::uint32_t format, SPixelTarget* targets,
                         std::uint32_t count, CancelFn cancel, void* cancelUser);

    os::FileHandle handle_ = os::kInvalidFile;
    SGaf4Info info_ = {};
    std::uint32_t entry_ = 0;
    std::uint64_t streamStart_ = 0;
    std::uint64_t streamEnd_ = 0;
    std::uint64_t start_ = 0;
    std::unique_ptr<std::uint8_t[]> key_;
    std::uint32_t keyLength_ = 0;
    std::unique_ptr<std::uint8_t[]> table_;
    std::uint32_t tableLength_ = 0;
    std::uint32_t fillerP_ = 0;
    std::uint32_t fillerQ_ = 0;
    CPngLoader png_;
    CJpegLoader jpeg_;
};

}  // namespace talvenia::lib
