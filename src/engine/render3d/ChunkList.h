#pragma once
// The chunk index of scene files: a chunk is a 4-byte tag, a u32 data size
// (little-endian, the header not counted), the data and one pad byte after
// odd-sized data. CMMChankList indexes a sequence of chunks in a file,
// CMMChankCheck one held in memory, so that a loaded chunk's sub-chunks can
// be walked without going back to the file.
//
// A chunk whose data runs past the bytes of its sequence is refused: the
// sizes of a file are outside input, and nothing is sized by them before
// they are known to fit.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/os/File.h"

namespace talvenia::engine {

// The four bytes of a tag as the file holds them, as one little-endian word.
constexpr std::uint32_t ChunkTag(const char (&tag)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24;
}

// Results of the index builders.
constexpr int kChunkOk = 0;
constexpr int kChunkNoBuffer = -1;
constexpr int kChunkOverrun = -2;  // a chunk runs past its sequence
constexpr int kChunkNoMemory = -4;

struct SChunkNode {
    std::uint32_t tag = 0;
    std::uint32_t size = 0;    // data size + 8 (the header)
    std::uint32_t offset = 0;  // of the header, from the start of the sequence
    std::uint32_t DataSize() const { return size - 8; }
};

class CMMChankList {
public:
    CMMChankList() = default;
    virtual ~CMMChankList() = default;
    CMMChankList(const CMMChankList&) = delete;
    CMMChankList& operator=(const CMMChankList&) = delete;

    // From the handle's position, over count bytes: 0, -2 or -4.
    int ReadIndex(os::FileHandle file, std::uint32_t count);
    const SChunkNode* Find(std::uint32_t tag);
    // After the cursor; tag 0 takes any.
    const SChunkNode* FindNext(std::uint32_t tag);
    // Start + node offset + delta (8: the data): the handle, or -1.
    os::FileHandle SeekTo(const SChunkNode* node, std::uint32_t delta) const;
    void Clear();

    const std::vector<SChunkNode>& Nodes() const { return nodes_; }
    bool Empty() const { return nodes_.empty(); }

protected:
    // Indexes chunks from their headers; read(offset, header) fetches 8 bytes.
    template <typename ReadHeader>
    int IndexHeaders(std::uint32_t count, ReadHeader read);

    os::FileHandle file_ = os::kInvalidFile;
    std::uint64_t start_ = 0;
    std::vector<SChunkNode> nodes_;
    std::size_t cursor_ = 0;  // one past the cursor node; 0 before any
};

class CMMChankCheck : public CMMChankList {
public:
    // Indexes the chunks of buffer (not owned): 0, -1, -2 or -4.
    int Parse(const std::uint8_t* buffer, std::uint32_t count);
    // Reads count bytes into an owned buffer and parses it; a failed read
    // leaves the index empty and answers 0.
    int LoadChunk(os::FileHandle file, std::uint32_t count);
    const std::uint8_t* DataOf(const SChunkNode* node) const { return buffer_ + node->offset + 8; }
    const std::uint8_t* Buffer() const { return buffer_; }
    std::uint32_t BufferSize() const { return bufferSize_; }
    void Clear();

private:
    const std::uint8_t* buffer_ = nullptr;
    std::uint32_t bufferSize_ = 0;
    std::unique_ptr<std::uint8_t[]> owned_;
};

}  // namespace talvenia::engine
